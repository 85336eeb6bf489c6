#pragma once
// Paths in the user folder and the safe replacement of a saved file: every file is written whole
// to "<name>.tmp" beside it and only then renamed over the old one, so a failed or interrupted
// write leaves the old file as it was.

#include <cstddef>
#include <cstdio>

#include "platform/Windows.h"

// out = the user folder followed by name and ext ("%ls%ls%ls"); false (and an empty out) when
// it does not fit in capacity units.
bool MakeUserPath(WCHAR* out, size_t capacity, const WCHAR* name, const WCHAR* ext);

// A file being written: opened on the temporary file, committed or dropped by Finish.
class CSavedFile
{
public:
    // Opens "<path>.tmp" with the _wfopen mode; m_pFile is null when that fails.
    CSavedFile(const WCHAR* path, const WCHAR* mode);
    ~CSavedFile();
    CSavedFile(const CSavedFile&) = delete;
    CSavedFile& operator=(const CSavedFile&) = delete;

    // Closes the temporary file and, when ok and the close succeeded, renames it over the target;
    // otherwise removes it. True when the target now holds the new content.
    bool Finish(bool ok);

    FILE* m_pFile = nullptr;

private:
    WCHAR m_szPath[MAX_PATH];
    WCHAR m_szTemp[MAX_PATH];
};

// Writes size bytes as the whole new content of path (binary).
bool WriteWholeFile(const WCHAR* path, const void* data, size_t size);
// Reads at most capacity bytes of path; -1 when it cannot be opened, else the count read.
long ReadFileStart(const WCHAR* path, void* data, size_t capacity);
