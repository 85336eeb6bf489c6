// The end sequences after a level's result: the row bonus scan, the wave, the choice of what
// follows by the board's state, the loss window, the endless puzzle run's next puzzle and its
// end, and the restart of a challenge puzzle with the score it started with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EndFixture.h"
#include "graphics/ParticleSystem.h"

namespace board_test {
namespace {

// Frames of 1/64 s add up to whole seconds and to the 0.2-s scan steps without rounding.
const float kFrame = 1.0f / 64;

// The top three rows empty, the fourth with two gaps, the fifth and below full.
const Picture kGappedBoard = {
    "RR.GGBB.RRGG",
    "RGBRGBRGBRGB",
    "GBRGBRGBRGBR",
    "BRGBRGBRGBRG",
    "RGBRGBRGBRGB",
    "GBRGBRGBRGBR",
    "BRGBRGBRGBRG",
    "RGBRGBRGBRGB",
    "GBRGBRGBRGBR",
    "BRGBRGBRGBRG",
    "RGBRGBRGBRGB",
};

struct ScoreStep
{
    float seconds;
    float score;
};

// Frames of the row bonus until the wave: each change of the score with the time it came.
std::vector<ScoreStep> ScanScores(CBoard& board, float& waveAt)
{
    std::vector<ScoreStep> steps;
    float seconds = 0, last = board.m_fScore;
    while (board.m_EndStep == END_ROW_BONUS && seconds < 10) {
        PlayFrame(board, kFrame);
        seconds += kFrame;
        if (board.m_fScore != last)
            steps.push_back({seconds, board.m_fScore - last});
        last = board.m_fScore;
    }
    waveAt = seconds;
    return steps;
}

TEST_F(EndTest, TheRowBonusPaysEmptyRowsFromTheTopAndStopsAtTheFirstFullRow)
{
    EndLevel(GAME_MODE_PUSH, CHALLENGE_NONE, BOARD_WON, END_ROW_BONUS, 0.2f, kGappedBoard);
    m_Board.SetScore(500);
    float waveAt = 0;
    const std::vector<ScoreStep> steps = ScanScores(m_Board, waveAt);

    const ScoreStep expected[] = {{0.2f, 100}, {0.4f, 100}, {0.6f, 100}, {0.8f, 10}};
    ASSERT_EQ(steps.size(), 4u);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_NEAR(steps[i].seconds, expected[i].seconds, kFrame + 1e-4);
        EXPECT_EQ(steps[i].score, expected[i].score);
    }
    // The full fifth row ends the scan 0.2 s later, without points.
    EXPECT_NEAR(waveAt, 1.0f, kFrame + 1e-4);
    EXPECT_EQ(g_EndScanRow, 5);
    EXPECT_EQ(m_Board.m_fScore, 810);
    EXPECT_EQ(m_Strings.Text(37), L"810");
    EXPECT_EQ(m_Board.m_EndStep, END_WAVE);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_ROW_BONUS_COUNT), 4) << "one sound per paid row";
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_NEW_ROW), 1) << "the scan's end";
}

TEST_F(EndTest, AnEmptyBoardPaysEveryRowAndPuzzlesPayNone)
{
    EndLevel(GAME_MODE_DROP, CHALLENGE_TIMED, BOARD_CHALLENGE_OVER, END_ROW_BONUS, 0.2f);
    float waveAt = 0;
    EXPECT_EQ(ScanScores(m_Board, waveAt).size(), 14u);
    EXPECT_EQ(m_Board.m_fScore, 1400);
    EXPECT_NEAR(waveAt, 14 * 0.2f, 14 * kFrame);

    EndLevel(GAME_MODE_PUZZLE, CHALLENGE_NONE, BOARD_WON, END_ROW_BONUS, 0.2f);
    m_Board.m_fScore = 0;
    PlayFrame(m_Board, kFrame);
    EXPECT_EQ(m_Board.m_fScore, 0);
    EXPECT_EQ(m_Board.m_EndStep, END_WAVE);
    EXPECT_EQ(m_Board.m_fStateTimer, 1);
}

// What follows the wave, by the board's state.
TEST_F(EndTest, EachEndStateGoesItsOwnWay)
{
    struct Case
    {
        const char* name;
        int mode, challenge, state;
        int panel;          // -1: no result panel
        int windowButton;   // a button of the window that opens in the end, 0 none
        bool boardCleared;  // already at the dispatch
    };
    const Case cases[] = {
        {"campaign push won", GAME_MODE_PUSH, CHALLENGE_NONE, BOARD_WON, 0, IDC_NEXT, false},
        {"campaign puzzle won", GAME_MODE_PUZZLE, CHALLENGE_NONE, BOARD_WON, 1, IDC_NEXT, false},
        {"timed run over", GAME_MODE_REFILL, CHALLENGE_TIMED, BOARD_CHALLENGE_OVER, 2, IDC_RUN_FINISH2, false},
        {"endless puzzle failed", GAME_MODE_PUZZLE, CHALLENGE_ENDLESS, BOARD_CHALLENGE_FAILED, 3, IDC_RUN_RETRY,
         true},
        {"campaign lost", GAME_MODE_DROP, CHALLENGE_NONE, BOARD_LOST, -1, IDC_BACK_TO_MAP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWindows();
        EndLevel(c.mode, c.challenge, c.state, END_WAVE, 1, {"RGBRGBRGBRGB"});
        m_Board.m_Level = 7;
        m_Board.m_fScore = 0;
        EXPECT_NEAR(RunUntilStep(END_DISPATCH), 1, kFrame + 1e-4) << "the wave waits 1 s";
        EXPECT_EQ(m_Board.m_fWaveTimer, 30);
        EXPECT_EQ(m_Board.Cell(2, 3)->m_fWave, 1 + 0.6f * 2 + 0.6f * 3);

        const int after = c.panel < 0 ? END_LOSS_WINDOW : END_CLEAR;
        EXPECT_NEAR(RunUntilStep(after), 2, kFrame + 1e-4) << "the dispatch waits 2 s";
        EXPECT_EQ(m_Board.m_nCols == 0, c.boardCleared);
        if (c.panel < 0) {
            EXPECT_EQ(Windows(), 1);
            EXPECT_TRUE(HasButton(c.windowButton));
            ASSERT_NE(TopWindow(), nullptr);
            EXPECT_TRUE(TopWindow()->m_bModal) << "the level-lost window stops the level";
            for (int i = 0; i < 100; ++i)
                PlayFrame(m_Board, kFrame);
            EXPECT_EQ(m_Board.m_EndStep, END_LOSS_WINDOW);
            continue;
        }
        EXPECT_EQ(m_Board.m_ResultPanel, c.panel);
        EXPECT_EQ(Windows(), 0);
        EXPECT_NEAR(RunUntilStep(END_TALLY), 1, kFrame + 1e-4) << "the panel fades in for 1 s";
        EXPECT_EQ(m_Board.m_nCols, 0) << "the board is cleared under the panel";
        RunUntilStep(END_FIREWORKS);
        EXPECT_EQ(Windows(), 1);
        EXPECT_TRUE(HasButton(c.windowButton));
    }
}

TEST_F(EndTest, TheFireworksGoOffOncePerSecondTick)
{
    EndLevel(GAME_MODE_PUSH, CHALLENGE_NONE, BOARD_WON, END_FIREWORKS, 0);
    g_ParticleSystem.Clear();
    PlayFrame(m_Board, kFrame);
    const size_t quiet = g_ParticleSystem.m_Particles.size();
    g_bTick1s = 1;
    PlayFrame(m_Board, kFrame);
    g_bTick1s = 0;
    EXPECT_GT(g_ParticleSystem.m_Particles.size(), quiet) << "a firework on the 1-s tick";
    EXPECT_EQ(m_Board.m_EndStep, END_FIREWORKS) << "until the shell leaves the screen";
    g_ParticleSystem.Clear();
}

// The endless puzzle run: each solved puzzle is followed by the next on the same board, with
// the score running on, until the fiftieth ends the run.
TEST_F(EndTest, TheEndlessPuzzleRunGoesOnUntilItsFiftiethPuzzle)
{
    struct Case
    {
        int level;  // of the solved puzzle
        int state;  // after the wave
        int panel;  // -1 none
    };
    const Case cases[] = {
        {0, BOARD_PLAY_PUZZLE, -1},
        {48, BOARD_PLAY_PUZZLE, -1},
        {49, BOARD_CHALLENGE_OVER, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("puzzle " + std::to_string(c.level + 1));
        ClearWindows();
        EndLevel(GAME_MODE_PUZZLE, CHALLENGE_ENDLESS, BOARD_CHALLENGE_OVER, END_ROW_BONUS, 1, {"S..........S"});
        m_Board.m_Level = c.level;
        m_Board.m_fScore = 4321;
        m_Board.m_nGoal = m_Board.m_nCollected = 3;
        RunUntilStep(END_WAVE);
        for (int i = 0; i < 200 && m_Board.m_State == BOARD_CHALLENGE_OVER && m_Board.m_EndStep == END_WAVE; ++i)
            PlayFrame(m_Board, kFrame);
        EXPECT_EQ(m_Board.m_Level, c.level + 1);
        EXPECT_EQ(m_Board.m_State, c.state);
        EXPECT_EQ(m_Board.m_fScore, 4321) << "the score runs on";
        if (c.panel < 0) {
            EXPECT_EQ(m_Board.m_Result, RESULT_NONE);
            EXPECT_EQ(m_Board.m_EndStep, 0);
            EXPECT_EQ(m_Board.m_fKeptScore, 4321) << "kept for a restart of the new puzzle";
            EXPECT_EQ(m_Strings.Text(70), std::to_wstring(c.level + 2));
            EXPECT_EQ(m_Board.TileAt(0, 13), nullptr) << "the last puzzle's stones are gone";
            EXPECT_EQ(m_Board.m_nGoal, 0);
            EXPECT_EQ(m_Strings.Text(71), L"0/0");
            continue;
        }
        RunUntilStep(END_CLEAR);
        EXPECT_EQ(m_Board.m_ResultPanel, c.panel);
        RunUntilStep(END_FIREWORKS);
        EXPECT_TRUE(HasButton(IDC_RUN_FINISH));
        EXPECT_FALSE(HasButton(IDC_RUN_RETRY)) << "the run is over: no retry";
    }
}

// A challenge puzzle set up again, from the level menu's restart or the result window's retry,
// starts with the score it started with.
TEST_F(EndTest, ARestartRestoresTheScoreThePuzzleStartedWith)
{
    struct Case
    {
        const char* name;
        int state, step;
        float timer;
        float seconds;  // until the set-up
    };
    const Case cases[] = {
        {"restart", BOARD_CHALLENGE_RESTART, END_ROW_BONUS, 1, 3},
        {"retry", BOARD_CHALLENGE_OVER, END_RETRY, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Board.m_Challenge = CHALLENGE_ENDLESS;
        m_Board.m_Level = 3;
        m_Board.m_fGameScore = 0;
        m_Board.SetScore(300);
        m_Board.SetupPuzzle(60);
        ASSERT_EQ(m_Board.m_fKeptScore, 300);
        m_Board.SetScore(800);
        m_Board.m_State = c.state;
        m_Board.m_EndStep = c.step;
        m_Board.m_fStateTimer = c.timer;
        m_Board.m_Result = RESULT_NONE;
        float seconds = 0;
        while (m_Board.m_State != BOARD_INTRO && seconds < 10) {
            PlayFrame(m_Board, kFrame);
            seconds += kFrame;
        }
        EXPECT_NEAR(seconds, c.seconds, 2 * kFrame);
        EXPECT_EQ(m_Board.m_State, BOARD_INTRO);
        EXPECT_EQ(m_Board.m_fScore, 300);
        EXPECT_EQ(m_Strings.Text(37), L"300");
        EXPECT_EQ(m_Board.m_fTimeLimit, 60);
        EXPECT_EQ(m_Board.m_GameMode, GAME_MODE_PUZZLE);
    }
}

}  // namespace
}  // namespace board_test
