// The animation player without drawing: frame timing, one-shot and looping ends, movement,
// bounds and frame rectangles, and a player whose file does not hold its animation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsTestData.h"
#include "graphics/PackFile.h"
#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"

using namespace graphics_test;

namespace {

// Builds one small sprite file in memory, packs it and loads it afresh for each test, then drives
// players over it with chosen elapsed times and compares their state with values worked out by
// hand. Time, frame, position and the stopped mark live in the player, while the loaded file holds
// the tables it looks up. The enumerators are positions in the animation table of that file, so
// the two must be changed together. No graphics device is created, so the draw calls made here are
// ones that have nothing to draw.
enum Anim
{
    ANIM_ONE_SECOND = 0,  // frames of 1 s and 0.1 s, looping
    ANIM_ONE_SHOT = 1,    // three frames of 0.1 s that move the player
    ANIM_LOOP = 2,        // the same three frames, looping
    ANIM_ZERO_WIDTH = 3,
    ANIM_NO_PARTS = 4,
    ANIM_SQUARE = 5,
};

// The tables refer to each other by position: an animation lists frames, a frame names a sprite, a
// sprite lists parts and a part names an image. Inserting a row anywhere but at the end shifts the
// indexes used by the next table.
SpriteFileData AnimFile()
{
    SpriteFileData f;
    // 0x0800 is the movement flag: without it the player ignores the offsets in the frames, and
    // one test clears it to show that.
    f.flags = 0x0002 | 0x0008 | 0x0020 | 0x0040 | 0x0200 | 0x0400 | 0x0800 | 0x2000;
    f.images = {{0, 0, 0, 10, 10}, {0, 0, 0, 0, 5}, {0, 0, 0, 32, 32}};
    // Image index first, then the x and y offset inside the sprite. The negative offsets of part 2
    // make bounds that start left of and above the player's position.
    f.parts = {{0, 0, 0, 0}, {0, 5, 20, 0}, {0, -4, -6, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}};
    f.sprites = {
        {{0, 1}, {1, 2, 3, 4}},  // 10 x 10 at (0, 0) and at (5, 20)
        {{}, {9, 9, 9, 9}},      // no parts
        {{3}},                   // an image without width
        {{0, 2}},                // 10 x 10 at (0, 0) and at (-4, -6)
        {{4}},
    };
    // Sprite, duration in hundredths of a second, then the x and y movement applied when the frame
    // ends: {0, 10, 10, 0, 0} shows sprite 0 for 0.1 s and then moves 10 to the right.
    f.frames = {
        {0, 100, 1, 2, 0},     // 0: one second
        {0, 10, 10, 0, 0},     // 1
        {3, 10, 0, 10, 0},     // 2
        {0, 10, 100, 100, 0},  // 3
        {2, 10, 0, 0, 0},      // 4
        {1, 10, 0, 0, 0},      // 5
        {4, 10, 0, 0, 0},      // 6
    };
    // The leading 1 makes an animation loop and 0 makes it stop on its last frame. Six entries, so
    // index 6 is the first one out of range.
    f.anims = {{1, {0, 1}}, {0, {1, 2, 3}}, {1, {1, 2, 3}}, {1, {4}}, {1, {5}}, {1, {6}}};
    return f;
}

struct AnimTest : ::testing::Test
{
    ProgramFolder folder;
    CSpriteFile sprites;

    void SetUp() override
    {
        // The sprite file is the only entry of the pack, hence entry 0 in the load below.
        folder.WritePack("media.wdx", MakePack({{"anims", AnimFile().Bytes()}}));
        ASSERT_EQ(sprites.Load(0), S_OK);
    }
};

// An update adds the elapsed time, ends at most one frame and keeps the remainder. Three updates
// of 0.4 s reach 1.2 s, and taking off the 1 s frame leaves 0.2 s; the next update, with no time
// added, ends the 0.1 s frame and leaves 0.1 s.
TEST_F(AnimTest, UpdatesStepThroughTheFramesByTheirDurations)
{
    struct Step
    {
        float elapsed;
        // 0 means the same frame goes on, 1 that a frame ended and another follows, 2 that the
        // animation is stopped.
        int result;
        int frame;
        float time;
    };
    struct Case
    {
        const char* what;
        int animation;
        std::vector<Step> steps;
    } cases[] = {
        {"a one-second frame moves on at the third 0.4-s update, keeping 0.2 s",
         ANIM_ONE_SECOND,
         {{0.4f, 0, 0, 0.4f}, {0.4f, 0, 0, 0.8f}, {0.4f, 1, 1, 0.2f}, {0.0f, 1, 0, 0.1f}, {0.0f, 0, 0, 0.1f}}},
        {"a long update passes one frame, and the next ones one frame each",
         ANIM_ONE_SHOT,
         {{5.0f, 1, 1, 4.9f}, {0.0f, 1, 2, 4.8f}, {0.0f, 2, 2, 4.7f}, {0.0f, 2, 2, 4.7f}}},
        {"a one-shot animation stops on its last frame and stays stopped",
         ANIM_ONE_SHOT,
         {{0.05f, 0, 0, 0.05f}, {0.05f, 1, 1, 0.0f}, {0.1f, 1, 2, 0.0f}, {0.1f, 2, 2, 0.0f}, {3.0f, 2, 2, 0.0f}}},
        {"a looping animation comes back to its first frame",
         ANIM_LOOP,
         {{0.1f, 1, 1, 0.0f}, {0.1f, 1, 2, 0.0f}, {0.1f, 1, 0, 0.0f}, {0.1f, 1, 1, 0.0f}}},
        {"a frame whose time is exactly used up moves on", ANIM_LOOP, {{0.1f, 1, 1, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSpriteAnim anim(c.animation, 0, 0);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(++n);
            EXPECT_EQ(anim.Update(&sprites, step.elapsed, false), step.result);
            EXPECT_EQ(anim.m_nFrame, step.frame);
            // Times are sums and differences of floats such as 0.1, so they are compared with a
            // tolerance.
            EXPECT_NEAR(anim.m_fTime, step.time, 1e-5);
            EXPECT_EQ(anim.m_bStopped != 0, step.result == 2);
        }
    }
}

TEST_F(AnimTest, EachEndingFrameMovesThePlayerWhenAsked)
{
    // The frames of the one-shot move by (10, 0), (0, 10) and (100, 100) as they end.
    CSpriteAnim moving(ANIM_ONE_SHOT, 5, 7);
    // The last frame's movement is applied once, as the animation stops: 15 + 100 = 115 and 17 +
    // 100 = 117. The repeated final pair shows that a stopped player no longer moves.
    const int expected[][2] = {{5, 7}, {15, 7}, {15, 17}, {115, 117}, {115, 117}};
    // Half a frame ahead, each later 0.1 s update ends one frame with about 0.05 s left over, well
    // away from rounding at the boundary.
    EXPECT_EQ(moving.Update(&sprites, 0.05f, true), 0);
    EXPECT_EQ(moving.m_x, expected[0][0]);
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        moving.Update(&sprites, 0.1f, true);
        EXPECT_EQ(moving.m_x, expected[i][0]);
        EXPECT_EQ(moving.m_y, expected[i][1]);
    }

    CSpriteAnim still(ANIM_ONE_SHOT, 5, 7);
    for (int i = 0; i < 4; ++i)
        still.Update(&sprites, 0.1f, false);
    EXPECT_EQ(still.m_x, 5);
    EXPECT_EQ(still.m_y, 7);

    // Without the movement flag in the file's header nothing moves, whatever the frames hold.
    sprites.m_Flags &= ~0x0800;
    CSpriteAnim unflagged(ANIM_ONE_SHOT, 5, 7);
    for (int i = 0; i < 4; ++i)
        unflagged.Update(&sprites, 0.1f, true);
    EXPECT_EQ(unflagged.m_x, 5);
    EXPECT_EQ(unflagged.m_y, 7);
}

TEST_F(AnimTest, InitAndSetAnimationRestartWhatTheySay)
{
    CSpriteAnim fresh;
    EXPECT_EQ(fresh.m_x, 0);
    EXPECT_EQ(fresh.m_y, 0);
    EXPECT_EQ(fresh.m_bStopped, 0);
    EXPECT_EQ(fresh.m_Colour, 0xFFFFFFFFu);

    CSpriteAnim anim(ANIM_ONE_SHOT, 3, 4);
    // Three steps of 0.12 s leave the player stopped on frame 2 with about 0.06 s over, so each
    // value reset below was nonzero before.
    for (int i = 0; i < 3; ++i)
        anim.Update(&sprites, 0.12f, false);
    ASSERT_EQ(anim.m_bStopped, 1);
    anim.m_x = 40;
    anim.m_Colour = 0x80FFFFFF;

    anim.SetAnimation(ANIM_LOOP);
    EXPECT_EQ(anim.m_nAnimation, ANIM_LOOP);
    EXPECT_EQ(anim.m_nFrame, 0);
    EXPECT_EQ(anim.m_fTime, 0.0f);
    EXPECT_EQ(anim.m_bStopped, 0);
    EXPECT_EQ(anim.m_x, 40) << "the position stays";
    EXPECT_EQ(anim.m_Colour, 0x80FFFFFFu) << "the colour stays";
    EXPECT_EQ(anim.Update(&sprites, 0.1f, false), 1);

    anim.Init(ANIM_ONE_SECOND, 8, 9);
    EXPECT_EQ(anim.m_nFrame, 0);
    EXPECT_EQ(anim.m_fTime, 0.0f);
    EXPECT_EQ(anim.m_x, 8);
    EXPECT_EQ(anim.m_y, 9);
    EXPECT_EQ(anim.m_Colour, 0xFFFFFFFFu);
}

TEST_F(AnimTest, BoundsEncloseEveryPartOfTheCurrentSprite)
{
    struct Case
    {
        const char* what;
        int animation;
        int frame;
        RECT bounds;
    } cases[] = {
        {"10 x 10 parts at (0, 0) and (5, 20)", ANIM_ONE_SECOND, 0, {0, 0, 15, 30}},
        {"a part up and to the left", ANIM_ONE_SHOT, 1, {-4, -6, 10, 10}},
        {"no parts", ANIM_NO_PARTS, 0, {0, 0, 0, 0}},
        {"an image without width", ANIM_ZERO_WIDTH, 0, {0, 0, 0, 5}},
        {"an animation the file does not hold", 99, 0, {0, 0, 0, 0}},
        {"a negative animation", -1, 0, {0, 0, 0, 0}},
        {"a frame position past the animation", ANIM_ONE_SHOT, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A nonzero position would show up in the results if it were added to the bounds.
        CSpriteAnim anim(c.animation, 300, 400);  // bounds are relative to the position
        // Set directly, since updates do not take a player past its last frame.
        anim.m_nFrame = c.frame;
        RECT b = anim.GetBounds(&sprites);
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
        EXPECT_EQ(anim.GetWidth(&sprites), c.bounds.right - c.bounds.left);
        EXPECT_EQ(anim.GetHeight(&sprites), c.bounds.bottom - c.bounds.top);
    }
}

// The stored rectangle is independent of the parts: the sprite without parts still returns {9, 9,
// 9, 9}, though its bounds are empty.
TEST_F(AnimTest, TheFrameRectangleIsTheSpritesStoredOne)
{
    struct Case
    {
        int animation;
        int frame;
        CRect4 rect;
    } cases[] = {
        {ANIM_ONE_SECOND, 0, {1, 2, 3, 4}},
        {ANIM_NO_PARTS, 0, {9, 9, 9, 9}},
        {ANIM_ONE_SHOT, 1, {0, 0, 0, 0}},  // stored as zeros
        {6, 0, {0, 0, 0, 0}},              // the first animation past the table
        {-3, 0, {0, 0, 0, 0}},
        {ANIM_ONE_SECOND, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animation << "/" << c.frame);
        CSpriteAnim anim(c.animation, 0, 0);
        anim.m_nFrame = c.frame;
        CRect4 r = anim.GetFrameRect(&sprites);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
    }
}

TEST_F(AnimTest, AFrameWithoutAreaTilesNothingAndTheFillEnds)
{
    // A fill that advances by a frame's size would never end with a step of zero, so returning at
    // all is part of what is tested.
    for (int animation : {int(ANIM_ZERO_WIDTH), int(ANIM_NO_PARTS), 99}) {
        SCOPED_TRACE(animation);
        CSpriteAnim anim(animation, 12, 34);
        anim.DrawTiled(&sprites, 100, 100);
        anim.DrawTiled(&sprites, -1, -1);
        EXPECT_EQ(anim.m_x, 12);
        EXPECT_EQ(anim.m_y, 34);
    }
}

TEST_F(AnimTest, APlayerWithNothingToPlayReportsStoppedAndWaits)
{
    CSpriteFile empty;
    CSpriteAnim anim(ANIM_ONE_SECOND, 1, 2);
    EXPECT_EQ(anim.Update(&empty, 0.5f, true), 2);
    EXPECT_EQ(anim.Update(nullptr, 0.5f, true), 2);
    // Time spent waiting is not saved up. Had either 0.5 s been kept, the first update with the
    // real file would reach 1 s and return 1 instead of 0.
    EXPECT_EQ(anim.m_fTime, 0.0f);
    EXPECT_EQ(anim.m_bStopped, 0) << "not marked: the animation may come with the file";
    anim.Draw(&empty);
    anim.DrawClipped(&empty, 5, 5);
    anim.DrawCropped(&empty, 1, 1, 5, 5);
    anim.DrawTiled(&empty, 50, 50);
    // Once the file is there the same player plays.
    EXPECT_EQ(anim.Update(&sprites, 0.5f, false), 0);
    EXPECT_EQ(anim.Update(&sprites, 0.5f, false), 1);

    CSpriteAnim past(ANIM_ONE_SHOT, 0, 0);
    // The animation has three frames, so position 7 is refused, and it is left as it is rather
    // than pulled back into range.
    past.m_nFrame = 7;
    EXPECT_EQ(past.Update(&sprites, 1.0f, true), 2);
    EXPECT_EQ(past.m_nFrame, 7);
}

}  // namespace
