#pragma once
// What the targets of the game's files share: the choices of a run taken from the input's bytes,
// a program and user folder of the run's own, and the packs written into it.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal/Text.h"
#include "shell/Folders.h"

namespace fuzz {

// The input read front to back as the choices of one run; past its end every choice is 0.
class CInput
{
public:
    CInput(const uint8_t* data, size_t size) : m_pData(data), m_nLeft(size) {}

    uint8_t Byte()
    {
        if (m_nLeft == 0)
            return 0;
        --m_nLeft;
        return *m_pData++;
    }
    // A value from lo to hi (inclusive) taken from one or two bytes.
    int Range(int lo, int hi)
    {
        const unsigned span = static_cast<unsigned>(hi - lo) + 1;
        unsigned v = Byte();
        if (span > 256)
            v = v << 8 | Byte();
        return lo + static_cast<int>(v % span);
    }
    // The seconds of one update step: none, a frame's worth, a slow frame, or a long pause.
    float Step()
    {
        const uint8_t b = Byte();
        if (b == 0)
            return 0.0f;
        if (b < 200)
            return 0.005f * static_cast<float>(b);
        if (b < 255)
            return 2.0f * static_cast<float>(b - 199);
        return 100000.0f;
    }
    const uint8_t* Rest() const { return m_pData; }
    size_t Left() const { return m_nLeft; }

private:
    const uint8_t* m_pData;
    size_t m_nLeft;
};

inline void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A ".wdx" pack of the named entries.
inline std::string Pack(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out(1, '\x01');
    Put(out, static_cast<uint32_t>(entries.size()), 4);
    for (const auto& [name, body] : entries) {
        out.push_back(static_cast<char>(name.size()));
        out += name;
        Put(out, static_cast<uint32_t>(body.size()), 4);
    }
    for (const auto& entry : entries)
        out += entry.second;
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

// A program folder (with its Resources folder) and a user folder of this process under the
// temporary folder, made on the first call, named in the game's folder globals and removed at exit.
inline const std::filesystem::path& Folders(const char* target)
{
    // Never destroyed, so that it is still there when the exit handler removes the folder.
    static const std::filesystem::path* root = [target] {
        auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("quillmoor-fuzz-" + std::string(target) + "-" + std::to_string(getpid())));
        std::filesystem::create_directories(*made / "Resources");
        std::filesystem::create_directories(*made / "Publishers");
        std::filesystem::create_directories(*made / "user");
        std::wstring folder = plat::WideFromUtf8(made->string()) + L"/";
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls", folder.c_str());
        swprintf(g_szTempFile, MAX_PATH, L"%lsdata.tmp", folder.c_str());
        swprintf(g_szUserFolder, MAX_PATH, L"%lsuser/", folder.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*root, ignored);
        });
        return made;
    }();
    return *root;
}

// For the targets whose input is a header of choices and then a file: writes the file (the
// bytes past the header) as `file` under the run's folder; false when the input is too short.
inline bool WriteAfterHeader(const char* target, const char* file, const uint8_t* data, size_t size, size_t header)
{
    if (size < header)
        return false;
    WriteFile(Folders(target) / file, data + header, size - header);
    return true;
}

}  // namespace fuzz

#include "graphics/StringTable.h"

namespace fuzz {

// A string table of every id the game draws, each empty, over the printable ASCII alphabet:
// what the loaders rewrite with the texts they make from a file.
inline CStringTable& ScratchStrings()
{
    static CStringTable* table = [] {
        std::string bytes;
        Put(bytes, 0x7F - 0x20 + 1, 2);
        for (unsigned c = 0x20; c < 0x7F; ++c)
            Put(bytes, c, 2);
        Put(bytes, 0, 2);
        Put(bytes, STRING_ID_LAST + 1, 2);
        for (int id = 0; id <= STRING_ID_LAST; ++id)
            Put(bytes, 0, 2);
        auto* made = new CStringTable;
        if (!made->Load(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()))
            std::abort();
        return made;
    }();
    return *table;
}

}  // namespace fuzz
