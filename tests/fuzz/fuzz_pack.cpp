// Fuzz target of the pack reader: the input is a header of six bytes (three entry numbers) and
// then a whole ".wdx" pack. Every operation runs on it by index (the first few entries and the
// chosen ones) and by name; the results must stay inside the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "graphics/PackFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t header = 6;
    if (size < header)
        return 0;
    fuzz::CInput choices(data, header);
    std::vector<int> entries = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int k = 0; k < 2; ++k)
        entries.push_back(choices.Range(-2, 65533));
    const int extracted = choices.Range(-2, 65533);
    data += header;
    size -= header;
    fuzz::WriteFile(fuzz::Folders("pack") / "Resources" / "media.wdx", data, size);
    CPackFile& pack = g_PackFile;
    for (int i : entries) {
        int length = pack.OpenEntry(L"media.wdx", i);
        if (length >= 0) {
            long at = ftell(pack.m_pFile);
            if (at < 0 || static_cast<size_t>(at) + static_cast<size_t>(length) > size)
                abort();  // an entry reaching past the file
            char chunk[64];
            size_t left = static_cast<size_t>(length);
            while (left > 0) {
                size_t n = fread(chunk, 1, left < sizeof chunk ? left : sizeof chunk, pack.m_pFile);
                if (n == 0)
                    abort();  // the reader promised these bytes
                left -= n;
            }
        }
        DWORD got = 0;
        BYTE* bytes = pack.ReadEntry(L"media.wdx", i, &got);
        if ((bytes == nullptr) != (got == 0) || got > size)
            abort();
        delete[] bytes;
    }
    // Names taken from the input itself, so that matches happen.
    std::string name(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
    for (size_t cut = 0; cut <= name.size(); cut += 3)
        pack.FindEntry(L"media.wdx", name.substr(cut).c_str());
    pack.FindEntry(L"media.wdx", "");
    pack.ExtractEntry(L"media.wdx", 0);
    pack.ExtractEntry(L"media.wdx", extracted);
    pack.Close();
    return 0;
}
