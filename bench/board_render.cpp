// The level screen's drawing on a full board through the software device at 800 x 600: one
// iteration is one CBoard::Render of 12 x 14 tiles (a third of them collectible and pulsing)
// inside the frame's sprite batch, with the mouse over the board so that the hover highlight,
// the light-spot pass and the glows all draw, in each board mode's play state. The back
// buffer is cleared first, standing in for the level background.
//
//   bench_board_render --benchmark_min_time=1
//
// The board sprites come from the game folder that the build writes beside the benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/ScreenDevice.h"
#include "board/Board.h"
#include "tests/board/BoardModes.h"
#include "graphics/Helpers.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/FrameDriver.h"
#include "shell/Users.h"

namespace {

void BM_RenderFullBoard(benchmark::State& state)
{
    const int mode = (int)state.range(0);
    testing_support::ScreenDevice screen;
    if (!screen.Create(testing_support::ScreenDevice::GameFolderBesideProgram())) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* device = screen.device;

    auto board = std::make_unique<CBoard>();
    board->OnCreateDevice(device);
    if (board->LoadSprites(18) != 0) {
        state.SkipWithError("no board sprites in the game folder");
        return;
    }
    board->Init(12, 14, 200, 80);
    board->m_GameMode = mode;
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 14; ++r)
            board->AddTile((c / 2 + r / 2) % 3, (c + r) % 3 == 0, 0, c, r, 0);
    board->GenerateQueue(0, 20, 3, 0, 0);
    board->m_State = PlayState(mode);
    board->m_Result = RESULT_NONE;
    board->m_bAtRest = board->m_bNoFall = board->m_bNoSlide = board->m_bTilesIdle = 1;
    board->m_fRowPeriod = 10;
    board->m_fRowTimer = 5.3f;
    board->m_fPreviewX = 200;
    board->m_fPreviewY = mode == GAME_MODE_DROP ? 80 - 47 : 80 + 32 * 14 + 15;
    board->m_fMoveCheckTimer = 0;
    board->m_bMoveFound = board->FindMove(board->m_MoveCell);
    g_bHighDetail = 1;
    g_nMouseX = 200 + 32 * 5 + 16;
    g_nMouseY = 80 + 32 * 6 + 16;
    board->HoverStep();
    g_fTick1sAccum = 0.2f;  // the full columns blink in their lit look

    int frame = 0;
    for (auto _ : state) {
        std::fill_n(device->BackBuffer(), 800 * 600, 0xFF203040u);
        board->m_fClock = frame * (1.0f / 60);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        board->Render(1.0f / 60, board->m_fClock, device);
        g_pSprite->End();
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);

    board->ClearBoard();
    board->OnDestroyDevice();
    board.reset();
}

}  // namespace

BENCHMARK(BM_RenderFullBoard)
    ->ArgNames({"mode"})
    ->Arg(GAME_MODE_PUSH)
    ->Arg(GAME_MODE_DROP)
    ->Arg(GAME_MODE_REFILL)
    ->Arg(GAME_MODE_PUZZLE)
    ->Unit(benchmark::kMicrosecond);
