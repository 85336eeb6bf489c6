#include "graphics/PackFile.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "shell/Folders.h"

namespace {

// Size of the fixed header: the version byte and the entry count.
constexpr int64_t PACK_HEADER = 5;
// The smallest table record: an empty name and its size.
constexpr int64_t PACK_RECORD_MIN = 5;
constexpr int64_t ENTRY_SIZE_MAX = 0x7FFFFFFF;

// "%sResources\%s" under the program folder; a path that does not fit opens nothing.
FILE* OpenPack(const WCHAR* pack)
{
    if (!pack)
        return nullptr;
    WCHAR path[MAX_PATH];
    if (swprintf(path, MAX_PATH, L"%lsResources\\%ls", g_szProgramFolder, pack) < 0)
        return nullptr;
    return _wfopen(path, L"rb");
}

// The length of the open file, or -1 when it cannot be told (not a plain file).
int64_t FileLength(FILE* file)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

bool ReadU8(FILE* file, uint8_t& value)
{
    int c = fgetc(file);
    if (c == EOF)
        return false;
    value = static_cast<uint8_t>(c);
    return true;
}

bool ReadU32(FILE* file, uint32_t& value)
{
    uint8_t b[4];
    if (fread(b, 1, 4, file) != 4)
        return false;
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

// A table of `count` records cannot be longer than what follows the header.
bool CountFits(uint32_t count, int64_t length)
{
    return static_cast<int64_t>(count) <= (length - PACK_HEADER) / PACK_RECORD_MIN;
}

}  // namespace

CPackFile::~CPackFile()
{
    Close();
}

int CPackFile::Close()
{
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
    return 0;
}

int CPackFile::OpenEntry(const WCHAR* pack, int index)
{
    Close();
    m_pFile = OpenPack(pack);
    if (!m_pFile)
        return -1;
    int64_t length = FileLength(m_pFile);
    uint8_t version;
    uint32_t count;
    // The version is not looked at here: any pack can be read by index.
    if (length < 0 || !ReadU8(m_pFile, version) || !ReadU32(m_pFile, count)) {
        Close();
        return -1;
    }
    (void)version;
    // Compared unsigned, so that a negative index is past the count too.
    if (static_cast<uint32_t>(index) > count || !CountFits(count, length)) {
        Close();
        return -1;
    }

    int64_t before = 0;  // bytes of the entries ahead of `index`
    int64_t size = -1;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t nameLength;
        uint32_t entrySize;
        if (!ReadU8(m_pFile, nameLength) || fseek(m_pFile, nameLength, SEEK_CUR) != 0 ||
            !ReadU32(m_pFile, entrySize)) {
            Close();
            return -1;
        }
        if (i < static_cast<uint32_t>(index))
            before += entrySize;
        else if (i == static_cast<uint32_t>(index))
            size = entrySize;
    }
    if (size < 0)
        return -1;  // index equal to the count: no record, and the pack stays open
    long tableEnd = ftell(m_pFile);
    if (tableEnd < 0 || size > ENTRY_SIZE_MAX || tableEnd + before + size > length ||
        fseek(m_pFile, static_cast<long>(tableEnd + before), SEEK_SET) != 0) {
        Close();
        return -1;
    }
    return static_cast<int>(size);
}

BYTE* CPackFile::ReadEntry(const WCHAR* pack, int index, DWORD* size)
{
    if (size)
        *size = 0;
    int length = OpenEntry(pack, index);
    if (length <= 0)
        return nullptr;
    BYTE* bytes = new (std::nothrow) BYTE[length];
    if (!bytes) {
        Close();
        return nullptr;
    }
    size_t got = fread(bytes, 1, static_cast<size_t>(length), m_pFile);
    Close();
    if (got < static_cast<size_t>(length)) {
        delete[] bytes;
        return nullptr;
    }
    if (size)
        *size = static_cast<DWORD>(length);
    return bytes;
}

HRESULT CPackFile::ExtractEntry(const WCHAR* pack, int index)
{
    int length = OpenEntry(pack, index);
    if (length <= 0)
        return E_FAIL;
    BYTE* bytes = new (std::nothrow) BYTE[length];
    if (!bytes) {
        Close();
        return E_FAIL;
    }
    if (fread(bytes, 1, static_cast<size_t>(length), m_pFile) < static_cast<size_t>(length)) {
        delete[] bytes;
        return E_FAIL;  // the pack stays open until the next call
    }
    Close();
    FILE* scratch = _wfopen(g_szTempFile, L"wb");
    if (!scratch) {
        delete[] bytes;
        return E_FAIL;
    }
    // A scratch file that did not take every byte would decode as a cut-off sound.
    bool written = fwrite(bytes, 1, static_cast<size_t>(length), scratch) == static_cast<size_t>(length);
    written = fclose(scratch) == 0 && written;
    delete[] bytes;
    return written ? S_OK : E_FAIL;
}

int CPackFile::FindEntry(const WCHAR* pack, const char* name)
{
    Close();
    if (!name)
        return -1;
    m_pFile = OpenPack(pack);
    if (!m_pFile)
        return -1;
    int64_t length = FileLength(m_pFile);
    uint8_t version;
    uint32_t count;
    if (length < 0 || !ReadU8(m_pFile, version) || version != 1 || !ReadU32(m_pFile, count) ||
        static_cast<int32_t>(count) <= 0 || !CountFits(count, length)) {
        Close();
        return -1;
    }

    const size_t wanted = strlen(name);
    int found = -1;
    // The whole table is walked even after a match: a pack whose table is cut short is no pack,
    // here as in OpenEntry.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t nameLength;
        char stored[256];
        uint32_t entrySize;
        if (!ReadU8(m_pFile, nameLength) || fread(stored, 1, nameLength, m_pFile) != nameLength ||
            !ReadU32(m_pFile, entrySize)) {
            found = -1;
            break;
        }
        stored[nameLength] = 0;
        if (found < 0 && nameLength <= wanted && memcmp(stored, name, nameLength) == 0)
            found = static_cast<int>(i);
    }
    Close();
    return found;
}
