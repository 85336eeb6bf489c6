#pragma once
// The reader of the ".wdx" resource packs in the "Resources" folder: a table of named entries,
// then the entries' bytes one after another.
//
//   uint8 version (1), uint32 entry count N,
//   N records {uint8 name length L, L narrow characters, uint32 entry size},
//   the bytes of entry 0, entry 1, ... with nothing between them.
//
// One reader serves the whole game and holds at most one open pack; every operation starts by
// closing whatever an earlier one left open, so a caller finishes reading one entry before it
// makes any other pack call. Nothing is cached: each call reopens the pack and walks its table.
//
// A pack whose table runs past the end of the file, or an entry whose bytes do not all lie in
// the file, is treated as missing: -1, NULL or E_FAIL as for a pack that is not there.

#include <cstdio>

#include "platform/Windows.h"

class CPackFile
{
public:
    CPackFile() = default;
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // Opens the pack and leaves m_pFile at the first byte of entry `index`; returns the entry's
    // size (0 for an empty entry), or -1. An index past the count (or negative) leaves nothing
    // open; an index equal to the count gives -1 with the pack still open until the next call.
    // The caller reads the entry through m_pFile and then calls Close.
    int OpenEntry(const WCHAR* pack, int index);
    // Always 0.
    int Close();
    // The whole entry in a new buffer that the caller frees with delete[], its size in *size;
    // NULL with *size 0 for a missing or empty entry or a short read.
    BYTE* ReadEntry(const WCHAR* pack, int index, DWORD* size);
    // Copies the entry into the scratch file g_szTempFile, replacing what was there.
    HRESULT ExtractEntry(const WCHAR* pack, int index);
    // The first entry in table order whose stored name is a prefix of `name` (so "abc" answers
    // "abc.png", and an empty stored name answers anything), or -1. Only packs of version 1 are
    // searched.
    int FindEntry(const WCHAR* pack, const char* name);

    FILE* m_pFile = nullptr;
};

extern CPackFile g_PackFile;
