// The level map drawn headless with the game's own map sprites and pictures: which points are
// shown and in which look, the fading points of a new chapter, the flyers' turn and shadows,
// the pawn in each state, the chapter pictures, and the device states the drawing leaves.
// Every frame is saved under <build>/map-render/ for looking at.

#include <cmath>

#include "MapFixture.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"

namespace map_test {
namespace {

constexpr uint32_t kGrey = 0xFF808080;

class MapRenderTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        ClearDecorations();
    }
    // Every level before `level` won, the modes taking turns.
    static void WinUpTo(int level)
    {
        for (int i = 0; i < level; ++i)
            g_SaveData[SAVE_LEVEL_MODE + i] = i % 4 + 1;
    }
    // The map with the pawn standing at `pawn` in a state that draws no pawn and no picture.
    Pixels PointsOnly(int pawn, uint32_t background = 0xFF000000)
    {
        m_Map.m_PawnLevel = m_Map.m_TargetLevel = pawn;
        m_Map.m_State = MAP_STATE_ZOOM_IN;
        return Frame(background);
    }
    static uint32_t At(const Pixels& frame, int x, int y) { return frame[(size_t)y * kScreenW + x]; }
    static uint32_t AtPoint(const Pixels& frame, int level) { return At(frame, g_MapLevelX[level], g_MapLevelY[level]); }

    // One frame of an animation drawn alone at a point over black.
    Pixels Lone(int animation, int frame, int x, int y)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, 0xFF000000);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        CSpriteAnim anim(animation, x, y);
        anim.m_nFrame = frame;
        anim.Draw(&m_Map.m_Sprites);
        g_pSprite->End();
        return Current();
    }
};

TEST_F(MapRenderTest, PointsAreShownUpToTheFirstPointOfTheNextChapter)
{
    struct Case
    {
        int pawn;
        int last;  // the last point shown
    } cases[] = {{0, 25}, {24, 25}, {25, 50}, {49, 50}, {50, 75}, {74, 75}, {75, 99}, {99, 99}};
    for (const Case& c : cases) {
        const Pixels frame = PointsOnly(c.pawn);
        for (int i = 0; i < MAP_LEVELS; ++i)
            EXPECT_EQ(AtPoint(frame, i) != 0xFF000000u, i <= c.last) << "pawn on " << c.pawn << ", point " << i;
    }
    Save("points-pawn-24", PointsOnly(24));
}

TEST_F(MapRenderTest, PointLookFollowsTheModeThatWonIt)
{
    struct Case
    {
        int level;
        int mode;  // save entry: game mode + 1, 0 not won
        int frame;
    } cases[] = {
        {30, 3, 6}, {25, 1, 3}, {99, 0, 1}, {0, 0, 1}, {7, 4, 8}, {12, 2, 4}, {50, 4, 9}, {75, 2, 5}, {98, 1, 2},
    };
    for (const Case& c : cases) {
        g_SaveData[SAVE_LEVEL_MODE + c.level] = c.mode;
        EXPECT_EQ(MapPointFrame(c.level), c.frame) << "level " << c.level;
    }

    // Drawn: the middle of point 30 shows the look of its mode, and each mode has its own look.
    std::vector<uint32_t> looks;
    for (int mode = 0; mode <= 4; ++mode) {
        g_SaveData[SAVE_LEVEL_MODE + 30] = mode;
        const Pixels frame = PointsOnly(40);
        const Pixels lone = Lone(MAP_ANIM_POINT, 2 * mode, g_MapLevelX[30], g_MapLevelY[30]);
        EXPECT_EQ(AtPoint(frame, 30), AtPoint(lone, 30)) << "mode entry " << mode;
        for (uint32_t look : looks)
            EXPECT_NE(look, AtPoint(frame, 30)) << "mode entry " << mode << " looks like another";
        looks.push_back(AtPoint(frame, 30));
    }
}

TEST_F(MapRenderTest, PointsOfANewChapterFadeInWhileThoseBehindStayOpaque)
{
    g_SaveData[SAVE_LEVEL_MODE + 30] = 1;  // a point ahead that is won
    const Pixels full = PointsOnly(25);
    m_Map.m_fAlpha = 0;
    const Pixels hidden = PointsOnly(25);
    m_Map.m_fAlpha = 0.5f;
    const Pixels half = PointsOnly(25);
    Save("points-fading", half);

    for (int i : {0, 10, 24, 25, 30})
        EXPECT_EQ(AtPoint(hidden, i), AtPoint(full, i)) << "point " << i << " is not faded";
    for (int i : {26, 40, 50}) {
        EXPECT_EQ(AtPoint(hidden, i), 0xFF000000u) << "point " << i;
        const int fullGreen = (AtPoint(full, i) >> 8) & 0xFF, halfGreen = (AtPoint(half, i) >> 8) & 0xFF;
        EXPECT_NEAR(halfGreen, fullGreen / 2, 2) << "point " << i;
    }
}

TEST_F(MapRenderTest, FlyerFacesWhereItMovesAndCastsAHalfSizeShadowBelowLeft)
{
    CMapDecoration& flyer = m_Map.m_Flyers[0];
    const float x = 150, y = 450;
    auto drawn = [&](float dx, float dy) {
        flyer.m_fX = x;
        flyer.m_fY = y;
        flyer.m_fDX = dx;
        flyer.m_fDY = dy;
        return PointsOnly(0, kGrey);
    };
    const Pixels down = drawn(0, 1);
    const Pixels up = drawn(0, -1);
    Save("flyer-down", down);
    flyer.m_fX = -1000;
    const Pixels none = PointsOnly(0, kGrey);

    // The frame as expected: the flyer turned by pi at its scale, its shadow 20 px left and
    // 60 px down at half the scale, over the frame without it.
    std::copy(none.begin(), none.end(), device->BackBuffer());
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    D3DXMATRIX m;
    CSpriteAnim anim = flyer.m_Anim;
    D3DXVECTOR2 at(x, y);
    g_pSprite->SetTransform(D3DXMatrixAffineTransformation2D(&m, flyer.m_fFactor, nullptr, (float)M_PI, &at));
    anim.Draw(&m_Map.m_Sprites);
    at = D3DXVECTOR2(x - 20, y + 60);
    anim.m_Colour = 0x55000000;
    g_pSprite->SetTransform(D3DXMatrixAffineTransformation2D(&m, flyer.m_fFactor / 2, nullptr, (float)M_PI, &at));
    anim.Draw(&m_Map.m_Sprites);
    g_pSprite->SetTransform(&g_matIdentity);
    g_pSprite->End();
    const Pixels expected = Current();
    EXPECT_TRUE(down == expected) << "see flyer-down.png";
    EXPECT_FALSE(down == up) << "a flyer going down is drawn unlike one going up";

    // Whatever the shadow changes, it darkens, and only around its place.
    const float reach = flyer.m_fFactor / 2 * 64 + 2;
    int shadowPixels = 0;
    for (int py = 0; py < kScreenH; ++py)
        for (int px = 0; px < 400; ++px) {
            const uint32_t was = At(none, px, py), now = At(down, px, py);
            if (was == now || (fabsf(px - x) < 40 && fabsf(py - y) < 40))
                continue;
            ++shadowPixels;
            EXPECT_LT(now & 0xFF, was & 0xFF) << px << ", " << py;
            EXPECT_LE(fabsf(px - (x - 20)), reach) << px << ", " << py;
            EXPECT_LE(fabsf(py - (y + 60)), reach) << px << ", " << py;
        }
    EXPECT_GT(shadowPixels, 20);
}

TEST_F(MapRenderTest, PawnIsDrawnByItsState)
{
    const int from = 11, to = 12;
    m_Map.SetLevel(to, true);
    ASSERT_EQ(m_Map.m_State, MAP_STATE_WAIT);
    m_Map.m_fStateTimer = 0;
    const Pixels invisible = Frame();
    m_Map.m_State = MAP_STATE_ZOOM_IN;
    const Pixels none = Frame();
    EXPECT_TRUE(invisible == none) << "at the start of the wait the pawn is not seen yet";

    m_Map.m_State = MAP_STATE_WAIT;
    m_Map.m_fStateTimer = 0.5f;
    Save("pawn-wait", Frame());

    m_Map.m_State = MAP_STATE_MOVE;
    m_Map.m_fStateTimer = 0.5f;
    const Pixels moving = Frame();
    Save("pawn-move", moving);
    EXPECT_EQ(m_Map.m_Pawn.m_x, (int)(g_MapLevelX[from] + (g_MapLevelX[to] - g_MapLevelX[from]) * 0.5f));
    EXPECT_EQ(m_Map.m_Pawn.m_y, (int)(g_MapLevelY[from] + (g_MapLevelY[to] - g_MapLevelY[from]) * 0.5f));
    EXPECT_FALSE(moving == none);

    // Arrived and idle, the pawn stands on its point under its glows; the blending is back to
    // normal after the glows.
    m_Map.m_PawnLevel = to;
    for (int state : {(int)MAP_STATE_ARRIVE, (int)MAP_STATE_IDLE, (int)MAP_STATE_CHAPTER_END, 4}) {
        m_Map.m_State = state;
        m_Map.m_fStateTimer = 0.75f;
        const Pixels frame = Frame();
        Save("pawn-state-" + std::to_string(state), frame);
        EXPECT_EQ(m_Map.m_Pawn.m_x, g_MapLevelX[to]) << state;
        EXPECT_EQ(m_Map.m_Pawn.m_y, g_MapLevelY[to]) << state;
        DWORD blend = 0;
        device->GetRenderState(D3DRS_DESTBLEND, &blend);
        EXPECT_EQ(blend, (DWORD)D3DBLEND_INVSRCALPHA) << state;
    }
}

TEST_F(MapRenderTest, PictureStatesJoinWithoutAJump)
{
    m_Map.SetLevel(10, true);
    ASSERT_NE(m_Map.m_pPicture1, nullptr);
    ASSERT_NE(m_Map.m_pPicture2, nullptr);
    auto drawn = [&](int state, float t) {
        m_Map.m_State = state;
        m_Map.m_fStateTimer = t;
        return Frame();
    };
    const Pixels zoomedIn = drawn(MAP_STATE_ZOOM_IN, 1);
    const Pixels firstShown = drawn(MAP_STATE_PICTURE, 0);
    const Pixels secondShown = drawn(MAP_STATE_PICTURE, 0.15f);
    const Pixels staying = drawn(MAP_STATE_PICTURE, 1);
    const Pixels zoomingOut = drawn(MAP_STATE_ZOOM_OUT, 0);
    Save("picture-10-zoom-in-half", drawn(MAP_STATE_ZOOM_IN, 0.5f));
    Save("picture-10", staying);

    EXPECT_TRUE(zoomedIn == firstShown) << "the first picture stands at the middle when the zoom ends";
    EXPECT_TRUE(secondShown == staying) << "the second picture is the one that stays";
    EXPECT_FALSE(firstShown == staying) << "the two pictures differ";
    EXPECT_TRUE(staying == zoomingOut) << "the second picture shrinks back from where it stood";
    EXPECT_TRUE(drawn(MAP_STATE_PICTURE, 0.25f) == firstShown) << "the pictures swap every 0.2 s";

    // Upright at full size: the picture covers 512 x 384 around the middle of the screen, its
    // shadow reaching 50 px further right and down.
    EXPECT_NE(At(staying, 400 - 250, 300 - 185), 0xFF000000u);
    EXPECT_NE(At(staying, 400 + 250, 300 + 185), 0xFF000000u);
    EXPECT_NE(At(staying, 400 + 300, 300 + 235), 0xFF000000u) << "the shadow";
    EXPECT_EQ(At(staying, 400 + 310, 300 + 240), 0xFF000000u);

    // Without pictures the sequence draws only the map.
    m_Map.SetLevel(12, false);
    for (int state : {(int)MAP_STATE_ZOOM_IN, (int)MAP_STATE_PICTURE, (int)MAP_STATE_ZOOM_OUT})
        EXPECT_TRUE(drawn(state, 0.5f) == drawn(MAP_STATE_ZOOM_IN, 0)) << state;
}

// Pictures of the map to look at: levels 0, 30 and 99 of a campaign whose levels were won in
// every mode in turn, with every mode open, the level window at the pawn and its first notes;
// and a chapter picture with its caption.
TEST_F(MapRenderTest, MapPicturesForLooking)
{
    ASSERT_TRUE(LoadStringTable());
    const int fontEntries[3][2] = {{10, 9}, {11, 12}, {13, 14}};
    for (int f = 0; f < 3; ++f) {
        g_Fonts[f].OnCreateDevice(device);
        ASSERT_EQ(g_Fonts[f].Load(fontEntries[f][0], fontEntries[f][1], nullptr), 0);
    }
    g_InterfaceManager.OnCreateDevice(device);
    ASSERT_EQ(g_InterfaceManager.LoadSprites(INTERFACE_SPRITE_ENTRY), 0);
    auto look = [&](const std::string& name) {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, 0xFF000000);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        DrawBackground();
        m_Map.Render(kFrame, 0);
        g_InterfaceManager.Render(0);
        g_pSprite->End();
        Save(name, Current());
    };
    // Through the chapter pictures of level 30 and the fade of the windows.
    auto run = [&](float seconds, bool clickPictures) {
        for (int i = 0; i < (int)(seconds / kFrame); ++i) {
            g_bTick500ms = i % 8 == 0;
            g_InterfaceManager.FrameMove(kFrame, 0);
            Step(kFrame, clickPictures && m_Map.m_State == MAP_STATE_PICTURE && m_Map.m_fStateTimer >= 1);
        }
        g_bTick500ms = 0;
    };

    for (int i = 0; i < 4; ++i)
        g_SaveData[SAVE_UNLOCK_MODE0 + i] = 1;
    for (int level : {0, 30, 99}) {
        memset(g_SaveData + SAVE_LEVEL_MODE, 0, sizeof(int32_t) * MAP_LEVELS);
        WinUpTo(level);
        g_SaveData[SAVE_LEVEL] = level;
        m_Map.LoadSprites(20);
        m_Map.m_PawnLevel = level;
        m_Map.SetLevel(level, false);
        run(12, true);
        EXPECT_EQ(m_Map.m_State, MAP_STATE_IDLE);
        look("map-level-" + std::to_string(level));
        CloseWindows();
    }
    m_Map.SetLevel(35, true);
    run(4.5f, false);
    ASSERT_EQ(m_Map.m_State, MAP_STATE_PICTURE);
    look("map-picture-35");
    m_Map.m_State = MAP_STATE_ZOOM_IN;
    m_Map.m_fStateTimer = 0.6f;
    look("map-zoom-in-35");

    CloseWindows();
    g_InterfaceManager.OnDestroyDevice();
    for (CBitmapFont& font : g_Fonts)
        font.OnDestroyDevice();
    delete g_pStringTable;
    g_pStringTable = nullptr;
}

}  // namespace
}  // namespace map_test
