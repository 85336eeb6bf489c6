#pragma once
// The inner loops of the rasteriser: sampling a row of texels and blending a row of pixels.

#include <cstdint>

#include "platform/Raster.h"

namespace plat::raster {

// Samples n texels along a row. u and v are 16.16 fixed-point texel coordinates at the first
// pixel's centre (texel i spans i to i + 1), du and dv their steps per pixel.
void SampleRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u, int64_t v,
               int64_t du, int64_t dv, int n, uint32_t* out);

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
