// The level HUD on headless frames: the clock's pie by the time left, the still dial where no
// clock runs, the goal orbs, the menu label's light; and pictures of the HUD, a result panel,
// the level menu and the catch bonus for looking at, under <build>/board-render/.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BoardScreen.h"
#include "board/BoardEffect.h"
#include "graphics/BitmapFont.h"
#include "interface/InterfaceWindow.h"
#include "interface/WindowDefinitions.h"
#include "shell/ScreenFlow.h"

namespace board_test {
namespace {

const Picture kTiles = {
    "......Y.....",
    "..G...YB..G.",
    ".RGB..BBY.GR",
    "RRGBYGRBYYGB",
    "GBBRYGRRBYBG",
};

class HudTest : public LevelArtTest
{
protected:
    void SetUp() override
    {
        LevelArtTest::SetUp();
        g_Fonts[1].OnCreateDevice(device);
        ASSERT_EQ(g_Fonts[1].Load(11, 12, nullptr), 0) << "font 1";
        g_Fonts[2].OnCreateDevice(device);
        ASSERT_EQ(g_Fonts[2].Load(13, 14, nullptr), 0) << "font 2";
        for (int p = 0; p < 5; ++p)
            g_SaveData[SAVE_POWER_LEVEL + p] = 2;
        BuildLevel(m_Board, GAME_MODE_PUSH, kTiles);
        m_Board.ResetPowerWheel();
        m_Board.m_nGoal = 12;
        m_Board.m_nCollected = 4;
        m_Board.m_fTimeLimit = 240;
        m_Board.m_fTimeLeft = 150;
        m_Board.m_Level = 6;
        m_Board.SetScore(12345);
        strings.SetString(70, L"7");
        strings.SetString(71, L"4/12");
        savedScreen = g_nGameScreen;
        g_nGameScreen = SCREEN_LEVEL;
        g_nMouseX = g_nMouseY = 0;
    }
    void TearDown() override
    {
        ClearWindows();
        g_nGameScreen = savedScreen;
        g_Fonts[2].OnDestroyDevice();
        g_Fonts[1].OnDestroyDevice();
        LevelArtTest::TearDown();
    }

    // The level screen with the interface's windows over it, as the frame driver draws them.
    Pixels ScreenFrame(float time = 0)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kBackground);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        m_Board.Render(0.02f, time, device);
        g_ParticleSystem.RenderLayer(0xFF, false);
        g_InterfaceManager.Render(time);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    // The HUD alone, at the board's clock `time`.
    Pixels HudFrame(float time = 0, float alpha = 1)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kBackground);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        m_Board.RenderHud(0.02f, time, alpha);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    static void ClearWindows() { ClearInterfaceWindows(); }

    static void Save(const std::string& name, const Pixels& frame)
    {
        EXPECT_TRUE(WritePng(OutputDir() / (name + ".png"), frame, kScreenW, kScreenH));
    }

    int savedScreen = 0;
};

// A point of the clock at an angle, 30 px from its centre.
struct ClockPoint
{
    int x, y;
};
ClockPoint AtAngle(float angle)
{
    return {(int)std::lround(735 + 30 * std::cos(angle)), (int)std::lround(88 + 30 * std::sin(angle))};
}

int Red(uint32_t c)
{
    return (int)(c >> 16 & 0xFF);
}
int Green(uint32_t c)
{
    return (int)(c >> 8 & 0xFF);
}

TEST_F(HudTest, TheClocksPieShowsAWedgeForEveryMinuteLeft)
{
    // The empty clock: no time left draws a red wedge without width, and both hands at the start.
    m_Board.m_fTimeLeft = 0;
    const Pixels empty = HudFrame();

    struct Case
    {
        float timeLeft;
        bool red;
        float inside[3];  // angles from the start, away from both hands
        int insideCount;
        float outside;    // an angle from the start outside the pie
    };
    const Case cases[] = {
        {59.9f, true, {0.26f}, 1, 0.78f},
        {60.0f, false, {0.26f}, 1, 0.78f},
        {180.0f, false, {0.26f, 0.78f, 1.30f}, 3, 1.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        m_Board.m_fTimeLeft = c.timeLeft;
        const Pixels frame = HudFrame();
        for (int i = 0; i < c.insideCount; ++i) {
            const ClockPoint p = AtAngle(-1.1f + c.inside[i]);
            const uint32_t before = PixelAt(empty, p.x, p.y), now = PixelAt(frame, p.x, p.y);
            if (c.red) {
                EXPECT_GT(Red(now), Red(before) + 10) << "red at " << p.x << ", " << p.y;
                EXPECT_LE(Green(now), Green(before));
            } else {
                EXPECT_GT(Green(now), Green(before) + 10) << "green at " << p.x << ", " << p.y;
                EXPECT_LE(Red(now), Red(before));
            }
        }
        const ClockPoint out = AtAngle(-1.1f + c.outside);
        EXPECT_EQ(PixelAt(frame, out.x, out.y), PixelAt(empty, out.x, out.y)) << "outside the pie";
        const ClockPoint before = AtAngle(-1.1f - 0.8f);
        EXPECT_EQ(PixelAt(frame, before.x, before.y), PixelAt(empty, before.x, before.y)) << "behind its start";
    }

    // Under a minute the red wedge pulses between 0.3 and 0.8 of the HUD's alpha.
    m_Board.m_fTimeLeft = 59.9f;
    const float faint = -3.14159265f / 12, strong = 3.14159265f / 12;  // sin(6t) = -1 and 1
    const ClockPoint p = AtAngle(-1.1f + 0.26f);
    const int dim = Red(PixelAt(HudFrame(faint), p.x, p.y));
    const int bright = Red(PixelAt(HudFrame(strong), p.x, p.y));
    EXPECT_GT(bright, dim + 20);
}

TEST_F(HudTest, NoClockRunsInTheEndlessRunAndTheCatchBonus)
{
    auto cut = [](const Pixels& frame) { return CutOut(frame, 690, 40, 100, 100); };
    const Pixels running = cut(HudFrame());
    struct Case
    {
        const char* name;
        int challenge, mode;
    };
    const Case cases[] = {{"endless run", CHALLENGE_ENDLESS, GAME_MODE_PUSH}, {"catch bonus", CHALLENGE_NONE, GAME_MODE_CATCH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Board.m_Challenge = c.challenge;
        m_Board.m_GameMode = c.mode;
        m_Board.m_fTimeLeft = 150;
        const Pixels still = cut(HudFrame());
        m_Board.m_fTimeLeft = 20;
        EXPECT_EQ(cut(HudFrame(1.3f)), still) << "neither pie nor hands follow the time";
        EXPECT_NE(still, running) << "the still dial, not the running clock";
    }
}

TEST_F(HudTest, TheGoalOrbsStandForAtMostThirtyTilesLeft)
{
    auto orbs = [&](int left) {
        m_Board.m_nCollected = m_Board.m_nGoal - left;
        return CutOut(HudFrame(7.5f), 680, 400, 90, 110);
    };
    const Pixels none = orbs(0);
    EXPECT_EQ(orbs(35), orbs(30)) << "thirty orbs for 35 tiles left";
    EXPECT_NE(orbs(30), orbs(29));
    EXPECT_NE(orbs(1), none);
    EXPECT_EQ(orbs(-3), none) << "none once the goal is passed";
}

TEST_F(HudTest, TheMenuLabelLightsOnlyUnderTheMouseWhileTheLevelRunsAndNoWindowIsOnTop)
{
    auto frame = [&](int x, int y) {
        g_nMouseX = x;
        g_nMouseY = y;
        return CutOut(HudFrame(), 675, 555, 120, 40);
    };
    const Pixels plain = frame(10, 10);
    const Pixels lit = frame(735, 575);
    EXPECT_NE(lit, plain);
    int pinkish = 0;
    for (uint32_t c : lit)
        pinkish += (c & 0xFFFFFF) == 0xFFAAAA;
    EXPECT_GT(pinkish, 20) << "the label in 0xFFFFAAAA";
    EXPECT_EQ(frame(674, 575), plain) << "left of the label's box";
    EXPECT_NE(frame(675 + 117, 563 + 30), plain) << "the far corner is inside";

    m_Board.m_Result = RESULT_WON;
    EXPECT_EQ(frame(735, 575), plain) << "not once the level has its result";
    m_Board.m_Result = RESULT_NONE;

    OpenDefinedWindow(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    g_InterfaceManager.m_pTopWindow = g_InterfaceManager.FindTopWindow();
    ASSERT_NE(g_InterfaceManager.m_pTopWindow, nullptr);
    EXPECT_EQ(frame(735, 575), plain) << "not under an interactive window";
}

TEST_F(HudTest, TheComboGaugeFillsFromItsBottomAndItsGlowHoldsHalfAlphaDuringACombo)
{
    CSpriteAnim gauge(4, 0, 0);
    m_Board.m_GaugePixels = (uint16_t)gauge.GetFrameRect(&m_Board.m_Sprites).h;
    ASSERT_GT(m_Board.m_GaugePixels, 100);
    auto column = [&](float meter, bool running) {
        m_Board.m_fComboMeter = meter;
        m_Board.m_bComboRunning = running ? 1 : 0;
        return CutOut(HudFrame(), 0, 406 - m_Board.m_GaugePixels, 60, m_Board.m_GaugePixels + 40);
    };
    const Pixels empty = column(0, false);
    // The fill's top: the first row from the top that differs from the empty gauge.
    auto top = [&](const Pixels& cut) {
        for (int y = 0; y < m_Board.m_GaugePixels + 40; ++y)
            for (int x = 0; x < 60; ++x)
                if (cut[(size_t)y * 60 + x] != empty[(size_t)y * 60 + x])
                    return y;
        return -1;
    };
    const int half = top(column(0.5f, false));
    const int full = top(column(1, false));
    EXPECT_NEAR(half - full, m_Board.m_GaugePixels / 2, 2) << "half a meter, half the height from the bottom";
    EXPECT_LT(full, 30) << "a full meter reaches the gauge's top";

    // During a combo the glow stands at half the HUD's alpha whatever the meter: as bright as a
    // full meter's glow while filling, and brighter than a half-full meter's.
    EXPECT_EQ(column(1, true), column(1, false));
    auto light = [](const Pixels& cut) {
        long sum = 0;
        for (uint32_t c : cut)
            sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
        return sum;
    };
    EXPECT_GT(light(column(0.5f, true)), light(column(0.5f, false)));
}

// ---- pictures -----------------------------------------------------------------------------

TEST_F(HudTest, PicturesOfTheHudTheResultPanelTheLevelMenuAndTheCatchBonus)
{
    // A push level with a combo filling, 35 goal tiles left and under a minute on the clock.
    m_Board.m_nGoal = 40;
    m_Board.m_nCollected = 5;
    CSpriteAnim gauge(4, 0, 0);
    m_Board.m_GaugePixels = (uint16_t)gauge.GetFrameRect(&m_Board.m_Sprites).h;
    m_Board.m_fComboMeter = 0.6f;
    m_Board.m_bComboRunning = 1;
    m_Board.m_fTimeLeft = 45;
    m_Board.m_fClock = 2.1f;
    strings.SetString(71, L"5/40");
    g_nMouseX = 735;
    g_nMouseY = 575;
    Save("hud_push", ScreenFrame(2.1f));

    // The level menu over the running level, slid into place.
    OpenDefinedWindow(g_LevelMenuRestartWindow, LEVEL_MENU_RESTART_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    for (int i = 0; i < 60; ++i)
        g_InterfaceManager.FrameMove(0.02f, 0);
    Save("hud_level_menu", ScreenFrame(2.1f));
    ClearWindows();

    // A won campaign level's panel once the tally has opened its window.
    m_Board.m_fScore = 2480;
    m_Board.m_fGameScore = 31000;
    m_Board.m_fTimeUsed = 95;
    m_Board.m_BestCombo = 14;
    m_Board.m_TilesRemoved = 212;
    m_Board.m_PowersFired = 5;
    m_Board.m_LevelUpgradePoints = 1;
    m_Board.m_State = BOARD_WON;
    m_Board.m_EndStep = END_DISPATCH;
    m_Board.m_fStateTimer = 0;
    m_Board.m_Result = RESULT_WON;
    m_Board.FrameMove(0.02f, 0);
    ASSERT_EQ(m_Board.m_EndStep, END_CLEAR);
    for (int i = 0; i < 400 && m_Board.m_EndStep != END_FIREWORKS; ++i) {
        m_Board.FrameMove(0.02f, 0);
        g_InterfaceManager.FrameMove(0.02f, 0);
    }
    ASSERT_EQ(m_Board.m_EndStep, END_FIREWORKS);
    for (int i = 0; i < 30; ++i)
        g_InterfaceManager.FrameMove(0.02f, 0);
    g_ParticleSystem.Clear();
    Save("result_panel_campaign", ScreenFrame());
    ClearWindows();

    // A failed puzzle of the endless run: its panel with the retry and finish buttons.
    m_Board.m_fScore = 5400;
    m_Board.m_TilesRemoved = 96;
    m_Board.SetResults(CHALLENGE_ENDLESS, GAME_MODE_PUZZLE);
    m_Board.m_State = BOARD_CHALLENGE_FAILED;
    m_Board.m_EndStep = END_TALLY;
    for (int i = 0; i < 120; ++i) {
        m_Board.FrameMove(0.02f, 0);
        g_InterfaceManager.FrameMove(0.02f, 0);
    }
    ASSERT_EQ(m_Board.m_EndStep, END_FIREWORKS);
    g_ParticleSystem.Clear();
    Save("result_panel_puzzle_run", ScreenFrame());
    ClearWindows();

    // The catch bonus with targets in the air and one caught on its way to the counter.
    g_SaveData[SAVE_LEVEL] = 24;
    g_SaveData[MSG_CATCH_BONUS] = 1;
    m_Board.StartLevel(GAME_MODE_CATCH);
    for (int i = 0; i < 700; ++i) {
        g_bTick25ms = i % 2;
        m_Board.FrameMove(0.02f, 0);
        g_ParticleSystem.Update(0.02f);
    }
    g_bTick25ms = 0;
    ASSERT_EQ(m_Board.m_State, BOARD_PLAY_CATCH);
    ASSERT_EQ(m_Board.m_EndStep, 2);
    const CBoardEffect* target = m_Board.FindEffect(EFFECT_TARGET);
    ASSERT_NE(target, nullptr);
    g_nMouseX = (int)target->m_fX;
    g_nMouseY = (int)target->m_fY;
    g_nLeftButton = MOUSE_PRESSED;
    m_Board.FrameMove(0, 0);
    g_nLeftButton = MOUSE_UP;
    for (int i = 0; i < 15; ++i) {
        g_bTick25ms = i % 2;
        m_Board.FrameMove(0.02f, 0);
        g_ParticleSystem.Update(0.02f);
    }
    g_bTick25ms = 0;
    EXPECT_EQ(m_Board.m_nCaught, 1);
    Save("catch_bonus", ScreenFrame());
}

}  // namespace
}  // namespace board_test
