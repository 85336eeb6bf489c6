#pragma once
// The inner loops of the rasteriser: sampling a row of texels and blending a row of pixels.

#include <cstdint>

#include "platform/internal/Raster.h"

namespace plat::raster {

// Samples n texels along a row. u and v are 16.16 fixed-point texel coordinates at the first
// pixel's centre (texel i spans i to i + 1), du and dv their steps per pixel.
void SampleRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u, int64_t v,
               int64_t du, int64_t dv, int n, uint32_t* out);

// A row's walk through a texture's bordered copy: base is texel (0, 0), coordinates in 16.16.
struct BorderedWalk
{
    const uint32_t* base;
    int pitch;
    int32_t u, v, du, dv;
};

// n bilinear samples along a walk (u and v centred as SampleRow centres them).
void SampleLinear(const BorderedWalk& walk, int n, uint32_t* out);

// SampleRow then BlendRow in one pass, with the same pixels, for a linear filter, a white tint
// of any alpha and the Alpha or Additive blend: samples whose four texels are all clear leave
// the pixel as it is. False (nothing drawn) where the row needs the two passes.
bool SampleBlendRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u, int64_t v,
                    int64_t du, int64_t dv, int n, uint32_t* dst, uint32_t tint, const Blend& blend);
// What the rows of one draw share: the texel columns and weights of its last row at one height
// and the horizontal mixes of the two texel rows that row read. The rows of a sprite that is not
// turned start at the same column with the same step, so each texel row is mixed across once
// and every pixel row is then a mix of two cached rows. Filled by the kernels.
struct RowCache
{
    static constexpr int MAX_STEPS = 1024;  // steps of a row, rounded up to eight
    const uint32_t* base = nullptr;
    int pitch = 0;
    int32_t u = 0, du = 0;
    int n = 0;
    int rows[2] = {INT32_MIN, INT32_MIN};  // the texel row in each of mixes, relative to base
    alignas(32) int32_t offsets[MAX_STEPS];
    alignas(32) uint64_t weights[MAX_STEPS];
    alignas(32) int16_t mixes[2][MAX_STEPS * 4];
};

// The same for a tint of any colour: the samples times the tint, as BlendRow tints them. Rows at
// one height may use and fill the cache.
bool SampleTintBlendRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u,
                        int64_t v, int64_t du, int64_t dv, int n, uint32_t* dst, uint32_t tint, const Blend& blend,
                        RowCache* cache = nullptr);

// SampleTintBlendRow with what the rows of one draw share found once: the texture's bordered
// copy and size, the tint, and the kernel for the blend, the tint and the processor.
class RowBlender
{
public:
    // False where no row of the draw has one pass (a point filter, a blend other than Alpha or
    // Additive, axes addressed so that the bordered copy does not serve, no texels).
    bool Prepare(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, uint32_t tint,
                 const Blend& blend);
    // One row, as SampleTintBlendRow draws it; false (nothing drawn) where it needs two passes.
    bool Row(int64_t u, int64_t v, int64_t du, int64_t dv, int n, uint32_t* dst, RowCache* cache) const;

    using Kernel = void (*)(const BorderedWalk&, int, uint32_t*, uint32_t);
    using CachedKernel = void (*)(RowCache&, const BorderedWalk&, int, uint32_t*, uint32_t);

private:
    const uint32_t* m_base = nullptr;
    int m_pitch = 0, m_width = 0, m_height = 0;
    uint32_t m_tint = 0;
    Kernel m_kernel = nullptr;
    CachedKernel m_cached = nullptr;
};

// The instruction sets the bilinear kernels are built for, the best one the processor offers
// chosen at start. Every level gives the same bytes.
enum class Simd : uint8_t
{
    Scalar,
    Ssse3,
    Avx2,
};
Simd BestSimd();
Simd ActiveSimd();
// Uses the given level, or the best one offered below it.
void UseSimd(Simd level);

// Texel index i addressed into 0 .. size - 1.
int AddressTexel(int64_t i, int size, Address mode);

// The bilinear mix of four texels with 7-bit weights fx, fy (0 to 127) toward c10 and c01.
inline uint32_t Bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy)
{
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t h0 = ((c00 >> shift) & 0xFF) * (128 - fx) + ((c10 >> shift) & 0xFF) * fx;
        uint32_t h1 = ((c01 >> shift) & 0xFF) * (128 - fx) + ((c11 >> shift) & 0xFF) * fx;
        r |= ((h0 * (128 - fy) + h1 * fy + 8192) >> 14) << shift;
    }
    return r;
}

}  // namespace plat::raster
