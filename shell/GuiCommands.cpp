// What the player's clicks do: the handler of every event the interface sends.

#include "shell/GuiCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "board/Board.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "interface/WindowDefinitions.h"
#include "platform/DXUT.h"
#include "platform/Windows.h"
#include "shell/DeviceLayer.h"
#include "shell/HighScores.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/ScreenFlowInternal.h"
#include "shell/Users.h"

namespace {

// Window ids that the commands look for or act on.
enum
{
    WINDOW_MAIN_MENU = 0,
    WINDOW_OPTIONS = 1,
    WINDOW_NAME = 2,
    WINDOW_MODES = 4,
    WINDOW_CREDITS = 10,
    WINDOW_DELETE_USER = 11,
    WINDOW_GAME_TYPE = 12,
    WINDOW_NAME_ERROR = 17,
};

const int kUpgradeLevelMax = 4;
const int kPowerUpgrades = 5;
const int kScorePerLeftoverPoint = 2000;
const int kModeWinsMax = 50;
// m_Level counts won levels from 0, so the campaign is complete when it reaches 100 and the last
// level played has index 99.
const int kLastLevel = 100;
// A catch bonus follows when the count of won levels becomes 4, 8, 12 and so on, short of 100.
const int kCatchBonusEvery = 4;
// Levels won from which the refill, drop and puzzle modes are open to the runs.
const int kRefillFrom = 2;
const int kDropFrom = 8;
const int kPuzzleFrom = 12;
const int kNameMin = 3;

void SetText(int id, const WCHAR* text)
{
    if (g_pStringTable)
        g_pStringTable->SetString(id, text);
}

void SetNumberText(int id, int value)
{
    WCHAR text[16];
    swprintf(text, 16, L"%d", value);
    SetText(id, text);
}

// A window of that id on the stack that is not on its way out.
bool IsWindowOpen(int windowId)
{
    for (const CInterfaceWindow* window : g_InterfaceManager.m_Windows)
        if (window->m_Id == windowId && !window->m_bClosing)
            return true;
    return false;
}

void OpenMainMenu()
{
    OpenDefinedWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_STANDARD);
}

int UserCount()
{
    return static_cast<int>(g_Users.size());
}

// The users window's list shows the current user, and the delete button needs a second user.
void PresetUserList()
{
    if (CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST)) {
        list->m_Selection = g_nCurrentUser;
        list->m_LineCount = UserCount();
    }
    if (CInterfaceElement* remove = g_InterfaceManager.FindElement(IDC_DELETE_USER))
        remove->m_bGreyed = UserCount() <= 1;
}

// The line of the users list, or -1 when it names no user.
int SelectedUser()
{
    CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST);
    if (!list || list->m_Selection < 0 || list->m_Selection >= UserCount())
        return -1;
    return list->m_Selection;
}

// Names are told apart without regard to letter case, character by character in the locale
// that decides which characters a name may hold.
bool SameName(const WCHAR* a, const WCHAR* b)
{
    for (;; ++a, ++b) {
        // Where one name ends first, its terminator differs from the other's letter, so the loop
        // stops before running past the shorter name.
        if (towlower(static_cast<wint_t>(*a)) != towlower(static_cast<wint_t>(*b)))
            return false;
        if (*a == 0)
            return true;
    }
}

bool NameTaken(const WCHAR* name)
{
    for (const WCHAR* user : g_Users)
        if (SameName(user, name))
            return true;
    return false;
}

// On a work area no larger than the game, a windowed game always shows its own cursor.
void ApplySmallDesktopRule()
{
    // All three conditions have to hold: a windowed game on 800 x 600 is caught, one on 1024 x 600
    // is not.
    if (g_nDesktopWidth <= 800 && !g_bFullScreen && g_nDesktopHeight <= 600) {
        g_bCustomCursor = 1;
        if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_CUSTOM_CURSOR))
            box->m_bChecked = 1;
    }
}

void ShowSystemCursor()
{
    if (g_bCustomCursor)
        SetCursor(nullptr);
    else
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// The save entry of an upgrade button, or -1 for another control.
int UpgradeEntry(int controlId)
{
    if (controlId < IDC_UPGRADE_FIRST || controlId > IDC_UPGRADE_LAST)
        return -1;
    const int k = controlId - IDC_UPGRADE_FIRST;
    // With k = 6 the seventh button maps to SAVE_COMBO_UPGRADE + 1; k = 0 to 4 map to the power
    // levels. The entries of a group must therefore lie side by side in button order.
    return k < kPowerUpgrades ? SAVE_POWER_LEVEL + k : SAVE_COMBO_UPGRADE + (k - kPowerUpgrades);
}

int OnSlider(int controlId)
{
    if (controlId != IDC_EFFECTS_VOLUME && controlId != IDC_MUSIC_VOLUME)
        return 0;
    CInterfaceElement* slider = g_InterfaceManager.FindElement(controlId);
    // A maximum of 0 would divide by zero below, so such a slider changes nothing.
    if (!slider || slider->m_Maximum <= 0)
        return 0;
    // The share of the full range: value 30 of 40 gives a volume of 0.75.
    const float volume = static_cast<float>(slider->m_Value) / static_cast<float>(slider->m_Maximum);
    (controlId == IDC_EFFECTS_VOLUME ? g_fSoundVolume : g_fMusicVolume) = volume;
    ApplyVolumes();
    return 0;
}

int OnCheck(int controlId)
{
    switch (controlId) {
    case IDC_FULLSCREEN:
        DXUTToggleFullScreen();
        ApplySmallDesktopRule();
        break;
    case IDC_CUSTOM_CURSOR:
        if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_CUSTOM_CURSOR))
            g_bCustomCursor = box->m_bChecked ? 1 : 0;
        // Runs after the box is read, so for a windowed game on a small desktop unticking it is
        // undone at once.
        ApplySmallDesktopRule();
        ShowSystemCursor();
        break;
    case IDC_DETAIL:
        // The box means low detail, so ticking it clears g_bHighDetail; OpenOptions turns the
        // value round in the same way.
        if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_DETAIL))
            g_bHighDetail = box->m_bChecked ? 0 : 1;
        break;
    default:
        break;
    }
    return 0;
}

// Once every upgrade is at its top level, each point left is worth score instead.
void TurnLeftoverPointsIntoScore()
{
    ShowMessage(MSG_ALL_UPGRADES, false, true);
    if (g_SaveData[SAVE_POINTS] <= 0)
        return;
    // Worked in 64 bits and capped at INT32_MAX, so a large sum cannot wrap round: 3 points give
    // 6000.
    const int64_t bonus = static_cast<int64_t>(g_SaveData[SAVE_POINTS]) * kScorePerLeftoverPoint;
    g_SaveData[SAVE_SCORE] = static_cast<int32_t>(std::min<int64_t>(g_SaveData[SAVE_SCORE] + bonus, INT32_MAX));
    if (g_pStringTable) {
        WCHAR text[24];
        swprintf(text, 24, L"%lld", static_cast<long long>(bonus));
        const std::vector<WORD> glyphs = g_pStringTable->Encode(text);
        const D3DXVECTOR2 at(70, 510), velocity(10, -30);
        g_ParticleSystem.AddText(glyphs.data(), static_cast<int>(glyphs.size()), 0, &at, nullptr, &velocity, 3.0f,
                                 1.0f, 0.05f, 0.0f, 0.0f, 0.2f, 0.2f, 0xFFFFFFFF, 1);
    }
    g_SaveData[SAVE_POINTS] = 0;
}

// Spends one point on one upgrade and returns 0, or -1 with nothing changed when there is no
// point, the control is no upgrade button or its level is already 4.
int OnUpgrade(int controlId)
{
    if (g_SaveData[SAVE_POINTS] <= 0)
        return -1;
    const int entry = UpgradeEntry(controlId);
    if (entry < 0 || g_SaveData[entry] >= kUpgradeLevelMax)
        return -1;
    --g_SaveData[SAVE_POINTS];
    ++g_SaveData[entry];
    // The check follows the raise, so the purchase that fills the last upgrade also cashes in the
    // rest: from 4 points one is spent, 3 become 6000 score, and the saved and shown count is 0.
    if (!HasUpgradesLeft())
        TurnLeftoverPointsIntoScore();
    RestoreProgress();
    SaveGame();
    SetNumberText(STR_POINTS_LEFT, g_SaveData[SAVE_POINTS]);
    return 0;
}

// The save entry that tells whether a game mode is open to the runs.
int UnlockEntry(int mode)
{
    return static_cast<int>(SAVE_UNLOCK_MODE0) + mode;
}

// ---- users ------------------------------------------------------------------------------------

void SelectUser()
{
    const int chosen = SelectedUser();
    if (chosen < 0)
        return;
    SaveGame();  // the outgoing user keeps what was shown since the last save
    // Changed between SaveGame and LoadGame, which take no user argument and so go by the current
    // one.
    g_nCurrentUser = chosen;
    SaveUsers();
    LoadGame();
    RestoreProgress();
    StartTransition(SCREEN_MENU, 0, 0);
}

void DeleteUser()
{
    // Read before the confirmation window closes, and acted on only after, so the window goes away
    // even if no user is selected.
    const int doomed = SelectedUser();
    g_InterfaceManager.CloseTopWindow();
    if (doomed < 0)
        return;
    const int current = g_nCurrentUser;
    // The current user's latest progress is saved before the switch; a user about to be deleted
    // needs no save.
    if (doomed != current)
        SaveGame();
    // DeleteUserSave takes no argument, so the doomed user is made current for the call and the
    // real choice is settled below.
    g_nCurrentUser = doomed;
    DeleteUserSave();
    delete[] g_Users[doomed];
    g_Users.erase(g_Users.begin() + doomed);
    // Another user deleted: the current one stays, one place up when it stood below. The current
    // user deleted: the next one, or the first.
    if (doomed == current || current < 0)
        g_nCurrentUser = doomed < UserCount() ? doomed : 0;
    else
        g_nCurrentUser = current > doomed ? current - 1 : current;
    if (g_Users.empty())
        g_nCurrentUser = -1;
    SaveUsers();
    SetUserTexts();
    PresetUserList();
    // The progress in memory may be the deleted user's, so the record of the user now current is
    // loaded over it.
    LoadGame();
    RestoreProgress();
}

void NewUser()
{
    CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_NAMEBOX);
    const WCHAR* name = box && box->m_pText ? box->m_pText : L"";
    if (wcslen(name) < kNameMin || !IsValidUserName(name)) {
        // Another click while the notice is still up does not stack a second one.
        if (!IsWindowOpen(WINDOW_NAME_ERROR))
            OpenDefinedWindow(g_NameTooShortWindow, NAME_TOO_SHORT_WINDOW_WORDS, WINDOW_STANDARD);
        return;
    }
    if (NameTaken(name)) {
        if (!IsWindowOpen(WINDOW_NAME_ERROR))
            OpenDefinedWindow(g_NameExistsWindow, NAME_EXISTS_WINDOW_WORDS, WINDOW_STANDARD);
        return;
    }
    SaveGame();  // the outgoing user's record, before the new one replaces it
    // The trailing () zeroes the array and wcsncpy stops one unit short, so the copy ends in 0
    // even when the name is cut.
    WCHAR* copy = new WCHAR[USER_NAME_UNITS]();
    wcsncpy(copy, name, USER_NAME_UNITS - 1);
    g_Users.push_back(copy);
    g_nCurrentUser = UserCount() - 1;
    // Order matters: the new user is already current, so the progress reset here is what SaveGame
    // then writes for that user.
    ResetProgress();
    SaveUsers();
    SaveGame();
    RestoreProgress();
    SetUserTexts();
    StartTransition(SCREEN_MENU, 0, 0);
}

// ---- menus ------------------------------------------------------------------------------------

void OpenOptions()
{
    g_InterfaceManager.CloseWindowById(WINDOW_MAIN_MENU);
    OpenDefinedWindow(g_OptionsWindow, OPTIONS_WINDOW_WORDS, WINDOW_SLIDE_DOWN);
    const struct
    {
        int id;
        float volume;
    } sliders[] = {{IDC_EFFECTS_VOLUME, g_fSoundVolume}, {IDC_MUSIC_VOLUME, g_fMusicVolume}};
    for (const auto& s : sliders) {
        if (CInterfaceElement* slider = g_InterfaceManager.FindElement(s.id)) {
            // Rounding up keeps a faint volume from showing as silence: with a maximum of 10, 0.43
            // gives 5 and 0.01 gives 1.
            slider->m_Value = static_cast<int>(std::ceil(static_cast<float>(slider->m_Maximum) * s.volume));
            if (slider->m_Maximum > 0)
                slider->m_fRatio = static_cast<float>(slider->m_Value) / static_cast<float>(slider->m_Maximum);
        }
    }
    if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_FULLSCREEN))
        box->m_bChecked = g_bFullScreen;
    if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_CUSTOM_CURSOR))
        box->m_bChecked = g_bCustomCursor;
    if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_DETAIL))
        box->m_bChecked = g_bHighDetail ? 0 : 1;
}

// Closes the window whose back button was clicked and brings up what belongs beneath it; the
// window's id decides which.
void Back(int windowId)
{
    switch (windowId) {
    case WINDOW_DELETE_USER:
        g_InterfaceManager.CloseTopWindow();
        PresetUserList();
        break;
    case WINDOW_NAME:
        g_InterfaceManager.CloseTopWindow();
        break;
    case WINDOW_OPTIONS:
        SaveSettings();
        g_InterfaceManager.CloseTopWindow();
        if (g_nGameScreen == SCREEN_MENU)
            OpenMainMenu();
        break;
    case WINDOW_MODES:
        g_InterfaceManager.CloseTopWindow();
        if (!IsWindowOpen(WINDOW_GAME_TYPE))
            OpenDefinedWindow(g_GameTypeWindow, GAME_TYPE_WINDOW_WORDS, WINDOW_STANDARD);
        break;
    case WINDOW_CREDITS:
        g_InterfaceManager.CloseAll(false);
        StartTransition(SCREEN_MENU, 0, 0);
        break;
    default:
        g_InterfaceManager.CloseTopWindow();
        // A window already on its way out does not count as open, so a closing main menu is
        // replaced by a fresh one.
        if (g_nGameScreen == SCREEN_MENU && !IsWindowOpen(WINDOW_MAIN_MENU))
            OpenMainMenu();
        break;
    }
}

void ShowHighScores()
{
    // From the menu the campaign's push table opens in place of the other windows; during play the
    // table of the current game opens on top of what is there.
    if (g_nGameScreen == SCREEN_MENU) {
        SetHighScoreText(CHALLENGE_NONE, GAME_MODE_PUSH);
        g_InterfaceManager.CloseAll(true);
        OpenDefinedWindow(g_HighScoreWindow, HIGH_SCORE_WINDOW_WORDS, WINDOW_SLIDE_DOWN);
    } else {
        SetHighScoreText(g_Board.m_Challenge, g_Board.m_GameMode);
        OpenDefinedWindow(g_HighScoreWindow, HIGH_SCORE_WINDOW_WORDS, WINDOW_STANDARD);
    }
}

// A mode button of a run stays shut until the campaign has opened that mode.
bool LockModeButton(int controlId, int unlockEntry)
{
    if (g_SaveData[unlockEntry] != 0)
        return false;
    if (CInterfaceElement* button = g_InterfaceManager.FindElement(controlId)) {
        button->m_bDisabled = 1;
        button->m_bGreyed = 1;
    }
    return true;
}

void ChooseRun(int challenge)
{
    g_Board.SetChallenge(challenge);
    g_InterfaceManager.CloseTopWindow();
    bool locked = false;
    // The mode window must be open before LockModeButton looks for its buttons. Only the endless
    // branch locks the puzzle button.
    if (challenge == CHALLENGE_TIMED) {
        OpenDefinedWindow(g_TimedModesWindow, TIMED_MODES_WINDOW_WORDS, WINDOW_SLIDE_SIDE);
    } else {
        OpenDefinedWindow(g_EndlessModesWindow, ENDLESS_MODES_WINDOW_WORDS, WINDOW_SLIDE_SIDE);
        locked = LockModeButton(IDC_MODE_PUZZLE, UnlockEntry(GAME_MODE_PUZZLE));
    }
    // The call stands left of a plain |, so it runs even when locked is already true; a
    // short-circuit || with locked first would leave later buttons open.
    locked = LockModeButton(IDC_MODE_REFILL, UnlockEntry(GAME_MODE_REFILL)) | locked;
    locked = LockModeButton(IDC_MODE_DROP, UnlockEntry(GAME_MODE_DROP)) | locked;
    if (locked)
        ShowMessage(MSG_MODES_LOCKED, false, true);
}

void StartMode(int mode)
{
    // The count is raised by BankWonLevel: at 49 the mode still starts, at 50 only a message
    // appears.
    if (g_SaveData[SAVE_MODE_LEVEL0 + mode] >= kModeWinsMax)
        ShowMessage(MSG_MODE_FINISHED, true, true);
    else
        StartTransition(SCREEN_LEVEL, mode, 0);
}

// ---- the level's end --------------------------------------------------------------------------

void LeaveLevel()
{
    // A campaign game goes to the menu at once. A run is only marked as ended: the windows close,
    // and the result and timer are left for the board to act on.
    if (g_Board.m_Challenge == CHALLENGE_NONE) {
        g_InterfaceManager.CloseAll(false);
        StartTransition(SCREEN_MENU, 0, 0);
        RestoreProgress();
        SaveGame();
        return;
    }
    g_InterfaceManager.CloseAll(true);
    g_Board.CancelPower();
    g_Board.m_fStateTimer = g_Board.m_GameMode == GAME_MODE_REFILL ? 1.0f : 2.0f;
    // Leaving ends a puzzle run as lost, while the other modes count as won.
    g_Board.m_Result = g_Board.m_GameMode == GAME_MODE_PUZZLE ? RESULT_LOST : RESULT_WON;
}

void RestartLevel()
{
    if (g_Board.m_Challenge == CHALLENGE_NONE) {
        g_InterfaceManager.CloseAll(false);
        RestoreProgress();
        if (g_nGameScreen == SCREEN_LEVEL)
            StartTransition(SCREEN_LEVEL, g_Board.m_GameMode, 0);
        return;
    }
    g_InterfaceManager.CloseAll(true);
    g_Board.m_fStateTimer = 1.0f;
    g_Board.m_State = BOARD_CHALLENGE_RESTART;
    g_Board.m_EndStep = 0;
}

// The won campaign level is banked, then the way on: the completed game, the catch bonus, the
// upgrade screen or the map.
void BankWonLevel()
{
    CBoard& b = g_Board;
    // Must come before m_Level goes up, as the entry belongs to the level just won; the range test
    // keeps the index within the 100 levels.
    if (b.m_Level >= 0 && b.m_Level < kLastLevel)
        g_SaveData[SAVE_LEVEL_MODE + b.m_Level] = b.m_GameMode + 1;
    // Time left is worth 5 points a unit: score 1200 with 30 left adds 1350 to the game score.
    b.m_fGameScore += b.m_fScore + 5 * b.m_fTimeLeft;
    b.m_TilesRemovedGame += b.m_TilesRemoved;
    // Only the modes from push to puzzle are counted here; the test keeps another mode from
    // indexing past their entries.
    if (b.m_GameMode >= GAME_MODE_PUSH && b.m_GameMode <= GAME_MODE_PUZZLE)
        ++g_SaveData[SAVE_MODE_LEVEL0 + b.m_GameMode];
    b.m_UpgradePoints += b.m_LevelUpgradePoints;
    b.m_PowersFiredGame += b.m_PowersFired;
    ++b.m_Level;
    b.m_BestComboGame = std::max(b.m_BestComboGame, b.m_BestCombo);
    // m_Level is now the number of levels won: winning the level with index 1 makes it 2 and opens
    // refill, index 7 opens drop and index 11 puzzle.
    if (b.m_Level >= kRefillFrom)
        g_SaveData[UnlockEntry(GAME_MODE_REFILL)] = 1;
    if (b.m_Level >= kDropFrom)
        g_SaveData[UnlockEntry(GAME_MODE_DROP)] = 1;
    if (b.m_Level >= kPuzzleFrom)
        g_SaveData[UnlockEntry(GAME_MODE_PUZZLE)] = 1;
    // StoreProgress runs before SaveGame so that the sums just made reach the file; the points
    // tested below are read after it too.
    StoreProgress();
    SaveGame();
    // Tested first because 100 is also a multiple of 4 and would otherwise start a catch bonus. At
    // 4, 8 and so on, the bonus likewise comes before the upgrade screen.
    if (b.m_Level >= kLastLevel) {
        InsertHighScore(b.m_fGameScore, b.m_Challenge, b.m_GameMode);
        SetHighScoreText(b.m_Challenge, b.m_GameMode);
        StartTransition(SCREEN_COMPLETE, 0, 0);
    } else if (b.m_Level > 0 && b.m_Level % kCatchBonusEvery == 0) {
        StartTransition(SCREEN_LEVEL, GAME_MODE_CATCH, 0);
    } else if (g_SaveData[SAVE_POINTS] > 0 && g_SaveData[SAVE_UPGRADES_DONE] == 0) {
        StartTransition(SCREEN_UPGRADES, 0, 0);
    } else {
        StartTransition(SCREEN_MAP, 0, 0);
    }
}

void FinishRun()
{
    // The score goes into the table before RestoreProgress, which may replace the board's values.
    InsertHighScore(g_Board.m_fScore, g_Board.m_Challenge, g_Board.m_GameMode);
    SetHighScoreText(g_Board.m_Challenge, g_Board.m_GameMode);
    RestoreProgress();
    StartTransition(SCREEN_MENU, 1, 0);
}

int OnClick(int controlId, int windowId)
{
    switch (controlId) {
    case IDC_PLAY:
        if (CInterfaceWindow* menu = g_InterfaceManager.FindWindowById(WINDOW_MAIN_MENU))
            menu->m_bFadeOut = 1;
        g_InterfaceManager.CloseWindowById(WINDOW_MAIN_MENU);
        OpenDefinedWindow(g_GameTypeWindow, GAME_TYPE_WINDOW_WORDS, WINDOW_STANDARD);
        ShowMessage(MSG_FIRST_PLAY, false, true);
        break;
    case IDC_QUIT:
        SaveGame();
        SaveHighScores();
        PostQuitMessage(0);
        break;
    case IDC_OPTIONS:
        OpenOptions();
        break;
    case IDC_BACK:
        Back(windowId);
        break;
    case IDC_SELECT_USER:
        SelectUser();
        break;
    case IDC_USERS:
        g_InterfaceManager.CloseWindowById(WINDOW_MAIN_MENU);
        // The texts are filled before the window opens, the list selection after, when its
        // elements can be found.
        SetUserTexts();
        OpenDefinedWindow(g_UsersWindow, USERS_WINDOW_WORDS, WINDOW_STANDARD);
        PresetUserList();
        break;
    case IDC_NEXT_TABLE:
        // Wraps round: from the last table on to 0, and in the case below from 0 back to the last.
        SetHighScoreTextByIndex(g_nHighScoreTable + 1 >= HIGH_SCORE_TABLES ? 0 : g_nHighScoreTable + 1);
        break;
    case IDC_PREV_TABLE:
        SetHighScoreTextByIndex(g_nHighScoreTable - 1 < 0 ? HIGH_SCORE_TABLES - 1 : g_nHighScoreTable - 1);
        break;
    case IDC_HIGHSCORES:
        ShowHighScores();
        break;
    case IDC_NEW_USER:
        OpenDefinedWindow(g_NewUserWindow, NEW_USER_WINDOW_WORDS, WINDOW_STANDARD);
        break;
    case IDC_DELETE_USER:
        OpenDefinedWindow(g_DeleteUserWindow, DELETE_USER_WINDOW_WORDS, WINDOW_STANDARD);
        break;
    case IDC_RESTART:
        OpenDefinedWindow(g_RestartWindow, RESTART_WINDOW_WORDS, WINDOW_STANDARD);
        break;
    case IDC_LEAVE:
        // Only the question differs; LeaveLevel tells the two kinds of game apart again when the
        // answer is yes.
        if (g_Board.m_Challenge == CHALLENGE_NONE)
            OpenDefinedWindow(g_LeaveCampaignWindow, LEAVE_CAMPAIGN_WINDOW_WORDS, WINDOW_STANDARD);
        else
            OpenDefinedWindow(g_LeaveRunWindow, LEAVE_RUN_WINDOW_WORDS, WINDOW_STANDARD);
        break;
    case IDC_CREDITS:
        g_InterfaceManager.CloseAll(false);
        OpenDefinedWindow(g_CreditsWindow, CREDITS_WINDOW_WORDS, WINDOW_FADE_IN);
        StartTransition(SCREEN_CREDITS, 0, 0);
        SetText(STR_VERSION, L"1.0.066");
        break;
    case IDC_DELETE_YES:
        DeleteUser();
        break;
    case IDC_NAME_OK:
        NewUser();
        break;
    case IDC_CAMPAIGN:
        RestoreProgress();
        g_Board.SetChallenge(CHALLENGE_NONE);
        StartTransition(SCREEN_MAP, 0, 1);
        break;
    case IDC_CHALLENGE_TIMED:
        ChooseRun(CHALLENGE_TIMED);
        break;
    case IDC_CHALLENGE_ENDLESS:
        ChooseRun(CHALLENGE_ENDLESS);
        break;
    case IDC_COMPLETE_OK:
        StartTransition(SCREEN_MENU, 1, 0);
        break;
    case IDC_CANCEL:
    case IDC_OK_MESSAGE:
        g_InterfaceManager.CloseTopWindow();
        break;
    case IDC_LEAVE_YES:
        LeaveLevel();
        break;
    case IDC_RESTART_YES:
        RestartLevel();
        break;
    case IDC_RETRY:
        RestoreProgress();
        StartTransition(SCREEN_LEVEL, g_Board.m_GameMode, 0);
        break;
    case IDC_NEXT:
        BankWonLevel();
        break;
    case IDC_BACK_TO_MAP:
        RestoreProgress();
        StartTransition(SCREEN_MAP, 0, 0);
        break;
    case IDC_RUN_RETRY:
        g_InterfaceManager.CloseAll(true);
        g_Board.m_fStateTimer = 1.0f;
        // No transition is started here; the timer and step are set for the board to act on.
        g_Board.m_EndStep = END_RETRY;
        break;
    case IDC_RUN_FINISH:
    case IDC_RUN_FINISH2:
        FinishRun();
        break;
    case IDC_UPGRADES_DONE:
        // Set only when no upgrade is left to buy; BankWonLevel then passes the upgrade screen by
        // even if points remain.
        if (!HasUpgradesLeft())
            g_SaveData[SAVE_UPGRADES_DONE] = 1;
        StoreProgress();
        StartTransition(SCREEN_MAP, 0, 0);
        break;
    case IDC_MODE_PUSH:
        StartMode(GAME_MODE_PUSH);
        break;
    case IDC_MODE_REFILL:
        StartMode(GAME_MODE_REFILL);
        break;
    case IDC_MODE_DROP:
        StartMode(GAME_MODE_DROP);
        break;
    case IDC_MODE_PUZZLE:
        StartMode(GAME_MODE_PUZZLE);
        break;
    case IDC_MAP_MENU:
        StoreProgress();
        SaveGame();
        StartTransition(SCREEN_MENU, 0, 0);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

// Entry for the events of the interface, sorted by kind to the handlers above. The result is 0
// except for a refused upgrade, which gives -1; a timeout closes the window it names.
int OnGUIEvent(GUIEventKind kind, int controlId, int windowId, int)
{
    switch (kind) {
    case GUI_TIMEOUT:
        g_InterfaceManager.CloseWindowById(windowId);
        return 0;
    case GUI_SLIDER:
        return OnSlider(controlId);
    case GUI_CHECK:
        return OnCheck(controlId);
    case GUI_UPGRADE:
        return OnUpgrade(controlId);
    case GUI_CLICK:
        return OnClick(controlId, windowId);
    default:
        return 0;
    }
}
