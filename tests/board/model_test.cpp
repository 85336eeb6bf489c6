// The board model: construction, the grid and its frame, tiles, clearing, level start, the
// weighted colours, and the rules that the grid keeps.

#include "BoardLayout.h"

using namespace board_test;

namespace {

// Adds nothing to the base: a type of its own groups these tests under one suite name, and the
// fixture work stays in BoardTest.
class Model : public BoardTest
{
};

// A seed after which the first rand() value gives `remainder` modulo `divisor`.
unsigned SeedFor(int divisor, int remainder)
{
    // Walks the seeds upwards and returns the lowest match. The sequence of rand() differs between
    // C libraries, so a seed has to be searched for at run time. The generator is left one draw
    // past the seed, so a caller must call srand() again before using it.
    for (unsigned seed = 0; seed < (1u << 24); ++seed) {
        srand(seed);
        if (rand() % divisor == remainder)
            return seed;
    }
    // A non-fatal failure, because the ASSERT macros cannot be used in a function that returns a
    // value. The caller goes on with seed 0.
    ADD_FAILURE() << "no seed gives " << remainder << " mod " << divisor;
    return 0;
}

}  // namespace

// ---- construction and the grid ------------------------------------------------------------

TEST_F(Model, ABoardStartsEmptyWithAnEmptyPowerWheel)
{
    // Stale values in one half of each pair: the -1 expected below then has to come from the
    // constructor and not from an earlier state.
    g_FirstLockedCell[0] = g_FirstStoneCell[1] = 4;
    CBoard board;
    EXPECT_EQ(g_FirstLockedCell[0], -1);
    EXPECT_EQ(g_FirstLockedCell[1], -1);
    EXPECT_EQ(g_FirstStoneCell[0], -1);
    EXPECT_EQ(g_FirstStoneCell[1], -1);
    EXPECT_TRUE(board.m_Tiles.empty());
    EXPECT_TRUE(board.m_FramePieces.empty());
    EXPECT_EQ(board.m_Columns, nullptr);
    EXPECT_EQ(board.m_pQueueKind, nullptr);
    EXPECT_EQ(board.m_ChosenPower, -1);
    EXPECT_EQ(board.m_PrevPower, -1);
    EXPECT_EQ(board.m_PowerToFire, -1);
    EXPECT_EQ(board.m_PowerState, POWER_STATE_IDLE);
    EXPECT_EQ(board.m_fLaunchX, 78);
    EXPECT_EQ(board.m_fLaunchY, 522);
    EXPECT_EQ(board.m_fScore, 0);
    EXPECT_EQ(board.FindInvariantFault(), nullptr);
}

TEST_F(Model, InitBuildsTheGridAndTheFrameAroundIt)
{
    // With cells of 32 pixels, 12 columns give a width of 384 and 14 rows a height of 448. The
    // last two arguments are the top left corner.
    m_Board.Init(12, 14, 200, 60);
    EXPECT_EQ(m_Board.m_nWidth, 384);
    EXPECT_EQ(m_Board.m_nHeight, 448);
    EXPECT_EQ(m_Board.m_fOriginX, 200);
    EXPECT_EQ(m_Board.m_fDrawY, 60);
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 14; ++r) {
            // Fatal on purpose, since the next lines dereference the cell.
            ASSERT_NE(m_Board.Cell(c, r), nullptr);
            EXPECT_EQ(m_Board.Cell(c, r)->m_pTile, nullptr);
            EXPECT_EQ(m_Board.Cell(c, r)->m_fWave, 0);
        }
    // Column 12 and row 14 are the first ones past the grid; Cell answers null there instead of
    // reading beyond its storage.
    EXPECT_EQ(m_Board.Cell(12, 0), nullptr);
    EXPECT_EQ(m_Board.Cell(0, 14), nullptr);

    // Top and bottom edge per column, left and right edge per row, then the four corners.
    struct Piece
    {
        // Column c owns the pieces 2c and 2c + 1, row r the pieces 24 + 2r and 25 + 2r, and the
        // corners are 52 to 55: 24 + 28 + 4 = 56. Piece 23 is thus the bottom edge of column 11,
        // at x = 200 + 11 * 32 = 552 and y = 60 + 448 = 508.
        size_t index;
        int frame, x, y;
    } pieces[] = {
        {0, 2, 200, 60},    {1, 3, 200, 508},   {2, 2, 232, 60},    {23, 3, 552, 508}, {24, 0, 200, 60},
        {25, 1, 584, 60},   {51, 1, 584, 476},  {52, 4, 200, 60},   {53, 6, 200, 508}, {54, 5, 584, 60},
        {55, 7, 584, 508},
    };
    ASSERT_EQ(m_Board.m_FramePieces.size(), 56u);
    for (const Piece& p : pieces) {
        const CSpriteAnim* piece = m_Board.m_FramePieces[p.index];
        EXPECT_EQ(piece->m_nAnimation, 6) << p.index;
        EXPECT_EQ(piece->m_nFrame, p.frame) << p.index;
        EXPECT_EQ(piece->m_x, p.x) << p.index;
        EXPECT_EQ(piece->m_y, p.y) << p.index;
    }

    // Same size, new y: 112 pieces would mean that the old frame was kept, and a first piece still
    // at y = 60 that it was not rebuilt.
    m_Board.Init(12, 14, 200, 100);
    EXPECT_EQ(m_Board.m_FramePieces.size(), 56u) << "a second Init replaces the frame";
    EXPECT_EQ(m_Board.m_FramePieces[0]->m_y, 100);
}

// ---- tiles --------------------------------------------------------------------------------

TEST_F(Model, AddTilePlacesATileThatMovesIntoItsCell)
{
    struct Case
    {
        // dy is the distance in pixels from the cell at which the tile starts.
        int kind, collectible, locked, col, row, dy;
        // The sign of the way back to the cell, opposite to dy: a start at -64 lies above the cell
        // and moves down with 1, a start at 200 moves up with -1.
        int moveY;
        // 2 for a collectible tile plus 4 for a locked one, so a tile that is both shows frame 6.
        int frame;
    } cases[] = {
        {TILE_RED, 0, 0, 0, 0, 0, 0, 0},       {TILE_GREEN, 1, 0, 3, 5, -64, 1, 2},
        {TILE_BLUE, 0, 1, 11, 13, 200, -1, 4}, {TILE_PINK, 1, 1, 6, 2, -1, 1, 6},
        {TILE_STONE, 0, 0, 4, 7, 1, -1, 0},
    };
    m_Board.Init(12, 14, 200, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.col << ", " << c.row);
        CTile* tile = m_Board.AddTile(c.kind, c.collectible, c.locked, c.col, c.row, c.dy);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(m_Board.TileAt(c.col, c.row), tile);
        EXPECT_EQ(m_Board.m_Tiles.back(), tile);
        EXPECT_EQ(tile->m_fX, 32.0f * c.col);
        EXPECT_EQ(tile->m_fY, 32.0f * c.row + c.dy);
        EXPECT_EQ(tile->m_fTargetX, 32.0f * c.col);
        EXPECT_EQ(tile->m_fTargetY, 32.0f * c.row);
        EXPECT_EQ(tile->m_MoveY, c.moveY);
        EXPECT_EQ(tile->m_MoveX, 0);
        EXPECT_EQ(tile->m_State, TILE_IDLE);
        EXPECT_EQ(tile->m_Anim.m_nAnimation, c.kind + 8);
        EXPECT_EQ(tile->m_Anim.m_nFrame, c.frame);
        // The tile's own position is relative to the grid, while the sprite's is on the screen and
        // includes the origin. The green tile in column 3, row 5 with dy = -64 has m_fY = 160 - 64
        // = 96 and is drawn at y = 80 + 96 = 176.
        EXPECT_EQ(tile->m_Anim.m_x, 200 + 32 * c.col);
        EXPECT_EQ(tile->m_Anim.m_y, 80 + 32 * c.row + c.dy);
    }
    // Four of the five tiles are still away from their cells; that is valid because their m_MoveY
    // is not zero.
    EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);
}

TEST_F(Model, AddTileRefusesOccupiedCellsAndCellsOutsideTheGrid)
{
    // A picture of one row fills the bottom row of the grid, row 13.
    Build(m_Board, GAME_MODE_PUSH, {"RG.........."});
    CTile* red = m_Board.TileAt(0, 13);
    // Two occupied cells, then one cell just past each of the four edges.
    const int cells[][2] = {{0, 13}, {1, 13}, {-1, 5}, {12, 5}, {5, -1}, {5, 14}};
    for (const auto& cell : cells)
        EXPECT_EQ(m_Board.AddTile(TILE_BLUE, 0, 0, cell[0], cell[1], 0), nullptr) << cell[0] << ", " << cell[1];
    // A refusal must leave no trace: a tile listed without a cell would break the grid's rules.
    EXPECT_EQ(m_Board.m_Tiles.size(), 2u);
    EXPECT_EQ(m_Board.TileAt(0, 13), red);
    EXPECT_EQ(red->m_Kind, TILE_RED);

    // Clearing sets the columns and rows to 0, so even cell 0, 0 now lies outside.
    m_Board.ClearBoard();
    EXPECT_EQ(m_Board.AddTile(TILE_BLUE, 0, 0, 0, 0, 0), nullptr) << "no grid, no cell";
}

TEST_F(Model, TheFirstLockedAndTheFirstStoneTileAreNotedWhileTheirMessagesAreUnseen)
{
    struct Case
    {
        const char* what;
        int lockedSeen, stoneSeen;
        // Small letters are locked tiles. In the first picture the locked red tiles stand in
        // columns 3 and 10 and the stones in 5 and 8; the lower column is noted in both cases.
        Picture board;  // filled row by row from the top left
        int locked[2], stone[2];
    } cases[] = {
        {"both unseen", 0, 0, {".R.r.s..S.r."}, {3, 13}, {5, 13}},
        {"a locked stone is no locked tile", 0, 0, {".s.........."}, {-1, -1}, {1, 13}},
        {"locked message seen", 1, 0, {".r..S......."}, {-1, -1}, {4, 13}},
        {"stone message seen", 0, 1, {".r..S......."}, {1, 13}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These globals outlive a level, and a noted cell is not overwritten, so a case would
        // otherwise see the cells of the one before.
        g_FirstLockedCell[0] = g_FirstLockedCell[1] = -1;
        g_FirstStoneCell[0] = g_FirstStoneCell[1] = -1;
        g_SaveData[MSG_LOCKED_TILES] = c.lockedSeen;
        g_SaveData[MSG_STONES] = c.stoneSeen;
        Build(m_Board, GAME_MODE_PUZZLE, c.board);
        EXPECT_EQ(g_FirstLockedCell[0], c.locked[0]);
        EXPECT_EQ(g_FirstLockedCell[1], c.locked[1]);
        EXPECT_EQ(g_FirstStoneCell[0], c.stone[0]);
        EXPECT_EQ(g_FirstStoneCell[1], c.stone[1]);
    }

    // A new level keeps the cells noted before.
    g_SaveData[MSG_LOCKED_TILES] = g_SaveData[MSG_STONES] = 0;
    // The last case left the locked cell at column 1 and no stone cell. The locked tile in column
    // 10 therefore changes nothing, while the stone in column 11 is noted.
    Build(m_Board, GAME_MODE_PUSH, {"..........rS"});
    EXPECT_EQ(g_FirstLockedCell[0], 1);
    EXPECT_EQ(g_FirstStoneCell[0], 11);
}

TEST_F(Model, SetTileKindRecoloursTilesButNotStones)
{
    Build(m_Board, GAME_MODE_PUSH, {"Rr.S........"});
    // Makes the tile collectible as well as locked, so the recolouring has to carry both over: the
    // frame expected below is 2 + 4 = 6.
    m_Board.TileAt(1, 13)->m_bCollectible = 1;
    m_Board.SetTileKind(0, 13, TILE_PINK);
    m_Board.SetTileKind(1, 13, TILE_BLUE);
    // From here on the calls must change nothing: a stone, an empty cell, and the columns just
    // past the right and the left edge.
    m_Board.SetTileKind(3, 13, TILE_RED);
    m_Board.SetTileKind(2, 13, TILE_RED);
    m_Board.SetTileKind(12, 13, TILE_RED);
    m_Board.SetTileKind(-1, 13, TILE_RED);
    EXPECT_EQ(Draw(m_Board, 1), "Pb.S........\n");

    const CTile* blue = m_Board.TileAt(1, 13);
    EXPECT_EQ(blue->m_bCollectible, 1);
    EXPECT_EQ(blue->m_bLocked, 1);
    EXPECT_EQ(blue->m_Anim.m_nAnimation, TILE_BLUE + 8);
    EXPECT_EQ(blue->m_Anim.m_nFrame, 6);
    EXPECT_EQ(blue->m_Anim.m_x, kOriginX + 32);
    EXPECT_EQ(blue->m_Anim.m_y, kOriginY + 32 * 13);
    EXPECT_EQ(m_Board.TileAt(3, 13)->m_Anim.m_nAnimation, TILE_STONE + 8);
}

TEST_F(Model, ClearBoardDeletesTheLevelAndKeepsTheRun)
{
    // A board without Init has no grid or tiles to delete, and clearing it must still work.
    CBoard fresh;
    fresh.ClearBoard();
    EXPECT_EQ(fresh.m_nCols, 0);
    EXPECT_EQ(fresh.m_nRows, 0);

    Build(m_Board, GAME_MODE_PUSH, {"RGBYPS......"});
    // The board takes over these arrays; the test does not delete them itself.
    m_Board.m_pQueueKind = new uint8_t[12];
    m_Board.m_pQueueCollectible = new uint8_t[12];
    m_Board.m_pQueueLocked = new uint8_t[12];
    m_Board.m_fScore = 12;
    m_Board.m_fGameScore = 34;
    m_Board.m_Level = 5;
    m_Board.ClearBoard();
    EXPECT_TRUE(m_Board.m_Tiles.empty());
    EXPECT_TRUE(m_Board.m_FramePieces.empty());
    EXPECT_TRUE(m_Board.m_Effects.empty());
    EXPECT_EQ(m_Board.m_Columns, nullptr);
    EXPECT_EQ(m_Board.m_pQueueKind, nullptr);
    EXPECT_EQ(m_Board.m_pQueueCollectible, nullptr);
    EXPECT_EQ(m_Board.m_pQueueLocked, nullptr);
    EXPECT_EQ(m_Board.m_nCols, 0);
    EXPECT_EQ(m_Board.m_nRows, 0);
    EXPECT_EQ(m_Board.TileAt(0, 13), nullptr);
    EXPECT_EQ(m_Board.m_fScore, 12);
    EXPECT_EQ(m_Board.m_fGameScore, 34);
    EXPECT_EQ(m_Board.m_Level, 5);
    // A second clear meets the pointers nulled by the first. Had one been left set, its memory
    // would be freed twice.
    m_Board.ClearBoard();
}

// ---- level start --------------------------------------------------------------------------

TEST_F(Model, ALevelStartsWithItsOwnCountersAndARunFromItsFirstLevel)
{
    struct Case
    {
        int challenge;
        // Whether StartLevel also resets the values of the whole run. Without a challenge they
        // carry over from level to level.
        bool newRun;
    } cases[] = {{CHALLENGE_NONE, false}, {CHALLENGE_TIMED, true}, {CHALLENGE_ENDLESS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.challenge);
        Build(m_Board, GAME_MODE_PUSH, {"RGB........."});
        m_Board.SetChallenge(c.challenge);
        // Non-zero values throughout, so that a missing reset shows. The level's score and the
        // run's score differ to tell them apart.
        m_Board.m_fScore = 10;
        m_Board.m_BestCombo = 4;
        m_Board.m_TilesRemoved = 30;
        m_Board.m_PowersFired = 2;
        m_Board.m_LevelUpgradePoints = 1;
        m_Board.m_Level = 7;
        m_Board.m_fGameScore = 900;
        m_Board.m_ComboStars = 3;
        m_Board.m_BestComboGame = 11;
        m_Board.StartLevel(GAME_MODE_PUSH);
        EXPECT_EQ(m_Board.m_Challenge, c.challenge);
        // Two rows of 12 make 24; with the three tiles built above left standing it would be 27.
        EXPECT_EQ(m_Board.m_Tiles.size(), 24u) << "the board is cleared first: only the two starting rows stand";
        EXPECT_EQ(m_Board.m_fScore, 0);
        EXPECT_EQ(m_Board.m_BestCombo, 0u);
        EXPECT_EQ(m_Board.m_TilesRemoved, 0);
        EXPECT_EQ(m_Board.m_PowersFired, 0);
        EXPECT_EQ(m_Board.m_LevelUpgradePoints, 0);
        EXPECT_EQ(m_Board.m_Level, c.newRun ? 0 : 7);
        EXPECT_EQ(m_Board.m_fGameScore, c.newRun ? 0 : 900);
        EXPECT_EQ(m_Board.m_ComboStars, c.newRun ? 0 : 3);
        // The best combo of the game survives in all three cases, even when a new run begins.
        EXPECT_EQ(m_Board.m_BestComboGame, 11u);
    }
}

// ---- weighted colours ---------------------------------------------------------------------

TEST_F(Model, RandomTileKindUsesFixedThresholdsWhateverTheColourCount)
{
    struct Case
    {
        int colours;
        // The upper bounds are inclusive: 0 to 1000 gives kind 0, 1001 to 2000 kind 1, 2001 to
        // 3000 kind 2, 3001 to 3800 kind 3, and the rest kind 4. The cases sit on both sides of
        // these bounds.
        int b;  // rand() modulo the sum of the first `colours` weights
        int kind;
    } cases[] = {
        {3, 0, 0},    {3, 1000, 0}, {3, 1001, 1}, {3, 2000, 1}, {3, 2001, 2}, {3, 2999, 2},
        {4, 3000, 2}, {4, 3001, 3}, {4, 3799, 3}, {5, 1000, 0}, {5, 3800, 3}, {5, 3801, 4},
        {5, 4399, 4},
    };
    // Running sums of the weights 1000, 1000, 1000, 800 and 600, indexed by the number of colours.
    const int total[6] = {0, 1000, 2000, 3000, 3800, 4400};
    for (const Case& c : cases) {
        unsigned seed = SeedFor(total[c.colours], c.b);
        // Plays the sequence once to learn its second value, then rewinds. If RandomTileKind drew
        // no number or more than one, the rand() after it would not match that value.
        srand(seed);
        rand();
        const int second = rand();
        srand(seed);
        EXPECT_EQ(RandomTileKind(c.colours), c.kind) << c.colours << " colours, b = " << c.b;
        EXPECT_EQ(rand(), second) << "one draw per colour";
    }
}

TEST_F(Model, FewerColoursNeverGiveTheLaterKinds)
{
    for (int colours = 3; colours <= 5; ++colours) {
        int seen[5] = {};
        srand(7);
        // Enough draws for the rarest kind: with five colours, kind 4 has 599 of 4400 values, or
        // about 2700 hits.
        for (int i = 0; i < 20000; ++i) {
            int kind = RandomTileKind(colours);
            // Both bounds are fatal checks because kind is used as an index right after.
            ASSERT_GE(kind, 0);
            ASSERT_LT(kind, colours);
            ++seen[kind];
        }
        for (int kind = 0; kind < colours; ++kind)
            EXPECT_GT(seen[kind], 0) << colours << " colours, kind " << kind;
    }
}

// ---- the rules ----------------------------------------------------------------------------

TEST_F(Model, TheRuleCheckFindsEveryKindOfBrokenGrid)
{
    // Placed at rest exactly on cell 4, 13, so that its position breaks no rule and its absence
    // from m_Tiles is the fault to be found.
    CTile stray;
    stray.m_fX = stray.m_fTargetX = 32 * 4;
    stray.m_fY = stray.m_fTargetY = 32 * 13;
    struct Case
    {
        const char* what;
        // A plain function pointer, which takes only lambdas without captures; the stray tile is
        // therefore passed in as an argument.
        void (*breakIt)(CBoard&, CTile&);
    } cases[] = {
        {"a tile in two cells", [](CBoard& b, CTile&) { b.Cell(3, 13)->m_pTile = b.TileAt(0, 13); }},
        {"a tile in no cell", [](CBoard& b, CTile&) { b.Cell(0, 13)->m_pTile = nullptr; }},
        {"a cell with a tile that is not listed", [](CBoard& b, CTile& s) { b.Cell(4, 13)->m_pTile = &s; }},
        {"a tile moving to another cell", [](CBoard& b, CTile&) { b.TileAt(1, 13)->m_fTargetY = 32 * 12; }},
        {"a tile without a move away from its cell", [](CBoard& b, CTile&) { b.TileAt(1, 13)->m_fX += 3; }},
        {"swapped cells", [](CBoard& b, CTile&) { std::swap(b.Cell(0, 13)->m_pTile, b.Cell(1, 13)->m_pTile); }},
    };
    for (const Case& c : cases) {
        Build(m_Board, GAME_MODE_PUSH, {"RG.........."});
        // Shows that the fault found below comes from breakIt and not from the build.
        ASSERT_EQ(m_Board.FindInvariantFault(), nullptr);
        c.breakIt(m_Board, stray);
        EXPECT_NE(m_Board.FindInvariantFault(), nullptr) << c.what;
        // This relies on tiles being deleted by way of m_Tiles and not of the cells: in the broken
        // grids two cells may share one tile, or a cell may point to stray, which lives on the
        // stack.
        m_Board.ClearBoard();
    }

    // A moving tile may stand anywhere on its way.
    Build(m_Board, GAME_MODE_PUSH, {"RG.........."});
    CTile* green = m_Board.TileAt(1, 13);
    // The cell's x is 32. Standing at 3 is allowed while m_MoveX is set; the case above that
    // shifts this tile without a move is a fault.
    green->m_fX = 3;
    green->m_MoveX = 1;
    EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);

    m_Board.m_Tiles.push_back(green);
    EXPECT_NE(m_Board.FindInvariantFault(), nullptr) << "a tile listed twice";
    // Takes the duplicate out again, so that the tile is not deleted twice when the board is
    // cleared.
    m_Board.m_Tiles.pop_back();
}
