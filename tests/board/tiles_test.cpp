// The tile update: timed states, removal, collected tiles, power hits and motion.

#include <cmath>

#include "BoardLayout.h"

using namespace board_test;

namespace {

// Steps UpdateTiles by hand, without the level's frame loop, and checks what one call does to the
// tiles. A test lays out a board with Build, writes states, delays or positions straight into the
// tiles, then calls the update with a chosen frame length, so that a delay or a move ends in a
// predictable call. The result of a call is the number of tiles it deleted. The idle, no-fall and
// no-slide flags describe the call just made, which is why several tests need one further call
// before the board counts as quiet.
class Tiles : public BoardTest
{
protected:
    // Updates until the call in which something happens; the number of calls made.
    template <typename Done>
    int UpdateUntil(float elapsed, Done done, int maxCalls = 1000)
    {
        // The condition is tested before the first update, so one that already holds gives 0
        // calls.
        int calls = 0;
        while (!done() && calls < maxCalls) {
            m_Board.UpdateTiles(elapsed);
            ++calls;
        }
        // A condition first met by the last permitted call fails here too, because calls then
        // equals maxCalls.
        EXPECT_LT(calls, maxCalls);
        return calls;
    }
};

}  // namespace

// ---- states -------------------------------------------------------------------------------

TEST_F(Tiles, AClearedGroupShattersWhileItsLockedMembersStayUnlocked)
{
    // A single line lands in the bottom row, 13. Lower-case letters are locked tiles, so columns 1
    // and 3 belong to the group of five but are due to lose only their lock.
    Build(m_Board, GAME_MODE_PUSH, {"BbBbB......."});
    m_Board.TileAt(1, 13)->m_bCollectible = 1;
    ASSERT_EQ(m_Board.TestGroup(0, 13, nullptr, false), 5);

    // 0.15 s at 0.04 s a frame: the delay runs out in the fourth call.
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(m_Board.UpdateTiles(0.04f), 0);
    // Three calls take 0.12 s off the 0.15 s, so 0.03 s is left and the group must still be whole.
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 5);
    EXPECT_EQ(m_Board.UpdateTiles(0.04f), 0);
    EXPECT_EQ(CountInState(m_Board, TILE_REMOVE), 3);
    EXPECT_EQ(m_Board.m_bTilesIdle, 0) << "a tile that left a state this frame is busy";
    for (int col : {1, 3}) {
        const CTile* tile = m_Board.TileAt(col, 13);
        EXPECT_EQ(tile->m_State, TILE_IDLE);
        EXPECT_EQ(tile->m_bLocked, 0);
        EXPECT_EQ(tile->m_Anim.m_nFrame, col == 1 ? 2 : 0) << "the collectible keeps its frame";
    }

    // Removal takes two calls: one puts the tile into TILE_REMOVE, the next deletes it and counts
    // it. The total is compared with its value just before that second call.
    const int removedBefore = m_Board.m_TilesRemoved;
    EXPECT_EQ(m_Board.UpdateTiles(0.04f), 3) << "removed tiles leave in the next call";
    EXPECT_EQ(m_Board.m_TilesRemoved, removedBefore + 3);
    EXPECT_EQ(m_Board.m_nCollected, 0) << "a locked collectible is unlocked, not collected";
    EXPECT_EQ(Draw(m_Board, 1), ".B.B........\n");
    EXPECT_EQ(m_Board.m_bTilesIdle, 0);
    EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);

    // Nothing changes state and nothing is deleted in this call, so it is the first that may
    // report the board idle.
    EXPECT_EQ(m_Board.UpdateTiles(0.04f), 0);
    EXPECT_EQ(m_Board.m_bTilesIdle, 1);
}

TEST_F(Tiles, CollectedTilesCountOnceEach)
{
    Build(m_Board, GAME_MODE_PUSH, {"YYYR........"});
    // The red tile is collectible as well but lies outside the yellow group. It must stay on the
    // board uncounted, so the total goes from 2 to 5 and not to 6.
    for (int col = 0; col < 4; ++col)
        m_Board.TileAt(col, 13)->m_bCollectible = 1;
    m_Board.m_nCollected = 2;
    m_Board.TestGroup(0, 13, nullptr, false);
    UpdateUntil(0.04f, [&] { return m_Board.m_Tiles.size() == 1; });
    EXPECT_EQ(m_Board.m_nCollected, 5);
    // A further call after the deletion shows that the count is not added again.
    m_Board.UpdateTiles(0.04f);
    EXPECT_EQ(m_Board.m_nCollected, 5);
}

TEST_F(Tiles, PowerHitsScoreTenPointsEachAndCountAsRemovedTiles)
{
    struct Case
    {
        int state;
        float delay;
        int calls;  // calls until the tiles are deleted
    } cases[] = {
        // At 0.025 s a call the delay reaches 0 in the second call, drops below it in the third.
        {TILE_POWER_HIT, 0.05f, 4},
        {TILE_STRUCK, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Build(m_Board, GAME_MODE_PUSH, {"RGBYP......."});
        // Starting from 7 shows that the points are added to the score: 7 + 3 * 10 = 37.
        m_Board.m_fScore = 7;
        m_Board.m_TilesRemoved = 0;
        for (int col : {0, 2, 4}) {
            CTile* tile = m_Board.TileAt(col, 13);
            tile->m_State = c.state;
            tile->m_fDelay = c.delay;
            tile->m_Marks = TILE_MARK_POWER;
        }
        int deleted = 0, calls = 0;
        // The loop stops at the first call that deletes anything, so a count of 3 means that all
        // three tiles left in the same call.
        while (deleted == 0 && calls < 10) {
            deleted = m_Board.UpdateTiles(0.025f);
            ++calls;
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(deleted, 3) << "they go together";
        EXPECT_FLOAT_EQ(m_Board.m_fScore, 37);
        EXPECT_EQ(m_Board.m_TilesRemoved, 3);
        EXPECT_EQ(Draw(m_Board, 1), ".G.Y........\n");
    }
}

TEST_F(Tiles, StruckTilesWaitUntilThePowerIsOver)
{
    Build(m_Board, GAME_MODE_PUSH, {"BBB........."});
    for (CTile* tile : m_Board.m_Tiles) {
        tile->m_State = TILE_STRUCK;
        tile->m_Marks = TILE_MARK_POWER;
    }
    // A running power holds struck tiles back for as long as it lasts: 50 calls of 0.04 s are 2 s,
    // and not one tile may go.
    m_Board.m_PowerState = POWER_STATE_RUNNING;
    for (int call = 0; call < 50; ++call)
        ASSERT_EQ(m_Board.UpdateTiles(0.04f), 0);
    EXPECT_EQ(CountInState(m_Board, TILE_STRUCK), 3);
    EXPECT_EQ(m_Board.m_bTilesIdle, 0);

    // Once the power state is idle the usual two calls follow, first the change to TILE_REMOVE,
    // then the deletion with 10 points a tile.
    m_Board.m_PowerState = POWER_STATE_IDLE;
    EXPECT_EQ(m_Board.UpdateTiles(0.04f), 0);
    EXPECT_EQ(CountInState(m_Board, TILE_REMOVE), 3);
    EXPECT_EQ(m_Board.UpdateTiles(0.04f), 3);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 30);
}

TEST_F(Tiles, LockingTakesPointFourSeconds)
{
    Build(m_Board, GAME_MODE_REFILL, {"RG.........."});
    m_Board.TileAt(1, 13)->m_bCollectible = 1;
    for (CTile* tile : m_Board.m_Tiles) {
        tile->m_State = TILE_LOCKING;
        tile->m_fDelay = 0.4f;
    }
    // 0.4 s at 0.15 s a frame: the third call takes the delay below 0.
    for (int call = 0; call < 2; ++call)
        m_Board.UpdateTiles(0.15f);
    // After two calls 0.1 s of the delay is left; the third takes it to -0.05 s.
    EXPECT_EQ(CountInState(m_Board, TILE_LOCKING), 2);
    m_Board.UpdateTiles(0.15f);
    EXPECT_EQ(m_Board.m_bTilesIdle, 0);
    EXPECT_EQ(Draw(m_Board, 1), "rg..........\n");
    // A locked tile shows a frame four higher than an unlocked one: 0 becomes 4 for a plain tile,
    // 2 becomes 6 for a collectible.
    EXPECT_EQ(m_Board.TileAt(0, 13)->m_Anim.m_nFrame, 4);
    EXPECT_EQ(m_Board.TileAt(1, 13)->m_Anim.m_nFrame, 6);
    m_Board.UpdateTiles(0.15f);
    EXPECT_EQ(m_Board.m_bTilesIdle, 1);
}

TEST_F(Tiles, AnEmptyBoardIsIdleAndStill)
{
    Build(m_Board, GAME_MODE_PUSH, {});
    // The flags are cleared first, so the update has to set them itself although there is no tile
    // to visit.
    m_Board.m_bTilesIdle = m_Board.m_bNoFall = m_Board.m_bNoSlide = 0;
    EXPECT_EQ(m_Board.UpdateTiles(0.04f), 0);
    EXPECT_EQ(m_Board.m_bTilesIdle, 1);
    EXPECT_EQ(m_Board.m_bNoFall, 1);
    EXPECT_EQ(m_Board.m_bNoSlide, 1);
}

// ---- motion -------------------------------------------------------------------------------

TEST_F(Tiles, AFallOfOneCellBouncesOnceAtAFifthOfItsSpeed)
{
    Build(m_Board, GAME_MODE_PUSH, {});
    // The last argument is the start offset from the cell in pixels. Cells are 32 px, so -32
    // starts the tile one cell above row 13.
    CTile* tile = m_Board.AddTile(TILE_RED, 0, 0, 4, 13, -32);
    ASSERT_NE(tile, nullptr);
    // With such short steps the speed changes by only 1.6 px/s a call, which keeps the measured
    // arrivals within the tolerances below.
    const float dt = 0.001f;
    std::vector<float> arrivals;  // speed with which each arrival was made
    int calls = 0;
    while (tile->m_MoveY != 0 && calls < 5000) {
        float before = tile->m_fVY;
        m_Board.UpdateTiles(dt);
        ++calls;
        // An arrival turns the speed round (a bounce) or ends the move.
        if (before > 0 && tile->m_fVY <= 0)
            arrivals.push_back(before + 1600 * dt);
        EXPECT_LE(tile->m_fY, tile->m_fTargetY) << "never below its cell";
    }
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_NEAR(arrivals[0], 320, 3) << "sqrt(2 * 1600 * 32)";
    EXPECT_NEAR(arrivals[1], arrivals[0] / 5, 2) << "up at a fifth, down again as fast";
    EXPECT_LT(arrivals[1], 160);
    // The comparison is exact because the tile is set onto its cell at the end, not left somewhere
    // near it.
    EXPECT_EQ(tile->m_fY, 32.0f * 13);
    EXPECT_EQ(tile->m_fVY, 0);
    EXPECT_EQ(m_Board.m_bNoFall, 0) << "the frame of the last arrival still counts as falling";
    m_Board.UpdateTiles(dt);
    EXPECT_EQ(m_Board.m_bNoFall, 1);
}

TEST_F(Tiles, MovesKeepToTheirSpeedLimitsAndStopOnTheirCells)
{
    struct Case
    {
        const char* what;
        int dy;         // start offset from the cell: up (negative) or down (positive)
        int slideFrom;  // column the tile slides from, -1 for none
        float limit;    // largest speed reached, signed
    } cases[] = {
        {"a long fall reaches 6000 px/s", -30000, -1, 6000},
        {"a long rise reaches 2000 px/s", 30000, -1, -2000},
        {"a long slide right reaches 4000 px/s", 0, -300, 4000},
        {"a long slide left reaches 4000 px/s", 0, 300, -4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(m_Board, GAME_MODE_PUSH, {});
        CTile* tile = m_Board.AddTile(TILE_GREEN, 0, 0, 5, 6, c.dy);
        ASSERT_NE(tile, nullptr);
        if (c.slideFrom != -1) {
            // The tile belongs to column 5 from the start; only its drawn position is moved away,
            // and m_MoveX gets the sign of the way back.
            tile->m_fX = 32.0f * c.slideFrom;
            tile->m_MoveX = c.slideFrom < 5 ? 1 : -1;
        }
        float fastest = 0;
        int calls = 0;
        while ((tile->m_MoveX != 0 || tile->m_MoveY != 0) && calls < 10000) {
            // At 6000 px/s one call covers 240 px, over seven cells, so a tile stops on its cell
            // only if the step is cut at the target.
            m_Board.UpdateTiles(0.04f);
            ++calls;
            float speed = c.slideFrom != -1 ? tile->m_fVX : tile->m_fVY;
            // Speeds are compared by size but kept with their sign, so the check on the limit
            // covers the direction too.
            if (std::fabs(speed) > std::fabs(fastest))
                fastest = speed;
        }
        EXPECT_FLOAT_EQ(fastest, c.limit);
        EXPECT_EQ(tile->m_fX, 32.0f * 5);
        EXPECT_EQ(tile->m_fY, 32.0f * 6);
        EXPECT_EQ(tile->m_fVX, 0);
        EXPECT_EQ(tile->m_fVY, 0);
    }
}

TEST_F(Tiles, ARiseOfOneCellStopsOnItsCellWithoutBouncing)
{
    Build(m_Board, GAME_MODE_PUSH, {});
    CTile* tile = m_Board.AddTile(TILE_RED, 0, 0, 0, 13, 32);
    int calls = 0;
    while (tile->m_MoveY != 0 && calls < 100) {
        m_Board.UpdateTiles(0.01f);
        ++calls;
        // y grows downward, so a rise that overshot its cell would show as a smaller y.
        EXPECT_GE(tile->m_fY, tile->m_fTargetY);
    }
    // From rest, 1600 px/s^2 covers 32 px in 0.2 s.
    EXPECT_NEAR(calls, 20, 1);
    EXPECT_EQ(tile->m_fY, 32.0f * 13);
}

TEST_F(Tiles, NoTileSlidesWhileAnyTileFalls)
{
    Build(m_Board, GAME_MODE_PUSH, {});
    CTile* faller = m_Board.AddTile(TILE_RED, 0, 0, 0, 13, -96);
    CTile* slider = m_Board.AddTile(TILE_BLUE, 0, 0, 8, 13, 0);
    slider->m_fX = 32.0f * 6;
    slider->m_MoveX = 1;
    int fallFrames = 0;
    while (faller->m_MoveY != 0) {
        m_Board.UpdateTiles(0.02f);
        ++fallFrames;
        // The loop has no limit of its own; this assertion ends it if the fall does not.
        ASSERT_LT(fallFrames, 500);
        EXPECT_EQ(slider->m_fX, 32.0f * 6) << "frame " << fallFrames;
        // The flag tells that nothing slid in this call, not that no slide is waiting: the slider
        // has its m_MoveX set all along.
        EXPECT_EQ(m_Board.m_bNoSlide, 1);
        EXPECT_EQ(m_Board.m_bNoFall, 0);
    }
    m_Board.UpdateTiles(0.02f);
    EXPECT_EQ(m_Board.m_bNoFall, 1);
    EXPECT_EQ(m_Board.m_bNoSlide, 0);
    EXPECT_GT(slider->m_fX, 32.0f * 6) << "the slide starts the frame after the fall ended";
}

// ---- light wave ---------------------------------------------------------------------------

TEST_F(Tiles, TheCellWaveReachesEachCellLaterTowardTheBottomRight)
{
    Build(m_Board, GAME_MODE_PUSH, {});
    m_Board.StartCellWave();
    struct Case
    {
        int col, row;
        float delay;
    } cases[] = {{0, 0, 1.0f}, {11, 13, 8.2f}, {1, 0, 1.3f}, {0, 1, 1.3f}, {5, 7, 4.6f}};
    // The delay is 1 + 0.3 * (col + row): cell 5, 7 gets 1 + 0.3 * 12 = 4.6, and the far corner 1
    // + 0.3 * 24 = 8.2.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m_Board.Cell(c.col, c.row)->m_fWave, c.delay) << c.col << ", " << c.row;
}

// ---- particles ----------------------------------------------------------------------------

TEST_F(Tiles, EachParticleRecipeTakesItsOwnRandomDraws)
{
    // Six lock pieces of four draws and a position, then two flares: 6 * 7 + 4 + 6. The sparkle
    // of a collectible tile: its offset and its scale.
    struct Case
    {
        const char* what;
        int state;
        int locked, collectible;
        unsigned char tick;
        int draws;
    } cases[] = {
        {"a lock breaks", TILE_GROUP, 1, 0, 0, 52},
        {"a collectible sparkles on the half-second tick", TILE_IDLE, 0, 1, 1, 3},
        {"no sparkle between ticks", TILE_IDLE, 0, 1, 0, 0},
        {"a plain tile at rest draws nothing", TILE_IDLE, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(m_Board, GAME_MODE_PUSH, {"R..........."});
        CTile* tile = m_Board.TileAt(0, 13);
        tile->m_State = c.state;
        tile->m_bLocked = c.locked;
        tile->m_bCollectible = c.collectible;
        g_bTick500ms = c.tick;

        srand(5);
        // After the same seed the expected number of draws is thrown away and the next value
        // noted. If the update takes one draw more or less, the sequence is shifted and the value
        // after it differs.
        for (int i = 0; i < c.draws; ++i)
            rand();
        const int next = rand();
        srand(5);
        m_Board.UpdateTiles(0.04f);
        EXPECT_EQ(rand(), next);
    }
    // The tick is a global, so it is put back, or collectible tiles in later tests would sparkle
    // and use up random numbers.
    g_bTick500ms = 0;
}
