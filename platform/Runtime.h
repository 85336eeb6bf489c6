#pragma once
// The C runtime as the game expects it on Windows: its random generator, its time text, and file
// opening with Windows paths and modes (text mode, UTF-16 files).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

// ---- random numbers ----------------------------------------------------------------------
// The runtime's generator: values 0 to 32767, the same sequence for the same seed everywhere
// (after srand(1): 41, 18467, 6334, ...). The C library's own rand has another range here, so
// the names are redirected to ours.

int PlatformRand();
void PlatformSrand(unsigned int seed);

#undef RAND_MAX
#define RAND_MAX 32767
#define rand PlatformRand
#define srand PlatformSrand

// ---- time text ---------------------------------------------------------------------------

// Local time of day as "HH:MM:SS" (24-hour clock) into a buffer of at least 9 chars.
char* _strtime(char* buffer);

// ---- files -------------------------------------------------------------------------------
// Paths may use backslashes; they become "/" before the system sees them.
// Modes: "r", "w", "a" (with "+" for update), then "b" for binary or "t" (the default) for text:
// text mode writes "\n" as CR LF and reads CR LF as "\n". A text mode with ", ccs=UTF-16LE" or
// ", ccs=UNICODE" holds UTF-16LE with a byte-order mark: use the wide functions (fwprintf,
// fwscanf, fgetws, fputws) on it; a new file gets the mark, and reading skips it.
// A text file written by the game reaches the disk when it is closed.

FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
FILE* PlatformFopen(const char* path, const char* mode);
// Closes any stream; a text-mode file reaches the disk here.
int PlatformFclose(FILE* stream);
int _wremove(const wchar_t* path);

// Narrow opens take the same paths and modes.
#define fopen PlatformFopen
#define fclose PlatformFclose

int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
