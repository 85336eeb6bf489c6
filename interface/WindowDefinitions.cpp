/*
 * Stores the window layouts as compile-time integer tables and passes them, together with a
 * WindowOpening, to g_InterfaceManager.OpenWindow. Each table begins with window id, x and y,
 * followed by records whose length depends on their type, so one missing word would shift
 * everything after it; the static_asserts walk the records to catch that at compile time. The
 * header must come first: its extern declarations give these constexpr arrays external linkage,
 * and other sources get the lengths from its word counts, since the arrays are declared there
 * without a size. Message windows are the exception, being fixed-size rows reached by id through
 * OpenMessageWindow.
 */
#include "interface/WindowDefinitions.h"

#include <iterator>

#include "graphics/BitmapFont.h"
#include "interface/InterfaceManager.h"

// Records: type, control id, x, y (relative to the window), width, height, string, extras.
// Every table must end exactly at its word count.
#define CHECK_WORDS(table, words)                                                   \
    static_assert(std::size(table) == (words), #table ": word count");              \
    static_assert(DefinitionEnd(table, words) == (words), #table ": records end at the count")

// ---- menu screen -----------------------------------------------------------------------------

constexpr int g_MainMenuWindow[] = {
    0, 100, 300,
    ELEM_PANEL, 4, 0, 0, 600, 280, 0,
    ELEM_FRAME, 0, 60, 50, 475, 25, 21,
    ELEM_LABEL, 0, 300, 50, 0, 0, 66, 1, FONT_CENTER,
    ELEM_BUTTON, IDC_PLAY, 60, 90, 230, -1, 1, 0,
    ELEM_BUTTON, IDC_USERS, 60, 140, 230, -1, 2, 2,
    ELEM_BUTTON, IDC_HIGHSCORES, 60, 190, 230, -1, 17, 3,
    ELEM_BUTTON, IDC_OPTIONS, 305, 90, 230, -1, 10, 1,
    ELEM_BUTTON, IDC_CREDITS, 305, 140, 230, -1, 76, 4,
    ELEM_BUTTON, IDC_QUIT, 305, 190, 230, -1, 18, 5,
};
// The walk gives 3 + 7 (panel) + 7 (frame) + 9 (label) + 6 x 8 (buttons) = 74. If a button lost
// its last word and the constant were lowered to 73 to match, the size test would pass, but the
// walk would still end at 74 and fail.
CHECK_WORDS(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS);

// With no IDC_BACK here, the only button is IDC_NAME_OK. It is centred on the panel: 160 + 190 / 2
// = 255, half of 510.
constexpr int g_FirstUserWindow[] = {
    2, 130, 310,
    ELEM_PANEL, 1, 0, 0, 510, 220, 34,
    ELEM_LABEL, 0, 85, 50, 0, 0, 216, 1, FONT_RETURN_END,
    ELEM_NAMEBOX, IDC_NAMEBOX, 85, 75, 345, -1, -1,
    ELEM_BUTTON, IDC_NAME_OK, 160, 125, 190, -1, 22, -1,
};
CHECK_WORDS(g_FirstUserWindow, FIRST_USER_WINDOW_WORDS);

// Same id, name box and OK control as g_FirstUserWindow, so neither the window id nor IDC_NAME_OK
// tells which of the two is open. The OK button moves left to make room for IDC_BACK.
constexpr int g_NewUserWindow[] = {
    2, 130, 300,
    ELEM_PANEL, 1, 0, 0, 510, 220, 34,
    ELEM_LABEL, 0, 85, 50, 0, 0, 216, 1, FONT_RETURN_END,
    ELEM_NAMEBOX, IDC_NAMEBOX, 85, 75, 345, -1, -1,
    ELEM_BUTTON, IDC_NAME_OK, 65, 125, 190, -1, 22, -1,
    ELEM_BUTTON, IDC_BACK, 260, 125, 190, -1, 23, -1,
};
CHECK_WORDS(g_NewUserWindow, NEW_USER_WINDOW_WORDS);

// The table element keeps the table that its opener chose (width -1).
constexpr int g_HighScoreWindow[] = {
    7, 0, 0,
    ELEM_PANEL, 0, 120, 100, 560, 440, 17,
    ELEM_FRAME, 0, 170, 150, 460, 25, 21,
    ELEM_FRAME, 0, 170, 400, 460, 45, 21,
    ELEM_HIGHSCORES, IDC_HIGHSCORE_TABLE, 400, 190, -1, -1, -1,
    ELEM_BUTTON, IDC_BACK, 300, 455, 200, -1, 22, -1,
    ELEM_BUTTON, IDC_NEXT_TABLE, 410, 400, 200, -1, 214, -1,
    ELEM_BUTTON, IDC_PREV_TABLE, 190, 400, 200, -1, 215, -1,
};
// The window stands at (0, 0), so its offsets are also screen positions. Everything is arranged
// around x = 400: the panel spans 120 to 680, and the two table buttons span 190 to 390 and 410 to
// 610.
CHECK_WORDS(g_HighScoreWindow, HIGH_SCORE_WINDOW_WORDS);

// Captions are separate labels tied to their controls only by position: slider captions are
// right-aligned at x 260 beside sliders at 270, and checkbox captions start at 130 beside boxes at
// 100. Moving a control means moving its label to the same y.
constexpr int g_OptionsWindow[] = {
    1, 125, 220,
    ELEM_PANEL, 12, 0, 0, 550, 360, 10,
    ELEM_LABEL, 0, 260, 60, 0, 0, 19, 1, FONT_RIGHT,
    ELEM_SLIDER, IDC_EFFECTS_VOLUME, 270, 60, 200, -1, -1,
    ELEM_LABEL, 0, 260, 100, 0, 0, 24, 1, FONT_RIGHT,
    ELEM_SLIDER, IDC_MUSIC_VOLUME, 270, 100, 200, -1, -1,
    ELEM_CHECKBOX, IDC_FULLSCREEN, 100, 150, 20, 20, -1, 27,
    ELEM_LABEL, 0, 130, 150, 0, 0, 21, 1, FONT_RETURN_END,
    ELEM_CHECKBOX, IDC_CUSTOM_CURSOR, 100, 190, 20, 20, -1, 28,
    ELEM_LABEL, 0, 130, 190, 0, 0, 33, 1, FONT_RETURN_END,
    ELEM_CHECKBOX, IDC_DETAIL, 100, 230, 20, 20, -1, 29,
    ELEM_LABEL, 0, 130, 230, 0, 0, 220, 1, FONT_RETURN_END,
    ELEM_BUTTON, IDC_BACK, 165, 270, 200, -1, 20, -1,
};
CHECK_WORDS(g_OptionsWindow, OPTIONS_WINDOW_WORDS);

constexpr int g_UsersWindow[] = {
    3, 100, 250,
    ELEM_PANEL, 0, 0, 0, 560, 320, 2,
    ELEM_LIST, IDC_USER_LIST, 50, 70, 260, 190, 27,
    ELEM_BUTTON, IDC_SELECT_USER, 320, 60, 180, -1, 22, -1,
    ELEM_BUTTON, IDC_NEW_USER, 320, 110, 180, -1, 25, -1,
    ELEM_BUTTON, IDC_DELETE_USER, 320, 160, 180, -1, 26, -1,
};
CHECK_WORDS(g_UsersWindow, USERS_WINDOW_WORDS);

// ---- confirmations and errors ----------------------------------------------------------------
// Labels: font 1, centred (the 0x08 bit is the font's to ignore).

constexpr int CENTRED_TEXT = FONT_CENTER | 0x08;

// Refusing here sends IDC_BACK, whereas the restart and leave confirmations send IDC_CANCEL, so
// the two ids are not interchangeable when buttons are copied between these tables.
constexpr int g_DeleteUserWindow[] = {
    11, 130, 310,
    ELEM_PANEL, 0, 0, 0, 510, 260, 26,
    ELEM_LABEL, 0, 60, 80, 380, 160, 32, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_DELETE_YES, 65, 170, 190, -1, 26, -1,
    ELEM_BUTTON, IDC_BACK, 260, 170, 190, -1, 23, -1,
};
CHECK_WORDS(g_DeleteUserWindow, DELETE_USER_WINDOW_WORDS);

constexpr int g_NameExistsWindow[] = {
    17, 190, 300,
    ELEM_FRAME, 0, 0, 0, 420, 200, -1,
    ELEM_LABEL, 0, 40, 40, 340, 120, 35, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_CANCEL, 110, 140, 200, -1, 22, -1,
};
CHECK_WORDS(g_NameExistsWindow, NAME_EXISTS_WINDOW_WORDS);

// Differs from g_NameExistsWindow only in its text, 36 instead of 35; a layout change to one
// normally belongs in the other too.
constexpr int g_NameTooShortWindow[] = {
    17, 190, 300,
    ELEM_FRAME, 0, 0, 0, 420, 200, -1,
    ELEM_LABEL, 0, 40, 40, 340, 120, 36, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_CANCEL, 110, 140, 200, -1, 22, -1,
};
CHECK_WORDS(g_NameTooShortWindow, NAME_TOO_SHORT_WINDOW_WORDS);

constexpr int g_RestartWindow[] = {
    21, 150, 200,
    ELEM_PANEL, 0, 0, 0, 500, 260, 28,
    ELEM_LABEL, 0, 40, 70, 420, 120, 15, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_RESTART_YES, 80, 180, 160, -1, 22, -1,
    ELEM_BUTTON, IDC_CANCEL, 260, 180, 160, -1, 23, -1,
};
CHECK_WORDS(g_RestartWindow, RESTART_WINDOW_WORDS);

constexpr int g_LeaveCampaignWindow[] = {
    18, 170, 200,
    ELEM_PANEL, 0, 0, 0, 460, 260, 30,
    ELEM_LABEL, 0, 40, 80, 380, 120, 16, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_LEAVE_YES, 60, 180, 160, -1, 22, -1,
    ELEM_BUTTON, IDC_CANCEL, 240, 180, 160, -1, 23, -1,
};
CHECK_WORDS(g_LeaveCampaignWindow, LEAVE_CAMPAIGN_WINDOW_WORDS);

// Shares its window id and both button ids with g_LeaveCampaignWindow; only the panel and label
// strings differ. A handler of IDC_LEAVE_YES must therefore learn from elsewhere whether a
// campaign or a run is being left.
constexpr int g_LeaveRunWindow[] = {
    18, 170, 200,
    ELEM_PANEL, 0, 0, 0, 460, 260, 18,
    ELEM_LABEL, 0, 40, 80, 380, 120, 205, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_LEAVE_YES, 60, 180, 160, -1, 22, -1,
    ELEM_BUTTON, IDC_CANCEL, 240, 180, 160, -1, 23, -1,
};
CHECK_WORDS(g_LeaveRunWindow, LEAVE_RUN_WINDOW_WORDS);

// ---- game type and modes ---------------------------------------------------------------------

constexpr int g_GameTypeWindow[] = {
    12, 440, 260,
    ELEM_PANEL, 0, 0, 0, 320, 300, 1,
    ELEM_BUTTON, IDC_CAMPAIGN, 60, 55, 200, -1, 87, 30,
    ELEM_BUTTON, IDC_CHALLENGE_TIMED, 60, 105, 200, -1, 88, 31,
    ELEM_BUTTON, IDC_CHALLENGE_ENDLESS, 60, 155, 200, -1, 89, 32,
    ELEM_BUTTON, IDC_BACK, 60, 205, 200, -1, 23, -1,
};
CHECK_WORDS(g_GameTypeWindow, GAME_TYPE_WINDOW_WORDS);

// The mode buttons use the same ids here, in g_EndlessModesWindow and in g_MapLevelWindow, so the
// id names the mode but not the kind of game. This window has no IDC_MODE_PUZZLE.
constexpr int g_TimedModesWindow[] = {
    4, 440, 260,
    ELEM_PANEL, 0, 0, 0, 320, 300, 88,
    ELEM_BUTTON, IDC_MODE_PUSH, 60, 55, 200, -1, 82, 33,
    ELEM_BUTTON, IDC_MODE_REFILL, 60, 105, 200, -1, 85, 36,
    ELEM_BUTTON, IDC_MODE_DROP, 60, 155, 200, -1, 84, 34,
    ELEM_BUTTON, IDC_BACK, 70, 210, 180, -1, 20, -1,
};
CHECK_WORDS(g_TimedModesWindow, TIMED_MODES_WINDOW_WORDS);

// The fourth mode moves the back button down 50 and makes the panel 50 taller. The window also
// starts 20 higher, so its bottom is at 240 + 350 = 590; from y 260 it would reach 610, past the
// 600-pixel screen.
constexpr int g_EndlessModesWindow[] = {
    4, 440, 240,
    ELEM_PANEL, 0, 0, 0, 320, 350, 89,
    ELEM_BUTTON, IDC_MODE_PUSH, 60, 55, 200, -1, 82, 33,
    ELEM_BUTTON, IDC_MODE_REFILL, 60, 105, 200, -1, 85, 36,
    ELEM_BUTTON, IDC_MODE_DROP, 60, 155, 200, -1, 84, 34,
    ELEM_BUTTON, IDC_MODE_PUZZLE, 60, 205, 200, -1, 83, 35,
    ELEM_BUTTON, IDC_BACK, 70, 255, 180, -1, 20, -1,
};
CHECK_WORDS(g_EndlessModesWindow, ENDLESS_MODES_WINDOW_WORDS);

// ---- screens ---------------------------------------------------------------------------------

constexpr int g_CreditsWindow[] = {
    10, 0, 0,
    ELEM_BUTTON, IDC_BACK, 590, 545, 200, -1, 20, -1,
};
CHECK_WORDS(g_CreditsWindow, CREDITS_WINDOW_WORDS);

// The button has the same place as in g_CreditsWindow but its own id, so closing this screen can
// be handled differently from going back.
constexpr int g_CompleteWindow[] = {
    24, 0, 0,
    ELEM_BUTTON, IDC_COMPLETE_OK, 590, 545, 200, -1, 14, -1,
};
CHECK_WORDS(g_CompleteWindow, COMPLETE_WINDOW_WORDS);

// Level and score under the map: captions in font 2, values in font 1.
constexpr int g_MapHudWindow[] = {
    0, 0, 0,
    ELEM_FRAME, 0, 10, 550, 120, 40, IANIM_FRAME,
    ELEM_FRAME, 0, 150, 550, 120, 40, IANIM_FRAME,
    ELEM_LABEL, 0, 65, 547, 0, 0, 74, 2, FONT_CENTER,
    ELEM_LABEL, 0, 65, 568, 0, 0, 55, 1, FONT_CENTER,
    ELEM_LABEL, 0, 210, 547, 0, 0, 42, 2, FONT_CENTER,
    ELEM_LABEL, 0, 210, 568, 0, 0, 56, 1, FONT_CENTER,
};
// These elements all have control id 0 and none is a button. Window id 0 is also used by the main
// menu, the chapter texts and the picture caption, so it does not identify the HUD.
CHECK_WORDS(g_MapHudWindow, MAP_HUD_WINDOW_WORDS);

// The nine upgrade buttons start at level 0; the upgrade screen sets their levels and locks.
constexpr int g_UpgradeWindow[] = {
    14, 0, 0,
    ELEM_ANIM_B, 0, 180, 80, -1, -1, -1,
    ELEM_ANIM_C, 0, 620, 80, -1, -1, -1,
    ELEM_FRAME, 0, 150, 55, 500, 50, IANIM_FRAME,
    ELEM_LABEL, 0, 400, 50, 0, 0, 217, 0, FONT_CENTER,
    ELEM_BUTTON, IDC_UPGRADES_DONE, 590, 545, 200, -1, 182, -1,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 0, 15, 235, 0, -1, -1, 18,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 1, 175, 235, 0, -1, -1, 19,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 2, 335, 235, 0, -1, -1, 20,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 3, 495, 235, 0, -1, -1, 21,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 4, 655, 235, 0, -1, -1, 22,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 5, 95, 385, 0, -1, -1, 23,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 6, 255, 385, 0, -1, -1, 24,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 7, 415, 385, 0, -1, -1, 25,
    ELEM_UPGRADE, IDC_UPGRADE_FIRST + 8, 575, 385, 0, -1, -1, 26,
};
// Ids run from 63 to 63 + 8 = 71, which is IDC_UPGRADE_LAST, and the last word runs in step from
// 18 to 26; reordering must keep both in line. Buttons are 160 apart, with the lower row shifted
// by 80 to sit between those above.
CHECK_WORDS(g_UpgradeWindow, UPGRADE_WINDOW_WORDS);

// ---- the map screen's --------------------------------------------------------------------------

constexpr int g_MapChapterWindows[3][MAP_CHAPTER_WINDOW_WORDS] = {
    {0, 0, 0, ELEM_ANIM_A, 0, 650, 200, -1, -1, -1, ELEM_MESSAGE_TEXT, 0, 200, 230, 400, -1, 147, 2},
    {0, 0, 0, ELEM_ANIM_A, 0, 650, 200, -1, -1, -1, ELEM_MESSAGE_TEXT, 0, 200, 230, 400, -1, 148, 2},
    {0, 0, 0, ELEM_ANIM_A, 0, 650, 200, -1, -1, -1, ELEM_MESSAGE_TEXT, 0, 200, 230, 400, -1, 149, 2},
};
// The row length is fixed by the array type, so missing words would be filled with zeros and a
// size test could not notice. Walking the records checks their boundaries instead: 3 + 7 + 8 = 18.
static_assert(DefinitionEnd(g_MapChapterWindows[0], MAP_CHAPTER_WINDOW_WORDS) == MAP_CHAPTER_WINDOW_WORDS);
static_assert(DefinitionEnd(g_MapChapterWindows[1], MAP_CHAPTER_WINDOW_WORDS) == MAP_CHAPTER_WINDOW_WORDS);
static_assert(DefinitionEnd(g_MapChapterWindows[2], MAP_CHAPTER_WINDOW_WORDS) == MAP_CHAPTER_WINDOW_WORDS);

// The same two elements as a chapter window, with the text near the top at y 20 instead of 230.
// Its height word is -1, not the -2 that gives the message windows their OK button.
constexpr int g_MapPictureCaption[] = {
    0, 0, 0,
    ELEM_ANIM_A, 0, 650, 200, -1, -1, -1,
    ELEM_MESSAGE_TEXT, 0, 200, 20, 400, -1, 158, 2,
};
CHECK_WORDS(g_MapPictureCaption, MAP_PICTURE_CAPTION_WORDS);

// Built at (0, 0) and moved to the level point: the rings lie around it (width: position
// index; height 0: enabled).
constexpr int g_MapLevelWindow[] = {
    4, 0, 0,
    ELEM_BUTTON, IDC_MAP_MENU, 600, 550, 190, -1, 0, -1,
    ELEM_RING_BUTTON, IDC_MODE_PUSH, 29, -78, 0, 0, 82, 14, 51,
    ELEM_RING_BUTTON, IDC_MODE_REFILL, 72, -29, 1, 0, 85, 17, 52,
    ELEM_RING_BUTTON, IDC_MODE_DROP, 72, 29, 2, 0, 84, 15, 53,
    ELEM_RING_BUTTON, IDC_MODE_PUZZLE, 29, 78, 3, 0, 83, 16, 54,
};
// CInterfaceWindow::Move shifts every element alike. Moving to a level at (300, 200) puts the push
// ring at (329, 122), but also carries the menu button from (600, 550) to (900, 750), off the
// screen; that is why the button has to be moved back afterwards.
CHECK_WORDS(g_MapLevelWindow, MAP_LEVEL_WINDOW_WORDS);

// ---- the board's -------------------------------------------------------------------------------

constexpr int g_LevelMenuWindow[] = {
    6, 270, 200,
    ELEM_ANIM_B, 0, -9, -20, -1, -1, -1,
    ELEM_ANIM_C, 0, 278, -20, -1, -1, -1,
    ELEM_PANEL, 4, -40, -40, 340, 300, 29,
    ELEM_BUTTON, IDC_BACK, 20, 15, 220, -1, 31, -1,
    ELEM_BUTTON, IDC_HIGHSCORES, 20, 65, 220, -1, 17, -1,
    ELEM_BUTTON, IDC_OPTIONS, 20, 115, 220, -1, 10, -1,
    ELEM_BUTTON, IDC_LEAVE, 20, 165, 220, -1, 18, -1,
};
CHECK_WORDS(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS);

// g_LevelMenuWindow with a restart button inserted at y 165: the leave button drops to 215 and the
// panel grows by 45. The panel starts at -40, so the window position is not its corner; on screen
// it spans x 230 to 570, centred on 400.
constexpr int g_LevelMenuRestartWindow[] = {
    6, 270, 200,
    ELEM_ANIM_B, 0, -9, -20, -1, -1, -1,
    ELEM_ANIM_C, 0, 278, -20, -1, -1, -1,
    ELEM_PANEL, 4, -40, -40, 340, 345, 29,
    ELEM_BUTTON, IDC_BACK, 20, 15, 220, -1, 31, -1,
    ELEM_BUTTON, IDC_HIGHSCORES, 20, 65, 220, -1, 17, -1,
    ELEM_BUTTON, IDC_OPTIONS, 20, 115, 220, -1, 10, -1,
    ELEM_BUTTON, IDC_RESTART, 20, 165, 220, -1, 28, -1,
    ELEM_BUTTON, IDC_LEAVE, 20, 215, 220, -1, 18, -1,
};
CHECK_WORDS(g_LevelMenuRestartWindow, LEVEL_MENU_RESTART_WINDOW_WORDS);

constexpr int g_LevelResultWindow[] = {
    19, 0, 0,
    ELEM_BUTTON, IDC_RETRY, 190, 490, 200, -1, 174, -1,
    ELEM_BUTTON, IDC_NEXT, 410, 490, 200, -1, 14, -1,
};
CHECK_WORDS(g_LevelResultWindow, LEVEL_RESULT_WINDOW_WORDS);

// Shares window id 19 and IDC_RETRY with g_LevelResultWindow, but the other button here is
// IDC_BACK_TO_MAP instead of IDC_NEXT.
constexpr int g_LevelLostWindow[] = {
    19, 130, 200,
    ELEM_PANEL, 0, 0, 0, 540, 280, 175,
    ELEM_LABEL, 0, 40, 70, 460, 130, 176, 1, CENTRED_TEXT,
    ELEM_BUTTON, IDC_RETRY, 60, 190, 200, -1, 174, -1,
    ELEM_BUTTON, IDC_BACK_TO_MAP, 280, 190, 200, -1, 177, -1,
};
CHECK_WORDS(g_LevelLostWindow, LEVEL_LOST_WINDOW_WORDS);

// Uses IDC_RUN_FINISH2 although its text is the same as in g_RunFinishWindow, which keeps the two
// buttons distinguishable by id.
constexpr int g_RunResultWindow[] = {
    23, 0, 0,
    ELEM_BUTTON, IDC_RUN_FINISH2, 300, 420, 200, -1, 14, -1,
};
CHECK_WORDS(g_RunResultWindow, RUN_RESULT_WINDOW_WORDS);

constexpr int g_RunRetryWindow[] = {
    22, 130, 200,
    ELEM_BUTTON, IDC_RUN_RETRY, 60, 260, 200, -1, 174, -1,
    ELEM_BUTTON, IDC_RUN_FINISH, 280, 260, 200, -1, 204, -1,
};
CHECK_WORDS(g_RunRetryWindow, RUN_RETRY_WINDOW_WORDS);

// The variant of g_RunRetryWindow without a retry; both send IDC_RUN_FINISH. The single button is
// centred where the pair was: 130 + 170 + 100 = 400.
constexpr int g_RunFinishWindow[] = {
    22, 130, 200,
    ELEM_BUTTON, IDC_RUN_FINISH, 170, 260, 200, -1, 14, -1,
};
CHECK_WORDS(g_RunFinishWindow, RUN_FINISH_WINDOW_WORDS);

// ---- message windows ---------------------------------------------------------------------------
// The mascot, the text with its OK button (height -2) and, for some, an arrow that bounces from
// its position toward its target (absolute: the windows stand at (0, 0)); then -1.

#define MESSAGE(id, animX, animY, textX, textY, text)                                         \
    {id, 0, 0, ELEM_ANIM_A, 0, animX, animY, -1, -1, -1, ELEM_MESSAGE_TEXT, 0, textX, textY, 400, -2, text, 2, -1}
// The arrow's target travels in the width and height words of its record. The record adds 8 words,
// so the closing -1 is at index 26 instead of 18.
#define MESSAGE_ARROW(id, animX, animY, textX, textY, text, fromX, fromY, toX, toY)                          \
    {id, 0, 0, ELEM_ANIM_A, 0, animX, animY, -1, -1, -1, ELEM_MESSAGE_TEXT, 0, textX, textY, 400, -2, text, 2, \
     ELEM_ARROW, 0, fromX, fromY, toX, toY, -1, 0, -1}

// Rows must follow the order of the ids, because OpenMessageWindow indexes by id. Words after the
// closing -1 are zero; without that -1 they would be read as further records.
constexpr int g_MessageWindows[MESSAGE_COUNT][MESSAGE_WORDS] = {
    MESSAGE_ARROW(MSG_BONUS1_START, 150, 350, 200, 320, 131, 770, 40, 740, 80),
    MESSAGE(MSG_BONUS1_FOUND, 150, 350, 200, 320, 132),
    MESSAGE_ARROW(MSG_BONUS2_START, 150, 350, 200, 320, 133, 770, 40, 740, 80),
    MESSAGE(MSG_BONUS2_FOUND, 150, 350, 200, 320, 134),
    MESSAGE_ARROW(MSG_BONUS3_START, 150, 350, 200, 320, 135, 770, 40, 740, 80),
    MESSAGE(MSG_BONUS3_FOUND, 150, 350, 200, 320, 136),
    MESSAGE(MSG_FIRST_PLAY, 120, 350, 200, 320, 137),
    MESSAGE(MSG_MAP_LEVEL0, 120, 300, 200, 250, 138),
    MESSAGE(MSG_MAP_LEVEL1, 120, 280, 200, 250, 139),
    MESSAGE(MSG_FIRST_PUSH, 120, 280, 200, 250, 140),
    MESSAGE(MSG_FIRST_DROP, 120, 280, 200, 250, 141),
    MESSAGE(MSG_FIRST_REFILL, 120, 280, 200, 250, 142),
    MESSAGE(MSG_FIRST_PUZZLE, 120, 280, 200, 250, 143),
    MESSAGE(MSG_CATCH_BONUS, 120, 280, 200, 250, 144),
    MESSAGE(MSG_UPGRADE_SCREEN, 120, 230, 200, 200, 145),
    MESSAGE_ARROW(MSG_FIRST_COLLECTED, 650, 180, 200, 150, 146, 105, 225, 115, 235),
    MESSAGE_ARROW(MSG_MODES_LOCKED, 120, 250, 180, 220, 150, 520, 400, 500, 380),
    MESSAGE_ARROW(MSG_COMBO_METER, 150, 190, 200, 160, 151, 60, 355, 80, 335),
    MESSAGE_ARROW(MSG_POWER_WHEEL, 150, 190, 200, 160, 152, 95, 505, 115, 485),
    MESSAGE(MSG_LOCKED_TILES, 250, 90, 200, 160, 153),
    MESSAGE(MSG_STONES, 250, 90, 200, 160, 154),
    MESSAGE(MSG_DROP_UNLOCKED, 150, 270, 200, 250, 155),
    MESSAGE(MSG_REFILL_UNLOCKED, 150, 270, 200, 250, 156),
    MESSAGE(MSG_PUZZLE_UNLOCKED, 150, 270, 200, 250, 157),
    MESSAGE(MSG_ALL_UPGRADES, 150, 270, 200, 250, 159),
    MESSAGE(MSG_MODE_FINISHED, 150, 270, 200, 250, 160),
};

// Each message is in its id's place and ends at its -1 with words left over.
constexpr bool MessagesWellFormed()
{
    for (int k = 0; k < MESSAGE_COUNT; ++k) {
        const int end = DefinitionEnd(g_MessageWindows[k], MESSAGE_WORDS);
        // A forgotten row would be all zeros and fail the id test. The end is compared with the
        // row length before it is used as an index, so the last test cannot read past the row.
        if (g_MessageWindows[k][0] != MESSAGE_FIRST + k || end >= MESSAGE_WORDS || g_MessageWindows[k][end] != -1)
            return false;
    }
    return true;
}
static_assert(MessagesWellFormed(), "every message definition in id order, ending at its -1");
static_assert(sizeof g_MessageWindows == MESSAGE_COUNT * MESSAGE_WORDS * sizeof(int));

// ---- opening -----------------------------------------------------------------------------------

CInterfaceWindow* OpenDefinedWindow(const int* definition, int wordCount, const WindowOpening& how)
{
    // The literal false is the auto-close switch, so the time is handed over without taking
    // effect. The one slide flag serves both directions; when it is false the offsets are still
    // passed, such as the (0, -300) of WINDOW_STANDARD.
    return g_InterfaceManager.OpenWindow(definition, wordCount, how.modal, how.interactive, how.fadeIn, how.fadeOut,
                                         false, how.autoCloseTime, how.slide, how.slide, how.slideX, how.slideY);
}

CInterfaceWindow* OpenMessageWindow(int id, bool modal)
{
    // Checked before the subtraction below, since an id outside the range would index outside the
    // table. Callers must be ready for the null.
    if (id < MESSAGE_FIRST || id > MESSAGE_LAST)
        return nullptr;
    // Works on a copy, as WINDOW_STANDARD is a shared constant; only the modal flag varies between
    // messages.
    WindowOpening how = WINDOW_STANDARD;
    how.modal = modal;
    // Id 50 selects row 0 and id 75 row 25. The full row length is passed, and the -1 inside the
    // row marks the real end.
    return OpenDefinedWindow(g_MessageWindows[id - MESSAGE_FIRST], MESSAGE_WORDS, how);
}
