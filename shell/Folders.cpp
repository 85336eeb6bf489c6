/*
 * Builds the folder paths the game uses: the program's own by trimming the module path, the user's
 * by asking the shell, with the former, which must be filled first, as the latter's fallback.
 */
#include "shell/Folders.h"

#include <cwchar>

#include "shell/Log.h"

WCHAR g_szProgramFolder[MAX_PATH];
WCHAR g_szUserFolder[MAX_PATH];
WCHAR g_szTempFile[MAX_PATH];

void CutToFolder(WCHAR* path)
{
    if (!path[0])
        return;
    // Starting at 1 keeps the root of "\game.exe"; "C:\Play\game.exe" is cut to "C:\Play\".
    size_t cut = 1;
    for (size_t i = 1; path[i]; ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            cut = i + 1;
    path[cut] = 0;
}

void GetProgramFolder(WCHAR* buffer, DWORD capacity)
{
    if (!buffer || capacity == 0)
        return;
    DWORD length = GetModuleFileNameW(nullptr, buffer, capacity);
    // On truncation the returned length equals capacity, so the last unit takes the terminator; on
    // failure it is 0 and the path becomes empty.
    buffer[length < capacity ? length : capacity - 1] = 0;
    CutToFolder(buffer);
}

void FindUserFolder()
{
    WCHAR folder[MAX_PATH] = L"";
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    if (version.dwMajorVersion >= 6) {
        if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_DOCUMENTS, TRUE) &&
            !SHGetSpecialFolderPathW(nullptr, folder, CSIDL_LOCAL_APPDATA, TRUE)) {
            LogError("Failed on SHGetSpecialFolderPath CSIDL_LOCAL_APPDATA. Using C:\n");
            wcscpy(folder, L"C:");
        }
    } else {
        int which = version.dwMajorVersion < 5 ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA;
        if (!SHGetSpecialFolderPathW(nullptr, folder, which, TRUE))
            wcscpy(folder, L"\\");
    }
    // A path that does not fit is no folder at all: the program's own folder stands in.
    int written = folder[0] == L'\\' ? -1 : swprintf(g_szUserFolder, MAX_PATH, L"%ls\\Quillmoor\\", folder);
    // The -1 also sends a folder that begins with a backslash, such as the "\" set above, to
    // UserData.
    if (written < 0 && swprintf(g_szUserFolder, MAX_PATH, L"%lsUserData\\", g_szProgramFolder) < 0)
        g_szUserFolder[0] = 0;
}
