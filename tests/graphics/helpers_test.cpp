// The small shared helpers: hit tests with their far edges, the time text, the ease curve and
// the projection set-ups.

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <string>

#include "graphics/Helpers.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"

namespace {

// The far edge is x + w itself, so a width of 100 from x = 10 covers the 101 columns 10 to 110.
TEST(PointInRect, BothFarEdgesBelongToTheRectangle)
{
    struct Case
    {
        int x, y;
        bool inside;
    } cases[] = {
        {110, 20, true},  {111, 20, false},  // right edge at 10 + 100
        {10, 20, true},   {9, 20, false},    // left edge
        {50, 50, true},   {50, 51, false},   // bottom edge at 20 + 30
        {50, 19, false},  {10, 50, true},    // top edge, bottom-left corner
        {110, 50, true},  {111, 51, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(PointInRect(c.x, c.y, 10, 20, 100, 30), c.inside);
    }
    // A rectangle of no size still holds its corner; a negative size holds nothing.
    EXPECT_TRUE(PointInRect(5, 5, 5, 5, 0, 0));
    // The far edge, 5 - 1 = 4, lies before the near edge, so no x can satisfy both.
    EXPECT_FALSE(PointInRect(5, 5, 5, 5, -1, 0));
    // Near the edge of the integers the far edge does not wrap around.
    EXPECT_TRUE(PointInRect(INT_MAX, 0, INT_MAX - 10, 0, 100, 0));
    // A test by difference would go wrong here: INT_MIN - (INT_MAX - 10) wraps to 11 in 32 bits,
    // which lies between 0 and 100.
    EXPECT_FALSE(PointInRect(INT_MIN, 0, INT_MAX - 10, 0, 100, 0));
}

TEST(MouseInRect, TestsTheStoredMousePosition)
{
    // The mouse position is global, so the old one is put back at the end for the tests that
    // follow.
    const int savedX = g_nMouseX, savedY = g_nMouseY;
    g_nMouseX = 110;
    g_nMouseY = 50;
    EXPECT_EQ(MouseInRect(10, 20, 100, 30), 1);
    g_nMouseX = 111;
    EXPECT_EQ(MouseInRect(10, 20, 100, 30), 0);
    g_nMouseX = savedX;
    g_nMouseY = savedY;
}

TEST(SetRect4, FillsXYWidthHeightInOrder)
{
    CRect4 r;
    EXPECT_EQ(SetRect4(&r, 1, -2, 30, 40), &r);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, -2);
    EXPECT_EQ(r.w, 30);
    EXPECT_EQ(r.h, 40);
}

// Seconds are cut down and never rounded up: 65.9 becomes 65, which is 1 minute and 5 seconds, and
// 59.99 stays at 0 : 59.
TEST(FormatTime, WholeMinutesAndTwoDigitSeconds)
{
    struct Case
    {
        float seconds;
        const wchar_t* text;
    } cases[] = {
        {65.9f, L"1 : 05"}, {600.0f, L"10 : 00"}, {59.99f, L"0 : 59"}, {0.0f, L"0 : 00"},
        {9.999f, L"0 : 09"}, {10.0f, L"0 : 10"}, {3599.5f, L"59 : 59"}, {6000.0f, L"100 : 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        wchar_t buffer[32];
        // The result is the length of the text without its terminator.
        EXPECT_EQ(FormatTime(buffer, 32, c.seconds), static_cast<int>(wcslen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(FormatTime, CutsToTheBufferAndKeepsTheIntegersDefined)
{
    wchar_t buffer[8] = L"zzzzzzz";
    // The text "1 : 05" needs 6 characters and a terminator. Room for 4 keeps the first three and
    // the terminator, and the cut is reported as -1.
    EXPECT_EQ(FormatTime(buffer, 4, 65.9f), -1);
    EXPECT_STREQ(buffer, L"1 :");
    EXPECT_EQ(FormatTime(buffer, 7, 65.9f), 6) << "room for the text and its end";
    // With no room or no buffer there is nowhere to put even a terminator, and the result is -1 as
    // well.
    EXPECT_EQ(FormatTime(buffer, 0, 65.9f), -1);
    EXPECT_EQ(FormatTime(nullptr, 8, 65.9f), -1);
    // The largest integer not above: a negative time rounds down.
    EXPECT_EQ(FormatTime(buffer, 8, -0.5f), 7);
    // -0.5 rounds down to -1 second: 0 minutes and a remainder of -1, which gets the leading zero
    // of a one-digit number. The 7 characters and the terminator just fill the buffer.
    EXPECT_STREQ(buffer, L"0 : 0-1");
    // Values no clock reaches: held to the integers rather than converted out of range.
    wchar_t wide[32];
    EXPECT_GT(FormatTime(wide, 32, 1e30f), 0);
    EXPECT_GT(FormatTime(wide, 32, -1e30f), 0);
    EXPECT_GT(FormatTime(wide, 32, __builtin_nanf("")), 0);
}

// The curve is 3s² - 2s³: at 0.25 it gives 0.1875 - 0.03125 = 0.15625, and at 2 it gives 12 - 16 =
// -4, so the input is not clamped.
TEST(EaseHermite, RisesFromZeroToOneAlongTheCubic)
{
    struct Case
    {
        float s, value;
    } cases[] = {
        {0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f},
        {2.0f, -4.0f}, {-1.0f, 5.0f},  // outside 0 to 1 the same cubic goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        // Exact comparison works because all these inputs and results are exact binary fractions.
        EXPECT_EQ(EaseHermite(c.s), c.value);
    }
}

struct ProjectionTest : ::testing::Test
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
        // Sets the global screen projection for 800 by 600. The half-pixel shift matches Direct3D
        // 9, where pixel centres lie on whole coordinates.
        D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        device->Release();
        d3d->Release();
    }
};

TEST_F(ProjectionTest, TheViewportRectangleHasItsOwnProjectionAndLeavesTheScreensAlone)
{
    // A copy taken before the call, to show afterwards that the global matrix was not written.
    const D3DXMATRIX screen = g_matProjection;
    SetViewportRect(device, 200, 80, 384, 448);
    D3DXMATRIX set, expected;
    device->GetTransform(D3DTS_PROJECTION, &set);
    // The edges are the rectangle's plus one half: 200 + 384 = 584 on the right and 80 + 448 = 528
    // at the bottom. Bottom comes before top in the arguments, so y grows downwards.
    D3DXMatrixOrthoOffCenterLH(&expected, 200.5f, 584.5f, 528.5f, 80.5f, 0.0f, 1.0f);
    EXPECT_TRUE(set == expected);
    EXPECT_TRUE(g_matProjection == screen);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 200u);
    EXPECT_EQ(viewport.Y, 80u);
    EXPECT_EQ(viewport.Width, 384u);
    EXPECT_EQ(viewport.Height, 448u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);

    // Going back has to restore both the matrix and the full viewport; either alone would leave
    // drawing shifted or clipped to the rectangle.
    SetScreenProjection(device);
    device->GetTransform(D3DTS_PROJECTION, &set);
    EXPECT_TRUE(set == g_matProjection);
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
}

}  // namespace
