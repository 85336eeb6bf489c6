// Groups: the search, the hover highlight, and clicks with their points.

#include "BoardLayout.h"

using namespace board_test;

namespace {

// Fixture for the group tests. It takes the board from BoardTest and adds only a way to compare
// marks as text, so a failed check prints a readable board.
class Groups : public BoardTest
{
protected:
    // The marks of `bits` as a picture: 'x' marked, the tile's letter otherwise.
    std::string Marked(uint8_t bits, int rows)
    {
        std::string text;
        // The grid is 12 columns by 14 rows with row 13 at the bottom, so the picture covers the
        // lowest `rows` rows: 1 gives row 13 alone, 3 gives rows 11 to 13.
        for (int r = 14 - rows; r < 14; ++r) {
            for (int c = 0; c < 12; ++c) {
                const CTile* tile = m_Board.TileAt(c, r);
                // An empty cell has no tile, so the pointer is tested before its marks. The &&
                // binds tighter than the ?:, so a null tile goes to CellLetter, which the pictures
                // show as '.'.
                text += tile && (tile->m_Marks & bits) ? 'x' : CellLetter(tile);
            }
            text += '\n';
        }
        return text;
    }
};

}  // namespace

// ---- the search ---------------------------------------------------------------------------

TEST_F(Groups, FloodFillTakesOneKindAndStopsAtStonesOtherKindsAndBusyTiles)
{
    // `busy` makes the tile in that cell one that no group may take.
    enum Busy { NONE, FALLING, SLIDING, IN_GROUP, STRUCK, POWER_MARKED };
    // One search from a start cell, always for red. `count` includes the locked tiles, written in
    // lower case, and `locked` is the part of it that is locked: "RrRrS" from column 0 gives 4 and
    // 2, ending at the stone.
    struct Case
    {
        const char* what;
        Picture board;
        int col, row;  // start cell
        Busy busy;
        int busyCol, busyRow;
        int count, locked;
        Picture marked;
    } cases[] = {
        {"a stone splits a row", {"RRSRR......."}, 0, 13, NONE, 0, 0, 2, 0, {"xxSRR......."}},
        {"another kind splits a row", {"RRGRR......."}, 4, 13, NONE, 0, 0, 2, 0, {"RRGxx......."}},
        {"a bend and a branch are followed", {".R..........", ".RRR........", "GR.R........"}, 1, 13, NONE, 0, 0,
         6, 0, {".x..........", ".xxx........", "Gx.x........"}},
        {"diagonal tiles are no neighbours", {"R...........", ".R.........."}, 1, 13, NONE, 0, 0, 1, 0,
         {"R...........", ".x.........."}},
        {"locked tiles join and are counted apart", {"RrRrS......."}, 0, 13, NONE, 0, 0, 4, 2, {"xxxxS......."}},
        {"a falling tile ends the search", {"RRRRR......."}, 0, 13, FALLING, 2, 13, 2, 0, {"xxRRR......."}},
        {"a sliding tile ends the search", {"RRRRR......."}, 4, 13, SLIDING, 2, 13, 2, 0, {"RRRxx......."}},
        {"a tile already in a group ends it", {"RRRRR......."}, 0, 13, IN_GROUP, 3, 13, 3, 0, {"xxxRR......."}},
        {"a struck tile ends it", {"RRRRR......."}, 0, 13, STRUCK, 1, 13, 1, 0, {"xRRRR......."}},
        {"a tile hit by a power ends it", {"RRRRR......."}, 0, 13, POWER_MARKED, 1, 13, 1, 0, {"xRRRR......."}},
        {"a stone starts nothing", {"SSS........."}, 0, 13, NONE, 0, 0, 0, 0, {"SSS........."}},
        {"a start outside the grid finds nothing", {"RRR........."}, -1, 13, NONE, 0, 0, 0, 0, {"RRR........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(m_Board, GAME_MODE_PUSH, c.board);
        // The tile is made busy after the board is built, so its letter and kind stay as drawn and
        // only the busy state can end the search. In "RRRRR" with column 2 falling, a start at
        // column 0 reaches columns 0 and 1 only.
        if (c.busy != NONE) {
            CTile* tile = m_Board.TileAt(c.busyCol, c.busyRow);
            ASSERT_NE(tile, nullptr);
            switch (c.busy) {
            case FALLING: tile->m_MoveY = 1; break;
            case SLIDING: tile->m_MoveX = -1; break;
            case IN_GROUP: tile->m_State = TILE_GROUP; break;
            case STRUCK: tile->m_State = TILE_STRUCK; break;
            // A different bit from the one the search sets, so this tile still shows as 'R' when
            // the click marks are drawn below.
            case POWER_MARKED: tile->m_Marks = TILE_MARK_POWER; break;
            default: break;
            }
        }
        // Both start at zero because the cases that find nothing, a stone or a start outside the
        // grid, expect to read 0 back.
        int32_t count = 0, locked = 0;
        // Called directly, the search leaves its marks on the tiles, which is what the picture
        // below reads. TestGroup, in the next test, clears the click marks again.
        m_Board.FloodFill(TILE_RED, c.col, c.row, count, locked, TILE_MARK_CLICK);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(Marked(TILE_MARK_CLICK, (int)c.marked.size()), Join(c.marked));
    }
}

// TestGroup returns the size it found even when that is too small to act on, so a pair gives 2 but
// changes no tile. From three up, a hover leaves only the highlight and a click puts the tiles in
// TILE_GROUP. Locked tiles count towards the three, as "rrR" shows.
TEST_F(Groups, TestGroupMarksOnlyGroupsOfThreeOrMore)
{
    struct Case
    {
        Picture board;
        bool hover;
        int count;
        int grouped;      // tiles left in TILE_GROUP
        int highlighted;  // tiles left with the hover mark
    } cases[] = {
        {{"RR.........."}, true, 2, 0, 0},
        {{"RRR........."}, true, 3, 0, 3},
        {{"RR.........."}, false, 2, 0, 0},
        {{"RRR........."}, false, 3, 3, 0},
        {{"rrR........."}, false, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.board) + (c.hover ? "hover" : "click"));
        Build(m_Board, GAME_MODE_PUSH, c.board);
        int32_t locked = -7;
        EXPECT_EQ(m_Board.TestGroup(0, 13, &locked, c.hover), c.count);
        EXPECT_EQ(CountInState(m_Board, TILE_GROUP), c.grouped);
        int highlighted = 0, clickMarks = 0;
        for (const CTile* tile : m_Board.m_Tiles) {
            // The comparison gives 0 or 1, so adding it counts the tiles that carry the bit.
            highlighted += (tile->m_Marks & TILE_MARK_HOVER) != 0;
            clickMarks += (tile->m_Marks & TILE_MARK_CLICK) != 0;
        }
        EXPECT_EQ(highlighted, c.highlighted);
        EXPECT_EQ(clickMarks, 0) << "the click's marks last only for its search";
        for (const CTile* tile : m_Board.m_Tiles)
            if (tile->m_State == TILE_GROUP) {
                EXPECT_FLOAT_EQ(tile->m_fDelay, 0.15f);
            }
    }

    // Outside the grid the locked count is left alone; an empty cell gives 0 and 0.
    Build(m_Board, GAME_MODE_PUSH, {"RRR........."});
    // A value the search cannot produce, so an untouched count can be told from one set to 0.
    int32_t locked = -7;
    // Column 12 and row 14 are each one past the last valid index. Both calls return before
    // writing the locked count, while the empty cell at column 5 lies inside the grid and does
    // write it.
    EXPECT_EQ(m_Board.TestGroup(12, 13, &locked, false), 0);
    EXPECT_EQ(m_Board.TestGroup(0, 14, &locked, false), 0);
    EXPECT_EQ(locked, -7);
    EXPECT_EQ(m_Board.TestGroup(5, 13, &locked, false), 0);
    EXPECT_EQ(locked, 0);
}

TEST_F(Groups, CountNonStoneTilesCountsEveryStateButStones)
{
    // Locked stones are left out like plain ones, and locked coloured tiles count: R, r and G make
    // 3.
    Build(m_Board, GAME_MODE_PUZZLE, {"SsRr.GS....."});
    EXPECT_EQ(m_Board.CountNonStoneTiles(), 3);
    // A tile on its way out still counts as long as it is on the board, so the number stays at 3.
    m_Board.TileAt(2, 13)->m_State = TILE_REMOVE;
    EXPECT_EQ(m_Board.CountNonStoneTiles(), 3);
    Build(m_Board, GAME_MODE_PUZZLE, {"SS.........."});
    EXPECT_EQ(m_Board.CountNonStoneTiles(), 0);
}

// ---- clicks -------------------------------------------------------------------------------

TEST_F(Groups, AClickScoresTheUnlockedTilesOfTheGroup)
{
    struct Case
    {
        const char* what;
        int mode;
        Picture board;
        int col, row;
        // Points depend on the unlocked tiles alone. For n of three or more the table follows n *
        // (n - 1): 3 gives 6, 4 gives 12, 5 gives 20. A single unlocked tile gives 1, where that
        // formula would give 0, and none gives 0.
        float points;
        int grouped;
    } cases[] = {
        {"three in a line", GAME_MODE_PUSH, {"RRR........."}, 1, 13, 6, 3},
        {"four in a bend", GAME_MODE_DROP, {"B...........", "BBB........."}, 0, 12, 12, 4},
        {"five", GAME_MODE_REFILL, {"..G.........", ".GGGG......."}, 2, 12, 20, 5},
        {"five in the puzzle", GAME_MODE_PUZZLE, {"YYYYY......."}, 4, 13, 20, 5},
        {"three with two locked", GAME_MODE_PUSH, {"Rrr........."}, 0, 13, 1, 3},
        {"five with two locked", GAME_MODE_PUSH, {"PpPpP......."}, 2, 13, 6, 5},
        {"all locked", GAME_MODE_PUSH, {"rrr........."}, 2, 13, 0, 3},
        {"all locked in the puzzle", GAME_MODE_PUZZLE, {"ggg........."}, 2, 13, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(m_Board, c.mode, c.board);
        // A score other than zero shows that the points are added to it and do not replace it.
        m_Board.m_fScore = 100;
        m_Board.m_fMoveCheckTimer = 0;
        Click(m_Board, c.col, c.row);
        EXPECT_FLOAT_EQ(m_Board.m_fScore, 100 + c.points);
        EXPECT_EQ(CountInState(m_Board, TILE_GROUP), c.grouped) << "locked members are marked too";
        EXPECT_FLOAT_EQ(m_Board.m_fMoveCheckTimer, 3) << "a group hides the idle hint";
        for (const CTile* tile : m_Board.m_Tiles)
            EXPECT_EQ(tile->m_Marks, 0) << "neither highlight nor click marks stay";
    }
}

TEST_F(Groups, ClicksThatDoNothing)
{
    enum Setup { PLAIN, SOMETHING_FALLS, GROUP_PENDING, POWER_CHARGED, LEVEL_OVER };
    struct Case
    {
        const char* what;
        int mode;
        Setup setup;
        Picture board;
        // Pixels and not a cell, since some cases lie on no cell. Cells are 32 px wide, so the 12
        // columns cover offsets 0 to 383 from kOriginX, and 384 is the border line. The groups in
        // those cases touch the border, so a click taken for the last column or row would score.
        int mouseX, mouseY;  // screen point of the click
    } cases[] = {
        {"a pair", GAME_MODE_PUSH, PLAIN, {"RRGGG......."}, CellScreenX(0), CellScreenY(13)},
        {"a stone", GAME_MODE_PUSH, PLAIN, {"SSSGGG......"}, CellScreenX(1), CellScreenY(13)},
        {"an empty cell", GAME_MODE_PUSH, PLAIN, {"RRRGGG......"}, CellScreenX(8), CellScreenY(13)},
        {"while a tile falls", GAME_MODE_PUSH, SOMETHING_FALLS, {"RRRGGG......"}, CellScreenX(0), CellScreenY(13)},
        {"while a tile falls, puzzle", GAME_MODE_PUZZLE, SOMETHING_FALLS, {"RRRGGG......"}, CellScreenX(0),
         CellScreenY(13)},
        {"on another group while one is pending", GAME_MODE_PUSH, GROUP_PENDING, {"RRRGGG......"}, CellScreenX(0),
         CellScreenY(13)},
        {"on the pending group", GAME_MODE_PUZZLE, GROUP_PENDING, {"RRRGGG......"}, CellScreenX(4),
         CellScreenY(13)},
        {"while a power waits to fire", GAME_MODE_REFILL, POWER_CHARGED, {"RRRGGG......"}, CellScreenX(0),
         CellScreenY(13)},
        {"after the level has ended", GAME_MODE_PUSH, LEVEL_OVER, {"RRRGGG......"}, CellScreenX(0),
         CellScreenY(13)},
        {"on the right border line", GAME_MODE_PUSH, PLAIN, {"...........R", "...........R", "...........R"},
         kOriginX + 32 * 12, CellScreenY(12)},
        {"on the bottom border line", GAME_MODE_PUSH, PLAIN, {"R...........", "R...........", "R..........."},
         CellScreenX(0), kOriginY + 32 * 14},
        {"off the board", GAME_MODE_PUSH, PLAIN, {"RRR........."}, kOriginX - 1, CellScreenY(13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(m_Board, c.mode, c.board);
        switch (c.setup) {
        case SOMETHING_FALLS:
            // Onto the green tile in column 3: the columns touch, so nothing closes meanwhile.
            ASSERT_NE(m_Board.AddTile(TILE_BLUE, 0, 0, 3, 12, -320), nullptr);
            // The tile was added by hand, so the rest flag is cleared by hand too; the first frame
            // must not start from a board that counts as at rest.
            m_Board.m_bAtRest = 0;
            break;
        case GROUP_PENDING:
            // Puts the greens in columns 3 to 5 into a pending group. The two cases then click the
            // reds at column 0 and the pending group itself at column 4.
            ASSERT_EQ(m_Board.TestGroup(4, 13, nullptr, false), 3);
            break;
        case POWER_CHARGED:
            m_Board.m_PowerState = POWER_STATE_CHARGED;
            break;
        case LEVEL_OVER:
            m_Board.m_Result = RESULT_WON;
            break;
        default:
            break;
        }
        // Taken after the setup, so it is 3 where a group is already pending and 0 elsewhere.
        const int grouped = CountInState(m_Board, TILE_GROUP);
        m_Board.m_fScore = 50;
        // An accepted click would set this timer to 3, so 1.5 reveals one even if it scored
        // nothing.
        m_Board.m_fMoveCheckTimer = 1.5f;
        g_nMouseX = c.mouseX;
        g_nMouseY = c.mouseY;
        // A click takes two frames: the first turns the raw button into MOUSE_PRESSED, and the
        // board acts on that in the second. The raw button can be let go in between.
        g_bLeftDown = 1;
        RunFrame(m_Board, 0.02f);
        g_bLeftDown = 0;
        // Without this check a press that was lost would let each case pass with no click made at
        // all.
        ASSERT_EQ(g_nLeftButton, MOUSE_PRESSED);
        RunFrame(m_Board, 0.02f);
        EXPECT_FLOAT_EQ(m_Board.m_fScore, 50);
        // Both states are added up, so a pending group that moves on to removal during these
        // frames does not look like a change.
        EXPECT_EQ(CountInState(m_Board, TILE_GROUP) + CountInState(m_Board, TILE_REMOVE), grouped);
        EXPECT_FLOAT_EQ(m_Board.m_fMoveCheckTimer, 1.5f) << "the hint timer is left as it was";
    }
}

TEST_F(Groups, AClickWaitsForThePressedStateOfTheButton)
{
    // Once the greens are gone the reds fall into the cell under the mouse.
    Build(m_Board, GAME_MODE_PUSH, {"R...........", "R...........", "R...........", "G...........", "G...........",
                                    "G..........."});
    g_nMouseX = CellScreenX(0);
    g_nMouseY = CellScreenY(13);
    g_bLeftDown = 1;
    RunFrame(m_Board, 0.02f);
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 0) << "the button is down but not yet pressed";
    RunFrame(m_Board, 0.02f);
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 3);
    EXPECT_EQ(g_nLeftButton, MOUSE_HELD);
    // The click on the greens has had its points, so clearing the score here leaves only a second
    // click to raise it.
    m_Board.m_fScore = 0;
    Settle(m_Board);
    // Makes sure that a new group of three lies under the mouse with the button still down;
    // otherwise the checks after it would prove nothing.
    ASSERT_EQ(Draw(m_Board, 3), Join({"R...........", "R...........", "R..........."}));
    RunFrame(m_Board, 0.02f);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 0) << "holding the button clicks once";
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 0);
    // The button is a global, so it is released before the test ends.
    g_bLeftDown = 0;
}

TEST_F(Groups, InThePuzzleAClickIgnoresThePowerWheel)
{
    Build(m_Board, GAME_MODE_PUZZLE, {"RRR........."});
    // In the refill mode a power under way blocks the click, as the test of ignored clicks shows
    // with a charged one. Here the three reds still score their 3 * 2 = 6.
    m_Board.m_PowerState = POWER_STATE_RUNNING;
    Click(m_Board, 0, 13);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 6);
}

// ---- the hover highlight ------------------------------------------------------------------

TEST_F(Groups, TheHighlightFollowsTheMouseFromCellToCell)
{
    Build(m_Board, GAME_MODE_PUSH, {"RRR.GG.BBB.."});
    // Calls the hover step alone, without a frame, so no falling, click or timer can alter the
    // marks between two checks.
    auto hoverAt = [&](int x, int y) {
        g_nMouseX = x;
        g_nMouseY = y;
        m_Board.HoverStep();
    };

    hoverAt(CellScreenX(1), CellScreenY(13));
    EXPECT_EQ(g_HoverCell[0], 1);
    EXPECT_EQ(g_HoverCell[1], 13);
    EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), "xxx.GG.BBB..\n");

    // Reaching a new cell drops the old highlight first, even when the new cell has no group to
    // light.
    hoverAt(CellScreenX(4), CellScreenY(13));
    EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), "RRR.GG.BBB..\n") << "a pair is never highlighted";

    hoverAt(CellScreenX(8), CellScreenY(13));
    EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), "RRR.GG.xxx..\n");

    // A board change leaves the highlight stale until the mouse reaches another cell.
    m_Board.TileAt(9, 13)->m_State = TILE_STRUCK;
    // 10 px from the centre is still inside the 32 px cell, so no new search runs and the struck
    // tile at column 9 keeps its mark.
    hoverAt(CellScreenX(8) + 10, CellScreenY(13) - 10);
    EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), "RRR.GG.xxx..\n");
    // The new cell starts a fresh search. The struck tile ends it after columns 7 and 8, and a
    // pair is too small, so all three marks go, the one on the struck tile included.
    hoverAt(CellScreenX(7), CellScreenY(13));
    EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), "RRR.GG.BBB..\n");

    // One pixel past the right border line there is no cell, and both coordinates become -1.
    hoverAt(kOriginX + 32 * 12 + 1, CellScreenY(13));
    EXPECT_EQ(g_HoverCell[0], -1);
    EXPECT_EQ(g_HoverCell[1], -1);
    EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), "RRR.GG.BBB..\n");
}

TEST_F(Groups, WhileAPowerIsUnderWayTheRowModesKeepTheOldHighlight)
{
    for (int mode : {GAME_MODE_PUSH, GAME_MODE_PUZZLE}) {
        SCOPED_TRACE(mode);
        Build(m_Board, mode, {"RRR.GGG....."});
        g_nMouseX = CellScreenX(0);
        g_nMouseY = CellScreenY(13);
        m_Board.HoverStep();
        // Set only after the reds are lit, so there is an old highlight to keep or replace.
        m_Board.m_PowerState = POWER_STATE_RUNNING;
        g_nMouseX = CellScreenX(5);
        m_Board.HoverStep();
        EXPECT_EQ(g_HoverCell[0], 5) << "the cell is followed all the same";
        // The puzzle ignores the power and moves the highlight to the greens. The push mode leaves
        // the reds lit although the mouse cell is already column 5.
        const char* expected = mode == GAME_MODE_PUZZLE ? "RRR.xxx.....\n" : "xxx.GGG.....\n";
        EXPECT_EQ(Marked(TILE_MARK_HOVER, 1), expected);
    }
}
