#pragma once
// The program folder, the user folder and the scratch file, each with a trailing backslash
// (the folders) as the game builds its paths.

#include "platform/Windows.h"

extern WCHAR g_szProgramFolder[MAX_PATH];
extern WCHAR g_szUserFolder[MAX_PATH];
extern WCHAR g_szTempFile[MAX_PATH];

// The program file's path cut after its last separator (kept); a path without any separator
// after its first character is cut to that first character.
void GetProgramFolder(WCHAR* buffer, DWORD capacity);
// The same cut on a path of either kind of separator.
void CutToFolder(WCHAR* path);

// Fixes g_szUserFolder: the per-user application-data folder followed by "\Quillmoor\", or
// "UserData\" under the program folder when there is none.
void FindUserFolder();
