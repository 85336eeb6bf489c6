/*
 * Builds paths in the user folder, reads files and replaces them by way of a temporary file. A
 * CSavedFile opens the temporary file when constructed, the caller writes through m_pFile, and
 * Finish settles whether it becomes the target. WriteWholeFile runs that sequence for a single
 * block of memory.
 */
#include <cstring>
#include <cwchar>

#include "platform/Runtime.h"
#include "platform/Windows.h"
#include "shell/Folders.h"
#include "shell/SavedFile.h"

bool MakeUserPath(WCHAR* out, size_t capacity, const WCHAR* name, const WCHAR* ext)
{
    int n = swprintf(out, capacity, L"%ls%ls%ls", g_szUserFolder, name, ext);
    if (n < 0 || static_cast<size_t>(n) >= capacity) {
        if (capacity > 0)
            out[0] = 0;
        return false;
    }
    return true;
}

CSavedFile::CSavedFile(const WCHAR* path, const WCHAR* mode)
{
    m_szPath[0] = 0;
    m_szTemp[0] = 0;
    int n = swprintf(m_szPath, MAX_PATH, L"%ls", path);
    if (n < 0 || n >= MAX_PATH)
        return;
    n = swprintf(m_szTemp, MAX_PATH, L"%ls.tmp", path);
    if (n < 0 || n >= MAX_PATH) {
        m_szTemp[0] = 0;
        return;
    }
    m_pFile = _wfopen(m_szTemp, mode);
}

// An object that goes out of scope without Finish counts as failed: its temporary file is removed
// and the target stays.
CSavedFile::~CSavedFile()
{
    if (m_pFile)
        Finish(false);
}

bool CSavedFile::Finish(bool ok)
{
    if (!m_pFile)
        return false;
    // A text file reaches the disk only here, so the close decides as much as the writes.
    bool closed = fclose(m_pFile) == 0;
    // Cleared so that the destructor or a second Finish does not close the file twice.
    m_pFile = nullptr;
    if (ok && closed && MoveFileExW(m_szTemp, m_szPath, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileW(m_szTemp);
    return false;
}

bool WriteWholeFile(const WCHAR* path, const void* data, size_t size)
{
    CSavedFile file(path, L"wb");
    if (!file.m_pFile)
        return false;
    bool ok = fwrite(data, 1, size, file.m_pFile) == size;
    return file.Finish(ok);
}

long ReadFileStart(const WCHAR* path, void* data, size_t capacity)
{
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return -1;
    size_t got = fread(data, 1, capacity, f);
    fclose(f);
    // A short read is no error here, so callers must go by the count.
    return static_cast<long>(got);
}
