// The level screen's update on a full board: one iteration is one CBoard::FrameMove of 1/60 s
// on 12 x 14 tiles at rest, with groups everywhere, in each board mode's play state. Nothing
// ends or comes by itself: the clock, the goal and the next row are far off.
//
//   bench_board --benchmark_min_time=1
//
// "mouse" 0: the mouse off the board; 1: the mouse moving to another cell every frame, so the
// group highlight is rebuilt in every frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "board/Board.h"
#include "tests/board/BoardModes.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"

namespace {

const float kElapsed = 1.0f / 60;

// Pairs of columns and rows of one colour: every tile belongs to a square of four.
void BuildFullBoard(CBoard& board, int mode)
{
    memset(g_SaveData, 0, sizeof(g_SaveData));
    g_SaveData[SAVE_PUSH_WINS] = g_SaveData[SAVE_REFILL_WINS] = g_SaveData[SAVE_DROP_WINS] = g_SaveData[SAVE_PUZZLE_WINS] = 1;
    g_SaveData[MSG_LOCKED_TILES] = g_SaveData[MSG_STONES] = 1;
    board.ClearBoard();
    board.Init(12, 14, 200, 80);
    board.m_GameMode = mode;
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 12; ++c)
            board.AddTile((c / 2 + r / 2) % 3, 0, 0, c, r, 0);
    board.GenerateQueue(0, 20, 3, 0, 0);
    board.m_State = PlayState(mode);
    board.m_Result = RESULT_NONE;
    board.m_PowerState = POWER_STATE_IDLE;
    board.m_bAtRest = board.m_bNoFall = board.m_bNoSlide = board.m_bTilesIdle = 1;
    board.m_fTimeLimit = board.m_fTimeLeft = 1e9f;
    board.m_nGoal = 1000000;
    board.m_fRowPeriod = 1e9f;
    board.m_fMoveCheckTimer = 3;
    board.m_bMoveFound = board.FindMove(board.m_MoveCell);
}

void BM_FrameMoveFullBoard(benchmark::State& state)
{
    const int mode = (int)state.range(0);
    const bool moving = state.range(1) != 0;
    auto board = std::make_unique<CBoard>();
    BuildFullBoard(*board, mode);
    g_nLeftButton = g_nRightButton = MOUSE_UP;
    g_nMouseX = 700;
    g_nMouseY = 300;
    int frame = 0;
    for (auto _ : state) {
        if (moving) {
            // Between two cells of different groups.
            g_nMouseX = 200 + 16 + 32 * (frame & 1 ? 5 : 2);
            g_nMouseY = 80 + 16 + 32 * 6;
        }
        board->FrameMove(kElapsed, frame * kElapsed);
        ++frame;
    }
    if (board->m_Tiles.size() != 168 || board->m_Result != RESULT_NONE)
        state.SkipWithError("the board did not stay as it was");
    board->ClearBoard();
}

}  // namespace

BENCHMARK(BM_FrameMoveFullBoard)
    ->ArgNames({"mode", "mouse"})
    ->Args({GAME_MODE_PUSH, 0})
    ->Args({GAME_MODE_PUSH, 1})
    ->Args({GAME_MODE_DROP, 1})
    ->Args({GAME_MODE_REFILL, 1})
    ->Args({GAME_MODE_PUZZLE, 1})
    ->Unit(benchmark::kMicrosecond);
