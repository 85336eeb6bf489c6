// One representative level frame drawn through the software device, and the same composition
// drawn with pixman (premultiplied ARGB, OVER and ADD, the same sizes and transforms), side by
// side: a full-screen background, 168 tiles of 32 x 32 at integer positions, 40 rotated and
// scaled bilinear sprites, 300 additive particles of 16 to 64 pixels, 400 glyphs of about
// 10 x 14 from a font texture, and a faded full-screen quad.
//
//   bench_device --benchmark_min_time=2
//
// prints both frame rates and the ratio of the device's frame time to pixman's, then each layer
// (clear, background, tiles, ornaments, particles, glyphs, fade) drawn alone by both.
//
// pixman is given its own best case: the turned pictures carry a transparent border wide enough
// that no sample falls outside them (sampling outside sends pixman to its generic path), tinted
// glyphs are a solid colour through the font's alpha, and the background has no alpha channel.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/D3D9.h"
#include "platform/D3DX9.h"

#if QUILLMOOR_HAVE_PIXMAN
#include <pixman.h>
#endif

// ---- allocation count -------------------------------------------------------------------------

static std::atomic<long> g_allocations{0};

// The replacements below pair malloc with free themselves; the compiler's check of new and
// delete expressions against them does not see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// ---- the scene --------------------------------------------------------------------------------

constexpr int WIDTH = 800, HEIGHT = 600;

struct Picture
{
    int w, h;
    std::vector<uint32_t> argb;  // straight alpha
};

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

Picture Background()
{
    Picture p{WIDTH, HEIGHT, std::vector<uint32_t>(WIDTH * HEIGHT)};
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            p.argb[y * WIDTH + x] = Argb(255, (x * 3 + y) & 0xFF, (y * 2) & 0xFF, (x ^ y) & 0xFF);
    return p;
}

// Tiles of 32 x 32 with rounded, soft corners: opaque inside, clear outside, blended between.
Picture TileAtlas()
{
    Picture p{256, 256, std::vector<uint32_t>(256 * 256)};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            double cx = (x % 32) - 15.5, cy = (y % 32) - 15.5;
            double d = std::max(std::fabs(cx), std::fabs(cy)) > 12 ? std::hypot(std::fabs(cx) - 12, std::fabs(cy) - 12)
                                                                   : 0.0;
            double edge = std::max(std::fabs(cx), std::fabs(cy)) > 12 ? 3.5 - d : 1.0;
            uint32_t a = static_cast<uint32_t>(std::clamp(edge, 0.0, 1.0) * 255);
            p.argb[y * 256 + x] = Argb(a, 40 + (x / 32) * 25, 60 + (y / 32) * 20, 200 - (x % 32) * 3);
        }
    return p;
}

// A round, soft-edged picture: the light of a particle or a turning ornament.
Picture Glow(int size, uint32_t rgb)
{
    Picture p{size, size, std::vector<uint32_t>(size * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
            uint32_t a = static_cast<uint32_t>(std::clamp(1.0 - d, 0.0, 1.0) * 255);
            p.argb[y * size + x] = (a << 24) | rgb;
        }
    return p;
}

// Glyph masks of 10 x 14 on a 160 x 112 texture: white, alpha strokes with soft edges.
Picture Font()
{
    Picture p{160, 112, std::vector<uint32_t>(160 * 112)};
    std::mt19937 rng(3);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x) {
            int gx = x % 10, gy = y % 14;
            bool stroke = (gx == 2 || gx == 3 || gy == 6 || (gx + gy + x / 10) % 7 == 0) && gy > 1 && gy < 13;
            uint32_t a = stroke ? 255 : (rng() % 5 == 0 ? 96 : 0);
            p.argb[y * 160 + x] = (a << 24) | 0xFFFFFF;
        }
    return p;
}

struct Sprite
{
    float x, y, scale, angle;
    uint32_t colour;
};

struct Scene
{
    Picture background = Background(), tiles = TileAtlas(), ornament = Glow(64, 0xE0C080), particle = Glow(32, 0xFFD0A0),
            font = Font();
    std::vector<Sprite> rotated, particles;
    struct Glyph
    {
        int x, y, index;
        uint32_t colour;
    };
    std::vector<Glyph> glyphs;

    Scene()
    {
        std::mt19937 rng(11);
        auto uniform = [&](float a, float b) { return a + (b - a) * static_cast<float>(rng() % 10001) / 10000.0f; };
        for (int i = 0; i < 40; ++i)
            rotated.push_back({uniform(40, 760), uniform(40, 560), uniform(0.5f, 1.5f), uniform(-3.1f, 3.1f),
                               0xFFFFFFFF});
        for (int i = 0; i < 300; ++i) {
            uint32_t alpha = static_cast<uint32_t>(uniform(60, 255));
            particles.push_back({uniform(0, 800), uniform(0, 600), uniform(0.5f, 2.0f), 0.0f,
                                 (alpha << 24) | 0xFFFFFF});
        }
        for (int i = 0; i < 400; ++i)
            glyphs.push_back({20 + (i % 60) * 12, 30 + (i / 60) * 80, i % 128, i % 3 ? 0xFFFFFFFFu : 0xFFFFAAAAu});
    }
};

int TileX(int i)
{
    return 200 + (i % 12) * 32;
}
int TileY(int i)
{
    return 80 + (i / 12) * 32;
}
RECT TileSource(int i)
{
    LONG sx = (i % 8) * 32, sy = ((i / 8) % 8) * 32;
    return {sx, sy, sx + 32, sy + 32};
}
RECT GlyphSource(int index)
{
    LONG sx = (index % 16) * 10, sy = (index / 16) * 14;
    return {sx, sy, sx + 10, sy + 14};
}

// The frame's layers, in drawing order; a benchmark may draw any subset of them.
enum Layer : unsigned
{
    LAYER_CLEAR = 1,
    LAYER_BACKGROUND = 2,
    LAYER_TILES = 4,
    LAYER_ORNAMENTS = 8,
    LAYER_PARTICLES = 16,
    LAYER_GLYPHS = 32,
    LAYER_FADE = 64,
    LAYER_ALL = 127,
};
constexpr const char* LAYER_NAMES[] = {"clear", "background", "tiles", "ornaments", "particles", "glyphs", "fade"};
constexpr int LAYER_COUNT = 7;

// ---- through the device -----------------------------------------------------------------------

struct DeviceFrame
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9 *background, *tiles, *ornament, *particle, *font;
    D3DXMATRIX identity, projection;
    struct Vertex
    {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    } fade[4];

    static IDirect3DTexture9* Make(const Picture& p)
    {
        auto* t = new IDirect3DTexture9(static_cast<UINT>(p.w), static_cast<UINT>(p.h), D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED);
        std::copy(p.argb.begin(), p.argb.end(), t->Texels());
        return t;
    }

    explicit DeviceFrame(const Scene& s)
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = WIDTH;
        pp.BackBufferHeight = HEIGHT;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device);
        D3DXCreateSprite(device, &sprite);
        background = Make(s.background);
        tiles = Make(s.tiles);
        ornament = Make(s.ornament);
        particle = Make(s.particle);
        font = Make(s.font);
        D3DXMatrixIdentity(&identity);
        D3DXMatrixOrthoOffCenterLH(&projection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
        // The game's fixed states.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
        fade[0] = {0, 0, 0, 1, 0x80000000, 0, 0};
        fade[1] = {800, 0, 0, 1, 0x80000000, 1, 0};
        fade[2] = {0, 600, 0, 1, 0x80000000, 0, 1};
        fade[3] = {800, 600, 0, 1, 0x80000000, 1, 1};
    }
    ~DeviceFrame()
    {
        for (IDirect3DTexture9* t : {background, tiles, ornament, particle, font})
            t->Release();
        sprite->Release();
        device->Release();
        d3d->Release();
    }

    const uint32_t* Pixels() const { return device->BackBuffer(); }

    void Transformed(IDirect3DTexture9* t, const Sprite& s)
    {
        D3DXMATRIX m;
        D3DXVECTOR2 at(s.x, s.y);
        D3DXMatrixAffineTransformation2D(&m, s.scale, nullptr, s.angle, &at);
        sprite->SetTransform(&m);
        D3DXVECTOR3 centre(static_cast<float>(t->Width()) / 2, static_cast<float>(t->Height()) / 2, 0);
        sprite->Draw(t, nullptr, &centre, nullptr, s.colour);
    }

    void Draw(const Scene& s, unsigned layers = LAYER_ALL)
    {
        if (layers & LAYER_CLEAR)
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        RECT screen = {0, 0, 800, 600};
        if (layers & LAYER_BACKGROUND)
            sprite->Draw(background, &screen, nullptr, nullptr, 0xFFFFFFFF);
        if (layers & LAYER_TILES)
            for (int i = 0; i < 168; ++i) {
                RECT r = TileSource(i);
                D3DXVECTOR3 at(static_cast<float>(TileX(i)), static_cast<float>(TileY(i)), 0);
                sprite->Draw(tiles, &r, nullptr, &at, 0xFFFFFFFF);
            }
        if (layers & LAYER_ORNAMENTS)
            for (const Sprite& r : s.rotated)
                Transformed(ornament, r);
        sprite->SetTransform(&identity);
        sprite->Flush();
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        if (layers & LAYER_PARTICLES)
            for (const Sprite& p : s.particles)
                Transformed(particle, p);
        sprite->SetTransform(&identity);
        sprite->Flush();
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (layers & LAYER_GLYPHS)
            for (const Scene::Glyph& g : s.glyphs) {
                RECT r = GlyphSource(g.index);
                D3DXVECTOR3 at(static_cast<float>(g.x), static_cast<float>(g.y), 0);
                sprite->Draw(font, &r, nullptr, &at, g.colour);
            }
        sprite->Flush();
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        if (layers & LAYER_FADE)
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, fade, sizeof(Vertex));
        sprite->End();
        device->EndScene();
    }
};

// ---- through pixman ---------------------------------------------------------------------------

#if QUILLMOOR_HAVE_PIXMAN
struct PixmanFrame
{
    std::vector<uint32_t> target;
    std::vector<std::vector<uint32_t>> storage;
    std::vector<std::vector<uint8_t>> maskStorage;
    pixman_image_t *dst, *background, *tiles, *ornament, *particle, *font, *fade;
    int ornamentBorder, particleBorder;
    std::map<uint32_t, pixman_image_t*> solids;

    // Premultiplied, inside a transparent border of the given width.
    pixman_image_t* Make(const Picture& p, int border, pixman_format_code_t format)
    {
        const int w = p.w + 2 * border, h = p.h + 2 * border;
        storage.emplace_back(static_cast<size_t>(w) * h, 0u);
        std::vector<uint32_t>& px = storage.back();
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                uint32_t c = p.argb[y * p.w + x], a = c >> 24;
                auto mul = [&](int shift) { return (((c >> shift) & 0xFF) * a + 127) / 255 << shift; };
                px[(y + border) * w + x + border] = (a << 24) | mul(16) | mul(8) | mul(0);
            }
        return pixman_image_create_bits(format, w, h, px.data(), w * 4);
    }

    // The picture's alpha alone, for a solid colour drawn through it.
    pixman_image_t* MakeMask(const Picture& p)
    {
        maskStorage.emplace_back(static_cast<size_t>(p.w) * p.h);
        std::vector<uint8_t>& px = maskStorage.back();
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<uint8_t>(p.argb[i] >> 24);
        return pixman_image_create_bits(PIXMAN_a8, p.w, p.h, reinterpret_cast<uint32_t*>(px.data()), p.w);
    }

    // The device's colour as a premultiplied solid: the source of a tinted glyph, or the alpha
    // mask of a particle.
    pixman_image_t* Solid(uint32_t argb)
    {
        auto it = solids.find(argb);
        if (it != solids.end())
            return it->second;
        uint32_t a = argb >> 24;
        auto channel = [&](int shift) { return static_cast<uint16_t>((((argb >> shift) & 0xFF) * a + 127) / 255 * 0x101); };
        pixman_color_t c = {channel(16), channel(8), channel(0), static_cast<uint16_t>(a * 0x101)};
        pixman_image_t* solid = pixman_image_create_solid_fill(&c);
        solids[argb] = solid;
        return solid;
    }

    const uint32_t* Pixels() const { return target.data(); }

    // A turned picture of side `size` at scale 0.5 or more never samples further than its side
    // from its centre; one more texel for the filter and two for the box's rounding.
    static int BorderFor(int size) { return size / 2 + 3; }

    explicit PixmanFrame(const Scene& s)
        : target(WIDTH * HEIGHT), ornamentBorder(BorderFor(s.ornament.w)), particleBorder(BorderFor(s.particle.w))
    {
        storage.reserve(8);
        maskStorage.reserve(2);
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, WIDTH, HEIGHT, target.data(), WIDTH * 4);
        background = Make(s.background, 0, PIXMAN_x8r8g8b8);
        tiles = Make(s.tiles, 0, PIXMAN_a8r8g8b8);
        ornament = Make(s.ornament, ornamentBorder, PIXMAN_a8r8g8b8);
        particle = Make(s.particle, particleBorder, PIXMAN_a8r8g8b8);
        font = MakeMask(s.font);
        for (pixman_image_t* image : {ornament, particle}) {
            pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
        }
        pixman_color_t black = {0, 0, 0, 0x8080};
        fade = pixman_image_create_solid_fill(&black);
        for (const Sprite& p : s.particles)
            Solid(p.colour);
        for (const Scene::Glyph& g : s.glyphs)
            Solid(g.colour);
    }
    ~PixmanFrame()
    {
        for (pixman_image_t* image : {dst, background, tiles, ornament, particle, font, fade})
            pixman_image_unref(image);
        for (auto& [colour, solid] : solids)
            pixman_image_unref(solid);
    }

    // A picture turned and scaled about its centre, placed at the sprite's point: pixman maps
    // destination to source, so it takes the inverse, and composites the bounding box.
    void Transformed(pixman_op_t op, pixman_image_t* image, int w, int h, int border, const Sprite& s,
                     pixman_image_t* mask)
    {
        double c = std::cos(s.angle), sn = std::sin(s.angle), inv = 1.0 / s.scale;
        // Source point = R(-angle) (dest - at) / scale + centre, dest taken at pixel centres.
        pixman_f_transform ft;
        ft.m[0][0] = c * inv, ft.m[0][1] = sn * inv, ft.m[0][2] = border + w / 2.0 - (c * s.x + sn * s.y) * inv;
        ft.m[1][0] = -sn * inv, ft.m[1][1] = c * inv, ft.m[1][2] = border + h / 2.0 - (-sn * s.x + c * s.y) * inv;
        ft.m[2][0] = 0, ft.m[2][1] = 0, ft.m[2][2] = 1;
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &ft);
        pixman_image_set_transform(image, &t);
        // The box around the turned rectangle's corners.
        double hw = w / 2.0 * s.scale, hh = h / 2.0 * s.scale;
        double rx = std::fabs(c) * hw + std::fabs(sn) * hh, ry = std::fabs(sn) * hw + std::fabs(c) * hh;
        int x0 = static_cast<int>(std::floor(s.x - rx)), y0 = static_cast<int>(std::floor(s.y - ry));
        int x1 = static_cast<int>(std::ceil(s.x + rx)), y1 = static_cast<int>(std::ceil(s.y + ry));
        pixman_image_composite32(op, image, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }

    void Draw(const Scene& s, unsigned layers = LAYER_ALL)
    {
        if (layers & LAYER_CLEAR)
            std::fill(target.begin(), target.end(), 0u);
        if (layers & LAYER_BACKGROUND)
            pixman_image_composite32(PIXMAN_OP_OVER, background, nullptr, dst, 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
        if (layers & LAYER_TILES)
            for (int i = 0; i < 168; ++i) {
                RECT r = TileSource(i);
                pixman_image_composite32(PIXMAN_OP_OVER, tiles, nullptr, dst, r.left, r.top, 0, 0, TileX(i), TileY(i),
                                         32, 32);
            }
        if (layers & LAYER_ORNAMENTS)
            for (const Sprite& r : s.rotated)
                Transformed(PIXMAN_OP_OVER, ornament, 64, 64, ornamentBorder, r, nullptr);
        if (layers & LAYER_PARTICLES)
            for (const Sprite& p : s.particles)
                Transformed(PIXMAN_OP_ADD, particle, 32, 32, particleBorder, p, Solid(p.colour));
        if (layers & LAYER_GLYPHS)
            for (const Scene::Glyph& g : s.glyphs) {
                RECT r = GlyphSource(g.index);
                pixman_image_composite32(PIXMAN_OP_OVER, Solid(g.colour), font, dst, 0, 0, r.left, r.top, g.x, g.y,
                                         10, 14);
            }
        if (layers & LAYER_FADE)
            pixman_image_composite32(PIXMAN_OP_OVER, fade, nullptr, dst, 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
    }
};
#endif

const Scene& TheScene()
{
    static const Scene scene;
    return scene;
}

std::map<std::string, double> g_secondsPerFrame;

void BM_DeviceFrame(benchmark::State& state)
{
    DeviceFrame frame(TheScene());
    frame.Draw(TheScene());  // the first frame may size scratch buffers and texture borders
    long allocations = 0;
    for (auto _ : state) {
        long before = g_allocations.load(std::memory_order_relaxed);
        frame.Draw(TheScene());
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(frame.device->BackBuffer());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

#if QUILLMOOR_HAVE_PIXMAN
void BM_PixmanFrame(benchmark::State& state)
{
    PixmanFrame frame(TheScene());
    frame.Draw(TheScene());
    for (auto _ : state) {
        frame.Draw(TheScene());
        benchmark::DoNotOptimize(frame.target.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// Each layer drawn alone, on what the earlier runs left in the buffer.
template <class Frame>
void LayerAlone(benchmark::State& state)
{
    Frame frame(TheScene());
    const unsigned layer = 1u << state.range(0);
    frame.Draw(TheScene());
    for (auto _ : state) {
        frame.Draw(TheScene(), layer);
        benchmark::DoNotOptimize(frame.Pixels());
        benchmark::ClobberMemory();
    }
}

void BM_DeviceLayer(benchmark::State& state)
{
    LayerAlone<DeviceFrame>(state);
}
BENCHMARK(BM_DeviceLayer)->DenseRange(0, LAYER_COUNT - 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

#if QUILLMOOR_HAVE_PIXMAN
void BM_PixmanLayer(benchmark::State& state)
{
    LayerAlone<PixmanFrame>(state);
}
BENCHMARK(BM_PixmanLayer)->DenseRange(0, LAYER_COUNT - 1)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

// Keeps each benchmark's time per frame for the comparison printed at the end.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                g_secondsPerFrame[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

#if QUILLMOOR_HAVE_PIXMAN
// How far the two frames lie apart: the mean difference per colour channel and the share of
// pixels off by more than 8 in some channel (filter and rounding details differ, the picture not).
void CompareFrames()
{
    DeviceFrame device(TheScene());
    PixmanFrame pixman(TheScene());
    device.Draw(TheScene());
    pixman.Draw(TheScene());
    const uint32_t* a = device.device->BackBuffer();
    const uint32_t* b = pixman.target.data();
    double total = 0;
    long far = 0;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int d = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
            total += d;
            worst = std::max(worst, d);
        }
        far += worst > 8;
    }
    std::printf("frames compared: mean channel difference %.2f, %.2f%% of pixels off by more than 8\n",
                total / (3.0 * WIDTH * HEIGHT), 100.0 * static_cast<double>(far) / (WIDTH * HEIGHT));
}
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto device = g_secondsPerFrame.find("BM_DeviceFrame");
    auto pixman = g_secondsPerFrame.find("BM_PixmanFrame");
    if (device != g_secondsPerFrame.end())
        std::printf("device: %.3f ms per frame, %.1f frames per second\n", device->second * 1e3, 1.0 / device->second);
    if (pixman != g_secondsPerFrame.end())
        std::printf("pixman: %.3f ms per frame, %.1f frames per second\n", pixman->second * 1e3, 1.0 / pixman->second);
    if (device != g_secondsPerFrame.end() && pixman != g_secondsPerFrame.end())
        std::printf("device time / pixman time: %.2f (the bar: at most 1.00)\n", device->second / pixman->second);
    std::printf("%-12s %12s %12s\n", "layer", "device (us)", "pixman (us)");
    for (int i = 0; i < LAYER_COUNT; ++i) {
        std::string arg = "/" + std::to_string(i);
        auto d = g_secondsPerFrame.find("BM_DeviceLayer" + arg), p = g_secondsPerFrame.find("BM_PixmanLayer" + arg);
        if (d == g_secondsPerFrame.end() && p == g_secondsPerFrame.end())
            continue;
        std::printf("%-12s %12.1f %12.1f\n", LAYER_NAMES[i], d != g_secondsPerFrame.end() ? d->second * 1e6 : 0.0,
                    p != g_secondsPerFrame.end() ? p->second * 1e6 : 0.0);
    }
#if QUILLMOOR_HAVE_PIXMAN
    CompareFrames();
#endif
    return 0;
}
