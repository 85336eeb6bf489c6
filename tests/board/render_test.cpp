// The level screen drawn headless with the game's own board sprites: the looks of each state
// and end step, the hover highlight, the glows, the idle hint, the row-preview strip and the
// blinking of full columns, and the device states the drawing leaves behind.
//
// A few frames are compared pixel for pixel with pictures kept in tests/board/reference. To
// make them again after a deliberate change of the drawing, run the test program with
// QUILLMOOR_UPDATE_REFERENCE=1 and look at every new picture before keeping it. Every frame a
// test draws is also saved under <build>/board-render/ for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BoardScreen.h"
#include "shell/FrameDriver.h"
#include "shell/Users.h"

namespace board_test {
namespace {

// The part of the screen that the board, its frame and both places of the preview strip lie in.
constexpr int kCropX = 170, kCropY = 20, kCropW = 460, kCropH = 570;

struct Crop
{
    int x = kCropX, y = kCropY, w = kCropW, h = kCropH;
};

std::filesystem::path ReferencePath(const std::string& name)
{
    return std::filesystem::path(QUILLMOOR_SOURCE_DIR) / "tests/board/reference" / (name + ".png");
}

bool ReadPng(const std::filesystem::path& path, plat::image::Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return plat::image::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture);
}

// A full column: 12 tiles from row 2 down; a short column of three beside it; a red group
// of five at the bottom left.
const Picture kBoard = {
    "...G........",
    "...B........",
    "...G........",
    "...Y........",
    "...B........",
    "...G........",
    "...B........",
    "...G........",
    "...Y......B.",
    "...B....G.YB",
    "R..G...BGYYB",
    "RRRBY..YGBBG",
};

class RenderTest : public BoardScreenTest
{
protected:
    void SetUp() override
    {
        BoardScreenTest::SetUp();
        savedHighDetail = g_bHighDetail;
        savedTick = g_fTick1sAccum;
        g_bHighDetail = 1;
        g_fTick1sAccum = 0.7f;  // the blinking columns show their plain look
        g_EndScanRow = 0;
    }
    void TearDown() override
    {
        g_bHighDetail = savedHighDetail;
        g_fTick1sAccum = savedTick;
        g_EndScanRow = 0;
        BoardScreenTest::TearDown();
    }

    // A level in play on kBoard with the clock at 0 and the mouse off the board.
    void Level(int mode, const Picture& picture = kBoard)
    {
        BuildLevel(m_Board, mode, picture);
        m_Board.m_fClock = 0;
        g_nMouseX = g_nMouseY = 0;
        g_HoverCell[0] = g_HoverCell[1] = -1;
    }

    static Pixels Cut(const Pixels& screen, const Crop& crop) { return CutOut(screen, crop.x, crop.y, crop.w, crop.h); }

    // Saves the frame's crop under the build folder for looking at.
    static void Save(const std::string& name, const Pixels& screen, const Crop& crop = Crop())
    {
        EXPECT_TRUE(WritePng(OutputDir() / (name + ".png"), Cut(screen, crop), crop.w, crop.h));
    }

    // Saves the frame's crop for looking at, and compares it with its reference picture (or
    // writes that picture in update mode).
    void ExpectReference(const std::string& name, const Pixels& screen, const Crop& crop = Crop())
    {
        const Pixels cut = Cut(screen, crop);
        ASSERT_TRUE(WritePng(OutputDir() / (name + ".png"), cut, crop.w, crop.h));
        const char* update = getenv("QUILLMOOR_UPDATE_REFERENCE");
        if (update && update[0] == '1') {
            std::filesystem::create_directories(ReferencePath(name).parent_path());
            ASSERT_TRUE(WritePng(ReferencePath(name), cut, crop.w, crop.h));
            return;
        }
        plat::image::Picture reference;
        ASSERT_TRUE(ReadPng(ReferencePath(name), reference)) << ReferencePath(name);
        ASSERT_EQ(reference.width, crop.w);
        ASSERT_EQ(reference.height, crop.h);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int i = 0; i < crop.w * crop.h; ++i)
            if ((reference.pixels[i] | 0xFF000000u) != (cut[i] | 0xFF000000u)) {
                if (wrong++ == 0) {
                    firstX = crop.x + i % crop.w;
                    firstY = crop.y + i / crop.w;
                }
            }
        EXPECT_EQ(wrong, 0) << name << ": pixels unlike the reference, the first at screen (" << firstX << ", "
                            << firstY << "); the frame drawn is " << (OutputDir() / (name + ".png"));
    }

    unsigned char savedHighDetail = 1;
    float savedTick = 0;
};

// Pixels that differ between two frames inside a screen rectangle, and outside it.
struct Difference
{
    int inside = 0;
    int outside = 0;
};

Difference Compare(const Pixels& a, const Pixels& b, int left, int top, int right, int bottom)
{
    Difference d;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const size_t i = static_cast<size_t>(y) * kScreenW + x;
            if (a[i] == b[i])
                continue;
            if (x >= left && x < right && y >= top && y < bottom)
                ++d.inside;
            else
                ++d.outside;
        }
    return d;
}

int CountNot(const Pixels& frame, uint32_t colour)
{
    int n = 0;
    for (uint32_t p : frame)
        n += p != colour;
    return n;
}

int CellX(int col)
{
    return kOriginX + 32 * col;
}
int CellY(int row)
{
    return kOriginY + 32 * row;
}

// ---- pictures kept in the tests -----------------------------------------------------------

TEST_F(RenderTest, LevelFramesMatchTheirReferencePictures)
{
    struct Case
    {
        const char* name;
        std::function<void(CBoard&)> setUp;
    };
    const std::vector<Case> cases = {
        // Half-way through the push intro: the grid fading in as a diagonal wave, the frame
        // and the strip at half strength, no tiles.
        {"push_intro",
         [](CBoard& b) {
             b.m_State = BOARD_INTRO;
             b.m_fStateTimer = 0.5f;
             for (int c = 0; c < b.m_nCols; ++c)
                 for (int r = 0; r < b.m_nRows; ++r)
                     b.Cell(c, r)->m_fWave = 0.1f * (c + r) - 0.4f < 0 ? 0 : 0.1f * (c + r) - 0.4f;
         }},
        // The red group at the bottom left hovered, with the light spot of the mouse over it
        // and the full column lit in the first half of the second.
        {"push_hover",
         [](CBoard& b) {
             g_nMouseX = CellScreenX(1);
             g_nMouseY = CellScreenY(13);
             b.HoverStep();
             g_fTick1sAccum = 0.2f;
         }},
        // The drop mode's strip above the board at 54 % of the row timer.
        {"drop_preview",
         [](CBoard& b) { b.m_fRowTimer = 0.54f * b.m_fRowPeriod; }},
        // Tiles half-way down off the screen while the scanned cells fade.
        {"refill_end_wave",
         [](CBoard& b) {
             b.m_State = BOARD_WON;
             b.m_Result = RESULT_WON;
             b.m_EndStep = END_WAVE;
             b.m_fStateTimer = 0.5f;
             g_EndScanRow = 8;
         }},
    };
    const int modes[] = {GAME_MODE_PUSH, GAME_MODE_PUSH, GAME_MODE_DROP, GAME_MODE_REFILL};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Level(modes[i]);
        g_fTick1sAccum = 0.7f;
        cases[i].setUp(m_Board);
        ExpectReference(cases[i].name, Frame());
    }
}

// ---- the row-preview strip ----------------------------------------------------------------

// Which screen columns of the strip's cells show the lit look: each column is compared with the
// same column of a fully lit and of an unlit strip; columns alike in both tell nothing.
TEST_F(RenderTest, PreviewStripLightsFromTheLeftAsTheRowTimerRuns)
{
    Level(GAME_MODE_PUSH);
    const int x0 = (int)m_Board.m_fPreviewX, y0 = (int)m_Board.m_fPreviewY;
    auto strip = [&](float fill) {
        m_Board.m_fRowTimer = fill * m_Board.m_fRowPeriod;
        return Frame();
    };
    const Pixels lit = strip(1), dark = strip(0);
    struct Case
    {
        float fill;
        int litPixels;  // screen columns of the strip's cells lit, from x0
    };
    const Case cases[] = {{0.5f, 6 * 32}, {0.54f, 6 * 32 + 15}, {0.0f, 0}, {1.0f, 12 * 32}, {2.0f, 12 * 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fill " + std::to_string(c.fill));
        const Pixels frame = strip(c.fill);
        int telling = 0;
        for (int x = x0; x < x0 + 12 * 32; ++x) {
            bool differs = false, likeLit = true, likeDark = true;
            for (int y = y0; y < y0 + 32; ++y) {
                const size_t i = static_cast<size_t>(y) * kScreenW + x;
                differs |= lit[i] != dark[i];
                likeLit &= frame[i] == lit[i];
                likeDark &= frame[i] == dark[i];
            }
            if (!differs)
                continue;
            ++telling;
            if (x - x0 < c.litPixels / 32 * 32)
                EXPECT_TRUE(likeLit) << "column " << x - x0 << " should be lit";
            else if (x - x0 < c.litPixels)  // the lit cut lies over the unlit cell
                EXPECT_FALSE(likeDark) << "column " << x - x0 << " should be lit";
            else
                EXPECT_TRUE(likeDark) << "column " << x - x0 << " should be unlit";
        }
        EXPECT_GT(telling, 12 * 16) << "the lit and unlit strips hardly differ";
    }
}

// ---- full columns blink in the push and drop modes ----------------------------------------

TEST_F(RenderTest, TilesOfAFullColumnBlinkInTheFirstHalfOfEachSecondInPushAndDrop)
{
    struct Case
    {
        int mode;
        bool blinks;
    };
    const Case cases[] = {{GAME_MODE_PUSH, true}, {GAME_MODE_DROP, true}, {GAME_MODE_REFILL, false},
                          {GAME_MODE_PUZZLE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Level(c.mode);
        g_fTick1sAccum = 0.7f;
        const Pixels plain = Frame();
        g_fTick1sAccum = 0.2f;
        const Pixels early = Frame();
        Save("blink_lit_mode" + std::to_string(c.mode), early);
        // Column 3 reaches row 2; the columns of three or four tiles never blink.
        const Difference full = Compare(plain, early, CellX(3), CellY(2), CellX(4), CellY(14));
        EXPECT_EQ(full.inside > 0, c.blinks);
        EXPECT_EQ(full.outside, 0) << "only the full column changes";
        g_fTick1sAccum = 0.5f;
        const Pixels half = Frame();
        EXPECT_EQ(Compare(plain, half, 0, 0, 0, 0).outside, 0) << "from half a second on the look is plain";
    }
}

// ---- the highlight pass and the glows -----------------------------------------------------

TEST_F(RenderTest, HighlightPassLightsOnlyTilesNearTheMouseAndRestoresTheDeviceStates)
{
    Level(GAME_MODE_REFILL);
    g_nMouseX = CellScreenX(9);
    g_nMouseY = CellScreenY(11);
    g_bHighDetail = 0;
    const Pixels without = Frame();
    g_bHighDetail = 1;
    const Pixels with = Frame();
    // Tiles whose square meets the 120 x 120 square around the mouse: cells within two of it.
    const Difference d = Compare(without, with, CellX(7), CellY(9), CellX(12), CellY(14));
    EXPECT_GT(d.inside, 0) << "no tile lit near the mouse";
    EXPECT_EQ(d.outside, 0) << "lit pixels away from the mouse";

    DWORD value = 0;
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, (DWORD)D3DTEXF_LINEAR);
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, (DWORD)D3DTEXF_LINEAR);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, (DWORD)D3DTOP_DISABLE);
    device->GetTextureStageState(1, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, (DWORD)D3DTOP_DISABLE);
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, (DWORD)D3DBLEND_SRCALPHA);
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, (DWORD)D3DBLEND_INVSRCALPHA);

    // The mouse far from every tile: the pass draws nothing.
    g_nMouseX = 750;
    g_nMouseY = 20;
    const Pixels far = Frame();
    g_bHighDetail = 0;
    EXPECT_EQ(Compare(far, Frame(), 0, 0, 0, 0).outside, 0);
}

// A clearing tile's glow rises as its delay runs out, a locking tile's over 0.4 s; the glow
// only adds light. Drawn whatever the detail setting.
TEST_F(RenderTest, ClearingAndLockingTilesGlowAdditivelyAsTheirDelayRunsOut)
{
    struct Case
    {
        int state;
        float darkDelay;  // no glow yet
    };
    const Case cases[] = {{TILE_GROUP, 0.15f}, {TILE_STRUCK, 0.15f}, {TILE_LOCKING, 0.4f}};
    g_bHighDetail = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("tile state " + std::to_string(c.state));
        Level(GAME_MODE_PUZZLE);
        CTile* tile = m_Board.TileAt(10, 11);
        ASSERT_NE(tile, nullptr);
        tile->m_State = c.state;
        tile->m_fDelay = c.darkDelay;
        const Pixels dark = Frame();
        tile->m_fDelay = 0;
        const Pixels bright = Frame();
        const Difference d = Compare(dark, bright, CellX(9), CellY(10), CellX(12), CellY(13));
        EXPECT_GT(d.inside, 100);
        EXPECT_EQ(d.outside, 0);
        int darker = 0;
        for (size_t i = 0; i < dark.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                darker += ((bright[i] >> shift) & 0xFF) < ((dark[i] >> shift) & 0xFF);
        EXPECT_EQ(darker, 0) << "additive light never darkens a channel";
    }
}

// ---- the idle hint ------------------------------------------------------------------------

TEST_F(RenderTest, IdleHintShowsOverTheFoundMoveOnlyWhenTheBoardRestsAndTheLevelRuns)
{
    struct Case
    {
        const char* what;
        std::function<void(CBoard&)> change;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"waited long enough", [](CBoard&) {}, true},
        {"still waiting", [](CBoard& b) { b.m_fMoveCheckTimer = 0.1f; }, false},
        {"no move found", [](CBoard& b) { b.m_bMoveFound = 0; }, false},
        {"tiles moving", [](CBoard& b) { b.m_bAtRest = 0; }, false},
        {"level over", [](CBoard& b) { b.m_Result = RESULT_LOST; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level(GAME_MODE_REFILL);
        ASSERT_TRUE(m_Board.m_bMoveFound);
        m_Board.m_fMoveCheckTimer = 3;
        const Pixels before = Frame();
        m_Board.m_fMoveCheckTimer = 0;
        c.change(m_Board);
        const Pixels after = Frame();
        if (c.shown)
            Save("refill_idle_hint", after);
        const int col = m_Board.m_MoveCell[0], row = m_Board.m_MoveCell[1];
        const Difference d = Compare(before, after, CellX(col) - 48, CellY(row) - 48, CellX(col) + 96,
                                     CellY(row) + 96);
        EXPECT_EQ(d.inside > 0, c.shown);
        EXPECT_EQ(d.outside, 0);
    }
    // The pointer bobs with the board clock.
    Level(GAME_MODE_REFILL);
    m_Board.m_fMoveCheckTimer = 0;
    const Pixels rest = Frame();
    m_Board.m_fClock = 0.5f;
    EXPECT_GT(Compare(rest, Frame(), 0, 0, 0, 0).outside, 0);
}

// ---- the hovered group -------------------------------------------------------------------

TEST_F(RenderTest, HoveredGroupIsHighlightedOnlyWhileTheBoardStandsStillAndTheLevelRuns)
{
    struct Case
    {
        const char* what;
        std::function<void(CBoard&)> change;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"at rest", [](CBoard&) {}, true},
        {"tiles sliding", [](CBoard& b) { b.m_bNoSlide = 0; }, false},
        {"tiles falling", [](CBoard& b) { b.m_bNoFall = 0; }, false},
        {"mouse left the board", [](CBoard&) { g_HoverCell[0] = -1; }, false},
        {"level won", [](CBoard& b) { b.m_Result = RESULT_WON; }, false},
    };
    g_bHighDetail = 0;  // the light spot is not what this looks at
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level(GAME_MODE_PUZZLE);
        const Pixels plain = Frame();
        g_nMouseX = CellScreenX(1);
        g_nMouseY = CellScreenY(13);
        m_Board.HoverStep();
        ASSERT_EQ(CountInState(m_Board, TILE_IDLE), (int)m_Board.m_Tiles.size());
        c.change(m_Board);
        const Difference d = Compare(plain, Frame(), CellX(0), CellY(12), CellX(3), CellY(14));
        EXPECT_EQ(d.inside > 0, c.shown);
        EXPECT_EQ(d.outside, 0) << "only the red group of five lights up";
    }
}

// ---- what each state draws ----------------------------------------------------------------

// The states in which no tile is drawn show the same picture with or without tiles, and the
// result panel's steps draw nothing while it has no drawing of its own.
TEST_F(RenderTest, StatesThatDrawNoTilesOrNothingAtAll)
{
    struct Case
    {
        const char* what;
        int state;
        int step;
        float timer;
        bool drawsSomething;
    };
    const Case cases[] = {
        {"intro", BOARD_INTRO, 0, 0.3f, true},
        {"catch", BOARD_PLAY_CATCH, 0, 0, true},
        {"dispatch", BOARD_WON, END_DISPATCH, 1.5f, true},
        {"restart", BOARD_CHALLENGE_RESTART, END_RESTART, 1.5f, true},
        {"clear", BOARD_WON, END_CLEAR, 0.5f, false},
        {"tally", BOARD_WON, END_TALLY, 0, false},
        {"fireworks", BOARD_WON, END_FIREWORKS, 0, false},
        {"retry", BOARD_LOST, END_RETRY, 0.5f, false},
        {"loss window", BOARD_LOST, END_LOSS_WINDOW, 0, false},
        {"unused state", 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level(GAME_MODE_PUSH);
        m_Board.m_State = c.state;
        m_Board.m_EndStep = c.step;
        m_Board.m_fStateTimer = c.timer;
        for (int col = 0; col < 12; ++col)
            for (int row = 0; row < 14; ++row)
                m_Board.Cell(col, row)->m_fWave = 5;  // the fading looks keep the cells whole
        const Pixels withTiles = Frame(0);
        EXPECT_EQ(CountNot(withTiles, kBackground) > 0, c.drawsSomething);
        for (int col = 0; col < 12; ++col)
            for (int row = 0; row < 14; ++row)
                m_Board.Cell(col, row)->m_pTile = nullptr;
        for (CTile* tile : m_Board.m_Tiles)
            delete tile;
        m_Board.m_Tiles.clear();
        EXPECT_EQ(Compare(withTiles, Frame(0), 0, 0, 0, 0).outside, 0) << "a tile was drawn";
    }
}

// The end's fade-out starts at a timer of 2 with the frame whole, and a timer above 2 hides it.
TEST_F(RenderTest, FadeOutStepsDrawTheFrameOnlyWhileHalfTheTimerIsAtMostOne)
{
    Level(GAME_MODE_PUSH);
    const Pixels play = Frame();
    m_Board.m_State = BOARD_WON;
    m_Board.m_Result = RESULT_WON;
    m_Board.m_EndStep = END_DISPATCH;
    for (int col = 0; col < 12; ++col)
        for (int row = 0; row < 14; ++row)
            m_Board.Cell(col, row)->m_fWave = 5;
    // A pixel of the frame's top edge, off the cells.
    const size_t edge = static_cast<size_t>(kOriginY - 4) * kScreenW + kOriginX + 100;
    ASSERT_NE(play[edge], kBackground);
    m_Board.m_fStateTimer = 2;
    EXPECT_EQ(Frame(0)[edge], play[edge]);
    m_Board.m_fStateTimer = 2.2f;
    EXPECT_EQ(Frame(0)[edge], kBackground);
    m_Board.m_fStateTimer = 1;
    for (int col = 0; col < 12; ++col)
        for (int row = 0; row < 14; ++row)
            m_Board.Cell(col, row)->m_fWave = 0.1f * (col + row);
    const Pixels fading = Frame(0);
    Save("push_end_dispatch", fading);
    const uint32_t halfway = fading[edge];
    EXPECT_NE(halfway, play[edge]);
    EXPECT_NE(halfway, kBackground);
}

// ---- what drawing changes on the board ----------------------------------------------------

TEST_F(RenderTest, DrawingRunsTheLightWaveDownAndStoresTheTilesScreenPositions)
{
    struct Case
    {
        const char* what;
        int state;
        int step;
        float waveAfter;  // of a delay of 1 after a frame of 0.05 s
    };
    const Case cases[] = {
        {"play", BOARD_PLAY_PUSH, 0, 0.5f},
        {"catch", BOARD_PLAY_CATCH, 0, 0.5f},
        {"dispatch", BOARD_WON, END_DISPATCH, 0.5f},
        {"restart", BOARD_CHALLENGE_RESTART, END_RESTART, 0.5f},
        {"intro: the update runs it", BOARD_INTRO, 0, 1.0f},
        {"row bonus", BOARD_WON, END_ROW_BONUS, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level(GAME_MODE_PUSH);
        m_Board.m_State = c.state;
        m_Board.m_EndStep = c.step;
        m_Board.m_fStateTimer = 1;
        m_Board.Cell(4, 4)->m_fWave = 1;
        m_Board.Cell(5, 4)->m_fWave = 0.2f;
        g_EndScanRow = 10;
        const Pixels frame = Frame(0.05f);
        if (c.step == END_ROW_BONUS && c.state == BOARD_WON)
            Save("push_end_row_bonus", frame);
        EXPECT_FLOAT_EQ(m_Board.Cell(4, 4)->m_fWave, c.waveAfter);
        EXPECT_GE(m_Board.Cell(5, 4)->m_fWave, 0.0f);
    }

    // The tiles' animations follow the board's shake and the end's drop.
    Level(GAME_MODE_REFILL);
    m_Board.m_fDrawX = kOriginX + 3.7f;
    m_Board.m_fDrawY = kOriginY - 2.5f;
    CTile* tile = m_Board.TileAt(0, 13);
    ASSERT_NE(tile, nullptr);
    Frame();
    EXPECT_EQ(tile->m_Anim.m_x, kOriginX + 3);
    EXPECT_EQ(tile->m_Anim.m_y, (int)(kOriginY - 2.5f + 32 * 13));
    m_Board.m_State = BOARD_WON;
    m_Board.m_EndStep = END_WAVE;
    m_Board.m_fStateTimer = 0.75f;
    Frame();
    EXPECT_EQ(tile->m_Anim.m_y, (int)(kOriginY - 2.5f + 32 * 13 + 150));
}

}  // namespace
}  // namespace board_test
