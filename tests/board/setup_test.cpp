// How a level is built: the level parameters of each mode and run, the row queue, the set-up of
// each mode, the puzzle layouts and the search for a possible move.

#include <cmath>
#include <set>

#include "BoardFiles.h"
#include "BoardLayout.h"
#include "graphics/ParticleSystem.h"

using namespace board_test;

namespace {

// Each test reuses one m_Board across the rows of a table of cases, so a case first overwrites the
// globals and fields its set-up reads, then checks what the set-up wrote. The chain under test
// runs from wins or run level to level parameters, from those to a random queue, and from the
// queue to tiles placed in the grid but drawn away from their cells. Puzzles skip the queue and
// take their tiles from the bytes of a pack entry. Several tests plant stale values beforehand, to
// tell a field that was reset from one that happened to be right. The random tests seed rand
// themselves, so the order of their calls matters.
class Setup : public BoardTest
{
};

// A grid position for tests that probe a few places. Column comes before row, the same order as
// the arguments of TileAt.
struct Cell
{
    int col, row;
};

// Counts the nonzero flags in the half-open range from..to, so two calls that share a boundary
// split the queue without counting a cell twice. A flag of 2 or 255 would still count as one.
int CountSet(const uint8_t* flags, int from, int to)
{
    int n = 0;
    for (int i = from; i < to; ++i)
        n += flags[i] != 0;
    return n;
}

}  // namespace

// ---- level parameters ---------------------------------------------------------------------

TEST_F(Setup, LevelParametersFollowTheModeTheRunAndTheRowsUpgrade)
{
    // Without the upgrade the campaign's push rows fit simple formulas in the level L, capped at
    // 50: goal 5 + L / 3 in whole numbers, goal rows 20 + 2L, row period 6 - 0.05L. L = 24 gives 5
    // + 8 = 13, 68 and 4.8. Colours step up at 10 and 20, stones at 15, 25 and 35, and locks are L
    // / 3 from 15 on. Neighbouring levels such as 14 and 15 pin both sides of a step.
    struct Case
    {
        int mode, challenge, level, rowsUpgrade;
        int goal, goalRows, colours, stones, locked;
        float rowPeriod;
    } cases[] = {
        // The campaign's push mode across every step of the tables.
        {GAME_MODE_PUSH, CHALLENGE_NONE, 0, 0, 5, 20, 3, 0, 0, 6.0f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 9, 0, 8, 38, 3, 0, 0, 5.55f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 10, 0, 8, 40, 4, 0, 0, 5.5f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 14, 0, 9, 48, 4, 0, 0, 5.3f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 15, 0, 10, 50, 4, 8, 5, 5.25f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 19, 0, 11, 58, 4, 8, 6, 5.05f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 20, 0, 11, 60, 5, 8, 6, 5.0f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 24, 0, 13, 68, 5, 8, 8, 4.8f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 25, 0, 13, 70, 5, 10, 8, 4.75f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 34, 0, 16, 88, 5, 10, 11, 4.3f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 35, 0, 16, 90, 5, 14, 11, 4.25f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 50, 0, 21, 120, 5, 14, 16, 3.5f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 64, 0, 21, 120, 5, 14, 16, 3.5f},
        // The rows upgrade packs the goal tiles into fewer rows, never fewer than 20.
        {GAME_MODE_PUSH, CHALLENGE_NONE, 0, 4, 5, 20, 3, 0, 0, 6.0f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 15, 4, 10, 42, 4, 8, 5, 5.25f},
        {GAME_MODE_PUSH, CHALLENGE_NONE, 4, 2, 6, 24, 3, 0, 0, 5.8f},
        // Refill: the push mode's stones, no locks.
        {GAME_MODE_REFILL, CHALLENGE_NONE, 15, 0, 10, 50, 4, 8, 0, 5.25f},
        {GAME_MODE_REFILL, CHALLENGE_NONE, 35, 1, 16, 88, 5, 14, 0, 4.25f},
        // Drop: half the goal rows, fewer stones.
        {GAME_MODE_DROP, CHALLENGE_NONE, 0, 0, 5, 20, 3, 0, 0, 6.0f},
        {GAME_MODE_DROP, CHALLENGE_NONE, 15, 0, 10, 35, 4, 4, 5, 5.25f},
        {GAME_MODE_DROP, CHALLENGE_NONE, 25, 0, 13, 45, 5, 6, 8, 4.75f},
        {GAME_MODE_DROP, CHALLENGE_NONE, 35, 0, 16, 55, 5, 8, 11, 4.25f},
        {GAME_MODE_DROP, CHALLENGE_NONE, 35, 4, 16, 47, 5, 8, 11, 4.25f},
        {GAME_MODE_DROP, CHALLENGE_NONE, 5, 4, 6, 20, 3, 0, 0, 5.75f},
        // The timed run starts at 10 and climbs by 3, the endless run at 5 by 2; both stop at 50.
        {GAME_MODE_PUSH, CHALLENGE_TIMED, 0, 0, 8, 40, 4, 0, 0, 5.5f},
        {GAME_MODE_PUSH, CHALLENGE_TIMED, 4, 0, 12, 64, 5, 8, 7, 4.9f},
        {GAME_MODE_DROP, CHALLENGE_TIMED, 14, 0, 21, 70, 5, 8, 16, 3.5f},
        {GAME_MODE_PUSH, CHALLENGE_ENDLESS, 5, 0, 10, 50, 4, 8, 5, 5.25f},
        {GAME_MODE_REFILL, CHALLENGE_ENDLESS, 30, 0, 21, 120, 5, 14, 0, 3.5f},
        // The other modes take fixed values; only the row period follows the level.
        {GAME_MODE_PUZZLE, CHALLENGE_NONE, 7, 0, 5, 10, 3, 0, 0, 5.65f},
        {GAME_MODE_CATCH, CHALLENGE_NONE, 40, 4, 5, 10, 3, 0, 0, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", run " << c.challenge << ", level " << c.level
                                        << ", upgrade " << c.rowsUpgrade);
        // The upgrade lives in a global that outlasts the case, so it is written even when it is
        // 0; otherwise the drop case with upgrade 4 would shrink the goal rows of the timed cases
        // that follow.
        g_SaveData[SAVE_ROWS_UPGRADE] = c.rowsUpgrade;
        m_Board.m_GameMode = c.mode;
        m_Board.SetChallenge(c.challenge);
        // The argument is the level within the run, not the difficulty. Level 4 of the timed run
        // becomes 10 + 3 x 4 = 22, hence goal 5 + 7 = 12 and 64 goal rows.
        const CLevelParameters p = m_Board.GetLevelParameters(c.level);
        EXPECT_EQ(p.m_nGoal, c.goal);
        // Each upgrade step takes two rows off: level 15 with upgrade 4 goes from 50 to 42. At
        // level 0 the same upgrade would leave 12, so the floor of 20 applies. Drop rows are 20 +
        // L before the upgrade, so level 35 gives 55 and then 47.
        EXPECT_EQ(p.m_nGoalRows, c.goalRows);
        EXPECT_EQ(p.m_nColours, c.colours);
        EXPECT_EQ(p.m_nStones, c.stones);
        EXPECT_EQ(p.m_nLocked, c.locked);
        EXPECT_FLOAT_EQ(p.m_fRowPeriod, c.rowPeriod);
    }
}

TEST_F(Setup, TheCampaignGrowsHarderWithTheModesOwnWinsAChallengeRunWithItsLevel)
{
    // The inputs disagree on purpose. In the first row level 40 would give a goal of 16 or more,
    // but 15 push wins give 10, so the wins must have been used. In the last row the 30 wins must
    // be ignored: endless level 0 means difficulty 5, which gives goal 6 and three colours.
    struct Case
    {
        int mode, challenge, level;
        int wins[4];  // save entries 19 to 22: push, refill, drop, puzzle
        int goal, colours;
        float rowPeriod;
    } cases[] = {
        {GAME_MODE_PUSH, CHALLENGE_NONE, 40, {15, 0, 0, 0}, 10, 4, 5.25f},
        {GAME_MODE_DROP, CHALLENGE_NONE, 40, {0, 0, 20, 0}, 11, 5, 5.0f},
        {GAME_MODE_REFILL, CHALLENGE_NONE, 0, {0, 25, 0, 0}, 13, 5, 0},
        {GAME_MODE_PUSH, CHALLENGE_TIMED, 4, {0, 0, 0, 0}, 12, 5, 4.9f},
        {GAME_MODE_DROP, CHALLENGE_ENDLESS, 0, {30, 30, 30, 30}, 6, 3, 5.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", run " << c.challenge);
        // All four counters are written, so a set-up that read another mode's wins would get a 0
        // here and miss the expected goal.
        for (int i = 0; i < 4; ++i)
            g_SaveData[SAVE_MODE_LEVEL0 + i] = c.wins[i];
        m_Board.SetChallenge(c.challenge);
        m_Board.m_Level = c.level;
        // Zeroed because the refill set-up leaves the period alone. Its expected 0 would otherwise
        // be the period left by the drop case before it.
        m_Board.m_fRowPeriod = 0;
        // The set-ups are called directly here, so the tiles of the case before have to be cleared
        // by hand first.
        m_Board.ClearBoard();
        if (c.mode == GAME_MODE_PUSH)
            m_Board.SetupPush(100);
        else if (c.mode == GAME_MODE_DROP)
            m_Board.SetupDrop(100);
        else
            m_Board.SetupRefill(100);
        EXPECT_EQ(m_Board.m_nGoal, c.goal);
        EXPECT_EQ(m_Board.m_nColours, c.colours);
        EXPECT_FLOAT_EQ(m_Board.m_fRowPeriod, c.rowPeriod) << "the refill mode has no row period";
    }
}

// ---- the queue ----------------------------------------------------------------------------

TEST_F(Setup, TheQueuePutsEveryCollectibleStoneAndLockIntoItsFirstGoalRows)
{
    // The third row is the tight one: 21 collectibles, 14 stones and 16 locks compete for the 240
    // cells of 20 goal rows. The last row asks for nothing, so the queue must hold plain colour
    // tiles alone.
    struct Case
    {
        int mode;
        int goal, goalRows, colours, stones, locked;
    } cases[] = {
        {GAME_MODE_PUSH, 5, 20, 3, 0, 0},     {GAME_MODE_PUSH, 10, 50, 4, 8, 5},
        {GAME_MODE_PUSH, 21, 20, 5, 14, 16},  {GAME_MODE_DROP, 16, 55, 5, 8, 11},
        {GAME_MODE_REFILL, 16, 90, 5, 14, 0}, {GAME_MODE_PUSH, 0, 10, 3, 0, 0},
    };
    for (const Case& c : cases) {
        // Placement is random, so the counts are checked for several seeds; they must not depend
        // on where the draws happen to land.
        for (unsigned seed : {1u, 2u, 99u}) {
            SCOPED_TRACE(testing::Message() << "goal " << c.goal << ", rows " << c.goalRows << ", stones "
                                            << c.stones << ", locks " << c.locked << ", seed " << seed);
            m_Board.Init(12, 14, 200, 60);
            m_Board.m_GameMode = c.mode;
            // A stale read position. Generating a queue has to rewind it to 0, or the new level
            // would start reading in the middle.
            m_Board.m_nQueueRow = 77;
            srand(seed);
            m_Board.GenerateQueue(c.goal, c.goalRows, c.colours, c.stones, c.locked);
            // Asserted rather than expected, because the loops below index the queue arrays by
            // this size. For 20 goal rows it is 101 rows, or 1212 cells.
            ASSERT_EQ(m_Board.m_nQueueRows, 5 * c.goalRows + 1);
            EXPECT_EQ(m_Board.m_nQueueRow, 0);
            // The first cell index past the goal rows. With 20 goal rows the special cells must
            // lie in 0..239, and 240..1211 hold colours without flags.
            const int spread = c.goalRows * 12;
            const int cells = m_Board.m_nQueueRows * 12;

            int stones = 0, lockedStones = 0, collectibleStones = 0;
            for (int i = 0; i < cells; ++i) {
                const int kind = m_Board.m_pQueueKind[i];
                if (kind == TILE_STONE) {
                    ++stones;
                    EXPECT_LT(i, spread) << "a stone beyond the goal rows";
                    // The flags are added up as numbers, so the zero totals below mean that no
                    // stone carries a lock or counts toward the goal.
                    lockedStones += m_Board.m_pQueueLocked[i];
                    collectibleStones += m_Board.m_pQueueCollectible[i];
                } else {
                    // Colour kinds run from 0 to the colour count less one, which makes this a
                    // check of the upper bound for everything that is not a stone.
                    EXPECT_LT(kind, c.colours) << "cell " << i;
                }
            }
            EXPECT_EQ(stones, c.stones);
            EXPECT_EQ(lockedStones, 0);
            EXPECT_EQ(collectibleStones, 0);
            // The count is exact, unlike that of the locks: a collectible landing on a cell that
            // already has one, or on a stone, would leave the level short of its goal.
            EXPECT_EQ(CountSet(m_Board.m_pQueueCollectible, 0, spread), c.goal);
            EXPECT_EQ(CountSet(m_Board.m_pQueueCollectible, spread, cells), 0);
            // A cell can be drawn twice for a lock.
            const int locks = CountSet(m_Board.m_pQueueLocked, 0, spread);
            // With five locks asked for, two draws on one cell leave four, so the request is only
            // an upper limit. The first lock has nothing to collide with, hence the lower limit of
            // one.
            EXPECT_LE(locks, c.locked);
            EXPECT_GE(locks, c.locked > 0 ? 1 : 0);
            EXPECT_EQ(CountSet(m_Board.m_pQueueLocked, spread, cells), 0);
        }
    }
}

// Counts the draws indirectly, by comparing where the rand sequence stands afterwards. A draw made
// before its bounds test would leave the kinds plausible but shift everything drawn later from the
// same seed.
TEST_F(Setup, ClumpingDrawsOnlyWhenTheTestBeforeItHolds)
{
    // Per cell: the copy up needs i > 12, the copy down and right i below the last row, the
    // copy left i > 0; each draw happens only then. With N cells and no placements that is N
    // colour draws and 5N - 3 x 12 - 2 - N clumping draws.
    for (int mode : {GAME_MODE_PUSH, GAME_MODE_REFILL}) {
        SCOPED_TRACE(mode);
        m_Board.Init(12, 14, 200, 60);
        m_Board.m_GameMode = mode;
        // 101 rows of 12 make N = 1212. The four copy tests skip 13 cells upward, 12 downward, 12
        // to the right and 1 to the left, 38 together, so the total is 5 x 1212 - 38 = 6022 draws.
        const int cells = (5 * 20 + 1) * 12;
        srand(3);
        for (int i = 0; i < 5 * cells - 3 * 12 - 2; ++i)
            rand();
        // The 6023rd value of the sequence, which must be the first one left over once the queue
        // is made.
        const int next = rand();
        srand(3);
        // Goal, stones and locks are zero, so that no placement draws are mixed in with the ones
        // being counted.
        m_Board.GenerateQueue(0, 20, 3, 0, 0);
        EXPECT_EQ(rand(), next);
    }
}

TEST_F(Setup, SidewaysClumpsAreRarerInTheRefillMode)
{
    // Sideways copies come 100 in 1000 outside the refill mode and 25 in 1000 in it; copies up
    // and down 50 in 1000 in every mode.
    auto likeNeighbours = [this](int mode, int step) {
        // Measures the share of equal pairs at a distance of step cells: 1 compares neighbours in
        // a row, 12 compares a cell with the one a row further on. Seed and size are fixed, so the
        // result repeats from run to run.
        m_Board.Init(12, 14, 200, 60);
        m_Board.m_GameMode = mode;
        srand(11);
        // 200 goal rows make 1001 queue rows, which is 11011 sideways pairs, enough to keep chance
        // well below the margins used further down.
        m_Board.GenerateQueue(0, 200, 3, 0, 0);
        int alike = 0, pairs = 0;
        const int cells = m_Board.m_nQueueRows * 12;
        for (int i = 0; i + step < cells; ++i) {
            // Column 11 and the next cell in the array lie in different rows, so that pair is no
            // sideways neighbour.
            if (step == 1 && i % 12 == 11)
                continue;
            alike += m_Board.m_pQueueKind[i] == m_Board.m_pQueueKind[i + step];
            ++pairs;
        }
        // The cast keeps the division from being done in whole numbers, which would give 0 for any
        // share below one.
        return double(alike) / pairs;
    };
    const double pushSideways = likeNeighbours(GAME_MODE_PUSH, 1);
    const double refillSideways = likeNeighbours(GAME_MODE_REFILL, 1);
    EXPECT_GT(pushSideways, refillSideways + 0.05);
    // Three colours drawn without copying would match about one time in three, 0.333, so the bound
    // sits just above pure chance.
    EXPECT_GT(refillSideways, 0.34) << "some sideways clumping in the refill mode too";
    EXPECT_NEAR(likeNeighbours(GAME_MODE_PUSH, 12), likeNeighbours(GAME_MODE_REFILL, 12), 0.02);
}

// ---- the set-ups --------------------------------------------------------------------------

TEST_F(Setup, EachBoardModeStartsWithItsRowsMovingIntoPlace)
{
    // Start offsets from the target, by column; negative is above, positive below. They fit a sine
    // wave with the fraction cut off: push -500 + 32 sin j - 16j, drop 264 + 32 sin j, refill 648
    // + 32 sin j. For column 1 of push that is -500 + 26.9 - 16 = -489.1, stored as -489.
    const int push[12] = {-500, -489, -502, -543, -588, -610, -604, -590, -596, -630, -677, -707};
    const int drop[12] = {264, 290, 293, 268, 239, 233, 255, 285, 295, 277, 246, 232};
    const int refill[12] = {648, 674, 677, 652, 623, 617, 639, 669, 679, 661, 630, 616};
    struct Case
    {
        int mode;
        int originY;
        int rows;  // the starting rows on the bottom of the board
        const int* offsets;
        // The board is 14 rows of 32 high, or 448, so push previews its next row 15 below the
        // bottom edge and drop 47 above the top edge. The -1 of refill means the position must
        // stay untouched.
        float previewY;
    } cases[] = {
        {GAME_MODE_PUSH, 60, 2, push, 60 + 448 + 15},
        {GAME_MODE_DROP, 100, 2, drop, 100 - 47},
        {GAME_MODE_REFILL, 80, 14, refill, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A marker value that no set-up writes, so a preview position left alone can be told from
        // one that was set.
        m_Board.m_fPreviewX = m_Board.m_fPreviewY = -1;
        g_HoverCell[0] = 3;
        m_Board.StartLevel(c.mode);
        EXPECT_EQ(m_Board.m_GameMode, c.mode);
        EXPECT_EQ(m_Board.m_fOriginX, 200);
        EXPECT_EQ(m_Board.m_fOriginY, c.originY);
        ASSERT_EQ(m_Board.m_Tiles.size(), size_t(12 * c.rows));
        // Despite its name this counts cells, not rows: two starting rows move it to 24.
        EXPECT_EQ(m_Board.m_nQueueRow, 12 * c.rows);
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < 12; ++j) {
                const int q = 12 * i + j;
                // Queue row 0 becomes the top starting row, not the bottom one; with two rows it
                // lands in row 12. The grid already holds the tile at its final cell while its
                // drawn position is still far off.
                const CTile* tile = m_Board.TileAt(j, 14 - c.rows + i);
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->m_Kind, m_Board.m_pQueueKind[q]) << "queued row " << i << ", column " << j;
                EXPECT_EQ(tile->m_bCollectible, m_Board.m_pQueueCollectible[q]);
                EXPECT_EQ(tile->m_bLocked, m_Board.m_pQueueLocked[q]);
                EXPECT_EQ(tile->m_fY - tile->m_fTargetY, c.offsets[j]) << "column " << j;
            }
        if (c.previewY >= 0) {
            EXPECT_EQ(m_Board.m_fPreviewX, 200);
            EXPECT_EQ(m_Board.m_fPreviewY, c.previewY);
        } else {
            EXPECT_EQ(m_Board.m_fPreviewY, -1) << "no preview strip";
        }
        EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);
    }
}

TEST_F(Setup, TheStartingRowsFollowTheCampaignsWinsInEveryRun)
{
    // The pairs straddle the thresholds: a third row at 5 wins, a fourth at 9, a fifth at 19 and a
    // sixth at 29. The 49 shows that the number stays at six.
    struct Case
    {
        int wins, rows;
    } cases[] = {{0, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {18, 4}, {19, 5}, {28, 5}, {29, 6}, {49, 6}};
    for (int challenge : {CHALLENGE_NONE, CHALLENGE_TIMED})
        for (int mode : {GAME_MODE_PUSH, GAME_MODE_DROP})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "run " << challenge << ", mode " << mode << ", wins " << c.wins);
                // Both counters are cleared before the mode's own is set, so reading the wrong one
                // would give two rows and fail in the cases with 5 wins or more.
                g_SaveData[SAVE_PUSH_WINS] = g_SaveData[SAVE_DROP_WINS] = 0;
                g_SaveData[mode == GAME_MODE_PUSH ? SAVE_PUSH_WINS : SAVE_DROP_WINS] = c.wins;
                m_Board.SetChallenge(challenge);
                m_Board.StartLevel(mode);
                EXPECT_EQ(m_Board.m_Tiles.size(), size_t(12 * c.rows));
                // The stack must be exactly that high. With three rows the tiles fill rows 11 to
                // 13, so row 10 is empty and row 11 is not.
                EXPECT_EQ(m_Board.TileAt(0, 13 - c.rows), nullptr);
                EXPECT_NE(m_Board.TileAt(0, 14 - c.rows), nullptr);
                if (mode == GAME_MODE_DROP) {
                    // Rising from below the board: a cell lower for every starting row.
                    const CTile* tile = m_Board.TileAt(0, 13);
                    // In column 0 the sine is zero, which leaves the plain distance: 2 rows give
                    // 264 and 6 rows give 392. The lift grows with the stack.
                    EXPECT_EQ(tile->m_fY - tile->m_fTargetY, 32 * c.rows + 200);
                }
            }
}

TEST_F(Setup, EveryBoardModeStartsInItsIntroWithTheLevelRunning)
{
    // Captures the text the level writes, so the goal counter can be read back at the end.
    ScratchStrings strings;
    g_SaveData[SAVE_TIME_UPGRADE] = 2;  // the time upgrade
    for (int mode : {GAME_MODE_PUSH, GAME_MODE_REFILL, GAME_MODE_DROP, GAME_MODE_PUZZLE}) {
        SCOPED_TRACE(mode);
        // What the level before may have left.
        m_Board.m_State = BOARD_LOST;
        m_Board.m_EndStep = 4;
        m_Board.m_Result = RESULT_WON;
        m_Board.m_nCollected = 9;
        m_Board.m_fTimeUsed = 50;
        // These flags are set to the opposite of what a fresh level needs, as are the timers and
        // power fields around them. If StartLevel skipped one, its leftover would show.
        m_Board.m_bAtRest = m_Board.m_bNoFall = m_Board.m_bNoSlide = 0;
        m_Board.m_fMoveCheckTimer = 0;
        m_Board.m_fComboMeter = 0.5f;
        m_Board.m_ComboLength = 4;
        m_Board.m_bComboRunning = 1;
        m_Board.m_Charge = 9;
        m_Board.m_ChosenPower = 2;
        m_Board.m_PrevPower = 1;
        m_Board.m_PowerToFire = 2;
        m_Board.m_PowerState = POWER_STATE_RUNNING;
        m_Board.m_fWheelFlash = 1;
        m_Board.m_fChargeShown = 3;
        m_Board.m_fLaunchX = m_Board.m_fLaunchY = 0;
        g_ParticleSystem.m_bForce = 0;
        g_ParticleSystem.m_ForceLayers = 0;
        g_HoverCell[0] = g_HoverCell[1] = 4;

        m_Board.StartLevel(mode);
        EXPECT_EQ(m_Board.m_State, BOARD_INTRO);
        EXPECT_EQ(m_Board.m_fStateTimer, 1);
        EXPECT_EQ(m_Board.m_EndStep, 0);
        EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
        EXPECT_EQ(m_Board.m_nCollected, 0);
        EXPECT_EQ(m_Board.m_fTimeLimit, 240);
        EXPECT_EQ(m_Board.m_fTimeLeft, 240);
        EXPECT_EQ(m_Board.m_fTimeUsed, 0);
        EXPECT_EQ(m_Board.m_bAtRest, 1);
        EXPECT_EQ(m_Board.m_bNoFall, 1);
        EXPECT_EQ(m_Board.m_bNoSlide, 1);
        EXPECT_EQ(m_Board.m_fMoveCheckTimer, 3);
        int32_t cell[2];
        // The starting tiles are random and may hold no move, so the flag is compared with a fresh
        // search instead of a fixed answer. In the puzzle the flag must be 0 whatever the search
        // says now.
        EXPECT_EQ(m_Board.m_bMoveFound, m_Board.FindMove(cell) && mode != GAME_MODE_PUZZLE)
            << "the puzzle searches its still empty grid";
        EXPECT_EQ(m_Board.m_fComboMeter, 0);
        EXPECT_EQ(m_Board.m_ComboLength, 0);
        EXPECT_EQ(m_Board.m_bComboRunning, 0);
        EXPECT_EQ(m_Board.m_Charge, 0);
        // -1 means no power is chosen; 0 would not do as the empty value if powers are used as
        // indices, so a reset to 0 fails here.
        EXPECT_EQ(m_Board.m_ChosenPower, -1);
        EXPECT_EQ(m_Board.m_PrevPower, -1);
        EXPECT_EQ(m_Board.m_PowerToFire, -1);
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE);
        EXPECT_EQ(m_Board.m_fWheelFlash, 0);
        EXPECT_EQ(m_Board.m_fChargeShown, 0);
        EXPECT_EQ(m_Board.m_fLaunchX, 78);
        EXPECT_EQ(m_Board.m_fLaunchY, 522);
        EXPECT_EQ(g_ParticleSystem.m_bForce, 1);
        EXPECT_EQ(g_ParticleSystem.m_ForceLayers, 2);
        EXPECT_EQ(g_HoverCell[0], -1);
        EXPECT_EQ(g_HoverCell[1], -1);
        EXPECT_EQ(m_Board.m_fWaveTimer, 30);
        // The delay grows along both axes, so the wave starts at the top left and runs to the
        // bottom right. Cell 3, 5 gets 1 + 1.8 + 3 = 5.8 and cell 11, 13 gets 15.4.
        for (Cell c : {Cell{0, 0}, Cell{11, 13}, Cell{3, 5}})
            EXPECT_FLOAT_EQ(m_Board.Cell(c.col, c.row)->m_fWave, 1 + 0.6f * c.col + 0.6f * c.row);
        // The text is collected over goal. No puzzle pack is installed here, so the puzzle has no
        // tiles and its goal is 0.
        EXPECT_EQ(strings.Text(71), mode == GAME_MODE_PUZZLE ? L"0/0" : L"0/5");
    }
}

TEST_F(Setup, TheCatchBonusStartsWithoutTilesAndLeavesThePowerWheelAlone)
{
    ScratchStrings strings;
    g_SaveData[SAVE_LEVEL] = 20;
    // A push level comes first so that there are tiles and a queue to get rid of; on a new board
    // the checks for empty would prove nothing.
    m_Board.StartLevel(GAME_MODE_PUSH);
    // Changed after the push start, which resets the wheel itself. The values must then survive
    // the catch start, unlike in the board modes.
    m_Board.m_PowerState = POWER_STATE_RUNNING;
    m_Board.m_ChosenPower = 3;
    m_Board.m_bMoveFound = 1;
    m_Board.StartLevel(GAME_MODE_CATCH);
    EXPECT_EQ(m_Board.m_GameMode, GAME_MODE_CATCH);
    EXPECT_TRUE(m_Board.m_Tiles.empty());
    // The queue is released and not merely rewound, so code that runs in the catch mode must not
    // read from it.
    EXPECT_EQ(m_Board.m_pQueueKind, nullptr);
    EXPECT_EQ(m_Board.m_fOriginY, 60);
    EXPECT_EQ(m_Board.m_nGoal, 8);
    EXPECT_EQ(m_Board.m_nCatchDifficulty, 2);
    EXPECT_EQ(m_Board.m_fSpawnTimer, 2);
    EXPECT_EQ(m_Board.m_fSpawnPeriod, 2);
    EXPECT_EQ(m_Board.m_fTimeLimit, 60);
    EXPECT_EQ(m_Board.m_fTimeLeft, 60);
    EXPECT_EQ(m_Board.m_State, BOARD_INTRO);
    EXPECT_EQ(m_Board.m_fStateTimer, 1);
    EXPECT_EQ(m_Board.m_fWaveTimer, 30);
    EXPECT_FLOAT_EQ(m_Board.Cell(11, 13)->m_fWave, 1 + 0.6f * 11 + 0.6f * 13);
    EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_RUNNING);
    EXPECT_EQ(m_Board.m_ChosenPower, 3);
    EXPECT_EQ(m_Board.m_bMoveFound, 1);
    EXPECT_EQ(strings.Text(71), L"0/8");
}

// ---- puzzle layouts -----------------------------------------------------------------------

TEST_F(Setup, PuzzleCellBytesGiveKindLockAndCollectible)
{
    // The high bit 0x80 marks a collectible, 0x40 a lock, and the rest is the kind, with 6 for the
    // stone. 0xC5 is 0x80 + 0x40 + 5, a locked collectible pink tile. A kind of 0 means no tile
    // even when a flag is set, as in 0x80.
    struct Case
    {
        uint8_t byte;
        bool tile;
        int kind, collectible, locked;
    } cases[] = {
        {0x83, true, TILE_YELLOW, 1, 0}, {0x86, true, TILE_STONE, 1, 0}, {0x42, true, TILE_GREEN, 0, 1},
        {0x01, true, TILE_RED, 0, 0},    {0x00, false, 0, 0, 0},         {0xC5, true, TILE_PINK, 1, 1},
        {0x46, true, TILE_STONE, 0, 1},  {0x80, false, 0, 0, 0},
    };
    // One layout with the bytes along the top row, then the same along the bottom row.
    std::string layout = LayoutBytes({});
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // An entry is a two-byte header followed by 14 rows of 12 cells, top row first. Index 2 +
        // i is therefore the top row and 2 + 156 + i the bottom one.
        layout[2 + i] = char(cases[i].byte);
        layout[2 + 13 * 12 + i] = char(cases[i].byte);
    }
    // The layout under test is the second entry, picked by one puzzle win. The first has other
    // tiles, so loading the wrong entry fails at once.
    PuzzlePack pack({LayoutBytes({"RRR........."}), layout});
    g_SaveData[SAVE_PUZZLE_WINS] = 1;
    m_Board.StartLevel(GAME_MODE_PUZZLE);

    int collectibles = 0;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.byte));
        for (int row : {0, 13}) {
            const CTile* tile = m_Board.TileAt((int)i, row);
            ASSERT_EQ(tile != nullptr, c.tile);
            if (!tile)
                continue;
            // Reached only where a tile exists, so 0x80 adds nothing. Three of the bytes are
            // collectible tiles and each stands in two rows, which makes the goal of 6.
            collectibles += c.collectible;
            EXPECT_EQ(tile->m_Kind, c.kind);
            EXPECT_EQ(tile->m_bCollectible, c.collectible);
            EXPECT_EQ(tile->m_bLocked, c.locked);
            EXPECT_EQ(tile->m_MoveY, -1) << "the layout rises in from below";
        }
    }
    EXPECT_EQ(m_Board.m_nGoal, collectibles);
    EXPECT_EQ(m_Board.m_nGoal, 6);
    EXPECT_EQ(m_Board.m_Tiles.size(), 12u);
    // Every tile starts the same distance below its cell: column j 32 sin j + 32 x 14 + 200.
    EXPECT_EQ(m_Board.TileAt(0, 13)->m_fY - 32 * 13, 648);
    // Row 0 has its target at 0, so the position equals the offset: 648 + 32 sin 5 = 617.3, stored
    // as 617.
    EXPECT_EQ(m_Board.TileAt(5, 0)->m_fY, 617);
}

// The layouts hold one, two and three tiles, so the tile count alone tells which was loaded. The
// timed run takes its level straight as the index, level 2 giving the third layout, without the
// climb by 3 used for the difficulty.
TEST_F(Setup, ThePuzzlePlayedIsTheLevelOfTheRunOrTheCampaignsWins)
{
    PuzzlePack pack({LayoutBytes({"R..........."}), LayoutBytes({"GG.........."}), LayoutBytes({"BBB........."})});
    struct Case
    {
        int challenge, level, wins;
        size_t tiles;
    } cases[] = {{CHALLENGE_NONE, 2, 1, 2}, {CHALLENGE_NONE, 0, 2, 3}, {CHALLENGE_TIMED, 2, 0, 3}};
    for (const Case& c : cases) {
        m_Board.SetChallenge(c.challenge);
        m_Board.m_Level = c.level;
        g_SaveData[SAVE_PUZZLE_WINS] = c.wins;
        m_Board.m_fScore = 40;
        m_Board.ClearBoard();
        m_Board.SetupPuzzle(100);
        EXPECT_EQ(m_Board.m_Tiles.size(), c.tiles);
        EXPECT_EQ(m_Board.m_fKeptScore, 40) << "the score at the start is kept";
        // The puzzle set-up uses five colours, although the level parameters for this mode say
        // three.
        EXPECT_EQ(m_Board.m_nColours, 5);
    }
}

TEST_F(Setup, AMissingOrMalformedLayoutLeavesThePuzzleEmpty)
{
    const std::string good = LayoutBytes({"RRR.....GGG."}, {{0, 13}});
    std::string badKind = good;
    // The cell is empty in the good layout, in the top row. One bad byte has to reject the whole
    // entry: the six good tiles must not appear either.
    badKind[2 + 5] = 0x07;  // a kind field past the stone
    std::string wildKind = good;
    // Cell 100 is row 8, column 4. 0xBF has the collectible bit set and the lock bit clear, so it
    // also shows that flags do not rescue a bad kind.
    wildKind[2 + 100] = char(0xBF);
    struct Case
    {
        const char* what;
        std::vector<std::string> entries;
        int layout;
        size_t tiles;
    } cases[] = {
        {"a good layout", {good}, 0, 6},
        {"a longer entry reads its first cells", {good + std::string(40, '\x01')}, 0, 6},
        {"one byte short", {good.substr(0, good.size() - 1)}, 0, 0},
        {"only the header", {good.substr(0, 2)}, 0, 0},
        {"an empty entry", {""}, 0, 0},
        {"a kind past the stone", {badKind}, 0, 0},
        {"a kind far out of range", {wildKind}, 0, 0},
        {"no such entry", {good}, 1, 0},
        {"a negative layout", {good}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pack lives for one pass of the loop, so no case sees the entries of another, and
        // none is installed once the loop has ended.
        PuzzlePack pack(c.entries);
        g_SaveData[SAVE_PUZZLE_WINS] = c.layout;
        m_Board.StartLevel(GAME_MODE_PUZZLE);
        EXPECT_EQ(m_Board.m_Tiles.size(), c.tiles);
        // One tile of the good layout is marked collectible. A rejected layout must not leave a
        // goal behind that no tile could meet.
        EXPECT_EQ(m_Board.m_nGoal, c.tiles ? 1 : 0);
        // A bad layout does not stop the start: the level still enters its intro, with an empty
        // board.
        EXPECT_EQ(m_Board.m_State, BOARD_INTRO);
    }
    // No pack at all.
    m_Board.StartLevel(GAME_MODE_PUZZLE);
    EXPECT_TRUE(m_Board.m_Tiles.empty());
}

// ---- moves --------------------------------------------------------------------------------

TEST_F(Setup, FindMoveScansRowsFromTheTopAndEachRowFromTheLeft)
{
    // The cell reported is a tile with at least two neighbours of its own kind, not the first tile
    // of the group. In the L the corner at 0, 12 touches both others; in the line of three the
    // middle at 3, 13 does, while the ends touch one each.
    struct Case
    {
        const char* what;
        Picture board;
        bool found;
        int col, row;
    } cases[] = {
        {"an L of three finds its corner", {"RR..........", "R..........."}, true, 0, 12},
        {"a line of three finds its middle", {"..BBB......."}, true, 3, 13},
        {"a column of three finds its middle", {"P...........", "P...........", "P..........."}, true, 0, 12},
        {"the top row comes first", {".......GGG..", "RRR........."}, true, 8, 12},
        {"the left comes first within a row", {"......R.....", "..GGG.R.....", "......R....."}, true, 3, 12},
        {"a board of pairs has none", {"RRGGBBRRGGBB", "GGBBRRGGBBRR"}, false, -1, -1},
        {"stones make no move", {"SSS.........", "SRS........."}, false, -1, -1},
        {"a stone keeps apart", {"RSR.........", "R.R........."}, false, -1, -1},
        {"locks count like any tile", {"rgr.........", "rgg........."}, true, 1, 13},
        {"an empty board has none", {}, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(m_Board, GAME_MODE_PUSH, c.board);
        // Neither a valid answer here nor the -1 reported for no move, so a search that left the
        // output unwritten would be noticed.
        int32_t cell[2] = {7, 7};
        EXPECT_EQ(m_Board.FindMove(cell), c.found);
        EXPECT_EQ(cell[0], c.col);
        EXPECT_EQ(cell[1], c.row);
    }
}

TEST_F(Setup, FindMoveLooksAtKindsAlone)
{
    // Falling, marked, grouped or hit: the kinds are what counts.
    Build(m_Board, GAME_MODE_REFILL, {"GGG........."});
    // The middle tile is the one the search must report, so it gets the fall and the mark, while
    // its neighbours get the group state and a slide. None of these may hide the move.
    CTile* middle = m_Board.TileAt(1, 13);
    middle->m_MoveY = 1;
    middle->m_Marks = TILE_MARK_POWER;
    m_Board.TileAt(0, 13)->m_State = TILE_GROUP;
    m_Board.TileAt(2, 13)->m_MoveX = -1;
    int32_t cell[2];
    EXPECT_TRUE(m_Board.FindMove(cell));
    EXPECT_EQ(cell[0], 1);
    EXPECT_EQ(cell[1], 13);

    // The catch mode always has a move and reports no cell.
    Build(m_Board, GAME_MODE_CATCH, {});
    // The values must survive the call. A caller in the catch mode cannot use the cell, even
    // though the search reports success.
    cell[0] = cell[1] = 5;
    EXPECT_TRUE(m_Board.FindMove(cell));
    EXPECT_EQ(cell[0], 5);
    EXPECT_EQ(cell[1], 5);
}
