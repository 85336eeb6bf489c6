// New rows from the queue: pushed in at the bottom, dropped in at the top, every empty cell
// refilled; the queue's wrap to random rows, and a challenge run's step to its next level.

#include <string>
#include <vector>

#include "BoardFiles.h"
#include "BoardLayout.h"

using namespace board_test;

namespace {

class Rows : public BoardTest
{
protected:
    // Where every tile stands and moves, and the read position: what a refused row must keep.
    std::string Snapshot() const
    {
        // The drawing alone would miss a tile that kept its cell but began to move, so each tile's
        // height and target height are added. Sideways positions are not part of the text.
        std::string text = Draw(m_Board) + std::to_string(m_Board.m_nQueueRow);
        for (const CTile* tile : m_Board.m_Tiles)
            text += " " + std::to_string(tile->m_fY) + "/" + std::to_string(tile->m_fTargetY);
        return text;
    }

    // The kinds of `count` queue cells from position `from`.
    std::vector<int> QueueKinds(int from, int count) const
    {
        std::vector<int> kinds;
        // Positions count single cells, twelve to a row, in spite of the name m_nQueueRow. Nothing
        // here checks the queue's end, so the caller must keep from + count within it.
        for (int i = from; i < from + count; ++i)
            kinds.push_back(m_Board.m_pQueueKind[i]);
        return kinds;
    }

    // Both columns are inclusive, so the defaults cover all twelve. An empty cell gives -1, which
    // lets a gap show up as a difference instead of shortening the list.
    std::vector<int> RowKinds(int row, int fromCol = 0, int toCol = 11) const
    {
        std::vector<int> kinds;
        for (int c = fromCol; c <= toCol; ++c)
            kinds.push_back(m_Board.TileAt(c, row) ? m_Board.TileAt(c, row)->m_Kind : -1);
        return kinds;
    }
};

// A full board of the three colours in a pattern without a move.
Picture FullBoard()
{
    Picture picture;
    for (int r = 0; r < 14; ++r) {
        std::string row;
        // Shifting the colours by one in each row makes neighbours differ both across and down:
        // row 0 begins RGB, row 1 GBR, row 2 BRG. Tests punch holes into the result by writing '.'
        // over single cells.
        for (int c = 0; c < 12; ++c)
            row += "RGB"[(c + r) % 3];
        picture.push_back(row);
    }
    return picture;
}

}  // namespace

// ---- refusals -----------------------------------------------------------------------------

TEST_F(Rows, ATileInTheTopRowRefusesPushAndDropAndChangesNothing)
{
    // Both edges and a middle column are tried, since one tile anywhere in the top row has to
    // block the whole new row, even with eleven cells free beside it.
    for (int col : {0, 5, 11}) {
        for (int mode : {GAME_MODE_PUSH, GAME_MODE_DROP}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", column " << col);
            BuildLevel(m_Board, mode, {"RGBRGBRGBRGB"});
            ASSERT_NE(m_Board.AddTile(TILE_PINK, 0, 0, col, 0, -30), nullptr);
            // Taken after the extra tile is in place, so it holds the exact state that the refused
            // call must leave. The events are cleared next, so that only the call itself can add a
            // sound.
            const std::string before = Snapshot();
            Events().clear();
            EXPECT_FALSE(mode == GAME_MODE_PUSH ? m_Board.PushRowFromBottom() : m_Board.DropRowAtTop());
            EXPECT_EQ(Snapshot(), before);
            EXPECT_TRUE(Events().empty()) << "no row sound";
        }
    }
}

TEST_F(Rows, RefillRefusesOnlyWhenEveryColumnIsFull)
{
    BuildLevel(m_Board, GAME_MODE_REFILL, FullBoard());
    const std::string before = Snapshot();
    EXPECT_FALSE(m_Board.Refill());
    EXPECT_EQ(Snapshot(), before);

    // One free top cell is enough.
    Picture picture = FullBoard();
    picture[0][7] = '.';
    BuildLevel(m_Board, GAME_MODE_REFILL, picture);
    const int read = m_Board.m_nQueueRow;
    EXPECT_TRUE(m_Board.Refill());
    // One filled cell moves the read position by one. A refill uses up as many queue cells as it
    // fills and not a whole row, so the position need not be a multiple of 12 afterwards.
    EXPECT_EQ(m_Board.m_nQueueRow, read + 1);
    EXPECT_NE(m_Board.TileAt(7, 0), nullptr);
}

// ---- push ---------------------------------------------------------------------------------

TEST_F(Rows, APushLiftsEveryTileACellAndTheNextRowRisesInFromBelow)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {"RG..........", "BYPR.....GGG"});
    const int read = m_Board.m_nQueueRow;
    // Read before the push, which moves the read position on and, at the queue's end, writes new
    // kinds over the last row.
    const std::vector<int> next = QueueKinds(read, 12);
    ASSERT_TRUE(m_Board.PushRowFromBottom());
    // Each drawn row is twelve letters and a line break, so 26 characters are the two old rows,
    // now in rows 11 and 12. The new row below them has random kinds and is compared with the
    // queue instead.
    EXPECT_EQ(Draw(m_Board, 3).substr(0, 26), "RG..........\nBYPR.....GGG\n");
    EXPECT_EQ(RowKinds(13), next);
    EXPECT_EQ(m_Board.m_nQueueRow, read + 12);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_NEW_ROW), 1);
    for (int c = 0; c < 12; ++c) {
        const CTile* tile = m_Board.TileAt(c, 13);
        // The new tiles belong to row 13 at once but start at 448, one cell of 32 below their
        // target of 416, and rise from there.
        EXPECT_EQ(tile->m_fY, 32 * 14) << "one cell below the board";
        EXPECT_EQ(tile->m_MoveY, -1);
    }
    // The cell changes at once and the height does not: the tile still stands at 384, where it was
    // before the push, and moves up to its new target of 352. Without that gap it would jump.
    const CTile* lifted = m_Board.TileAt(0, 11);
    EXPECT_EQ(lifted->m_fY, 32 * 12);
    EXPECT_EQ(lifted->m_fTargetY, 32 * 11);
    EXPECT_EQ(lifted->m_MoveY, -1);
    EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);

    Settle(m_Board, 0.02f, 2000, PlayFrame);
    ExpectTilesOnTheirCells(m_Board);
}

TEST_F(Rows, APushKeepsATileOnItsWayWhereItsNewCellLiesAhead)
{
    // All four tiles start in row 13, at 416, and the push gives them the target 384. What counts
    // is whether a tile's movement leads towards 384 from where it is: at 436 and rising it does,
    // at 100 and falling it does too, but at 410 with the direction down it does not, so that tile
    // turns round with its speed set to 0.
    BuildLevel(m_Board, GAME_MODE_PUSH, {"R.G.B.Y....."});
    struct Case
    {
        const char* what;
        int col;
        float y, x;
        int moveY, moveX;
        float vy, vx;
        // after the push
        int moveYAfter;
        float vyAfter;
    } cases[] = {
        {"a rising tile keeps its speed", 0, 32 * 13 + 20, 0, -1, 0, -300, 0, -1, -300},
        {"a tile falling from high above keeps falling", 2, 100, 64, 1, 0, 250, 0, 1, 250},
        {"a tile bouncing below its new cell rises from rest", 4, 32 * 13 - 6, 128, 1, 0, -60, 0, -1, 0},
        {"a sliding tile rises and slides on afterwards", 6, 32 * 13, 150, 0, 1, 0, 500, -1, 0},
    };
    for (const Case& c : cases) {
        CTile* tile = m_Board.TileAt(c.col, 13);
        tile->m_fY = c.y;
        // Only the sliding tile is moved sideways. The x of the other three in the table equals
        // their own column, 0, 64 and 128, where they already stand.
        if (c.moveX)
            tile->m_fX = c.x;
        tile->m_MoveY = (int8_t)c.moveY;
        tile->m_MoveX = (int8_t)c.moveX;
        tile->m_fVY = c.vy;
        tile->m_fVX = c.vx;
    }
    // The tiles were set moving by hand, so the board's flag for being at rest has to be cleared
    // by hand as well.
    m_Board.m_bAtRest = 0;
    ASSERT_TRUE(m_Board.PushRowFromBottom());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTile* tile = m_Board.TileAt(c.col, 12);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->m_fTargetY, 32 * 12);
        // The sideways target must survive the push. The tile in column 6 stands at 150 with 192
        // as its target; it rises first, and the slide still has to end there once the board
        // settles.
        EXPECT_EQ(tile->m_fTargetX, 32 * c.col);
        EXPECT_EQ(tile->m_MoveY, c.moveYAfter);
        EXPECT_EQ(tile->m_fVY, c.vyAfter);
    }
    EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);
    Settle(m_Board, 0.02f, 2000, PlayFrame);
    ExpectTilesOnTheirCells(m_Board);
    EXPECT_EQ(Draw(m_Board, 2).substr(0, 13), "R.G.B.Y.....\n");
}

// ---- the wrap -----------------------------------------------------------------------------

TEST_F(Rows, AfterTheLastQueuedRowEveryRowIsRandomAndPlain)
{
    BuildLevel(m_Board, GAME_MODE_PUSH, {});
    // The shortest queue that serves here: six rows, 72 cells, with the last row at cells 60 to
    // 71.
    m_Board.GenerateQueue(0, 1, 3, 0, 0);
    ASSERT_EQ(m_Board.m_nQueueRows, 6);
    const int lastRow = 5 * 12;
    // The last row gets a kind and two flags that the random rows drawn later must not have, so
    // the queued row and its replacements cannot be confused.
    for (int i = lastRow; i < lastRow + 12; ++i) {
        m_Board.m_pQueueKind[i] = TILE_STONE;
        m_Board.m_pQueueCollectible[i] = 1;
        m_Board.m_pQueueLocked[i] = 1;
    }
    m_Board.m_nQueueRow = lastRow;

    ASSERT_TRUE(m_Board.PushRowFromBottom());
    for (int c = 0; c < 12; ++c) {
        const CTile* tile = m_Board.TileAt(c, 13);
        EXPECT_EQ(tile->m_Kind, TILE_STONE) << "the last queued row itself comes first";
        EXPECT_EQ(tile->m_bCollectible, 1);
        EXPECT_EQ(tile->m_bLocked, 1);
    }
    // Reading the last row would take the position to 72, past the end. Instead the row is drawn
    // anew and the position goes back to 60, so it stays on a row that can be read.
    EXPECT_EQ(m_Board.m_nQueueRow, lastRow);

    for (int push = 0; push < 3; ++push) {
        SCOPED_TRACE(push);
        // The kinds are noted before the push because the push hands out these twelve cells and
        // then fills the same cells again for the next one. Reading them afterwards would give the
        // following row.
        std::vector<int> drawn = QueueKinds(lastRow, 12);
        for (int i = lastRow; i < lastRow + 12; ++i) {
            EXPECT_LT(m_Board.m_pQueueKind[i], 3);
            EXPECT_EQ(m_Board.m_pQueueCollectible[i], 0);
            EXPECT_EQ(m_Board.m_pQueueLocked[i], 0);
        }
        ASSERT_TRUE(m_Board.PushRowFromBottom());
        EXPECT_EQ(RowKinds(13), drawn);
        EXPECT_EQ(m_Board.m_nQueueRow, lastRow);
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(m_Board.TileAt(c, 13)->m_bCollectible, 0);
            EXPECT_EQ(m_Board.TileAt(c, 13)->m_bLocked, 0);
        }
    }
}

TEST_F(Rows, ARefillCanWrapInTheMiddleOfItsCells)
{
    // Five empty cells with three queued cells left: the three, then the fresh last row.
    Picture picture = FullBoard();
    // Refill goes column by column and each of these columns has a single hole, so the queue's
    // order can be read straight along row 0 from left to right.
    for (int c : {0, 1, 2, 3, 4})
        picture[0][c] = '.';
    BuildLevel(m_Board, GAME_MODE_REFILL, picture);
    m_Board.GenerateQueue(0, 1, 3, 0, 0);
    const int end = 6 * 12;
    m_Board.m_pQueueKind[end - 3] = m_Board.m_pQueueKind[end - 2] = m_Board.m_pQueueKind[end - 1] = TILE_PINK;
    // The position starts at 69. Cells 69 to 71 go to columns 0 to 2, the last row is drawn anew,
    // and cells 60 and 61 go to columns 3 and 4. The position ends at 62, which is end - 10.
    m_Board.m_nQueueRow = end - 3;
    ASSERT_TRUE(m_Board.Refill());
    EXPECT_EQ(RowKinds(0, 0, 2), (std::vector<int>{TILE_PINK, TILE_PINK, TILE_PINK}));
    // The comparison can be made after the refill because the new row's first two cells keep their
    // kinds once handed out; they are replaced only at the next wrap.
    EXPECT_EQ(RowKinds(0, 3, 4), QueueKinds(end - 12, 2));
    EXPECT_EQ(m_Board.m_nQueueRow, end - 10);
}

// ---- drop ---------------------------------------------------------------------------------

TEST_F(Rows, ADroppedRowFallsInFromAboveAndPacksToTheRight)
{
    BuildLevel(m_Board, GAME_MODE_DROP, {"..........RG"});
    const int read = m_Board.m_nQueueRow;
    const std::vector<int> next = QueueKinds(read, 12);
    ASSERT_TRUE(m_Board.DropRowAtTop());
    // The tiles own their cells in row 0 as soon as the row is dropped, although they are still at
    // -42, above the board. Code that asks for a tile by cell finds them before they can be seen
    // there.
    EXPECT_EQ(RowKinds(0), next);
    EXPECT_EQ(m_Board.m_nQueueRow, read + 12);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_NEW_ROW), 1);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(m_Board.TileAt(c, 0)->m_fY, -42);
        EXPECT_EQ(m_Board.TileAt(c, 0)->m_MoveY, 1);
    }

    // The next frame's gravity lets the row fall; on the two tiles the last two columns stop a
    // row higher, and the bottom row is full.
    m_Board.m_bAtRest = 0;
    Settle(m_Board, 0.02f, 2000, PlayFrame);
    ExpectTilesOnTheirCells(m_Board);
    // Columns 0 to 9 are empty below, so their ten tiles fall to row 13 beside the red and green
    // ones. The remaining two land on those in row 12, which makes fourteen tiles with none lost
    // or merged.
    std::vector<int> bottom(next.begin(), next.begin() + 10);
    bottom.push_back(TILE_RED);
    bottom.push_back(TILE_GREEN);
    EXPECT_EQ(RowKinds(13), bottom);
    EXPECT_EQ(RowKinds(12, 10, 11), (std::vector<int>{next[10], next[11]}));
    EXPECT_EQ(m_Board.m_Tiles.size(), 14u);
}

// ---- refill -------------------------------------------------------------------------------

TEST_F(Rows, RefillTakesTheQueueColumnByColumnFromTheTopRowDown)
{
    // Holes of different depth, two in column 0, one in column 3 and three in column 11, tell an
    // order by columns from an order by rows: by rows, the second queued cell would go to column
    // 3.
    Picture picture = FullBoard();
    picture[0][0] = picture[1][0] = '.';
    picture[0][3] = '.';
    picture[0][11] = picture[1][11] = picture[2][11] = '.';
    BuildLevel(m_Board, GAME_MODE_REFILL, picture);
    const int read = m_Board.m_nQueueRow;
    const std::vector<int> next = QueueKinds(read, 6);
    ASSERT_TRUE(m_Board.Refill());
    EXPECT_EQ(m_Board.m_nQueueRow, read + 6);

    struct Case
    {
        int col, row;
        // The cells below show the order: column 0 takes the cells 0 and 1, column 3 takes 2, and
        // column 11 takes 3 to 5 from the top down.
        int queued;  // position after the read position
        // The height above the target depends on the column and not on the row. All three tiles in
        // column 11 start 707 above their cells, so they come in with their spacing of 32 kept:
        // -707, -675 and -643.
        int offset;
    } cases[] = {{0, 0, 0, -500}, {0, 1, 1, -500}, {3, 0, 2, -543}, {11, 0, 3, -707}, {11, 1, 4, -707},
                 {11, 2, 5, -707}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.col << ", " << c.row);
        const CTile* tile = m_Board.TileAt(c.col, c.row);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->m_Kind, next[(size_t)c.queued]);
        EXPECT_EQ(tile->m_fY - tile->m_fTargetY, c.offset);
        EXPECT_EQ(tile->m_MoveY, 1);
    }
    EXPECT_EQ(m_Board.FindInvariantFault(), nullptr);
}

// ---- the challenge run's next level -------------------------------------------------------

TEST_F(Rows, AChallengeRunWithItsGoalMetMovesOnToItsNextLevelWithTheNextRow)
{
    struct Case
    {
        const char* what;
        int mode, challenge, level;
        int collected, goal;
        bool advances;
    } cases[] = {
        {"timed push, goal met", GAME_MODE_PUSH, CHALLENGE_TIMED, 3, 5, 5, true},
        {"endless drop, goal passed", GAME_MODE_DROP, CHALLENGE_ENDLESS, 10, 9, 5, true},
        {"timed refill, goal met", GAME_MODE_REFILL, CHALLENGE_TIMED, 0, 8, 8, true},
        {"the goal not yet met", GAME_MODE_PUSH, CHALLENGE_TIMED, 3, 4, 5, false},
        {"the run's last level", GAME_MODE_DROP, CHALLENGE_TIMED, 49, 5, 5, false},
        {"the campaign", GAME_MODE_PUSH, CHALLENGE_NONE, 3, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchStrings strings;
        Picture picture = {"RGBRGBRGBRGB"};
        // A refill fills every hole, so it gets a board with just two free cells; over a single
        // row it would need 156 cells. The two holes also make it easy to see which queue the
        // tiles came from.
        if (c.mode == GAME_MODE_REFILL) {
            picture = FullBoard();
            picture[0][4] = picture[0][5] = '.';
        }
        BuildLevel(m_Board, c.mode, picture);
        // The level, the count and the goal are set after the board is built and the challenge
        // chosen, so that neither step can overwrite them.
        m_Board.SetChallenge(c.challenge);
        m_Board.m_Level = c.level;
        m_Board.m_nCollected = c.collected;
        m_Board.m_nGoal = c.goal;
        const int read = m_Board.m_nQueueRow;
        const int queueRows = m_Board.m_nQueueRows;
        // Kept from before the call, since a step to the next level replaces the queue and these
        // kinds could not be read any more.
        const std::vector<int> oldNext = QueueKinds(read, 12);
        Events().clear();

        bool delivered;
        if (c.mode == GAME_MODE_PUSH)
            delivered = m_Board.PushRowFromBottom();
        else if (c.mode == GAME_MODE_DROP)
            delivered = m_Board.DropRowAtTop();
        else
            delivered = m_Board.Refill();
        ASSERT_TRUE(delivered);

        if (!c.advances) {
            EXPECT_EQ(m_Board.m_Level, c.level);
            EXPECT_EQ(m_Board.m_nCollected, c.collected);
            EXPECT_EQ(m_Board.m_nQueueRows, queueRows);
            // A whole row was used, as all the cases that do not advance are pushes or drops. A
            // refill added to them would move the position by its two cells only.
            EXPECT_EQ(m_Board.m_nQueueRow, read + 12);
            EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 200), 0);
            continue;
        }
        // The expected values come from the board's own table for the next level, so the test
        // holds when the levels are retuned. It checks that the step applies them, not what they
        // are.
        const CLevelParameters p = m_Board.GetLevelParameters(c.level + 1);
        EXPECT_EQ(m_Board.m_Level, c.level + 1);
        EXPECT_EQ(m_Board.m_nGoal, p.m_nGoal);
        EXPECT_EQ(m_Board.m_nCollected, 0);
        EXPECT_EQ(m_Board.m_nColours, p.m_nColours);
        EXPECT_FLOAT_EQ(m_Board.m_fRowPeriod, p.m_fRowPeriod);
        EXPECT_EQ(m_Board.m_nQueueRows, 5 * p.m_nGoalRows + 1);
        EXPECT_EQ(strings.Text(71), L"0/" + std::to_wstring(p.m_nGoal));
        // The level counts from 0 and the panel from 1: after the step from 3 to 4 it shows 5,
        // which is c.level + 2.
        EXPECT_EQ(strings.Text(70), std::to_wstring(c.level + 2));
        EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 200), 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_FANFARE), 1);
        if (c.mode == GAME_MODE_REFILL) {
            // The step comes first: the two cells come from the start of the new queue.
            EXPECT_EQ(m_Board.m_nQueueRow, 2);
            EXPECT_EQ(RowKinds(0, 4, 5), QueueKinds(0, 2));
        } else {
            // The row comes from the old queue; the new one is read from its start.
            EXPECT_EQ(RowKinds(c.mode == GAME_MODE_PUSH ? 13 : 0), oldNext);
            EXPECT_EQ(m_Board.m_nQueueRow, 0);
        }
    }
}
