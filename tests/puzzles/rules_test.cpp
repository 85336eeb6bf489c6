// The puzzle builder's rules and solver: a click, the fall and the closing by halves under
// locked stones, the end of a puzzle, and the search on small layouts whose answer is known.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/puzzles/Rules.h"
#include "content/puzzles/Solver.h"

using namespace content::puzzles;

namespace {

using Picture = std::vector<std::string>;

// The bottom rows of a board as a picture, for comparing with an expected one of as many rows.
std::string Bottom(const Board& board, size_t rows)
{
    // A row of the picture is kCols characters and a line break, top row first, so skipping kRows
    // - rows of them leaves the bottom ones.
    const std::string all = board.Picture();
    return all.substr((kRows - rows) * (kCols + 1));
}

std::string Join(const Picture& picture)
{
    std::string text;
    for (const std::string& row : picture)
        text += row + '\n';
    return text;
}

// One click and the settled board it must give. Small letters are locked tiles, S and s are stones
// and a dot is an empty cell. A move is column, then row, from 0, with row 13 at the bottom.
struct ClickCase
{
    const char* what;
    Picture before;  // at rest
    Move click;
    Picture after;   // same rows as before
};

}  // namespace

// In the last case four reds leave, and the G and Y above them fall to rows 12 and 13 of column 3.
// Only then does that column move into the empty column 4, beside the Y in column 5.
TEST(PuzzleRules, AClickClearsTheGroupAndTheBoardSettles)
{
    // The two stack cases differ in height: the greens leave two free cells under the locked stone
    // in column 5, so Y over Y slides in from column 4, while B, Y, Y stays out.
    const std::vector<ClickCase> cases = {
        {"a locked tile in the group loses its lock and stays; the others leave",
         {".....rRR...."},
         {6, 13},
         {".....R......"}},
        {"a group of locked tiles only is unlocked and nothing leaves",
         {".....rrr...."},
         {5, 13},
         {".....RRR...."}},
        {"a loose stone falls like a tile",
         {".....S......", ".....YYY...."},
         {6, 13},
         {"............", ".....S......"}},
        {"a tile on a locked stone stays up when the cells below empty",
         {"....G.......", "....s.......", "...YYY......"},
         {3, 13},
         {"....G.......", "....s.......", "............"}},
        {"the left half closes toward column 5, keeping its order",
         {".RGGGRBBY..."},
         {2, 13},
         {"....RRBBY..."}},
        {"the right half closes toward column 6 and never crosses the middle",
         {"....GGGBBB.."},
         {4, 13},
         {"......BBB..."}},
        {"a stack of three does not fit under a locked stone with two cells below it",
         {"....Bs......", "....YG......", "....YGG....."},
         {5, 12},
         {"....Bs......", "....Y.......", "....Y......."}},
        {"a stack of two does fit there",
         {".....s......", "....YG......", "....YGG....."},
         {5, 12},
         {".....s......", ".....Y......", ".....Y......"}},
        {"a column standing on a locked stone never moves, and nothing passes it",
         {"...R........", "..YsGGG....."},
         {4, 13},
         {"...R........", "..Ys........"}},
        {"the falls come first, then the column that fell closes toward the middle",
         {"...G........", "...Y........", "...RR.......", "...RRY......"},
         {3, 12},
         {"............", "............", "....G.......", "....YY......"}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Board board = Board::FromPicture(c.before);
        // A board still moving at the start would mix its own fall with the effect of the click.
        ASSERT_TRUE(IsAtRest(board)) << "the case must start at rest";
        ASSERT_TRUE(Click(board, c.click));
        EXPECT_EQ(Bottom(board, c.before.size()), Join(c.after));
        // One click must settle the whole board, not just the rows compared above.
        EXPECT_TRUE(IsAtRest(board));
    }
}

// The moves are, in order, a pair of reds, a pair of greens, a stone, an empty cell, a column off
// either side and a row below the bottom. Two alike are too few for a group.
TEST(PuzzleRules, AClickOffAGroupChangesNothing)
{
    const Board board = Board::FromPicture({"...S........", "...SRRGG...."});
    ASSERT_TRUE(IsAtRest(board));
    for (Move move : {Move{4, 13}, Move{6, 13}, Move{3, 13}, Move{9, 13}, Move{-1, 13}, Move{12, 13}, Move{4, 14}}) {
        Board clicked = board;
        EXPECT_FALSE(Click(clicked, move)) << move.col << "," << move.row;
        EXPECT_EQ(clicked, board);
    }
}

// A group left means Playing. Without one, a remaining colour tile means Lost and none means Won.
// The four touching stones of the second case show that stones do not count as a group, however
// many meet.
TEST(PuzzleRules, TheEndComesWhenNoGroupIsLeft)
{
    const struct
    {
        const char* what;
        Picture board;
        Outcome outcome;
    } cases[] = {
        {"an empty board is won", {}, Outcome::Won},
        {"stones alone left is a win", {".....S......", "....sSS....."}, Outcome::Won},
        {"a colour tile left without a group loses", {"....SRS....."}, Outcome::Lost},
        {"two locked tiles of a kind, no third, lose", {".....rr....."}, Outcome::Lost},
        {"a group of three, locked or not, plays on", {".....r......", ".....rR....."}, Outcome::Playing},
        {"a bent line of three is a group", {"....G.......", "....GG......"}, Outcome::Playing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Judge(Board::FromPicture(c.board)), c.outcome) << c.what;
}

// Layouts with a known answer, searched from scratch.
TEST(PuzzleSolver, FindsTheWayWhereThereIsOneAndProvesWhereThereIsNone)
{
    // The two cases with R above a stone differ in one lock. The loose S drops to row 13 and
    // brings R to row 12, beside the two reds. The locked s holds R at row 10, where the others
    // never reach it.
    const struct
    {
        const char* what;
        Picture layout;
        Solution::Result expected;
    } cases[] = {
        {"a line of three", {".....RRR...."}, Solution::Result::Solved},
        {"a locked tile cleared twice, in the one order that works",
         {".....R......", ".....R......", ".....G......", ".....G......", ".....G......", ".....R......",
          ".....R......", ".....r......"},
         Solution::Result::Solved},
        {"a stone left over does not stop a win", {".....S......", ".....YYY...."}, Solution::Result::Solved},
        {"a layout not yet at rest closes first and brings the group together", {"..RR.....R.."},
         Solution::Result::Solved},
        {"a loose stone falls and lets its tile join the others",
         {".....R......", ".....S......", "......RR....", "......GGG..."},
         Solution::Result::Solved},
        {"the same tile held up by a locked stone never joins them",
         {".....R......", ".....s......", "......RR....", "......GGG..."},
         Solution::Result::Unsolvable},
        {"a lone tile of a colour", {"....RRRG...."}, Solution::Result::Unsolvable},
        {"a locked tile with no second group", {".....rRR...."}, Solution::Result::Unsolvable},
        {"pairs only", {"....RRGG....", "....GGRR...."}, Solution::Result::Unsolvable},
        {"a stack of two closes under the locked stone and meets its third tile",
         {".....s......", "....YG......", "....YGGY...."},
         Solution::Result::Solved},
        {"a stack of three (a stone on top) is too tall to close there: the tiles stay apart",
         {"....Ss......", "....YG......", "....YGGY...."},
         Solution::Result::Unsolvable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout goes in as drawn, without settling it here: ..RR.....R.. must become reds in
        // columns 4, 5 and 6 before the first click.
        const Board layout = Board::FromPicture(c.layout);
        const Solution solution = Solve(layout, 100000);
        EXPECT_EQ(solution.result, c.expected);
        // Any winning line will do, so the moves are replayed to the end and not compared with a
        // fixed list.
        if (solution.result == Solution::Result::Solved) {
            EXPECT_EQ(Replay(layout, solution.moves), Outcome::Won);
        }
    }
}

// Where the order matters, the solver's order wins and the tempting other one loses.
TEST(PuzzleSolver, TheOrderOfTheClicksMatters)
{
    const Board layout = Board::FromPicture({".....R......", ".....R......", ".....G......", ".....G......", ".....G......",
                                             ".....R......", ".....R......", ".....r......"});
    const Solution solution = Solve(layout, 100000);
    ASSERT_EQ(solution.result, Solution::Result::Solved);
    EXPECT_EQ(solution.moves.size(), 3u);
    // The greens first join all the reds into one group with the locked tile: four leave, the
    // unlocked one stays alone.
    EXPECT_EQ(Replay(layout, {{5, 8}, {5, 9}}), Outcome::Lost);
    // The click on row 11 removes two reds and unlocks the one at row 13. The pile drops by two,
    // which puts the greens on rows 10 to 12. Once they leave, the top two reds land on the
    // unlocked one and make three.
    EXPECT_EQ(Replay(layout, {{5, 11}, {5, 10}, {5, 13}}), Outcome::Won);
}

TEST(PuzzleSolver, GivesUpAtItsLimit)
{
    // A win takes more than ten clicks, so ten boards cannot prove or refute anything.
    const Board layout = Board::FromPicture({"RRRGGGBBBYYY", "GGGBBBYYYRRR", "BBBYYYRRRGGG", "YYYRRRGGGBBB"});
    const Solution solution = Solve(layout, 10);
    EXPECT_EQ(solution.result, Solution::Result::GaveUp);
    EXPECT_LE(solution.positions, 10u);
    // With room to search, the same layout is solved, so the GaveUp above comes from the limit and
    // not from the tiles.
    EXPECT_EQ(Solve(layout, 100000).result, Solution::Result::Solved);
}
