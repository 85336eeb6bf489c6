// The swaying level backgrounds through the software device at 800 x 600: one iteration is one
// frame of 1/60 s of the background alone, its update (overlay, decorations, motes, floaters,
// shafts) and its drawing inside the frame's sprite batch: the full-screen picture, the overlay,
// the grid bent by the sway and the particles. back:10 is the first chapter's background (a 5 x 5
// grid over a 512 x 256 veil), back:11 the second's (a 4 x 4 grid over its bough); grid:1 times
// the grid's drawing alone, the way the background draws it after its picture.
//
//   bench_back_grid --benchmark_min_time=1
//
// The pictures come from the game folder that the build writes beside the benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "../tests/support/ScreenDevice.h"
#include "scenes/Back.h"
#include "shell/DeviceLayer.h"

namespace {

void BM_SwayingBackground(benchmark::State& state)
{
    const int back = static_cast<int>(state.range(0));
    const bool gridOnly = state.range(1) != 0;
    testing_support::ScreenDevice screen;
    if (!screen.Create(testing_support::ScreenDevice::GameFolderBesideProgram())) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* device = screen.device;
    srand(1);
    g_Back.OnCreateDevice(device);
    if (g_Back.SetState(back) != 0 || g_Back.m_Grids.empty()) {
        state.SkipWithError("no level background with a grid in the game folder");
        g_Back.OnDestroyDevice();
        return;
    }
    float time = 0;
    for (auto _ : state) {
        time += 1.0f / 60;
        std::fill_n(device->BackBuffer(), 800 * 600, 0xFF000000u);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        if (gridOnly) {
            for (CBackGrid* grid : g_Back.m_Grids)
                grid->Render(device, 0, 2 * std::sin(time), 5 * std::cos(1.8f * time));
        } else {
            g_Back.FrameMove(1.0f / 60, time);
            g_Back.Render(time);
        }
        g_pSprite->End();
        benchmark::DoNotOptimize(device->BackBuffer()[300 * 800 + 400]);
    }
    state.counters["particles"] = static_cast<double>(g_Back.m_Particles.size());
    g_Back.OnDestroyDevice();
}

}  // namespace

BENCHMARK(BM_SwayingBackground)
    ->ArgNames({"back", "grid"})
    ->Args({BACK1, 0})
    ->Args({BACK2, 0})
    ->Args({BACK1, 1})
    ->Args({BACK2, 1})
    ->Unit(benchmark::kMicrosecond);
