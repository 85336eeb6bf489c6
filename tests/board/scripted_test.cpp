// Scripted runs through the level's update: a board from a picture, a click on a group through
// the shell's mouse state, frames until the board rests; the tiles left, their cells and the
// score.

#include "BoardLayout.h"

using namespace board_test;

namespace {

class Scripted : public BoardTest
{
protected:
    // Frames until the tile count changes; the number of frames run.
    int FramesUntilTilesLeave(float elapsed)
    {
        const size_t before = m_Board.m_Tiles.size();
        int frames = 0;
        while (m_Board.m_Tiles.size() == before && frames < 100) {
            PlayFrame(m_Board, elapsed);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST_F(Scripted, PushModeClickFallAndClose)
{
    BuildLevel(m_Board, GAME_MODE_PUSH,
          {"......Y.....",
           "..GG.RR.....",
           "..BBRRPP...."});
    Click(m_Board, 5, 12, 0.02f, PlayFrame);
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 4);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 12);

    // 0.15 s at 0.02 s a frame: the eighth update shatters them, the ninth deletes them.
    EXPECT_EQ(FramesUntilTilesLeave(0.02f), 9);
    EXPECT_EQ(m_Board.m_Tiles.size(), 7u);
    EXPECT_EQ(m_Board.m_TilesRemoved, 4);

    Settle(m_Board, 0.02f, 2000, PlayFrame);
    EXPECT_EQ(Draw(m_Board, 3), Join({"............",
                                      "...GGY......",
                                      "...BBPP....."}));
    ExpectTilesOnTheirCells(m_Board);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 12);
    EXPECT_EQ(m_Board.m_bTilesIdle, 1);
    EXPECT_EQ(m_Board.m_bAtRest, 1);

    // Which tile went where: the tiles keep their colours and their order within a column.
    EXPECT_EQ(m_Board.TileAt(5, 12)->m_Kind, TILE_YELLOW);
    EXPECT_EQ(m_Board.TileAt(6, 13)->m_Kind, TILE_PINK);
    EXPECT_EQ(m_Board.TileAt(3, 12)->m_Kind, TILE_GREEN);
}

TEST_F(Scripted, ClearingTheWholeBoardInPushModePaysTheBonusTwice)
{
    // Once in the frame that deletes the last tiles, again in the next, whose collapse runs
    // because the idle flag has changed.
    for (int mode : {GAME_MODE_PUSH, GAME_MODE_DROP}) {
        SCOPED_TRACE(mode);
        BuildLevel(m_Board, mode, {"RRR........."});
        m_Board.m_fScore = 0;
        Click(m_Board, 1, 13, 0.02f, PlayFrame);
        Settle(m_Board, 0.02f, 2000, PlayFrame);
        for (int frame = 0; frame < 20; ++frame)
            PlayFrame(m_Board, 0.02f);
        EXPECT_TRUE(m_Board.m_Tiles.empty());
        EXPECT_FLOAT_EQ(m_Board.m_fScore, 6 + 2000);
    }
}

TEST_F(Scripted, DropModeClickPacksTheRowsToTheRight)
{
    // A drop board at rest: every row packed against the right edge.
    BuildLevel(m_Board, GAME_MODE_DROP,
          {"...........G",
           "..........RR",
           ".........YRB"});
    Click(m_Board, 10, 13, 0.02f, PlayFrame);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 6);
    Settle(m_Board, 0.02f, 2000, PlayFrame);
    EXPECT_EQ(Draw(m_Board, 3), Join({"............",
                                      "...........G",
                                      "..........YB"}));
    ExpectTilesOnTheirCells(m_Board);
}

TEST_F(Scripted, PuzzleClickFallsFirstAndClosesUnderTheLockedStoneAfterwards)
{
    BuildLevel(m_Board, GAME_MODE_PUZZLE,
          {"..s...P.....",
           "..R.GGG.....",
           "..Y.R.R....."});
    Click(m_Board, 5, 12, 0.02f, PlayFrame);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 6) << "no combo in the puzzle";
    EXPECT_EQ(FramesUntilTilesLeave(0.02f), 9);

    // The pink tile falls; the columns wait for it.
    EXPECT_EQ(Draw(m_Board, 3), Join({"..s.........",
                                      "..R...P.....",
                                      "..Y.R.R....."}));
    EXPECT_EQ(m_Board.TileAt(6, 12)->m_MoveY, 1);
    for (const CTile* tile : m_Board.m_Tiles)
        EXPECT_EQ(tile->m_MoveX, 0);

    Settle(m_Board, 0.02f, 2000, PlayFrame);
    // The left half closes toward column 5; the stack under the stone leaves it in place. The
    // right half has nothing to close.
    EXPECT_EQ(Draw(m_Board, 3), Join({"..s.........",
                                      "....R.P.....",
                                      "....YRR....."}));
    ExpectTilesOnTheirCells(m_Board);
    EXPECT_EQ(m_Board.CountNonStoneTiles(), 5);
    EXPECT_FLOAT_EQ(m_Board.m_fScore, 6);
    EXPECT_EQ(m_Board.m_Result, RESULT_LOST) << "no group is left and colour tiles stand";
}
