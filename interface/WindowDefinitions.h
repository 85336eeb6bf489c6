#pragma once
// Every window of the game as a constant window definition (interface/InterfaceManager.h has
// the format), the control ids that their elements carry, and the way each window opens.

#include "interface/InterfaceElement.h"
#include "shell/SaveGame.h"

// Control ids: what the GUI command handler acts on.
enum
{
    IDC_NAMEBOX = 2,
    IDC_FULLSCREEN = 3,
    IDC_PLAY = 6,
    IDC_QUIT = 7,
    IDC_OPTIONS = 8,
    IDC_BACK = 9,
    IDC_EFFECTS_VOLUME = 10,
    IDC_MUSIC_VOLUME = 11,
    IDC_SELECT_USER = 13,
    IDC_USERS = 14,
    IDC_NEXT_TABLE = 15,
    IDC_PREV_TABLE = 16,
    IDC_HIGHSCORES = 17,
    IDC_USER_LIST = 18,
    IDC_NEW_USER = 19,
    IDC_DELETE_USER = 20,
    IDC_RESTART = 23,
    IDC_LEAVE = 30,
    IDC_CREDITS = 34,
    IDC_DELETE_YES = 35,
    IDC_CUSTOM_CURSOR = 36,
    IDC_DETAIL = 37,
    IDC_NAME_OK = 39,
    IDC_CAMPAIGN = 44,
    IDC_CHALLENGE_TIMED = 45,
    IDC_CHALLENGE_ENDLESS = 46,
    IDC_HIGHSCORE_TABLE = 47,
    IDC_COMPLETE_OK = 49,
    IDC_CANCEL = 53,
    IDC_LEAVE_YES = 54,
    IDC_RESTART_YES = 55,
    IDC_RETRY = 56,
    IDC_NEXT = 57,
    IDC_BACK_TO_MAP = 58,
    IDC_RUN_RETRY = 59,
    IDC_RUN_FINISH = 60,
    IDC_RUN_FINISH2 = 61,
    IDC_UPGRADES_DONE = 62,
    IDC_UPGRADE_FIRST = 63,  // 63..67 the powers, 68..71 the general upgrades
    IDC_UPGRADE_LAST = 71,
    IDC_OK_MESSAGE = 72,
    IDC_MODE_PUSH = 73,
    IDC_MODE_DROP = 74,
    IDC_MODE_PUZZLE = 75,
    IDC_MODE_REFILL = 76,
    IDC_MAP_MENU = 79,
};

class CInterfaceWindow;

// ---- the definitions -------------------------------------------------------------------------
// Each table ends exactly at its word count, which OpenWindow is given with it.

extern const int g_MainMenuWindow[];  // window 0
constexpr int MAIN_MENU_WINDOW_WORDS = 74;
extern const int g_FirstUserWindow[];  // window 2, no way back: a name must be given
constexpr int FIRST_USER_WINDOW_WORDS = 34;
extern const int g_NewUserWindow[];  // window 2
constexpr int NEW_USER_WINDOW_WORDS = 42;
extern const int g_HighScoreWindow[];  // window 7
constexpr int HIGH_SCORE_WINDOW_WORDS = 55;
extern const int g_OptionsWindow[];  // window 1
constexpr int OPTIONS_WINDOW_WORDS = 101;
extern const int g_UsersWindow[];  // window 3, closed only through its select button
constexpr int USERS_WINDOW_WORDS = 41;

extern const int g_DeleteUserWindow[];  // window 11
constexpr int DELETE_USER_WINDOW_WORDS = 35;
extern const int g_NameExistsWindow[];  // window 17
constexpr int NAME_EXISTS_WINDOW_WORDS = 27;
extern const int g_NameTooShortWindow[];  // window 17
constexpr int NAME_TOO_SHORT_WINDOW_WORDS = 27;
extern const int g_RestartWindow[];  // window 21
constexpr int RESTART_WINDOW_WORDS = 35;
extern const int g_LeaveCampaignWindow[];  // window 18
constexpr int LEAVE_CAMPAIGN_WINDOW_WORDS = 35;
extern const int g_LeaveRunWindow[];  // window 18
constexpr int LEAVE_RUN_WINDOW_WORDS = 35;

extern const int g_GameTypeWindow[];  // window 12
constexpr int GAME_TYPE_WINDOW_WORDS = 42;
extern const int g_TimedModesWindow[];  // window 4
constexpr int TIMED_MODES_WINDOW_WORDS = 42;
extern const int g_EndlessModesWindow[];  // window 4
constexpr int ENDLESS_MODES_WINDOW_WORDS = 50;

extern const int g_CreditsWindow[];  // window 10
constexpr int CREDITS_WINDOW_WORDS = 11;
extern const int g_CompleteWindow[];  // window 24
constexpr int COMPLETE_WINDOW_WORDS = 11;
extern const int g_MapHudWindow[];  // window 0
constexpr int MAP_HUD_WINDOW_WORDS = 53;
extern const int g_UpgradeWindow[];  // window 14
constexpr int UPGRADE_WINDOW_WORDS = 113;

// The map screen's: the three chapter-end texts (chapters 1 to 3), the picture caption and
// the level window (the ring menu, moved to the level point; its menu button is moved back).
constexpr int MAP_CHAPTER_WINDOW_WORDS = 18;
extern const int g_MapChapterWindows[3][MAP_CHAPTER_WINDOW_WORDS];  // window 0
extern const int g_MapPictureCaption[];  // window 0
constexpr int MAP_PICTURE_CAPTION_WORDS = 18;
extern const int g_MapLevelWindow[];  // window 4
constexpr int MAP_LEVEL_WINDOW_WORDS = 47;

// The board's.
extern const int g_LevelMenuWindow[];  // window 6
constexpr int LEVEL_MENU_WINDOW_WORDS = 56;
extern const int g_LevelMenuRestartWindow[];  // window 6
constexpr int LEVEL_MENU_RESTART_WINDOW_WORDS = 64;
extern const int g_LevelResultWindow[];  // window 19
constexpr int LEVEL_RESULT_WINDOW_WORDS = 19;
extern const int g_LevelLostWindow[];  // window 19
constexpr int LEVEL_LOST_WINDOW_WORDS = 35;
extern const int g_RunResultWindow[];  // window 23
constexpr int RUN_RESULT_WINDOW_WORDS = 11;
extern const int g_RunRetryWindow[];  // window 22
constexpr int RUN_RETRY_WINDOW_WORDS = 19;
extern const int g_RunFinishWindow[];  // window 22
constexpr int RUN_FINISH_WINDOW_WORDS = 11;

// The message windows 50 to 75, one definition of 100 words each, in id order; each ends at a
// -1 with words left over.
constexpr int MESSAGE_FIRST = SAVE_MSG_FIRST;
constexpr int MESSAGE_LAST = SAVE_MSG_LAST;
constexpr int MESSAGE_COUNT = MESSAGE_LAST - MESSAGE_FIRST + 1;
constexpr int MESSAGE_WORDS = 100;
extern const int g_MessageWindows[MESSAGE_COUNT][MESSAGE_WORDS];

// ---- how they open ---------------------------------------------------------------------------

// The flags of OpenWindow. No window closes on its own: the auto-close time is passed unarmed.
// A slide, where there is one, runs both in and out.
struct WindowOpening
{
    bool modal;
    bool interactive;
    bool fadeIn;
    bool fadeOut;
    bool slide;
    float slideX;
    float slideY;
    float autoCloseTime;
};

// Modal, interactive, fading in and out: the dialogs opened by buttons, and the messages.
constexpr WindowOpening WINDOW_STANDARD = {true, true, true, true, false, 0, -300, 5};
// The first window of a screen, there at once: the main menu, the first-user window and the
// high scores when the menu screen opens.
constexpr WindowOpening WINDOW_SCREEN = {true, true, false, true, false, 0, -300, 5};
// Sliding down into place: the options and, on the menu screen, the high scores.
constexpr WindowOpening WINDOW_SLIDE_DOWN = {true, true, true, true, true, 0, -300, 5};
// The level menus slide the same way.
constexpr WindowOpening WINDOW_LEVEL_MENU = {true, true, true, true, true, 0, -300, 1};
// Sliding in from the right: the two challenge mode windows.
constexpr WindowOpening WINDOW_SLIDE_SIDE = {true, true, true, true, true, 300, 0, 5};
// Modal and fading in, gone at once when closed: credits, game completed, the map's level
// window, the lost-level window.
constexpr WindowOpening WINDOW_FADE_IN = {true, true, true, false, false, 0, -300, 5};
// Modal without fades: the upgrade screen.
constexpr WindowOpening WINDOW_STILL = {true, true, false, false, false, 0, -300, 5};
// Neither modal nor interactive, without fades: the map HUD.
constexpr WindowOpening WINDOW_HUD = {false, false, false, false, false, 0, -300, 5};
// Not modal, fading in, gone at once when closed: the result windows and the map's
// chapter-end texts.
constexpr WindowOpening WINDOW_PANEL = {false, true, true, false, false, 0, -300, 5};
// Not modal, fading in and out: the map's picture caption.
constexpr WindowOpening WINDOW_CAPTION = {false, true, true, true, false, 0, -300, 5};

CInterfaceWindow* OpenDefinedWindow(const int* definition, int wordCount, const WindowOpening& how);
// Message window id (50 to 75), modal or not, as WINDOW_STANDARD otherwise; null for another id.
CInterfaceWindow* OpenMessageWindow(int id, bool modal);

// Where the element records of a definition end: at the word count, or at a -1 where a record
// would begin. A record that the count cuts ends past the count.
constexpr int DefinitionExtraWords(int type)
{
    switch (type) {
    case ELEM_BUTTON:
    case ELEM_TEXT_BUTTON:
    case ELEM_DISABLED_BUTTON:
    case ELEM_SCROLLBAR:
    case ELEM_TEXTBOX:
    case ELEM_MESSAGE_TEXT:
    case ELEM_CHECKBOX:
    case ELEM_ARROW:
    case ELEM_UPGRADE:
        return 1;
    case ELEM_LABEL:
    case ELEM_IMAGE_BUTTON:
    case ELEM_RING_BUTTON:
        return 2;
    default:
        return 0;
    }
}
constexpr int DefinitionEnd(const int* words, int count)
{
    int i = 3;
    while (i < count && words[i] != -1)
        i += 7 + DefinitionExtraWords(words[i]);
    return i;
}
