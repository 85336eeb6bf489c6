// The rasteriser's kernels: the SSSE3 and AVX2 forms of the bilinear kernels and the vector row
// blends give the same bytes as the plain form on random texel quads and rows, and the one-pass
// sample-and-blend gives the same pixels as sampling a row and then blending it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/D3D9.h"
#include "platform/internal/RasterKernels.h"

namespace {

using plat::raster::Simd;

// Texels with random colours, and alpha clear in whole patches (where the one-pass kernel
// skips work), opaque in others, random elsewhere.
IDirect3DTexture9* PatchyTexture(int w, int h, uint32_t seed)
{
    auto* t = new IDirect3DTexture9(static_cast<UINT>(w), static_cast<UINT>(h), D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = rng() & 0xFFFFFF, a = rng() & 0xFF;
            int patch = ((x / 3) + (y / 3) * 5) % 4;
            if (patch == 0)
                a = 0;
            else if (patch == 1)
                a = 255;
            t->Texels()[y * w + x] = (a << 24) | rgb;
        }
    return t;
}

// The levels this processor can run, the plain one first.
std::vector<Simd> Levels()
{
    std::vector<Simd> levels = {Simd::Scalar};
    for (Simd s : {Simd::Ssse3, Simd::Avx2})
        if (s <= plat::raster::BestSimd())
            levels.push_back(s);
    return levels;
}

struct Row
{
    int64_t u, v, du, dv;
    int n;
};

// Rows of every slope and length, most inside the texture, some reaching past its edges.
std::vector<Row> RandomRows(int w, int h, uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    auto range = [&](int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(rng() % (hi - lo + 1)); };
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row r;
        r.n = static_cast<int>(range(1, 70));
        // From one random point to another, one row in eight starting or ending a texel outside.
        const int64_t margin = i % 8 == 0 ? 65536 : 0;
        const int64_t uEnd = range(-margin, w * int64_t{65536} + margin);
        const int64_t vEnd = i % 3 == 0 ? -1 : range(-margin, h * int64_t{65536} + margin);
        r.u = range(-margin, w * int64_t{65536} + margin);
        r.v = range(-margin, h * int64_t{65536} + margin);
        r.du = r.n > 1 ? (uEnd - r.u) / (r.n - 1) : 0;
        r.dv = r.n > 1 && vEnd >= 0 ? (vEnd - r.v) / (r.n - 1) : 0;  // a third level rows
        rows.push_back(r);
    }
    return rows;
}

struct KernelLevels : ::testing::Test
{
    void TearDown() override { plat::raster::UseSimd(plat::raster::BestSimd()); }
};

TEST_F(KernelLevels, EverySimdLevelSamplesTheSameBytesAsThePlainOne)
{
    for (auto [w, h] : {std::pair{32, 32}, std::pair{5, 7}, std::pair{64, 3}}) {
        IDirect3DTexture9* texture = PatchyTexture(w, h, static_cast<uint32_t>(w * 31 + h));
        const std::vector<Row> rows = RandomRows(w, h, static_cast<uint32_t>(w + h), 400);
        for (plat::raster::Address address : {plat::raster::Address::Mirror, plat::raster::Address::Wrap}) {
            plat::raster::Sampler sampler;
            sampler.linearMag = sampler.linearMin = true;
            sampler.u = sampler.v = address;
            std::vector<std::vector<uint32_t>> results;
            for (Simd level : Levels()) {
                plat::raster::UseSimd(level);
                std::vector<uint32_t> all;
                std::vector<uint32_t> out(80);
                for (const Row& r : rows) {
                    plat::raster::SampleRow(*texture, sampler, true, r.u, r.v, r.du, r.dv, r.n, out.data());
                    all.insert(all.end(), out.begin(), out.begin() + r.n);
                }
                results.push_back(all);
            }
            for (size_t i = 1; i < results.size(); ++i)
                EXPECT_EQ(results[i], results[0]) << "texture " << w << " x " << h << ", level " << i;
        }
        texture->Release();
    }
}

// SampleBlendRow, or SampleTintBlendRow through a cache or none.
struct OnePassRow
{
    bool anyTint = false;
    plat::raster::RowCache* cache = nullptr;

    bool operator()(const IDirect3DTexture9& t, const plat::raster::Sampler& s, const Row& r, uint32_t* dst,
                    uint32_t tint, const plat::raster::Blend& blend) const
    {
        if (!anyTint)
            return plat::raster::SampleBlendRow(t, s, true, r.u, r.v, r.du, r.dv, r.n, dst, tint, blend);
        return plat::raster::SampleTintBlendRow(t, s, true, r.u, r.v, r.du, r.dv, r.n, dst, tint, blend, cache);
    }
};

// A one-pass kernel against SampleRow then BlendRow, on random rows over a random background,
// for both blends with alpha, the given tints and every level.
void ExpectOnePassEqualsTwoPasses(OnePassRow onePassRow, std::initializer_list<uint32_t> tints,
                                  const std::vector<Row>& rows)
{
    const int w = 24, h = 20;
    IDirect3DTexture9* texture = PatchyTexture(w, h, 7);
    plat::raster::Sampler sampler;
    sampler.linearMag = sampler.linearMin = true;
    sampler.u = sampler.v = plat::raster::Address::Mirror;
    std::mt19937 rng(9);
    std::vector<uint32_t> background(80);
    for (uint32_t& p : background)
        p = rng();
    for (DWORD destBlend : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE})
        for (uint32_t tint : tints) {
            const plat::raster::Blend blend = plat::raster::BlendFromStates(TRUE, D3DBLEND_SRCALPHA, destBlend);
            for (Simd level : Levels()) {
                plat::raster::UseSimd(level);
                int onePass = 0;
                for (const Row& r : rows) {
                    std::vector<uint32_t> expected = background, actual = background, samples(80);
                    plat::raster::SampleRow(*texture, sampler, true, r.u, r.v, r.du, r.dv, r.n, samples.data());
                    plat::raster::BlendRow(expected.data(), samples.data(), r.n, tint, blend);
                    if (!onePassRow(*texture, sampler, r, actual.data(), tint, blend))
                        continue;
                    ++onePass;
                    ASSERT_EQ(actual, expected) << "blend " << destBlend << ", tint " << std::hex << tint << std::dec
                                                << ", level " << static_cast<int>(level) << ", n " << r.n;
                }
                EXPECT_GT(onePass, 200);  // most rows lie inside the texture's border
            }
        }
    texture->Release();
}

TEST_F(KernelLevels, OnePassSampleAndBlendEqualsSamplingThenBlendingAtEveryLevel)
{
    ExpectOnePassEqualsTwoPasses({}, {0xFFFFFFFFu, 0x80FFFFFFu, 0x01FFFFFFu, 0x00FFFFFFu}, RandomRows(24, 20, 8, 300));
    IDirect3DTexture9* texture = PatchyTexture(24, 20, 7);
    plat::raster::Sampler sampler;
    sampler.linearMag = sampler.linearMin = true;
    sampler.u = sampler.v = plat::raster::Address::Mirror;
    // A tint with a colour, or a blend without alpha, takes the two passes.
    std::vector<uint32_t> dst(8);
    EXPECT_FALSE(plat::raster::SampleBlendRow(*texture, sampler, true, 65536, 65536, 65536, 0, 8, dst.data(),
                                              0xFFFF8080u,
                                              plat::raster::BlendFromStates(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE)));
    EXPECT_FALSE(plat::raster::SampleBlendRow(*texture, sampler, true, 65536, 65536, 65536, 0, 8, dst.data(),
                                              0xFFFFFFFFu,
                                              plat::raster::BlendFromStates(TRUE, D3DBLEND_ONE, D3DBLEND_ONE)));
    texture->Release();
}

TEST_F(KernelLevels, OnePassTintedSampleAndBlendEqualsSamplingThenBlendingAtEveryLevel)
{
    // Coloured tints of every alpha, a white one, and tints with a zero channel or a full one.
    ExpectOnePassEqualsTwoPasses(
        {true, nullptr}, {0xFFFF4040u, 0x80FFD0A0u, 0xFE0000FFu, 0x01FF00FFu, 0x00804020u, 0xC0FFFFFFu}, RandomRows(24, 20, 8, 300));
}

// Rows at one height the way a sprite that is not turned gives them: runs of rows that start
// alike, stepping down, up, staying on a texel row or skipping some, through one cache.
std::vector<Row> SpriteRows(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto range = [&](int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(rng() % (hi - lo + 1)); };
    std::vector<Row> rows;
    for (int sprite = 0; sprite < 40; ++sprite) {
        const int n = static_cast<int>(range(1, 70));
        const int64_t du = range(65536 / 4, 65536 * 3 / 2) * (sprite % 5 == 0 ? -1 : 1);
        const int64_t u = du > 0 ? range(0, 24 * int64_t{65536} - du * (n - 1)) : range(-du * (n - 1), 24 * 65536);
        int64_t v = range(0, 19 * int64_t{65536}), dv = range(-65536 * 2, 65536 * 2);
        for (int k = 0; k < 12; ++k) {
            rows.push_back({std::max<int64_t>(u, 0), v, n > 1 ? du : 0, 0, n});
            v = std::clamp<int64_t>(v + dv, 0, 20 * int64_t{65536} - 1);
        }
    }
    return rows;
}

TEST_F(KernelLevels, RowsSharingACacheBlendTheSamePixelsAsSamplingThenBlending)
{
    plat::raster::RowCache cache;
    ExpectOnePassEqualsTwoPasses({true, &cache}, {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF4040u, 0x40A0FF10u}, SpriteRows(21));
}

// Rows of a picture drawn at about its own size and slightly bent, as a swaying grid draws it:
// about a texel a pixel, most runs of eight steps on one texel row and a column apart, some
// crossing to the next row or repeating a column, leftward and upward too.
std::vector<Row> NearlyUnscaledRows(uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    auto range = [&](int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(rng() % (hi - lo + 1)); };
    std::vector<Row> rows(static_cast<size_t>(count));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int n = static_cast<int>(range(8, 22));
        const int64_t du = (i % 4 == 0 ? -1 : 1) * (65536 + range(-4096, 4096));
        const int64_t span = std::abs(du) * (n - 1), u = range(0, 23 * int64_t{65536} - span);
        rows[i] = {du > 0 ? u : u + span, range(8192 * 22, 18 * int64_t{65536}), du,
                   range(-8192, 8192) * (i % 3 == 0 ? 0 : 1), n};
    }
    return rows;
}

TEST_F(KernelLevels, NearlyUnscaledRowsBlendTheSamePixelsAsSamplingThenBlending)
{
    const std::vector<Row> rows = NearlyUnscaledRows(31, 400);
    ExpectOnePassEqualsTwoPasses({}, {0xFFFFFFFFu, 0x80FFFFFFu}, rows);
    ExpectOnePassEqualsTwoPasses({true, nullptr}, {0xFFFF4040u, 0x40A0FF10u}, rows);
}

TEST_F(KernelLevels, RowBlendsGiveTheSameBytesAtEveryLevelForEveryLength)
{
    // Sources with opaque and clear runs (where the vector rows copy or skip), rows of every
    // length up to a few groups of eight so that each kind of tail is met, at several starts.
    std::mt19937 rng(31);
    std::vector<uint32_t> source(160), background(160);
    for (size_t i = 0; i < source.size(); ++i) {
        const uint32_t a = (i / 20) % 3 == 0 ? 255 : (i / 20) % 3 == 1 ? 0 : rng() & 0xFF;
        source[i] = (a << 24) | (rng() & 0xFFFFFF);
        background[i] = rng();
    }
    const std::pair<DWORD, DWORD> factors[] = {{D3DBLEND_ONE, D3DBLEND_ZERO},
                                               {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                               {D3DBLEND_ONE, D3DBLEND_ONE},
                                               {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO}};
    for (auto [src, dest] : factors) {
        const plat::raster::Blend blend = plat::raster::BlendFromStates(TRUE, src, dest);
        for (uint32_t tint : {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF4040u, 0x00FFFFFFu}) {
            std::vector<std::vector<uint32_t>> results;
            for (Simd level : Levels()) {
                plat::raster::UseSimd(level);
                std::vector<uint32_t> all;
                for (int start : {0, 1, 19, 38})
                    for (int n = 1; n <= 41; ++n) {
                        std::vector<uint32_t> out = background;
                        plat::raster::BlendRow(out.data() + start, source.data() + start + n, n, tint, blend);
                        all.insert(all.end(), out.begin(), out.end());
                    }
                results.push_back(all);
            }
            for (size_t i = 1; i < results.size(); ++i)
                EXPECT_EQ(results[i], results[0]) << "blend " << src << "/" << dest << ", tint " << std::hex << tint;
        }
    }
}

TEST_F(KernelLevels, AlphaFillGivesTheSameBytesAtEveryLevel)
{
    std::mt19937 rng(12);
    std::vector<uint32_t> row(203);
    for (uint32_t& p : row)
        p = rng();
    const plat::raster::Blend blend = plat::raster::BlendFromStates(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    for (uint32_t colour : {0x80000000u, 0x01FF8040u, 0xFE102030u}) {
        std::vector<std::vector<uint32_t>> results;
        for (Simd level : Levels()) {
            plat::raster::UseSimd(level);
            std::vector<uint32_t> out = row;
            for (int start : {0, 3, 17})
                plat::raster::FillRow(out.data() + start, 203 - start - 5, colour, blend);
            results.push_back(out);
        }
        for (size_t i = 1; i < results.size(); ++i)
            EXPECT_EQ(results[i], results[0]) << std::hex << colour;
    }
}

}  // namespace
