// Writes the game's saved files through the game's own save calls (a user's record, the user
// list, the high scores and the settings) in the folder given, for the tests that kill it.
//   save_writer FOLDER a|b   writes version a or b of every file once and exits
//   save_writer FOLDER loop-a|loop-b  prints "looping", then writes a, b, a, ... (or b, a, b,
//                                     ...) until it is killed, with a line "w" after each round

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/internal/Text.h"
#include "shell/Folders.h"
#include "shell/HighScores.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"

namespace {

void SetUsers(bool b)
{
    FreeUsers();
    const wchar_t* names[] = {L"Kim", L"Lee", L"Max"};
    const int count = b ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        WCHAR* name = new WCHAR[USER_NAME_UNITS]();
        wcsncpy(name, names[i], USER_NAME_UNITS - 1);
        g_Users.push_back(name);
    }
}

// Version a or b of every file; the record goes to the first user's file.
void WriteAll(bool b)
{
    SetUsers(b);
    g_nCurrentUser = 0;
    for (int i = 0; i < SAVE_ENTRIES; ++i)
        g_SaveData[i] = b ? 2000000 + i : 1000 + i;
    SaveGame();
    g_nCurrentUser = b ? 2 : 1;
    SaveUsers();
    for (int i = 0; i < HIGH_SCORE_TABLES * HIGH_SCORE_ROWS; ++i) {
        memset(g_HighScores[i].name, 0, sizeof g_HighScores[i].name);
        g_HighScores[i].name[0] = b ? 'B' : 'A';
        g_HighScores[i].score = b ? 90000u - i : 100u + i;
    }
    SaveHighScores();
    g_fSoundVolume = b ? 0.75f : 0.25f;
    g_fMusicVolume = b ? 0.5f : 1.0f;
    g_bCustomCursorSetting = b ? 0 : 1;
    g_bFullScreen = b ? 1 : 0;
    g_bHighDetail = b ? 0 : 1;
    SaveSettings();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::wstring folder = plat::WideFromUtf8(std::string(argv[1]) + "/");
    swprintf(g_szUserFolder, MAX_PATH, L"%ls", folder.c_str());
    const std::string mode = argv[2];
    if (mode == "a" || mode == "b") {
        WriteAll(mode == "b");
        FreeUsers();
        return 0;
    }
    if (mode != "loop-a" && mode != "loop-b")
        return 2;
    std::printf("looping\n");
    std::fflush(stdout);
    for (bool b = mode == "loop-b";; b = !b) {
        WriteAll(b);
        std::printf("w\n");
        std::fflush(stdout);
    }
}
