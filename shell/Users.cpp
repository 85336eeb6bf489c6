/*
 * Keeps the player list and the settings, and moves both between globals and files in the user
 * folder. The list is text: a count, one name per line and the current index. The settings are a
 * fixed record of 11 bytes. The current user is an index into g_Users, so code that needs a name
 * goes through CurrentUserName, which checks the index first. Names also become save file names,
 * which is why they are validated when loaded.
 */
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/Runtime.h"
#include "platform/Windows.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "shell/SavedFile.h"
#include "shell/Users.h"

int g_nCurrentUser = -1;

float g_fSoundVolume = 1.0f;
float g_fMusicVolume = 1.0f;
// The stored choice, while g_bCustomCursor is the one in use. They are separate because the choice
// is loaded before it takes effect.
unsigned char g_bCustomCursorSetting = 0;
unsigned char g_bCustomCursor = 0;
unsigned char g_bFullScreen = 0;
unsigned char g_bHighDetail = 1;
unsigned char g_bCustomCursorLive = 0;

namespace {

// Two 4-byte floats and three single-byte flags: 4 + 4 + 1 + 1 + 1.
const int kSettingsBytes = 11;

// The name box takes a character that is alphanumeric in the user's locale and not below '0';
// none of those can take a path out of the user folder.
bool IsNameUnit(WCHAR c)
{
    // Rejects space, dot, slash and hyphen, which all come before '0'. The ASCII test below
    // rejects the colon and the backslash.
    if (c < L'0')
        return false;
    if (c < 0x80)
        return (c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    return iswalnum(static_cast<wint_t>(c)) != 0;
}

}  // namespace

bool IsValidUserName(const WCHAR* name)
{
    if (!name)
        return false;
    size_t n = 0;
    for (; name[n]; ++n) {
        // Ten characters pass, because the loop then meets the terminator at n = 10; an eleventh
        // character fails here. No unit beyond index 10 is read, however long the text is.
        if (n >= USER_NAME_UNITS - 1 || !IsNameUnit(name[n]))
            return false;
    }
    return n >= 3;
}

bool IsUserNameUnit(WCHAR c)
{
    return IsNameUnit(c);
}

bool HasCurrentUser()
{
    return g_nCurrentUser >= 0 && static_cast<size_t>(g_nCurrentUser) < g_Users.size();
}

// The pointer belongs to g_Users and is dead once FreeUsers has run.
const WCHAR* CurrentUserName()
{
    return HasCurrentUser() ? g_Users[g_nCurrentUser] : nullptr;
}

// Dropping a name shifts those after it, so the saved index is translated through the kept list.
// With the names "Anna", "X" and "Bob1" and index 2, "X" is too short, kept becomes 0, -1, 1, and
// "Bob1" is current at index 1. An index pointing at a dropped name gives -1.
void LoadUsers()
{
    WCHAR path[MAX_PATH];
    if (!MakeUserPath(path, MAX_PATH, L"users", L".dat"))
        return;
    FILE* f = _wfopen(path, L"rt, ccs=UTF-16LE");
    if (!f)
        return;
    int count = 0;
    if (fwscanf(f, L"%d", &count) != 1)
        count = 0;
    // The index in the file counts every name written, the dropped ones too.
    std::vector<int> kept;  // file index -> list index, -1 when dropped
    for (int i = 0; i < count; ++i) {
        // One word; a longer one is read whole so that it cannot split into two names.
        WCHAR word[64];
        if (fwscanf(f, L"%63ls", word) != 1)
            break;
        wint_t c;
        bool tooLong = false;
        // Consumes the rest of the word and the one space or line end after it. A word of up to 63
        // characters is followed directly by that space, so tooLong stays false.
        while ((c = fgetwc(f)) != WEOF && !iswspace(c))
            tooLong = true;
        if (!tooLong && IsValidUserName(word)) {
            WCHAR* name = new WCHAR[USER_NAME_UNITS];
            wcsncpy(name, word, USER_NAME_UNITS - 1);
            name[USER_NAME_UNITS - 1] = 0;
            kept.push_back(static_cast<int>(g_Users.size()));
            g_Users.push_back(name);
        } else {
            kept.push_back(-1);
        }
    }
    int current = -1;
    if (fwscanf(f, L"%d", &current) != 1)
        current = -1;
    fclose(f);
    g_nCurrentUser = (current >= 0 && current < static_cast<int>(kept.size())) ? kept[current] : -1;
}

// After the first failed write the remaining ones are skipped, and Finish is told of the failure.
void SaveUsers()
{
    WCHAR path[MAX_PATH];
    if (!MakeUserPath(path, MAX_PATH, L"users", L".dat"))
        return;
    CSavedFile file(path, L"wt, ccs=UTF-16LE");
    if (!file.m_pFile)
        return;
    bool ok = fwprintf(file.m_pFile, L"%d\n", static_cast<int>(g_Users.size())) >= 0;
    for (const WCHAR* name : g_Users)
        ok = ok && fwprintf(file.m_pFile, L"%ls\n", name) >= 0;
    ok = ok && fwprintf(file.m_pFile, L"%d\n", g_nCurrentUser) >= 0;
    file.Finish(ok);
}

// Leaves g_nCurrentUser alone; HasCurrentUser still turns false because the list is empty.
void FreeUsers()
{
    for (WCHAR* name : g_Users)
        delete[] name;
    g_Users.clear();
    g_Users.shrink_to_fit();
}

// Finds the file through the current user's name, so it must be called before that user leaves the
// list or the index changes.
void DeleteUserSave()
{
    const WCHAR* name = CurrentUserName();
    WCHAR path[MAX_PATH];
    if (!name || !MakeUserPath(path, MAX_PATH, name, L".sav"))
        return;
    DeleteFileW(path);
}

void SetUserTexts()
{
    if (!g_pStringTable)
        return;
    std::wstring list;
    for (const WCHAR* name : g_Users) {
        list += name;
        list += L'\n';
    }
    g_pStringTable->SetString(STR_PLAYER_LIST, list.c_str());
    const WCHAR* name = CurrentUserName();
    // Without a current user, or when the greeting does not fit its buffer, the greeting string
    // keeps its earlier text.
    if (name) {
        const WCHAR* hello = g_pStringTable->GetText(STR_GREETING_START);
        WCHAR greeting[260];
        int n = swprintf(greeting, 260, L"%ls %ls !", hello ? hello : L"", name);
        if (n >= 0)
            g_pStringTable->SetString(STR_GREETING, greeting);
    }
}

void LoadSettings()
{
    WCHAR path[MAX_PATH];
    uint8_t bytes[kSettingsBytes];
    long got = -1;
    if (MakeUserPath(path, MAX_PATH, L"settings", L".dat"))
        got = ReadFileStart(path, bytes, sizeof bytes);
    // No readable file: the first-run values are set and written at once, so the next start finds
    // a file.
    if (got < 0) {
        g_bCustomCursorSetting = 1;
        g_fSoundVolume = 1.0f;
        g_bFullScreen = 1;
        g_bHighDetail = 1;
        g_fMusicVolume = 0.6f;
        SaveSettings();
        return;
    }
    // A short file: the fields beyond its end take the first-run values.
    float sound = 1.0f, music = 0.6f;
    unsigned char cursor = 1, full = 1, detail = 1;
    // A field is taken only when all its bytes are there. With 6 bytes the sound volume is read,
    // while the music volume stays 0.6 and the flags stay 1.
    if (got >= 4)
        memcpy(&sound, bytes, 4);
    if (got >= 8)
        memcpy(&music, bytes + 4, 4);
    if (got >= 9)
        cursor = bytes[8];
    if (got >= 10)
        full = bytes[9];
    if (got >= 11)
        detail = bytes[10];
    g_fSoundVolume = sound;
    g_fMusicVolume = music;
    g_bCustomCursorSetting = cursor;
    g_bFullScreen = full;
    g_bHighDetail = detail;
}

void SaveSettings()
{
    WCHAR path[MAX_PATH];
    if (!MakeUserPath(path, MAX_PATH, L"settings", L".dat"))
        return;
    uint8_t bytes[kSettingsBytes];
    memcpy(bytes, &g_fSoundVolume, 4);
    memcpy(bytes + 4, &g_fMusicVolume, 4);
    // Before the setting is live, g_bCustomCursor still holds the 0 from start-up, and writing
    // that would lose the player's choice.
    bytes[8] = g_bCustomCursorLive ? g_bCustomCursor : g_bCustomCursorSetting;
    bytes[9] = g_bFullScreen;
    bytes[10] = g_bHighDetail;
    WriteWholeFile(path, bytes, sizeof bytes);
}

void MakeCursorSettingLive()
{
    g_bCustomCursor = g_bCustomCursorSetting;
    g_bCustomCursorLive = 1;
}

