// The result panel's values, the count-up with its ticks and its window, and the level menu
// that Escape, a lost focus and the menu button open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EndFixture.h"
#include "platform/Windows.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"

namespace board_test {
namespace {

// Frames of 1/64 s add up to whole seconds and to the 0.2-s scan steps without rounding.
const float kFrame = 1.0f / 64;

std::wstring Number(int value)
{
    return std::to_wstring(value);
}

// SetResults is run five times on the same figures and the slots are read only afterwards. Because
// slot 58 still shows 1140 (1000 + 140) and slot 62 still shows 7 (5 + 2), the call sums the run's
// and the level's figures for display and adds nothing to the stored ones.
TEST_F(EndTest, SetResultsWritesTheLevelsAndTheRunsFigures)
{
    m_Board.m_fTimeUsed = 75.5f;
    m_Board.m_BestCombo = 12;
    m_Board.m_TilesRemoved = 140;
    m_Board.m_PowersFired = 6;
    m_Board.m_LevelUpgradePoints = 2;
    m_Board.m_UpgradePoints = 5;
    g_SaveData[SAVE_BEST_COMBO] = 20;
    g_SaveData[SAVE_TILES_REMOVED] = 1000;
    g_SaveData[SAVE_POWERS_FIRED] = 30;
    struct Case
    {
        int challenge, mode, panel;
    };
    // The challenge and the mode together pick the panel: a campaign level gets 0 or, for a
    // puzzle, 1; a challenge run gets 2 or, for a puzzle, 3. Panel 4 does not come up here; a
    // later test sets it by hand.
    const Case cases[] = {
        {CHALLENGE_NONE, GAME_MODE_PUSH, 0},   {CHALLENGE_NONE, GAME_MODE_PUZZLE, 1},
        {CHALLENGE_TIMED, GAME_MODE_DROP, 2},  {CHALLENGE_ENDLESS, GAME_MODE_PUZZLE, 3},
        {CHALLENGE_ENDLESS, GAME_MODE_REFILL, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Events().clear();
        // Leftovers of an earlier tally, put in so that the zeros checked below prove a reset and
        // not just a fresh board.
        m_Board.m_TallyStep = 3;
        m_Board.m_fTallyTimer = 0.5f;
        m_Board.SetResults(c.challenge, c.mode);
        EXPECT_EQ(m_Board.m_ResultPanel, c.panel);
        EXPECT_EQ(m_Board.m_TallyStep, 0);
        EXPECT_EQ(m_Board.m_fTallyTimer, 0);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_STOP, SOUND_CLOCK_WARNING), 1) << "the clock's warning stops";
    }
    // Slots 51, 52 and 54 start at 0 because the tally counts them up later. The time of 75.5 s
    // loses its fraction and reads 1 : 15. Slot 56 shows the larger of the level's combo and the
    // saved one, here 20 against 12.
    const std::pair<int, std::wstring> slots[] = {
        {51, L"0"},          {52, L"0"},        {53, L"1 : 15"}, {54, L"0"},   {55, L"12"}, {56, L"20"},
        {57, L"140"},        {58, L"1140"},     {59, L"6"},      {60, L"36"},  {61, L"2"},  {62, L"7"},
    };
    for (const auto& [slot, text] : slots)
        EXPECT_EQ(m_Strings.Text(slot), text) << "slot " << slot;

    // A level whose best combo beats the run's so far shows it in the run's column too.
    m_Board.m_BestCombo = 25;
    m_Board.SetResults(CHALLENGE_NONE, GAME_MODE_PUSH);
    EXPECT_EQ(m_Strings.Text(55), L"25");
    EXPECT_EQ(m_Strings.Text(56), L"25");
}

// A campaign win with 40 s left: three counting stages of a second each, then the window.
TEST_F(EndTest, ACampaignWinCountsScoreTimeBonusAndTotalThenOpensItsWindowOnce)
{
    // With these figures the time bonus is 40 * 5 = 200 and the total 5000 + 1234 + 200 = 6434.
    m_Board.m_fScore = 1234;
    m_Board.m_fGameScore = 5000;
    m_Board.m_fTimeLeft = 40;
    m_Board.SetResults(CHALLENGE_NONE, GAME_MODE_PUSH);

    struct Stage
    {
        float seconds;  // of the tally, at the end of the frame
        int step;
        int slot;
        int shown;
    };
    // Each stage counts its own slot from 0 to its full value in one second, so the half-second
    // rows show half: 617 of 1234, 100 of 200, 3217 of 6434. The step moves on in the same frame
    // in which the value becomes full.
    const Stage stages[] = {
        {0.5f, 0, 51, 617},  {1.0f, 1, 51, 1234}, {1.5f, 1, 52, 100},  {2.0f, 2, 52, 200},
        {2.5f, 2, 54, 3217}, {3.0f, 3, 54, 6434},
    };
    int frames = 0, ticks = 0;
    bool done = false;
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.seconds);
        // The frame count runs on across the stages, so seconds is measured from the start of the
        // tally: 1.5 s means frame 96, not 96 more frames. Adding 0.5f rounds the quotient to the
        // nearest whole frame.
        while (frames < (int)(s.seconds / kFrame + 0.5f)) {
            // The tally reads this global to decide whether to click, so the test sets it before
            // each call and counts how often it was on. Every third frame is enough to tell a
            // click per tick from a click per frame.
            g_bTick50ms = frames % 3 == 0;
            ticks += g_bTick50ms;
            done = m_Board.TallyResults(kFrame, 0);
            ++frames;
            EXPECT_FALSE(done);
        }
        EXPECT_EQ(m_Board.m_TallyStep, s.step);
        // The margin is 2 percent of the value plus 1, a little more than the 1/64 of the full
        // value that one frame adds at the end of a stage. For 1234 that is 25 against about 19 a
        // frame.
        EXPECT_NEAR(std::stoi(m_Strings.Text(s.slot)), s.shown, s.shown / 50 + 1);
        EXPECT_EQ(Windows(), 0);
    }
    EXPECT_EQ(m_Strings.Text(54), L"6434") << "game score + level score + 5 points a second left";
    // Step 3 was reached in the last frame of the loop, yet that call still returned false. Only
    // this further call opens the window and returns true, and with the tick on it clicks once
    // more, hence ticks + 1 below.
    g_bTick50ms = 1;
    EXPECT_TRUE(m_Board.TallyResults(kFrame, 0));
    EXPECT_EQ(Windows(), 1);
    EXPECT_TRUE(HasButton(IDC_RETRY) && HasButton(IDC_NEXT));
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLICK), ticks + 1) << "a tick on each 50-ms tick, the last call too";
    // A finished tally may be called again and again: it goes on returning true and must not add a
    // window each time.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(m_Board.TallyResults(kFrame, 0));
    EXPECT_EQ(Windows(), 1) << "the window opens once";
    EXPECT_EQ(m_Board.m_fScore, 1234) << "the tally banks nothing";
    EXPECT_EQ(m_Board.m_fGameScore, 5000);
}

TEST_F(EndTest, ACampaignWinWithNoScoreStillTakesASecondPerStage)
{
    m_Board.m_fScore = 0;
    m_Board.m_fGameScore = 0;
    m_Board.m_fTimeLeft = 0;
    m_Board.SetResults(CHALLENGE_NONE, GAME_MODE_PUZZLE);
    int calls = 1;
    // The loop body does not count the call that returns true, so the count starts at 1. Three
    // stages of 64 frames and the closing call give 193. The limit of 1000 keeps a tally that
    // never finishes from hanging the test; the check below then fails.
    while (!m_Board.TallyResults(kFrame, 0) && calls < 1000)
        ++calls;
    EXPECT_NEAR(calls, 3 / kFrame + 1, 2);
    // Under the shorter puzzle panel the two buttons stand 50 px higher.
    CInterfaceElement* next = g_InterfaceManager.FindElement(IDC_NEXT);
    CInterfaceElement* retry = g_InterfaceManager.FindElement(IDC_RETRY);
    ASSERT_TRUE(next && retry);
    EXPECT_EQ(next->m_Y, 490 - 50);
    EXPECT_EQ(retry->m_Y, 490 - 50);
}

// A challenge run's panels: one stage; a score of 0 opens the window on the first call.
TEST_F(EndTest, AChallengePanelCountsItsScoreOnceAndOpensItsWindow)
{
    struct Case
    {
        const char* name;
        float score;
        int panel;
        int callsToWindow;
        std::vector<int> buttons, absent;
    };
    // A score of 900 takes the full second, 64 calls at 1/64 s, while 0 skips the count. The
    // absent lists matter as much as the others, since the panels differ mainly in which buttons
    // their windows hold.
    const Case cases[] = {
        {"run, no score", 0, 2, 1, {IDC_RUN_FINISH2}, {IDC_RUN_RETRY}},
        {"run", 900, 2, 64, {IDC_RUN_FINISH2}, {IDC_RUN_RETRY}},
        {"puzzle, run goes on", 900, 3, 64, {IDC_RUN_RETRY, IDC_RUN_FINISH}, {IDC_RUN_FINISH2}},
        {"puzzle, run done", 0, 4, 1, {IDC_RUN_FINISH}, {IDC_RUN_RETRY, IDC_RUN_FINISH2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop below runs only while there is no window, and the button checks search the open
        // ones, so a window left from the previous case would spoil both.
        ClearWindows();
        m_Board.m_fScore = c.score;
        m_Board.SetResults(CHALLENGE_TIMED, c.panel == 2 ? GAME_MODE_PUSH : GAME_MODE_PUZZLE);
        // Set after SetResults, which picks the panel itself and would overwrite it. This is how
        // the last case gets panel 4 with the puzzle mode.
        m_Board.m_ResultPanel = c.panel;
        int calls = 0;
        // Unlike the campaign tally, the call that opens the window here still returns false; true
        // comes with the call after it. A caller therefore cannot take false to mean that no
        // window is open yet.
        while (Windows() == 0 && calls < 1000) {
            EXPECT_FALSE(m_Board.TallyResults(kFrame, 0));
            ++calls;
            // Call 32 is half a second in, so about 450 of 900 should show. The margin of 20
            // covers one frame's share, about 14.
            if (calls == 32 && c.score > 0) {
                EXPECT_NEAR(std::stoi(m_Strings.Text(51)), c.score / 2, 20);
            }
        }
        EXPECT_EQ(calls, c.callsToWindow);
        EXPECT_EQ(m_Strings.Text(51), Number((int)c.score));
        EXPECT_TRUE(m_Board.TallyResults(kFrame, 0)) << "the next call finds it done";
        EXPECT_EQ(Windows(), 1);
        for (int id : c.buttons)
            EXPECT_TRUE(HasButton(id)) << id;
        for (int id : c.absent)
            EXPECT_FALSE(HasButton(id)) << id;
        ASSERT_NE(TopWindow(), nullptr);
        EXPECT_FALSE(TopWindow()->m_bModal) << "the fireworks go on under it";
    }
}

TEST_F(EndTest, AnUnknownPanelEndsTheTallyAtOnce)
{
    // The panel number is set directly, without SetResults, as no challenge and mode tested above
    // lead to 7. The tally must report itself done, or a caller waiting for true would wait
    // forever.
    m_Board.m_ResultPanel = 7;
    EXPECT_TRUE(m_Board.TallyResults(kFrame, 0));
    EXPECT_EQ(Windows(), 0);
}

// ---- the level menu -----------------------------------------------------------------------

enum MenuSeen
{
    NO_MENU,
    MENU,
    MENU_RESTART,
};

// Any open window counts as a menu here, so a caller has to clear the windows first. The two menus
// are told apart by the restart button alone.
MenuSeen SeenMenu()
{
    if (g_InterfaceManager.m_Windows.empty())
        return NO_MENU;
    return g_InterfaceManager.FindElement(IDC_RESTART) ? MENU_RESTART : MENU;
}

TEST_F(EndTest, EscapeOpensTheMenuThatTheSituationAllows)
{
    struct Case
    {
        const char* name;
        int screen, screenState, challenge, state, mode;
        MenuSeen seen;
    };
    // In a campaign level each play state but the catch bonus offers a restart; in a challenge run
    // only the puzzle does. On the bonus screen the screen state decides, not the board's: both
    // rows there have BOARD_WON, which gives no menu on the level screen.
    const Case cases[] = {
        {"level intro", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_INTRO, GAME_MODE_PUSH, NO_MENU},
        {"end sequence", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_WON, GAME_MODE_PUSH, NO_MENU},
        {"campaign catch bonus", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_PLAY_CATCH, GAME_MODE_CATCH, MENU},
        {"challenge push", SCREEN_LEVEL, 0, CHALLENGE_TIMED, BOARD_PLAY_PUSH, GAME_MODE_PUSH, MENU},
        {"challenge drop", SCREEN_LEVEL, 0, CHALLENGE_ENDLESS, BOARD_PLAY_DROP, GAME_MODE_DROP, MENU},
        {"challenge refill", SCREEN_LEVEL, 0, CHALLENGE_TIMED, BOARD_PLAY_REFILL, GAME_MODE_REFILL, MENU},
        {"challenge puzzle", SCREEN_LEVEL, 0, CHALLENGE_ENDLESS, BOARD_PLAY_PUZZLE, GAME_MODE_PUZZLE, MENU_RESTART},
        {"campaign push", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_PLAY_PUSH, GAME_MODE_PUSH, MENU_RESTART},
        {"campaign drop", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_PLAY_DROP, GAME_MODE_DROP, MENU_RESTART},
        {"campaign refill", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_PLAY_REFILL, GAME_MODE_REFILL, MENU_RESTART},
        {"campaign puzzle", SCREEN_LEVEL, 0, CHALLENGE_NONE, BOARD_PLAY_PUZZLE, GAME_MODE_PUZZLE, MENU_RESTART},
        {"bonus scene, search", SCREEN_BONUS, 1, CHALLENGE_NONE, BOARD_WON, GAME_MODE_PUSH, MENU},
        {"bonus scene, found", SCREEN_BONUS, 2, CHALLENGE_NONE, BOARD_WON, GAME_MODE_PUSH, NO_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWindows();
        Events().clear();
        g_nGameScreen = c.screen;
        g_nScreenState = c.screenState;
        // The key reaches the game's own board.
        g_Board.m_Challenge = c.challenge;
        g_Board.m_State = c.state;
        g_Board.m_GameMode = c.mode;
        OnKeyboard(VK_ESCAPE, true, false);
        EXPECT_EQ(SeenMenu(), c.seen);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLICK), 1) << "a click, menu or not";
        if (c.seen == NO_MENU)
            continue;
        CInterfaceWindow* menu = TopWindow();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->m_Id, 6);
        EXPECT_TRUE(menu->m_bModal && menu->m_bSlideIn && menu->m_bSlideOut && menu->m_bFadeIn && menu->m_bFadeOut);
        EXPECT_FALSE(menu->m_bAutoClose);

        // A second Escape, while the first menu is open, opens nothing and stays silent.
        OnKeyboard(VK_ESCAPE, true, false);
        // Both counts stay at 1 from the first key press, which also shows that the click is not
        // played before the check for an open menu.
        EXPECT_EQ(Windows(), 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLICK), 1);
    }
}

TEST_F(EndTest, ALostFocusOpensTheMenuOnlyWhereEscapeWould)
{
    struct Case
    {
        int screen, screenState;
        MenuSeen seen;
    };
    const Case cases[] = {
        {SCREEN_LEVEL, 0, MENU_RESTART},
        {SCREEN_BONUS, 1, MENU},
        {SCREEN_BONUS, 0, NO_MENU},
        {SCREEN_MAP, 0, NO_MENU},
        {SCREEN_LOADING, 0, NO_MENU},
    };
    // The board stays the same for all the cases, a campaign push level in play, so the
    // differences come from the screen and its state alone.
    g_Board.m_Challenge = CHALLENGE_NONE;
    g_Board.m_State = BOARD_PLAY_PUSH;
    g_Board.m_GameMode = GAME_MODE_PUSH;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen * 10 + c.screenState);
        ClearWindows();
        // Cleared for each case, so the count after the loop covers just the last one, the loading
        // screen.
        Events().clear();
        g_nGameScreen = c.screen;
        g_nScreenState = c.screenState;
        OnWindowMessage(nullptr, WM_KILLFOCUS, 0, 0, nullptr);
        EXPECT_EQ(SeenMenu(), c.seen);
    }
    // Below the menu screen the call does nothing at all.
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLICK), 0);
}

TEST_F(EndTest, TheHudsMenuButtonOpensTheMenuWhileTheLevelRuns)
{
    g_SaveData[SAVE_MODE_LEVEL0 + (int)GAME_MODE_REFILL] = 1;  // past the mode's first-time note
    BuildLevel(m_Board, GAME_MODE_REFILL, {"RGBRGBRGBRGB"});
    // The pointer is placed on the button before the press. The press and the release each get a
    // frame of their own, and the menu is looked for only after both.
    g_nMouseX = 740;
    g_nMouseY = 570;
    g_bLeftDown = 1;
    PlayFrame(m_Board, kFrame);
    g_bLeftDown = 0;
    PlayFrame(m_Board, kFrame);
    EXPECT_EQ(SeenMenu(), MENU_RESTART);
}

}  // namespace
}  // namespace board_test
