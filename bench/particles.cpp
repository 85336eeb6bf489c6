// The particles of a large clear through the software device at 800 x 600: 24 bursts with the
// extra effects on (42 particles each, 1,008 in all) spread over the board. One iteration is one
// frame of 1/60 s: the particle update, then the level screen's particle passes (layers 2 and
// 0x19 normally, 0x60 additively) inside the frame's sprite batch. Whenever fewer than 1,000
// particles are left alive, the bursts are made again outside the timing, so every timed frame
// draws about a thousand.
//
// draw:0 times the update alone; draw:1 the update and the drawing; draw:2 the same with the
// bursts placed off the screen, so that the device clips every sprite and what is left is the
// particle system's own share of the drawing (transforms, batching) without the pixels. The
// counter `pixels` is the area the sprites cover on the screen, at their scale.
//
//   bench_particles --benchmark_min_time=1
//
// The particle sprites come from the game folder that the build writes beside the benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tests/support/ScreenDevice.h"
#include "graphics/ParticleSystem.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/Users.h"

namespace {

const int kBursts = 24;
const size_t kLive = 1000;

void AddLargeClear(CParticleSystem& particles, float dx)
{
    particles.Clear();
    for (int i = 0; i < kBursts; ++i)
        particles.Burst(dx + 200 + 16 + 32.0f * (i % 12), 80 + 16 + 32.0f * (6 + i / 12), 0xFFFF4040);
}

double CoveredPixels(CParticleSystem& particles)
{
    double area = 0;
    for (CParticle* p : particles.m_Particles) {
        const double w = p->m_Anim.GetWidth(&particles.m_Sprites) * p->m_fScale;
        const double h = p->m_Anim.GetHeight(&particles.m_Sprites) * p->m_fScale;
        area += w * h;
    }
    return area;
}

void BM_LargeClear(benchmark::State& state)
{
    const bool draw = state.range(0) != 0;
    const float dx = state.range(0) == 2 ? 2000.0f : 0.0f;
    testing_support::ScreenDevice screen;
    if (!screen.Create(testing_support::ScreenDevice::GameFolderBesideProgram())) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* device = screen.device;

    CParticleSystem& particles = g_ParticleSystem;
    particles.OnCreateDevice(device);
    if (particles.LoadSprites(7) != S_OK) {
        state.SkipWithError("no particle sprites in the game folder");
        return;
    }
    g_bHighDetail = 1;
    srand(1);
    AddLargeClear(particles, dx);

    double live = 0, pixels = 0;
    for (auto _ : state) {
        if (particles.m_Particles.size() < kLive) {
            state.PauseTiming();
            AddLargeClear(particles, dx);
            state.ResumeTiming();
        }
        live += (double)particles.m_Particles.size();
        if (dx == 0) {
            state.PauseTiming();
            pixels += CoveredPixels(particles);
            state.ResumeTiming();
        }
        particles.Update(1.0f / 60);
        if (!draw)
            continue;
        std::fill_n(device->BackBuffer(), 800 * 600, 0xFF203040u);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        particles.RenderLayer(2, false);
        particles.RenderLayer(0x19, false);
        particles.RenderLayer(0x60, true);
        g_pSprite->End();
    }
    const double iterations = (double)std::max<int64_t>(state.iterations(), 1);
    state.counters["particles"] = live / iterations;
    state.counters["pixels"] = pixels / iterations;

    particles.Clear();
    particles.OnDestroyDevice();
}

}  // namespace

BENCHMARK(BM_LargeClear)->ArgNames({"draw"})->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
