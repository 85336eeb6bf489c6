// Whole levels, headless, from the intro to their end state: a scripted player clicks the cell
// that FindMove reports whenever the board rests, or never clicks at all. Every frame goes
// through the level's update, and the board's rules are checked after each one.

#include <string>
#include <vector>

#include "BoardFiles.h"
#include "BoardLayout.h"

using namespace board_test;

namespace {

const float kFrame = 0.04f;

bool IsEndState(int state)
{
    return state != BOARD_INTRO && state != PlayState(GAME_MODE_PUSH) && state != PlayState(GAME_MODE_DROP) &&
           state != PlayState(GAME_MODE_REFILL) && state != PlayState(GAME_MODE_PUZZLE);
}

// What a run went through.
struct RunLog
{
    std::vector<int> states;  // each state once, in the order entered
    int frames = 0;
    int clicks = 0;
    int rows = 0;             // rows pushed or dropped in
    int resultFrame = -1;     // the frame that set the result
    std::vector<int> rowFrames;
    // For each row: the row timer's credit since the row before, as the frames at rest add it
    // up (nine times a frame while no move is left) on top of what the row before left over,
    // and the period the row waited for.
    std::vector<float> rowCredit;
    std::vector<float> rowPeriod;
};

class LevelRun : public BoardTest
{
protected:
    // Plays until an end state (or maxFrames). The player, when `clicks` is set, presses the left
    // button on the move FindMove reports whenever the level runs, the board rests and no press
    // of its own is pending; the press acts in the next frame.
    RunLog PlayLevel(bool clicks, int maxFrames = 20000)
    {
        RunLog log;
        log.states.push_back(m_Board.m_State);
        bool pressed = false;
        const bool failedBefore = HasFailure();
        float credit = 0;
        while (!IsEndState(m_Board.m_State) && log.frames < maxFrames) {
            if (pressed) {
                g_bLeftDown = 0;
                pressed = false;
            } else if (clicks && m_Board.m_State != BOARD_INTRO && m_Board.m_bAtRest &&
                       m_Board.m_Result == RESULT_NONE && AllIdle()) {
                int32_t cell[2];
                if (m_Board.FindMove(cell)) {
                    g_nMouseX = CellScreenX(cell[0]);
                    g_nMouseY = (int)m_Board.m_fOriginY + 32 * cell[1] + 16;
                    g_bLeftDown = 1;
                    pressed = true;
                    ++log.clicks;
                }
            }
            const size_t rowSounds = (size_t)CountEvents(BOARD_EVENT_SOUND, SOUND_NEW_ROW);
            const int result = m_Board.m_Result;
            const float rowTimer = m_Board.m_fRowTimer;
            const float rowPeriod = m_Board.m_fRowPeriod;
            const int stateBefore = m_Board.m_State;
            PlayFrame(m_Board, kFrame);
            ++log.frames;
            if (m_Board.m_State != log.states.back())
                log.states.push_back(m_Board.m_State);
            if (result == RESULT_NONE && m_Board.m_Result != RESULT_NONE)
                log.resultFrame = log.frames;
            const float weight = (m_Board.m_bMoveFound ? 1 : 9) * kFrame;
            if ((size_t)CountEvents(BOARD_EVENT_SOUND, SOUND_NEW_ROW) != rowSounds) {
                ++log.rows;
                log.rowFrames.push_back(log.frames);
                // The row's own frame found the board at rest before the row came.
                log.rowCredit.push_back(credit + weight);
                log.rowPeriod.push_back(rowPeriod);
                credit = m_Board.m_fRowTimer;
                // A row comes when the timer has reached the period, which is then taken off.
                EXPECT_LT(rowTimer, rowPeriod);
                EXPECT_GE(m_Board.m_fRowTimer, 0);
                EXPECT_LT(m_Board.m_fRowTimer, 9 * kFrame);
            } else if (stateBefore != BOARD_INTRO && m_Board.m_bAtRest) {
                credit += weight;
            }
            if (!failedBefore && HasFailure())
                break;
        }
        g_bLeftDown = 0;
        EXPECT_TRUE(IsEndState(m_Board.m_State)) << "the level never ended";
        return log;
    }

    // The click of the last frame has been taken in: no tile is in a group or any other state.
    bool AllIdle() const
    {
        return CountInState(m_Board, TILE_IDLE) == (int)m_Board.m_Tiles.size();
    }

    // Each row comes in the frame in which the frames at rest since the row before fill the
    // period, a frame without a move counting nine times.
    void ExpectRowTiming(const RunLog& log)
    {
        for (size_t i = 0; i < log.rowCredit.size(); ++i) {
            EXPECT_GE(log.rowCredit[i], log.rowPeriod[i] - 1e-3f) << "row " << i << " came early";
            EXPECT_LT(log.rowCredit[i], log.rowPeriod[i] + 9 * kFrame) << "row " << i << " came late";
        }
    }
};

std::vector<int> States(std::initializer_list<int> states)
{
    return std::vector<int>(states);
}

}  // namespace

// ---- push and drop ------------------------------------------------------------------------

TEST_F(LevelRun, APushLevelIsWonByClearingTheGoalTiles)
{
    m_Board.StartLevel(GAME_MODE_PUSH);
    const int goal = m_Board.m_nGoal;
    const RunLog log = PlayLevel(true);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_PUSH, BOARD_WON}));
    EXPECT_EQ(m_Board.m_Result, RESULT_WON);
    EXPECT_GE(m_Board.m_nCollected, goal);
    EXPECT_GT(log.clicks, 5);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 50), 1);
    EXPECT_GE(log.frames - log.resultFrame, 2 / kFrame) << "2 s after the win, at rest";
    ExpectRowTiming(log);
}

TEST_F(LevelRun, APushLevelIsLostWhenTheBoardIsFull)
{
    m_Board.StartLevel(GAME_MODE_PUSH);
    const RunLog log = PlayLevel(false);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_PUSH, BOARD_LOST}));
    EXPECT_EQ(m_Board.m_Result, RESULT_LOST);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 175), 1);
    // Two starting rows, twelve more fill the board; the thirteenth finds a full column.
    EXPECT_EQ(log.rows, 12);
    EXPECT_EQ(m_Board.m_Tiles.size(), 168u);
    ExpectRowTiming(log);
    // Untouched, the board keeps its moves: 150 frames at rest between rows, and a few more
    // for each row to rise into place.
    for (size_t i = 1; i < log.rowFrames.size(); ++i) {
        EXPECT_LT(log.rowCredit[i], 6 + kFrame + 1e-3f) << "row " << i << " waited for a frame without a move";
        EXPECT_GT(log.rowFrames[i] - log.rowFrames[i - 1], 150) << "row " << i;
        EXPECT_LT(log.rowFrames[i] - log.rowFrames[i - 1], 160) << "row " << i;
    }
    EXPECT_LT(m_Board.m_fTimeUsed, m_Board.m_fTimeLimit);
    EXPECT_EQ(m_Board.m_fStateTimer, 1);
    EXPECT_EQ(m_Board.m_EndStep, END_WAVE);
}

TEST_F(LevelRun, ADropLevelIsWonByClearingTheGoalTiles)
{
    m_Board.StartLevel(GAME_MODE_DROP);
    const RunLog log = PlayLevel(true);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_DROP, BOARD_WON}));
    EXPECT_EQ(m_Board.m_Result, RESULT_WON);
    ExpectRowTiming(log);
}

TEST_F(LevelRun, ADropLevelIsLostWhenTheBoardIsFull)
{
    m_Board.StartLevel(GAME_MODE_DROP);
    const RunLog log = PlayLevel(false);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_DROP, BOARD_LOST}));
    EXPECT_EQ(log.rows, 12);
    EXPECT_EQ(m_Board.m_Tiles.size(), 168u);
    ExpectRowTiming(log);
}

TEST_F(LevelRun, AChallengeRunEndsWonWhenTheBoardIsFull)
{
    m_Board.SetChallenge(CHALLENGE_ENDLESS);
    m_Board.StartLevel(GAME_MODE_PUSH);
    const RunLog log = PlayLevel(false);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_PUSH, BOARD_CHALLENGE_OVER}));
    EXPECT_EQ(m_Board.m_Result, RESULT_WON);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 6), 1);
    EXPECT_EQ(m_Board.m_fTimeUsed, 0) << "the endless run has no clock";
}

TEST_F(LevelRun, ATimedRunMovesFromLevelToLevelUntilItsTimeIsUp)
{
    m_Board.SetChallenge(CHALLENGE_TIMED);
    m_Board.StartLevel(GAME_MODE_PUSH);
    const RunLog log = PlayLevel(true);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_PUSH, BOARD_CHALLENGE_OVER}));
    EXPECT_EQ(m_Board.m_Result, RESULT_WON);
    EXPECT_EQ(m_Board.m_fTimeUsed, 300);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 4), 1);
    EXPECT_GT(m_Board.m_Level, 0) << "the goal was met at least once";
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 200), m_Board.m_Level);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING), 1);
}

// ---- refill -------------------------------------------------------------------------------

TEST_F(LevelRun, ARefillLevelIsWonByClearingTheGoalTiles)
{
    m_Board.StartLevel(GAME_MODE_REFILL);
    const RunLog log = PlayLevel(true);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_REFILL, BOARD_WON}));
    EXPECT_EQ(m_Board.m_Result, RESULT_WON);
    EXPECT_EQ(log.rows, 0) << "no rows in the refill mode";
}

TEST_F(LevelRun, ARefillLevelIsLostWhenTheTimeRunsOut)
{
    m_Board.StartLevel(GAME_MODE_REFILL);
    const RunLog log = PlayLevel(false);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_REFILL, BOARD_LOST}));
    EXPECT_EQ(m_Board.m_Result, RESULT_LOST);
    EXPECT_EQ(m_Board.m_fTimeLeft, 0);
    EXPECT_NEAR(log.resultFrame, (2 + 180) / kFrame, 2);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING), 1);
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 175), 1);
}

TEST_F(LevelRun, ARefillLevelIsLostWhenNothingIsLeftToRefill)
{
    // A full board of three colours without a move, except for three blue tiles along the
    // bottom; after them the queue gives blue, pink, blue for the three cells they leave.
    m_Board.StartLevel(GAME_MODE_REFILL);
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 14; ++r)
            m_Board.Cell(c, r)->m_pTile = nullptr;
    for (CTile* tile : m_Board.m_Tiles)
        delete tile;
    m_Board.m_Tiles.clear();
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 12; ++c)
            m_Board.AddTile(r == 13 && c < 3 ? TILE_BLUE : (c + r) % 3, 0, 0, c, r, 0);
    const int read = m_Board.m_nQueueRow;
    m_Board.m_pQueueKind[read] = TILE_BLUE;
    m_Board.m_pQueueKind[read + 1] = TILE_PINK;
    m_Board.m_pQueueKind[read + 2] = TILE_BLUE;

    const RunLog log = PlayLevel(true);
    EXPECT_EQ(log.states, States({BOARD_INTRO, BOARD_PLAY_REFILL, BOARD_LOST}));
    EXPECT_EQ(log.clicks, 1);
    EXPECT_EQ(m_Board.m_nQueueRow, read + 3);
    EXPECT_EQ(m_Board.m_Tiles.size(), 168u);
    EXPECT_EQ(m_Board.TileAt(1, 0)->m_Kind, TILE_PINK);
    for (const CTile* tile : m_Board.m_Tiles)
        EXPECT_EQ(tile->m_bLocked, 1) << "every tile was locked before the last refill";
    EXPECT_EQ(CountEvents(BOARD_EVENT_TEXT, 175), 1);
    EXPECT_LT(m_Board.m_fTimeUsed, 20);
}

// ---- puzzle -------------------------------------------------------------------------------

TEST_F(LevelRun, APuzzleIsWonWhenOnlyStonesAreLeftAndLostWithAColourLeft)
{
    const Picture solvable = {"......Y.....", "..GGG.YY....", "..RRRSBBB...", "s.........S."};
    const Picture stuck = {"......Y.....", "..GGG.YY....", "..RRRSBBBG.."};
    PuzzlePack pack({LayoutBytes(solvable, {{2, 12}}), LayoutBytes(stuck)});
    struct Case
    {
        const char* what;
        int layout, challenge;
        std::vector<int> states;
        int result;
        size_t tilesLeft;
    } cases[] = {
        {"solvable", 0, CHALLENGE_NONE, States({BOARD_INTRO, BOARD_PLAY_PUZZLE, BOARD_WON}), RESULT_WON, 3},
        {"a green tile stays", 1, CHALLENGE_NONE, States({BOARD_INTRO, BOARD_PLAY_PUZZLE, BOARD_LOST}), RESULT_LOST,
         2},
        {"solvable in a run", 0, CHALLENGE_TIMED, States({BOARD_INTRO, BOARD_PLAY_PUZZLE, BOARD_CHALLENGE_OVER}),
         RESULT_WON, 3},
        {"stuck in a run", 1, CHALLENGE_TIMED, States({BOARD_INTRO, BOARD_PLAY_PUZZLE, BOARD_CHALLENGE_FAILED}),
         RESULT_LOST, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Board.SetChallenge(c.challenge);
        g_SaveData[SAVE_PUZZLE_WINS] = c.layout;
        m_Board.StartLevel(GAME_MODE_PUZZLE);
        if (c.challenge != CHALLENGE_NONE) {
            // A run plays the layout of its level; it starts at level 0.
            m_Board.m_Level = c.layout;
            m_Board.ClearBoard();
            m_Board.SetupPuzzle(300);
        }
        const RunLog log = PlayLevel(true);
        EXPECT_EQ(log.states, c.states);
        EXPECT_EQ(m_Board.m_Result, c.result);
        EXPECT_EQ(m_Board.m_Tiles.size(), c.tilesLeft);
        EXPECT_GE(log.clicks, 4);
        if (c.layout == 0) {
            EXPECT_EQ(m_Board.m_nGoal, 1);
            EXPECT_EQ(m_Board.m_nCollected, 1);
            EXPECT_EQ(m_Board.CountNonStoneTiles(), 0);
        }
    }
}
