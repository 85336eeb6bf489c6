// The board effects drawn headless with the game's own sprites and font: which effects a layer
// mask draws, the catch bonus's two passes (targets in the air cut at the board's edges, caught
// ones over the HUD), beams along their segment, and the pop-ups' size and turn by phase.
// Pictures of orbs in flight and of the catch bonus are saved under <build>/board-render/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BoardScreen.h"
#include "EffectTest.h"
#include "TestSupport.h"
#include "board/BoardEffect.h"
#include "graphics/BitmapFont.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "shell/FrameDriver.h"

namespace board_test {
namespace {

class EffectRender : public LevelArtTest
{
protected:
    void SetUp() override
    {
        LevelArtTest::SetUp();
        BuildLevel(m_Board, GAME_MODE_PUSH, {});
    }

    // The effects alone, drawn with a mask on a cleared back buffer.
    Pixels Effects(uint8_t mask)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kBackground);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        m_Board.RenderEffects(0, mask);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        D3DXMATRIX transform;
        g_pSprite->GetTransform(&transform);
        EXPECT_TRUE(transform == g_matIdentity) << "the transform is reset after every effect";
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    Pixels Empty()
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kBackground);
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    CBoardEffect* Add(int type, float x, float y, float toX, float toY, int a = 0, int b = 0, int c = 0)
    {
        m_Board.AddEffect(type, x, y, toX, toY, a, b, c);
        return m_Board.m_Effects.back();
    }

    // One frame of 0.02 s with the particles moving too; the 25-ms tick comes in four frames
    // out of five.
    static void Step(const std::function<void()>& update, int frame)
    {
        g_bTick25ms = frame % 5 != 4;
        update();
        g_ParticleSystem.Update(0.02f);
        g_bTick25ms = 0;
    }

    static void Save(const std::string& name, const Pixels& frame)
    {
        EXPECT_TRUE(WritePng(OutputDir() / (name + ".png"), frame, kScreenW, kScreenH));
    }
};

// ---- layers -------------------------------------------------------------------------------

// Mask 0 draws every effect, whatever its layer; another mask only those sharing a bit with it.
// A reward shot is never drawn: its trail alone shows it.
TEST_F(EffectRender, MaskZeroDrawsEveryEffectAndOtherMasksOnlyTheirLayers)
{
    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"bomb", [&] { Add(EFFECT_BOMB, 300, 300, 400, 400, 0); }, true},
        {"blast", [&] { Add(EFFECT_BLAST, 300, 300, 400, 400, 0, 1); }, true},
        {"lightning", [&] { Add(EFFECT_LIGHTNING, 300, 200, 300, 400, 0, 2); }, true},
        {"recolour", [&] { Add(EFFECT_RECOLOUR, 300, 300, 400, 400, 0, TILE_RED, 2); }, true},
        {"collected tile", [&] { Add(EFFECT_COLLECT, 300, 300, 75, 145, TILE_BLUE); }, true},
        {"catch target", [&] { Add(EFFECT_TARGET, 300, 300, 0, -420, 0); }, true},
        {"star pop-up", [&] { Add(EFFECT_STAR_BONUS, 400, 210, 0, 0)->m_Param = 1; }, true},
        {"clear pop-up", [&] { Add(EFFECT_CLEAR_BONUS, 400, 400, 0, 0)->m_Param = 1; }, true},
        {"reward shot", [&] { Add(EFFECT_REWARD, 300, 300, 75, 25, 0); }, false},
    };
    const Pixels nothing = Empty();
    for (const Case& c : cases) {
        for (uint8_t layer : {0, 1, 2, 4, 0x80}) {
            SCOPED_TRACE(std::string(c.what) + ", layer " + std::to_string(layer));
            m_Board.ClearEffects();
            c.make();
            m_Board.m_Effects.back()->m_Layer = layer;
            const Pixels all = Effects(0);
            EXPECT_EQ(!Changed(nothing, all).Empty(), c.drawn) << "mask 0";
            if (layer != 0) {
                EXPECT_TRUE(Changed(all, Effects(layer)).Empty()) << "a mask with its bit draws it";
                EXPECT_TRUE(Changed(nothing, Effects((uint8_t)~layer)).Empty()) << "one without leaves it out";
            } else {
                EXPECT_TRUE(Changed(nothing, Effects(0xFF)).Empty()) << "layer 0 is drawn by mask 0 only";
            }
        }
    }
}

// Later effects are drawn over earlier ones.
TEST_F(EffectRender, EffectsAreDrawnInTheOrderOfTheList)
{
    Add(EFFECT_TARGET, 300, 300, 0, 0, 0)->m_fAngle = 0;
    const Pixels target = Effects(0);
    Add(EFFECT_COLLECT, 300, 300, 75, 145, TILE_RED);
    const Pixels both = Effects(0);
    std::swap(m_Board.m_Effects[0], m_Board.m_Effects[1]);
    const Pixels swapped = Effects(0);
    EXPECT_NE(PixelAt(both, 300, 300), PixelAt(target, 300, 300)) << "the orb covers the target's middle";
    EXPECT_NE(PixelAt(both, 300, 300), PixelAt(swapped, 300, 300));
}

// ---- the catch bonus ----------------------------------------------------------------------

// In the catch bonus a target in the air is cut at the board's edges, while a caught one flies
// over the HUD to its counter; the star pop-up stands over everything.
TEST_F(EffectRender, InTheCatchBonusTargetsInTheAirStayInsideTheBoardAndCaughtOnesDoNot)
{
    m_Board.m_State = BOARD_PLAY_CATCH;
    m_Board.m_EndStep = 0;
    const Pixels empty = Frame();
    const int left = (int)m_Board.m_fDrawX, top = (int)m_Board.m_fDrawY;
    const int right = left + m_Board.m_nWidth, bottom = top + m_Board.m_nHeight;

    // Half over the board's left edge and half over its bottom edge.
    CBoardEffect* target = Add(EFFECT_TARGET, (float)left, (float)bottom, 0, -420, 0);
    target->m_fAngle = 0.3f;
    const Box inAir = Changed(empty, Frame());
    ASSERT_FALSE(inAir.Empty());
    EXPECT_EQ(inAir.left, left) << "cut at the left edge";
    EXPECT_EQ(inAir.bottom, bottom - 1) << "cut at the bottom edge";
    EXPECT_LT(inAir.right, right);
    EXPECT_GE(inAir.top, top);

    // The same target caught: drawn whole, over the edges.
    target->m_Param = -1;
    target->m_Layer = 2;
    const Box caught = Changed(empty, Frame());
    EXPECT_LT(caught.left, left - 5);
    EXPECT_GT(caught.bottom, bottom + 5);

    // A caught target over the HUD by the counter, and the star pop-up over the screen.
    target->m_fX = 84;
    target->m_fY = 205;
    const Box overHud = Changed(empty, Frame());
    EXPECT_LT(overHud.right, 120);
    EXPECT_GT(overHud.pixels, 200);
    m_Board.ClearEffects();
    m_Board.SpawnBonus(BONUS_STAR);
    m_Board.m_Effects.back()->m_Param = 1;
    m_Board.m_Effects.back()->m_fTimer = 1;
    const Box star = Changed(empty, Frame());
    EXPECT_FALSE(star.Empty()) << "the star is drawn in the full-screen pass";
    EXPECT_LE(star.left, 400);
    EXPECT_GE(star.right, 400);
}

// ---- beams --------------------------------------------------------------------------------

// A bolt is the beam's frame repeated along its segment, one copy across: straight down from
// (100, 100) to (100, 300), or to the right to (300, 100); a bolt of no length draws nothing.
TEST_F(EffectRender, BeamsRunAlongTheirSegment)
{
    CSpriteAnim probe;
    probe.Init(25, 0, 0);
    const RECT bounds = probe.GetBounds(&m_Board.m_Sprites);
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ASSERT_LT(h, 200) << "several copies make the strip";
    struct Case
    {
        const char* what;
        float x1, y1;
        int left, top, right, bottom;  // where the strip lies, within a pixel
    };
    const Case cases[] = {
        {"down", 100, 300, 100 + bounds.left, 100, 100 + bounds.right - 1, 299},
        {"right", 300, 100, 100, 100 - bounds.right, 299, 100 - bounds.left - 1},
    };
    const Pixels nothing = Empty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Board.ClearEffects();
        Add(EFFECT_LIGHTNING, 0, 0, 0, 0, 0, 0);
        CBoardEffect* bolt = m_Board.m_Effects.back();
        bolt->m_fStartX = bolt->m_fStartY = 100;
        bolt->m_fEndX = c.x1;
        bolt->m_fEndY = c.y1;
        const Pixels frame = Effects(0);
        Save(std::string("beam_") + c.what, frame);
        const Box box = Changed(nothing, frame);
        ASSERT_FALSE(box.Empty());
        // Along the segment from end to end; across it within the frame's bounds (its art may
        // leave a clear margin).
        const bool down = c.x1 == 100;
        EXPECT_NEAR(down ? box.top : box.left, down ? c.top : c.left, 1);
        EXPECT_NEAR(down ? box.bottom : box.right, down ? c.bottom : c.right, 1);
        EXPECT_GE(down ? box.left : box.top, (down ? c.left : c.top) - 1);
        EXPECT_LE(down ? box.right : box.bottom, (down ? c.right : c.bottom) + 1);
        EXPECT_GT(down ? box.Width() : box.Height(), 2) << "a strip, not a line";
    }
    m_Board.m_Effects.back()->m_fEndX = m_Board.m_Effects.back()->m_fEndY = 100;
    EXPECT_TRUE(Changed(nothing, Effects(0)).Empty()) << "no length";
}

// ---- the pop-ups --------------------------------------------------------------------------

// A star half-way through its growth (timer 0.25) is a quarter of its size, turned a quarter
// turn clockwise; shrinking it stays upright. The clear bonus's word scales the same way.
TEST_F(EffectRender, APopupsSizeAndTurnFollowItsPhaseAndTimer)
{
    for (int type : {EFFECT_STAR_BONUS, EFFECT_CLEAR_BONUS}) {
        SCOPED_TRACE(type == EFFECT_STAR_BONUS ? "star" : "clear bonus");
        m_Board.ClearEffects();
        CBoardEffect* popup = Add(type, 400, 300, 0, 0);
        popup->m_Param = 1;
        popup->m_fTimer = 0.7f;  // showing: full size whatever the timer
        const Pixels nothing = Empty();
        const Box full = Changed(nothing, Effects(0));
        ASSERT_GT(full.Width(), 20);
        ASSERT_GT(full.Height(), 10);
        Save(type == EFFECT_STAR_BONUS ? "popup_star_full" : "popup_clear_full", Effects(0));

        popup->m_Param = 0;
        popup->m_fTimer = 0.25f;
        const Pixels turned = Effects(0);
        Save(type == EFFECT_STAR_BONUS ? "popup_star_growing" : "popup_clear_growing", turned);
        const Box quarter = Changed(nothing, turned);
        // Turned by pi/2: a sprite point (u, v) lands at (400 - v / 4, 300 + u / 4).
        EXPECT_NEAR(quarter.left, 400 - (full.bottom - 300) / 4.0, 2);
        EXPECT_NEAR(quarter.right, 400 - (full.top - 300) / 4.0, 2);
        EXPECT_NEAR(quarter.top, 300 + (full.left - 400) / 4.0, 2);
        EXPECT_NEAR(quarter.bottom, 300 + (full.right - 400) / 4.0, 2);

        popup->m_Param = 2;
        popup->m_fTimer = 0.5f;
        const Box half = Changed(nothing, Effects(0));
        EXPECT_NEAR(half.left, 400 + (full.left - 400) / 2.0, 2) << "upright, half size";
        EXPECT_NEAR(half.right, 400 + (full.right - 400) / 2.0, 2);
        EXPECT_NEAR(half.top, 300 + (full.top - 300) / 2.0, 2);
        EXPECT_NEAR(half.bottom, 300 + (full.bottom - 300) / 2.0, 2);
    }
}

// ---- pictures -----------------------------------------------------------------------------

// Three collected tiles' orbs on their way from the bottom row to the goal counter, with the
// board in play behind them.
TEST_F(EffectRender, PictureOfOrbsInFlight)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {"..RGB.......", "YYYBB.......", "GGGYB......."});
    for (int col = 0; col < 3; ++col)
        m_Board.TileAt(col, 13)->m_bCollectible = 1;
    m_Board.m_nGoal = 20;
    Click(m_Board, 1, 13, 0.02f, PlayFrame);
    for (int i = 0; i < 100 && m_Board.m_nCollected == 0; ++i)
        PlayFrame(m_Board, 0.02f);
    ASSERT_EQ(m_Board.m_Effects.size(), 3u);
    for (int i = 0; i < 25; ++i)
        Step([&] { PlayFrame(m_Board, 0.02f); }, i);
    ASSERT_EQ(m_Board.m_Effects.size(), 3u) << "still in flight";
    const Pixels frame = Frame();
    Save("effects_orbs_in_flight", frame);
    for (const CBoardEffect* orb : m_Board.m_Effects)
        EXPECT_NE(PixelAt(frame, (int)orb->m_fX, (int)orb->m_fY), kBackground) << "an orb at its position";
}

// The catch bonus: targets of the three values launched one after another from below the board
// drifting toward its middle, one half over the board's edge, one caught on its way to the
// counter over the HUD.
TEST_F(EffectRender, PictureOfTheCatchBonusWithTargets)
{
    m_Board.m_State = BOARD_PLAY_CATCH;
    m_Board.m_GameMode = GAME_MODE_CATCH;
    m_Board.m_EndStep = 0;
    const float x0 = m_Board.m_fDrawX, middle = m_Board.m_nWidth / 2.0f;
    CBoardEffect* first = nullptr;
    for (int frame = 0; frame < 90; ++frame) {
        if (frame % 12 == 0) {
            const float x = x0 + 20 + 57.0f * (frame / 12);
            CBoardEffect* target = Add(EFFECT_TARGET, x, 550, -0.7f * (x - x0 - middle), -420, frame / 12 % 3);
            first = first ? first : target;
        }
        if (frame == 66)
            CatchTarget(first);
        Step([&] { m_Board.UpdateEffects(0.02f, 0); }, frame);
    }
    Add(EFFECT_TARGET, x0 - 5, 300, 0, 0, 0);  // half outside the left edge: cut there
    const Pixels frame = Frame();
    Save("effects_catch_bonus", frame);
    ASSERT_EQ(m_Board.FindEffect(EFFECT_TARGET), first) << "still on its way";
    ASSERT_EQ(first->m_Param, -1);
    EXPECT_LT(first->m_fX, x0) << "the caught target is over the HUD by now";
    EXPECT_NE(PixelAt(frame, (int)first->m_fX, (int)first->m_fY), kBackground);
}

}  // namespace
}  // namespace board_test
