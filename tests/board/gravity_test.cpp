// Gravity: falls, columns closing toward the middle, rows packing to the right, the puzzle's
// closing by halves under locked stones, and the cleared-board bonus.

#include "BoardLayout.h"

using namespace board_test;

namespace {

// Runs the gravity of the four game modes on small pictures of the 12-column, 14-row board and
// compares the resulting cells. The tables of CollapseCase rows go through Gravity::Check, which
// builds the picture, collapses once, compares, then lets the tiles settle and compares again. The
// later tests call the collapse functions step by step instead, for what a before-and-after pair
// cannot show. A picture fills the bottom rows, so the last line of a two-line picture is row 13.
struct CollapseCase
{
    const char* what;
    Picture before;
    Picture after;  // same rows as before
    // The result expected from the first collapse call: true for a fall or a sideways close, false
    // if the picture was already settled.
    bool moved;
};

class Gravity : public BoardTest
{
protected:
    // One collapse of the mode on the picture; checks the cells at once and, once the tiles
    // have moved there, that each stands on its cell.
    void Check(int mode, const CollapseCase& c)
    {
        SCOPED_TRACE(c.what);
        Build(m_Board, mode, c.before);
        // Where each tile was, to tell the direction of its slide.
        std::vector<std::pair<const CTile*, int>> columns;
        // The tile pointers are read again after the collapse, so this relies on a collapse moving
        // the existing tiles between cells and not replacing them.
        for (int col = 0; col < 12; ++col)
            for (int row = 0; row < 14; ++row)
                if (const CTile* tile = m_Board.TileAt(col, row))
                    columns.push_back({tile, col});

        EXPECT_EQ(Collapse(m_Board), c.moved);
        EXPECT_EQ(Draw(m_Board, (int)c.before.size()), Join(c.after));
        EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);
        for (auto [tile, oldCol] : columns) {
            // A column is 32 pixels wide, so the target position divided by 32 gives the column
            // the tile is heading for. A tile going from column 3 to 5 must have direction 1, one
            // from 8 to 6 must have -1, and one that only falls must have 0.
            int newCol = (int)(tile->m_fTargetX / 32);
            int expected = newCol > oldCol ? 1 : (newCol < oldCol ? -1 : 0);
            EXPECT_EQ(tile->m_MoveX, expected) << "tile from column " << oldCol;
        }

        // The collapse above was called directly, so the rest flag is cleared by hand before the
        // board is settled.
        m_Board.m_bAtRest = 0;
        Settle(m_Board);
        EXPECT_EQ(Draw(m_Board, (int)c.before.size()), Join(c.after)) << "further collapses change nothing";
        ExpectTilesOnTheirCells(m_Board);
    }
};

}  // namespace

TEST_F(Gravity, PushAndRefillCloseColumnsTowardTheMiddleOfTheOccupiedOnes)
{
    // The middle is the whole-number half of the outermost occupied columns' sum. Columns 3 and 8
    // give 11 / 2 = 5, so the left one ends on 5 and the right one on 6; columns 0 and 4 give 2,
    // which the left side fills while columns 3 and 4 stay.
    const CollapseCase cases[] = {
        {"columns 3 and 8 meet at 5 and 6",
         {"...R....G...", "...R....B..."},
         {".....RG.....", ".....RB....."},
         true},
        {"columns 0 to 4 close on column 2",
         {"RG.BY......."},
         {".RGBY......."},
         true},
        {"the outermost columns meet in the middle",
         {"R..........G"},
         {".....RG....."},
         true},
        {"touching columns stay, centred or not",
         {"RGB........."},
         {"RGB........."},
         false},
        {"tiles fall into the holes below them",
         {"R...........", "G.B.........", ".YB........."},
         {"............", "R.B.........", "GYB........."},
         true},
        {"a fall and a close in one call",
         {"...R........", "......G....."},
         {"............", "....RG......"},
         true},
        {"several gaps on each side",
         {"Y.P.......B.", "R.G..S...GB."},
         {"...YP..B....", "...RGSGB...."},
         true},
    };
    for (int mode : {GAME_MODE_PUSH, GAME_MODE_REFILL}) {
        SCOPED_TRACE(mode == GAME_MODE_PUSH ? "push" : "refill");
        for (const CollapseCase& c : cases)
            Check(mode, c);
    }
}

TEST_F(Gravity, DropPacksEveryRowAgainstTheRightEdge)
{
    // Rows pack independently, so tiles that shared a column can part. In the third case G falls
    // to the bottom row, which packs as YBG in columns 9 to 11, while R, which stood on Y, ends
    // above G.
    const CollapseCase cases[] = {
        {"two tiles of the bottom row",
         {"..R..G......"},
         {"..........RG"},
         true},
        {"a row already packed",
         {"........RGBY"},
         {"........RGBY"},
         false},
        {"a fall first, then every row packs in its order",
         {"R.....G.....", "Y..B........"},
         {"...........R", ".........YBG"},
         true},
        {"a packed bottom row under a row that is not",
         {"........G...", "........RRRR"},
         {"...........G", "........RRRR"},
         true},
    };
    for (const CollapseCase& c : cases)
        Check(GAME_MODE_DROP, c);
}

TEST_F(Gravity, ThePuzzleClosesEachHalfTowardTheMiddleUnderItsLockedStones)
{
    // The halves are columns 0 to 5 and 6 to 11. Check expects the same picture after one call and
    // after settling, so a case must not need a fall followed by a close; in the first case the
    // locked stone holds the column where the tile lands.
    const CollapseCase cases[] = {
        {"a tile falls onto a locked stone and stays above it",
         {"..R.........", "............", "..s.........", "............"},
         {"............", "..R.........", "..s.........", "............"},
         true},
        {"a column standing on a locked stone never moves",
         {"..R.........", "G.s........."},
         {"..R.........", ".Gs........."},
         true},
        {"three tiles do not fit under a stone with two cells below it",
         {"...Gs.......", "...G........", "...B.R......"},
         {"...Gs.......", "...G........", "...B.R......"},
         false},
        {"two tiles do",
         {"....s.......", "...G........", "...B.R......"},
         {"....s.......", "....G.......", "....BR......"},
         true},
        {"each half closes toward the middle",
         {"R.........G."},
         {".....RG....."},
         true},
        {"no column crosses the middle",
         {"RGBYPR...G.."},
         {"RGBYPRG....."},
         true},
        {"a full left half takes nothing from the right",
         {"RGBYPRG....."},
         {"RGBYPRG....."},
         false},
        {"an unlocked stone moves like any tile",
         {"S..........."},
         {".....S......"},
         true},
    };
    for (const CollapseCase& c : cases)
        Check(GAME_MODE_PUZZLE, c);
}

TEST_F(Gravity, ThePuzzleClosesColumnsOnlyOnceTheFallsAreOver)
{
    Build(m_Board, GAME_MODE_PUZZLE, {"R...........", "............"});
    EXPECT_TRUE(m_Board.CollapsePuzzle());
    EXPECT_EQ(Draw(m_Board, 2), Join({"............", "R..........."})) << "it falls, nothing closes";
    EXPECT_EQ(m_Board.TileAt(0, 13)->m_MoveX, 0);

    // No frame runs between the two calls: the close depends on the cells being free of falls, not
    // on the tile having reached its place on the screen.
    EXPECT_TRUE(m_Board.CollapsePuzzle());
    EXPECT_EQ(Draw(m_Board, 2), Join({"............", ".....R......"}));
    EXPECT_FALSE(m_Board.CollapsePuzzle());

    // Driven frame by frame the close follows the fall by itself.
    Build(m_Board, GAME_MODE_PUZZLE, {"R...........", "............"});
    // This call makes only the fall. The close to column 5 has to come from the frames that Settle
    // runs.
    EXPECT_TRUE(m_Board.CollapsePuzzle());
    m_Board.m_bAtRest = 0;
    Settle(m_Board);
    EXPECT_EQ(Draw(m_Board, 2), Join({"............", ".....R......"}));
    ExpectTilesOnTheirCells(m_Board);
}

TEST_F(Gravity, ColumnHeightCountsTheStackOnTheBottom)
{
    // The count goes up from row 13 and ends at the first empty cell or locked stone. With R, s,
    // G, S, B from top to bottom it takes B, S and G and stops at s, giving 3; an unlocked stone
    // counts like a tile.
    struct Case
    {
        const char* what;
        Picture column;  // column 0, bottom rows
        int height;
    } cases[] = {
        {"a full column", Picture(14, "R..........."), 14},
        {"an empty bottom cell", {"R...........", "............"}, 0},
        {"a locked stone on the bottom", {"R...........", "s..........."}, 0},
        {"three tiles under a locked stone", {"R...........", "s...........", "G...........", "S...........",
                                              "B..........."},
         3},
        {"up to the first hole", {"R...........", "............", "G...........", "B..........."}, 2},
        {"an empty column", {}, 0},
    };
    for (const Case& c : cases) {
        Build(m_Board, GAME_MODE_PUZZLE, c.column);
        EXPECT_EQ(m_Board.ColumnHeight(0), c.height) << c.what;
    }
}

TEST_F(Gravity, AnEmptyBoardGivesTheClearedBoardBonusInTheRowModes)
{
    struct Case
    {
        int mode;
        // The score starts at 5, so two calls in a row mode give 1005 and then 2005.
        float bonus;  // per call
    } cases[] = {{GAME_MODE_PUSH, 1000}, {GAME_MODE_REFILL, 1000}, {GAME_MODE_DROP, 1000}, {GAME_MODE_PUZZLE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Build(m_Board, c.mode, {});
        m_Board.m_fScore = 5;
        // The result stays false even when the bonus is paid, because no tile moved. A caller
        // cannot learn of the bonus from it, and collapsing an empty board again pays again.
        EXPECT_FALSE(Collapse(m_Board));
        EXPECT_FLOAT_EQ(m_Board.m_fScore, 5 + c.bonus);
        EXPECT_FALSE(Collapse(m_Board));
        EXPECT_FLOAT_EQ(m_Board.m_fScore, 5 + 2 * c.bonus) << "every call on an empty board gives it";
    }
}

TEST_F(Gravity, ATileThatFallsWhileSlidingEndsInItsNewColumn)
{
    // The red tile is on its way from column 3 to column 5 when the cell below it empties.
    Build(m_Board, GAME_MODE_PUSH, {".....R......", "....GGG....."});
    CTile* red = m_Board.TileAt(5, 12);
    // Pixel 100 lies in column 3 (100 / 32 = 3), while the tile's cell is already in column 5.
    // Cell and screen position differ like this throughout a slide.
    red->m_fX = 100;
    red->m_MoveX = 1;
    red->m_fVX = 800;
    // The tile is only marked here; the update below has to take it off the board before the
    // collapse can find a hole under the red one.
    m_Board.TileAt(5, 13)->m_State = TILE_REMOVE;
    ASSERT_EQ(m_Board.UpdateTiles(0.02f), 1);
    // Columns 4 to 6 still touch after the fall, so nothing closes sideways and the red tile must
    // stay in column 5.
    EXPECT_TRUE(m_Board.CollapseToCentre());
    EXPECT_EQ(Draw(m_Board, 2), Join({"............", "....GRG....."}));
    m_Board.m_bAtRest = 0;
    Settle(m_Board);
    // The drawn cells were right at once; this checks that the tile's unfinished slide also ends
    // there, and not in the column it was passing when the fall began.
    ExpectTilesOnTheirCells(m_Board);
}
