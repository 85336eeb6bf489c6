#pragma once
// Every window definition of the game with its word count and one way it opens, for the tests
// that open them all.

#include <string>
#include <vector>

#include "interface/WindowDefinitions.h"

namespace interface_test {

struct DefinedWindow
{
    std::string name;
    const int* words;
    int count;
    WindowOpening how;
};

inline std::vector<DefinedWindow> AllWindows()
{
    return {
        {"MainMenu", g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_SCREEN},
        {"FirstUser", g_FirstUserWindow, FIRST_USER_WINDOW_WORDS, WINDOW_SCREEN},
        {"NewUser", g_NewUserWindow, NEW_USER_WINDOW_WORDS, WINDOW_STANDARD},
        {"HighScore", g_HighScoreWindow, HIGH_SCORE_WINDOW_WORDS, WINDOW_STANDARD},
        {"Options", g_OptionsWindow, OPTIONS_WINDOW_WORDS, WINDOW_STANDARD},
        {"Users", g_UsersWindow, USERS_WINDOW_WORDS, WINDOW_STANDARD},
        {"DeleteUser", g_DeleteUserWindow, DELETE_USER_WINDOW_WORDS, WINDOW_STANDARD},
        {"NameExists", g_NameExistsWindow, NAME_EXISTS_WINDOW_WORDS, WINDOW_STANDARD},
        {"NameTooShort", g_NameTooShortWindow, NAME_TOO_SHORT_WINDOW_WORDS, WINDOW_STANDARD},
        {"Restart", g_RestartWindow, RESTART_WINDOW_WORDS, WINDOW_STANDARD},
        {"LeaveCampaign", g_LeaveCampaignWindow, LEAVE_CAMPAIGN_WINDOW_WORDS, WINDOW_STANDARD},
        {"LeaveRun", g_LeaveRunWindow, LEAVE_RUN_WINDOW_WORDS, WINDOW_STANDARD},
        {"GameType", g_GameTypeWindow, GAME_TYPE_WINDOW_WORDS, WINDOW_STANDARD},
        {"TimedModes", g_TimedModesWindow, TIMED_MODES_WINDOW_WORDS, WINDOW_STANDARD},
        {"EndlessModes", g_EndlessModesWindow, ENDLESS_MODES_WINDOW_WORDS, WINDOW_STANDARD},
        {"Credits", g_CreditsWindow, CREDITS_WINDOW_WORDS, WINDOW_FADE_IN},
        {"Complete", g_CompleteWindow, COMPLETE_WINDOW_WORDS, WINDOW_FADE_IN},
        {"MapHud", g_MapHudWindow, MAP_HUD_WINDOW_WORDS, WINDOW_HUD},
        {"Upgrade", g_UpgradeWindow, UPGRADE_WINDOW_WORDS, WINDOW_STILL},
        {"MapChapter1", g_MapChapterWindows[0], MAP_CHAPTER_WINDOW_WORDS, WINDOW_PANEL},
        {"MapChapter2", g_MapChapterWindows[1], MAP_CHAPTER_WINDOW_WORDS, WINDOW_PANEL},
        {"MapChapter3", g_MapChapterWindows[2], MAP_CHAPTER_WINDOW_WORDS, WINDOW_PANEL},
        {"MapPictureCaption", g_MapPictureCaption, MAP_PICTURE_CAPTION_WORDS, WINDOW_CAPTION},
        {"MapLevel", g_MapLevelWindow, MAP_LEVEL_WINDOW_WORDS, WINDOW_FADE_IN},
        {"LevelMenu", g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU},
        {"LevelMenuRestart", g_LevelMenuRestartWindow, LEVEL_MENU_RESTART_WINDOW_WORDS, WINDOW_LEVEL_MENU},
        {"LevelResult", g_LevelResultWindow, LEVEL_RESULT_WINDOW_WORDS, WINDOW_PANEL},
        {"LevelLost", g_LevelLostWindow, LEVEL_LOST_WINDOW_WORDS, WINDOW_FADE_IN},
        {"RunResult", g_RunResultWindow, RUN_RESULT_WINDOW_WORDS, WINDOW_PANEL},
        {"RunRetry", g_RunRetryWindow, RUN_RETRY_WINDOW_WORDS, WINDOW_PANEL},
        {"RunFinish", g_RunFinishWindow, RUN_FINISH_WINDOW_WORDS, WINDOW_PANEL},
    };
}

// A level point in the middle of the map, where the map screen puts its level window.
constexpr int kLevelPointX = 400, kLevelPointY = 300;

// Opens a window the way its opener leaves it standing: slides at home, the map's level window
// moved to a level point with its menu button moved back.
inline CInterfaceWindow* OpenAtHome(const DefinedWindow& w)
{
    WindowOpening how = w.how;
    how.slide = false;
    CInterfaceWindow* window = OpenDefinedWindow(w.words, w.count, how);
    if (w.words == g_MapLevelWindow) {
        window->Move(kLevelPointX - 17, kLevelPointY - 23);
        for (CInterfaceElement* e : window->m_Elements)
            if (e->m_Id == IDC_MAP_MENU) {
                e->m_X -= window->m_X;
                e->m_Y -= window->m_Y;
            }
    }
    return window;
}

}  // namespace interface_test
