// Entering each screen: its windows, background, sounds and texts; the completed screen's new
// save record; the bonus scene's steps back to the map; the credits' scroll; the fade
// transitions, a restarted one, and the menu's ornament; the loading bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "board/Board.h"
#include "platform/Headless.h"
#include "scenes/MapScreen.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "shell/WinMain.h"
#include "sound/SoundManager.h"

using namespace screen_test;

namespace {

const float kFrame = 0.04f;

struct OpenWindow
{
    int id;
    bool modal, interactive, fadeIn, fadeOut;
    bool operator==(const OpenWindow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OpenWindow& w)
{
    return out << "{window " << w.id << (w.modal ? " modal" : "") << (w.interactive ? " interactive" : "")
               << (w.fadeIn ? " fade-in" : "") << (w.fadeOut ? " fade-out" : "") << "}";
}

class ScreenSetup : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        InitGlobals();
        LoadTexts();
        std::fill(std::begin(g_SaveData), std::end(g_SaveData), 0);
        g_nGameScreen = SCREEN_LOADING;
    }
    void TearDown() override
    {
        FreeUsers();
        g_nCurrentUser = -1;
        delete g_pSoundManager;
        g_pSoundManager = nullptr;
        g_bSoundEnabled = 0;
        g_bTransition = 0;
        ScreenFixture::TearDown();
    }

    // The windows open once closing ones are gone, bottom first.
    static std::vector<OpenWindow> Windows()
    {
        std::vector<OpenWindow> open;
        for (const CInterfaceWindow* w : g_InterfaceManager.m_Windows)
            if (!w->m_bClosing)
                open.push_back({w->m_Id, w->m_bModal != 0, w->m_bInteractive != 0, w->m_bFadeIn != 0, w->m_bFadeOut != 0});
        return open;
    }
    static std::wstring Text(int id) { return g_pStringTable->GetText(id); }

    // The frame driver's update, as the game runs it.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            OnFrameMove(device, 0, kFrame);
    }
    // Frames until the test holds; the count, or -1 after 20 s.
    int FramesUntil(const std::function<bool()>& test)
    {
        for (int n = 0; n < 500; ++n) {
            if (test())
                return n;
            OnFrameMove(device, 0, kFrame);
        }
        return -1;
    }

    std::vector<int32_t> SavedRecord(const std::string& user)
    {
        const std::string bytes = testing_support::ReadFileBytes(dir.File("user/" + user + ".sav"));
        std::vector<int32_t> record(SAVE_ENTRIES, -1);
        if (bytes.size() >= SAVE_ENTRIES * 4)
            std::memcpy(record.data(), bytes.data(), SAVE_ENTRIES * 4);
        return record;
    }
};

TEST_F(ScreenSetup, TheLoadingGoesOnWhenItsPictureDidNotLoad)
{
    SetGameScreen(SCREEN_LOADING, 0, 0);
    g_Back.m_State = NONE;  // what a loading picture that fails to load leaves
    g_Back.m_Step = 0;
    g_nScreenState = 0;
    UpdateLoadingScreen(kFrame);
    EXPECT_EQ(g_nScreenState, 1) << "the bar starts to fill instead of waiting for a fade that never comes";
}

}  // namespace

TEST_F(ScreenSetup, TheMenuOpensTheWindowOfItsUser)
{
    struct Case
    {
        const char* why;
        bool user;
        int arg;
        int window;
    } cases[] = {
        {"no user yet: the first name", false, 0, 2},
        {"a user: the main menu", true, 0, 0},
        {"a user, asked for the high scores", true, 1, 7},
    };
    for (const Case& c : cases) {
        FreeUsers();
        g_nCurrentUser = -1;
        if (c.user)
            AddUser(L"Ailsa");
        SetGameScreen(SCREEN_MENU, c.arg, 0);
        EXPECT_EQ(g_nGameScreen, SCREEN_MENU);
        EXPECT_EQ(Windows(), (std::vector<OpenWindow>{{c.window, true, true, false, true}})) << c.why;
        EXPECT_EQ(g_Back.m_State, BACK1) << c.why;
    }
    EXPECT_EQ(Text(66), Text(67) + L" Ailsa !") << "the greeting";
}

TEST_F(ScreenSetup, EachScreenHasTheBackgroundOfItsChapter)
{
    struct Case
    {
        int screen, arg, level, back;
    } cases[] = {
        {SCREEN_MENU, 0, 24, BACK1},   {SCREEN_MENU, 0, 25, BACK2},    {SCREEN_MENU, 0, 99, BACK4},
        {SCREEN_MENU, 0, 100, BACK4},  // after the last win: no fifth chapter
        {SCREEN_LEVEL, 0, 50, BACK3},  {SCREEN_LEVEL, 4, 25, BACK1},  // the catch bonus after a chapter's last level
        {SCREEN_LEVEL, 4, 0, BACK1},   {SCREEN_UPGRADES, 0, 25, BACK1}, {SCREEN_UPGRADES, 0, 0, BACK1},
        {SCREEN_BONUS, 0, 25, BACK2},  {SCREEN_BONUS, 0, 75, BACK4},  {SCREEN_MAP, 0, 30, MAP},
        {SCREEN_COMPLETE, 0, 80, BACK1},
    };
    AddUser(L"Ailsa");
    for (const Case& c : cases) {
        g_SaveData[SAVE_LEVEL] = c.level;
        g_Board.m_Level = c.level;
        SetGameScreen(c.screen, c.arg, 0);
        EXPECT_EQ(g_nGameScreen, c.screen);
        EXPECT_EQ(g_Back.m_State, c.back) << "screen " << c.screen << " arg " << c.arg << " level " << c.level;
    }
}

TEST_F(ScreenSetup, TheCompletedScreenStartsTheCampaignAgainWithTheUpgradesKept)
{
    AddUser(L"Ailsa");
    for (int i = 0; i < SAVE_ENTRIES; ++i)
        g_SaveData[i] = 1 + i % 4;
    g_SaveData[SAVE_GAME_COMPLETE] = 0;
    RestoreProgress();
    g_Board.m_fGameScore = 123456.75f;
    g_Board.m_Level = 99;
    g_Board.m_UpgradePoints = 7;
    const std::vector<int32_t> before(std::begin(g_SaveData), std::end(g_SaveData));

    SetGameScreen(SCREEN_COMPLETE, 0, 0);
    EXPECT_EQ(Windows(), (std::vector<OpenWindow>{{24, true, true, true, false}}));
    EXPECT_EQ(Text(51), Text(43) + L" 123456");
    EXPECT_EQ(g_Board.m_fGameScore, 0);

    const std::vector<int32_t> saved = SavedRecord("Ailsa");
    for (int i = SAVE_LEVEL_MODE; i < SAVE_ENTRIES; ++i)
        EXPECT_EQ(saved[i], 0) << "the mode of won level " << i - SAVE_LEVEL_MODE;
    for (int i = SAVE_MODE_LEVEL0; i < SAVE_MODE_LEVEL0 + 4; ++i)
        EXPECT_EQ(saved[i], 0) << "levels won in mode " << i - SAVE_MODE_LEVEL0;
    for (int i = SAVE_BONUS_DONE1; i < SAVE_BONUS_DONE1 + 3; ++i)
        EXPECT_EQ(saved[i], 0) << "chapter bonus " << i - SAVE_BONUS_DONE1;
    EXPECT_EQ(saved[SAVE_GAME_COMPLETE], 1);
    EXPECT_EQ(saved[SAVE_SCORE], 0);
    EXPECT_EQ(saved[SAVE_LEVEL], 0);
    EXPECT_EQ(saved[SAVE_POINTS], 0);
    // The powers and general upgrades bought and the modes unlocked stay.
    for (int i : {10, 11, 12, 13, 14, 15, 16, 17, 18, 23, 24, 25, 26})
        EXPECT_EQ(saved[i], before[i]) << "entry " << i;
    EXPECT_EQ(g_Back.m_State, BACK1);
}

TEST_F(ScreenSetup, TheBonusSceneOpensItsMessagesAndGoesBackToTheMap)
{
    AddUser(L"Ailsa");
    g_SaveData[SAVE_LEVEL] = 25;
    g_SaveData[MSG_BONUS2_START] = 1;  // shown before: the bonus shows it again
    SetGameScreen(SCREEN_BONUS, 0, 0);
    ASSERT_EQ(g_Back.m_State, BACK2);
    Frames(1);
    EXPECT_EQ(g_nScreenState, 1);
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows()[0].id, 50) << "the opening message of the first chapter";
    EXPECT_TRUE(Windows()[0].modal);
    // While the message is open the scene waits.
    g_nScreenState = 2;
    g_fScreenTimer = 2.0f;
    Frames(10);
    EXPECT_FLOAT_EQ(g_fScreenTimer, 2.0f);
    g_InterfaceManager.CloseAll(false);

    // The last item found (step 2, as a find leaves it): 2 s of celebration, the record saved
    // and the closing message, then 1 s and the fade to the map in its arriving state.
    g_SaveData[SAVE_BONUS_DONE1] = 1;
    // The closed message still holds the scene in the frame that removes it.
    int celebration = FramesUntil([] { return g_nScreenState == 3; });
    EXPECT_NEAR(celebration * kFrame, 2.0f + kFrame, kFrame);
    EXPECT_EQ(SavedRecord("Ailsa")[SAVE_BONUS_DONE1], 1);
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows()[0].id, 51);
    g_InterfaceManager.CloseAll(false);
    int pause = FramesUntil([] { return g_bTransition != 0; });
    EXPECT_NEAR(pause * kFrame, 1.0f + kFrame, kFrame);
    int fade = FramesUntil([] { return g_nGameScreen == SCREEN_MAP; });
    EXPECT_NEAR(fade * kFrame, 0.52f, kFrame);
    EXPECT_EQ(g_Back.m_State, MAP);
    EXPECT_EQ(g_MapScreen.m_State, 2);
}

TEST_F(ScreenSetup, TheCreditsScrollUpAndStartAgainBelowTheScreen)
{
    SetGameScreen(SCREEN_CREDITS, 0, 0);
    EXPECT_EQ(g_ScreenAnim.m_nAnimation, 10);
    Frames(25);
    EXPECT_NEAR(g_fScreenTimer, 20.0f, 1e-3) << "20 px a second";
    g_fScreenTimer = 1499.0f;
    Frames(1);
    EXPECT_NEAR(g_fScreenTimer, 1499.8f, 1e-3) << "not past the end yet";
    Frames(1);
    EXPECT_EQ(g_fScreenTimer, -450.0f);
    // During a transition the credits stand still.
    StartTransition(SCREEN_MENU, 0, 0);
    Frames(3);
    EXPECT_EQ(g_fScreenTimer, -450.0f);
}

TEST_F(ScreenSetup, AFadeSwitchesAtBlackAndARestartForgetsItsFirstTarget)
{
    g_nGameScreen = SCREEN_CREDITS;
    StartTransition(SCREEN_MAP, 0, 1);
    EXPECT_NEAR(FramesUntil([] { return g_fTransitionAlpha >= 1; }) * kFrame, 0.52f, kFrame);
    EXPECT_EQ(g_nGameScreen, SCREEN_CREDITS) << "black, but not yet switched";
    Frames(1);
    EXPECT_EQ(g_nGameScreen, SCREEN_MAP) << "the frame after full black";
    EXPECT_NEAR(FramesUntil([] { return g_bTransition == 0; }) * kFrame, 0.52f, kFrame);

    // A second call during the fade starts again from a clear screen toward its own target.
    std::vector<int> entered;
    StartTransition(SCREEN_UPGRADES, 0, 0);
    Frames(8);
    StartTransition(SCREEN_CREDITS, 0, 0);
    EXPECT_EQ(g_fTransitionAlpha, 0);
    while (g_bTransition) {
        Frames(1);
        if (entered.empty() || entered.back() != g_nGameScreen)
            entered.push_back(g_nGameScreen);
    }
    EXPECT_EQ(entered, (std::vector<int>{SCREEN_MAP, SCREEN_CREDITS}));
}

TEST_F(ScreenSetup, TheMenuComesInUnderTheOrnamentFallingOnBlack)
{
    AddUser(L"Ailsa");
    g_nGameScreen = SCREEN_CREDITS;
    StartTransition(SCREEN_MENU, 0, 0);
    FramesUntil([] { return g_nTransitionState == 3; });
    const int descent = FramesUntil([] { return g_nGameScreen == SCREEN_MENU; });
    EXPECT_NEAR(descent * kFrame, 0.68f, kFrame) << "alpha falls from 1 at 1.5 a second";
    EXPECT_EQ(g_nTransitionState, 4);
    EXPECT_FLOAT_EQ(g_fTransitionAlpha, 1.0f);

    // The overlay: black over everything in the descent, then lighter as the menu fades in.
    g_nTransitionState = 3;
    g_fTransitionAlpha = 0.5f;
    Pixels descentFrame = Frame([this] { RenderTransition(0, 0, device); });
    EXPECT_EQ(Count(descentFrame, 0, 300, kScreenW, kScreenH, [](uint32_t c) { return c != 0xFF000000; }), 0);
    g_nTransitionState = 4;
    Pixels lighter = Frame([this] { RenderTransition(0, 0, device); });
    Save("screens-render", "transition-menu-half", lighter);
    // Half of 255 black over the undrawn colour, away from the ornament.
    const uint32_t half = At(lighter, 10, 590);
    EXPECT_NEAR(static_cast<int>(half >> 16 & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 2);
}

TEST_F(ScreenSetup, TheMapPlaysItsAmbienceOnceAndShowsItsCounts)
{
    plat::headless::Enable();
    InitSound();
    ASSERT_EQ(g_bSoundEnabled, 1);
    AddUser(L"Ailsa");
    g_SaveData[SAVE_LEVEL] = 41;
    g_SaveData[SAVE_SCORE] = 9876;
    g_SaveData[SAVE_MODE_LEVEL0] = 3;
    g_SaveData[SAVE_MODE_LEVEL0 + 2] = 50;
    SetGameScreen(SCREEN_MAP, 0, 1);
    SetGameScreen(SCREEN_MAP, 0, 1);
    EXPECT_TRUE(g_pSoundManager->IsPlaying(SOUND_MAP_AMBIENCE));
    EXPECT_EQ(g_pSoundManager->m_Sounds[19].m_nLastVoice, 0) << "coming back does not start a second voice";
    EXPECT_EQ(Text(51), Text(179) + L" 3 ");
    EXPECT_EQ(Text(52), Text(179) + L" 0 ");
    EXPECT_EQ(Text(53), Text(180)) << "a finished mode";
    EXPECT_EQ(Text(55), L"42");
    EXPECT_EQ(Text(56), L"9876");
    EXPECT_EQ(Windows(), (std::vector<OpenWindow>{{0, false, false, false, false}}));
    // The menu stops the ambience and starts its music.
    SetGameScreen(SCREEN_MENU, 0, 0);
    EXPECT_FALSE(g_pSoundManager->IsPlaying(SOUND_MAP_AMBIENCE));
    EXPECT_TRUE(g_pSoundManager->IsPlaying(SOUND_MENU_MUSIC));
}

TEST_F(ScreenSetup, TheLoadingBarsCoverShrinksAndAHeldButtonGoesOn)
{
    SetGameScreen(SCREEN_LOADING, 0, 0);
    g_Back.m_fLoadAlpha = 1;
    g_fLoadingProgress = 0.5f;
    Pixels frame = Frame([] {
        g_Back.Render(0);
        RenderLoadingScreen(0);
    });
    Save("screens-render", "loading-half", frame);
    // Black from x 400 over the bar's empty half; the filled half shows the bar.
    EXPECT_EQ(Count(frame, 400, 564, 509, 585, [](uint32_t c) { return c != 0xFF000000; }), 0);
    EXPECT_GT(Count(frame, 295, 568, 395, 580, [](uint32_t c) { return c != 0xFF000000; }), 900);

    g_nScreenState = 4;
    g_nLeftButton = MOUSE_HELD;
    UpdateLoadingScreen(kFrame);
    EXPECT_EQ(g_nScreenState, 5);
    EXPECT_TRUE(g_bTransition);
    EXPECT_EQ(g_nTransitionScreen, SCREEN_MENU);
}
