#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/internal/Text.h"
#include "shell/Folders.h"
#include "shell/FrameDriver.h"
#include "shell/ScreenFlow.h"
#include "shell/WinMain.h"

namespace {

// Any non-null device will do: the frame update never draws.
IDirect3DDevice9* Device()
{
    static D3DPRESENT_PARAMETERS pp{};
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        IDirect3DDevice9* d = nullptr;
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &d);
        d3d->Release();
        return d;
    }();
    return device;
}

class FrameDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::ResetHeadlessFramework();
        InitGlobals();
        g_nGameScreen = SCREEN_MENU;
        g_bLeftDown = g_bRightDown = 0;
        // What the frame writes (the error log, Alt+F4's saves) goes to a folder of the test's own.
        swprintf(g_szUserFolder, MAX_PATH, L"%ls/", plat::WideFromUtf8(dir.Path().string()).c_str());
    }
    void TearDown() override
    {
        while (DXUTIsTimePaused())
            DXUTPause(false, false);
        g_szUserFolder[0] = 0;
    }

    testing_support::TempDir dir;
};

}  // namespace

TEST_F(FrameDriver, ElapsedTimeIsClampedToFortyMilliseconds)
{
    struct Case
    {
        float elapsed;
        float advance;
    } cases[] = {{0.1f, 0.04f}, {-0.5f, 0.04f}, {0.0f, 0.0f}, {0.01f, 0.01f}, {0.04f, 0.04f}};
    for (const Case& c : cases) {
        InitGlobals();
        OnFrameMove(Device(), 0, c.elapsed);
        // The 1-s accumulator never ticks here, so it holds the time the frame advanced.
        EXPECT_FLOAT_EQ(g_fTick1sAccum, c.advance) << "elapsed " << c.elapsed;
    }
}

TEST_F(FrameDriver, AccumulatorsTickOnceAndKeepTheRemainder)
{
    g_fTick25msAccum = 0.02f;
    OnFrameMove(Device(), 0, 0.04f);
    EXPECT_NEAR(g_fTick25msAccum, 0.01f, 1e-6);
    EXPECT_EQ(g_bTick25ms, 0) << "flags last one frame";

    // Exactly the period does not tick yet; the next bit of time does.
    InitGlobals();
    g_fTick1sAccum = 0.96f;
    OnFrameMove(Device(), 0, 0.04f);
    EXPECT_FLOAT_EQ(g_fTick1sAccum, 1.0f);
    OnFrameMove(Device(), 0, 0.01f);
    EXPECT_NEAR(g_fTick1sAccum, 0.01f, 1e-6);
}

TEST_F(FrameDriver, TickRatesFollowRealTime)
{
    // With frames of 0.04 s the 25-ms tick comes every frame and the 50-ms tick in four of five.
    int ticks25 = 0, ticks50 = 0;
    for (int i = 0; i < 100; ++i) {
        float before25 = g_fTick25msAccum, before50 = g_fTick50msAccum;
        OnFrameMove(Device(), 0, 0.04f);
        ticks25 += g_fTick25msAccum < before25 + 0.04f - 1e-4f;
        ticks50 += g_fTick50msAccum < before50 + 0.04f - 1e-4f;
    }
    EXPECT_EQ(ticks25, 100);
    EXPECT_NEAR(ticks50, 80, 1);
    // With frames of 0.016 s the 25-ms tick comes in about two of three.
    InitGlobals();
    ticks25 = 0;
    for (int i = 0; i < 300; ++i) {
        float before = g_fTick25msAccum;
        OnFrameMove(Device(), 0, 0.016f);
        ticks25 += g_fTick25msAccum < before;
    }
    EXPECT_NEAR(ticks25, 192, 2);
}

TEST_F(FrameDriver, ButtonStatesAdvanceOncePerFrame)
{
    // A press held for one frame: pressed, then up; never released.
    g_bLeftDown = 1;
    OnFrameMove(Device(), 0, 0.02f);
    EXPECT_EQ(g_nLeftButton, MOUSE_PRESSED);
    g_bLeftDown = 0;
    OnFrameMove(Device(), 0, 0.02f);
    EXPECT_EQ(g_nLeftButton, MOUSE_UP);

    // Held: pressed, held, held, then released for one frame.
    std::vector<int> seen;
    for (bool down : {true, true, true, false, false}) {
        g_bRightDown = down;
        OnFrameMove(Device(), 0, 0.02f);
        seen.push_back(g_nRightButton);
    }
    EXPECT_EQ(seen, (std::vector<int>{MOUSE_PRESSED, MOUSE_HELD, MOUSE_HELD, MOUSE_RELEASED, MOUSE_UP}));

    // Pressed again while released: counted only after it was once seen up.
    seen.clear();
    for (bool down : {true, true, false, true, true}) {
        g_bLeftDown = down;
        OnFrameMove(Device(), 0, 0.02f);
        seen.push_back(g_nLeftButton);
    }
    EXPECT_EQ(seen, (std::vector<int>{MOUSE_PRESSED, MOUSE_HELD, MOUSE_RELEASED, MOUSE_RELEASED, MOUSE_RELEASED}));
}

TEST_F(FrameDriver, APressAndReleaseBetweenFramesIsLost)
{
    OnMouse(true, false, false, false, false, 0, 10, 20);
    OnMouse(false, false, false, false, false, 0, 10, 20);
    OnFrameMove(Device(), 0, 0.02f);
    EXPECT_EQ(g_nLeftButton, MOUSE_UP);
    EXPECT_EQ(g_nMouseX, 10);
    EXPECT_EQ(g_nMouseY, 20);
}

TEST_F(FrameDriver, PausedTimeRaisesNoTickAndAdvancesNoButton)
{
    DXUTPause(true, false);
    g_bLeftDown = 1;
    OnFrameMove(Device(), 0, 0.04f);
    OnFrameMove(Device(), 0, 0.04f);
    EXPECT_EQ(g_nLeftButton, MOUSE_UP);
    EXPECT_EQ(g_fTick25msAccum, 0.0f);
    DXUTPause(false, false);
    OnFrameMove(Device(), 0, 0.04f);
    EXPECT_EQ(g_nLeftButton, MOUSE_PRESSED);
}

TEST_F(FrameDriver, MouseMovementIsMeasuredBetweenQuarterTicks)
{
    OnMouse(false, false, false, false, false, 0, 100, 50);
    OnFrameMove(Device(), 0, 0.03f);  // ticks: movement measured, then cleared at the frame's end
    EXPECT_EQ(g_nPrevMouseX, 100);
    EXPECT_EQ(g_nMouseDX, 0);
    OnMouse(false, false, false, false, false, 0, 130, 40);
    OnFrameMove(Device(), 0, 0.01f);  // no tick: the stored position stays
    EXPECT_EQ(g_nPrevMouseX, 100);
    OnFrameMove(Device(), 0, 0.03f);
    EXPECT_EQ(g_nPrevMouseX, 130);
    EXPECT_EQ(g_nPrevMouseY, 40);
}

TEST_F(FrameDriver, AltF4QuitsFromAnyScreenAndNothingElseDoes)
{
    for (int screen : {SCREEN_MENU, SCREEN_MAP, SCREEN_LEVEL}) {
        testing_support::ResetHeadlessFramework();
        g_bQuitting = 0;
        g_nGameScreen = screen;
        OnKeyboard(VK_F4, true, false);
        EXPECT_EQ(g_bQuitting, 0) << "F4 without Alt";
        OnKeyboard(VK_F4, false, true);
        EXPECT_EQ(g_bQuitting, 0) << "a key-up does nothing";
        OnKeyboard(VK_F4, true, true);
        EXPECT_EQ(g_bQuitting, 1);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("hs.dat"))) << "Alt+F4 saves the high scores";
}

TEST_F(FrameDriver, NullDeviceSkipsTheFrameAndLogs)
{
    g_bLeftDown = 1;
    OnFrameMove(nullptr, 0, 0.04f);
    EXPECT_EQ(g_nLeftButton, MOUSE_UP);
    EXPECT_EQ(g_fTick25msAccum, 0.0f);
    EXPECT_NE(testing_support::ReadFileBytes(dir.File("error.log")).find("OnFrameMove->pd3dDevice==NULL"),
              std::string::npos);
}
