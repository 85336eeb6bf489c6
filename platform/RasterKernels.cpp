// System headers first: the platform's runtime header renames rand and srand.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/internal/RasterKernels.h"

// The bilinear kernels come in SSSE3 and AVX2 builds, chosen at run time.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLMOOR_SIMD_KERNELS 1
#endif

namespace plat::raster {

int AddressTexel(int64_t i, int size, Address mode)
{
    switch (mode) {
    case Address::Wrap: {
        int64_t m = i % size;
        return static_cast<int>(m < 0 ? m + size : m);
    }
    case Address::Mirror: {
        int64_t period = 2 * static_cast<int64_t>(size);
        int64_t m = i % period;
        if (m < 0)
            m += period;
        return static_cast<int>(m < size ? m : period - 1 - m);
    }
    default:
        return static_cast<int>(std::clamp<int64_t>(i, 0, size - 1));
    }
}

namespace {

// The bordered copy serves both axes when they wrap alike.
bool BorderServes(const Sampler& s)
{
    return (s.u == Address::Wrap) == (s.v == Address::Wrap);
}

void SamplePointBordered(const uint32_t* base, int pitch, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                         uint32_t* out)
{
    for (int i = 0; i < n; ++i) {
        out[i] = base[(v >> 16) * pitch + (u >> 16)];
        u += du;
        v += dv;
    }
}

// Texel centres lie at i + 0.5; the fraction is rounded to 7 bits.
void CentreLinear(int64_t& u, int64_t& v)
{
    u += -0x8000 + 0x100;
    v += -0x8000 + 0x100;
}

// Whether every sample of the row lies inside a w x h texture's bordered copy; reach is how far
// past the last index a sample reads.
inline bool InsideBorder(int64_t u, int64_t v, int64_t du, int64_t dv, int n, int w, int h, int reach)
{
    const int64_t uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
    const int64_t uLo = std::min(u, uEnd) >> 16, uHi = std::max(u, uEnd) >> 16;
    const int64_t vLo = std::min(v, vEnd) >> 16, vHi = std::max(v, vEnd) >> 16;
    return uLo >= -1 && vLo >= -1 && uHi + reach <= w && vHi + reach <= h;
}

// The walk through the texture's bordered copy, when every sample of the row lies inside it
// (u and v already centred for a linear filter).
bool WalkBordered(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u, int64_t v,
                  int64_t du, int64_t dv, int n, BorderedWalk& walk)
{
    const int w = static_cast<int>(texture.Width()), h = static_cast<int>(texture.Height());
    if (!BorderServes(sampler) || !InsideBorder(u, v, du, dv, n, w, h, linear ? 1 : 0))
        return false;
    walk.pitch = static_cast<int>(texture.BorderedPitch());
    walk.base = texture.Bordered(sampler.u == Address::Wrap) + walk.pitch + 1;
    walk.u = static_cast<int32_t>(u);
    walk.v = static_cast<int32_t>(v);
    walk.du = static_cast<int32_t>(du);
    walk.dv = static_cast<int32_t>(dv);
    return true;
}

}  // namespace

void SampleRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u, int64_t v,
               int64_t du, int64_t dv, int n, uint32_t* out)
{
    if (n <= 0)
        return;
    if (n == 1)
        du = dv = 0;  // unused, and a huge step would overflow the 32-bit walk below
    const int w = static_cast<int>(texture.Width()), h = static_cast<int>(texture.Height());
    const uint32_t* texels = texture.Texels();
    if (linear)
        CentreLinear(u, v);
    BorderedWalk walk;
    if (WalkBordered(texture, sampler, linear, u, v, du, dv, n, walk)) {
        if (linear)
            SampleLinear(walk, n, out);
        else
            SamplePointBordered(walk.base, walk.pitch, walk.u, walk.v, walk.du, walk.dv, n, out);
        return;
    }
    for (int i = 0; i < n; ++i) {
        int64_t x = u >> 16, y = v >> 16;
        if (linear) {
            int x0 = AddressTexel(x, w, sampler.u), x1 = AddressTexel(x + 1, w, sampler.u);
            int y0 = AddressTexel(y, h, sampler.v), y1 = AddressTexel(y + 1, h, sampler.v);
            uint32_t fx = static_cast<uint32_t>(u >> 9) & 127, fy = static_cast<uint32_t>(v >> 9) & 127;
            const uint32_t* r0 = texels + static_cast<size_t>(y0) * w;
            const uint32_t* r1 = texels + static_cast<size_t>(y1) * w;
            out[i] = Bilerp(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
        } else {
            out[i] = texels[static_cast<size_t>(AddressTexel(y, h, sampler.v)) * w + AddressTexel(x, w, sampler.u)];
        }
        u += du;
        v += dv;
    }
}

// ---- blending -----------------------------------------------------------------------------

namespace {

uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

uint32_t Factor(DWORD factor, uint32_t s, uint32_t d, int shift)
{
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_SRCCOLOR:
        return Channel(s, shift);
    case D3DBLEND_INVSRCCOLOR:
        return 255 - Channel(s, shift);
    case D3DBLEND_SRCALPHA:
        return s >> 24;
    case D3DBLEND_INVSRCALPHA:
        return 255 - (s >> 24);
    case D3DBLEND_DESTALPHA:
        return d >> 24;
    case D3DBLEND_INVDESTALPHA:
        return 255 - (d >> 24);
    case D3DBLEND_DESTCOLOR:
        return Channel(d, shift);
    case D3DBLEND_INVDESTCOLOR:
        return 255 - Channel(d, shift);
    default:
        return 255;
    }
}

uint32_t BlendOne(uint32_t s, uint32_t d, const Blend& blend)
{
    switch (blend.mode) {
    case BlendMode::Replace:
        return s;
    case BlendMode::Alpha: {
        uint32_t a = s >> 24;
        if (a == 255)
            return s;
        if (a == 0)
            return d;
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8)
            r |= Div255(Channel(s, shift) * a + Channel(d, shift) * (255 - a)) << shift;
        return r;
    }
    case BlendMode::Additive: {
        uint32_t a = s >> 24;
        if (a == 0)
            return d;
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8)
            r |= std::min<uint32_t>(255, Channel(d, shift) + Div255(Channel(s, shift) * a)) << shift;
        return r;
    }
    case BlendMode::Add: {
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8)
            r |= std::min<uint32_t>(255, Channel(d, shift) + Channel(s, shift)) << shift;
        return r;
    }
    case BlendMode::Generic:
        break;
    }
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = Channel(s, shift) * Factor(blend.src, s, d, shift) +
                       Channel(d, shift) * Factor(blend.dest, s, d, shift);
        r |= std::min<uint32_t>(255, (sum + 127) / 255) << shift;
    }
    return r;
}

}  // namespace

#if defined(__SSE2__)
namespace {

// round(x / 255) in each 16-bit lane, x at most 255 * 255.
inline __m128i Div255Sse(__m128i x)
{
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in its four 16-bit lanes (two pixels unpacked).
inline __m128i AlphaLanes(__m128i p16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, 0xFF), 0xFF);
}

struct Unpacked
{
    __m128i lo, hi;
};

inline Unpacked Unpack(__m128i p)
{
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero)};
}

inline __m128i Load(const uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The first count (1 to 3) pixels at p, the other lanes clear; read and written with loads and
// stores of their own size, not through a buffer, which would stall the wide load on the
// narrow stores before it.
inline __m128i LoadPartial(const uint32_t* p, int count)
{
    if (count == 1)
        return _mm_cvtsi32_si128(static_cast<int>(p[0]));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return count == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(static_cast<int>(p[2])));
}

inline void StorePartial(uint32_t* p, __m128i v, int count)
{
    if (count == 1) {
        p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (count == 3)
        p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// Four source pixels times the tint, channel by channel.
inline __m128i TintSse(__m128i s, __m128i tint16)
{
    Unpacked u = Unpack(s);
    return _mm_packus_epi16(Div255Sse(_mm_mullo_epi16(u.lo, tint16)), Div255Sse(_mm_mullo_epi16(u.hi, tint16)));
}

inline __m128i OverSse(__m128i s, __m128i d)
{
    const __m128i full = _mm_set1_epi16(255);
    Unpacked su = Unpack(s), du = Unpack(d);
    __m128i alo = AlphaLanes(su.lo), ahi = AlphaLanes(su.hi);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(su.lo, alo), _mm_mullo_epi16(du.lo, _mm_sub_epi16(full, alo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(su.hi, ahi), _mm_mullo_epi16(du.hi, _mm_sub_epi16(full, ahi)));
    return _mm_packus_epi16(Div255Sse(lo), Div255Sse(hi));
}

inline __m128i LightSse(__m128i s, __m128i d)
{
    Unpacked su = Unpack(s);
    __m128i lo = Div255Sse(_mm_mullo_epi16(su.lo, AlphaLanes(su.lo)));
    __m128i hi = Div255Sse(_mm_mullo_epi16(su.hi, AlphaLanes(su.hi)));
    return _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
}

// Four source pixels blended into four destination pixels: the new destination pixels.
template <BlendMode MODE>
inline __m128i BlendFour(__m128i s, __m128i d)
{
    if (MODE == BlendMode::Alpha)
        return OverSse(s, d);
    if (MODE == BlendMode::Additive)
        return LightSse(s, d);
    if (MODE == BlendMode::Add)
        return _mm_adds_epu8(s, d);
    return s;
}

// Rows blended four pixels at a time; the last one to three pixels as a group of four filled
// up with clear pixels, so that short rows (a glyph's) stay on the vector path.
template <BlendMode MODE, bool TINTED>
void BlendRowSse(uint32_t* dst, const uint32_t* src, int n, uint32_t tint)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    bool opaqueRun = true;  // the last four were opaque: try sixteen at once
    for (; i + 4 <= n; i += 4) {
        if (MODE == BlendMode::Alpha && !TINTED && opaqueRun && i + 16 <= n) {
            // An opaque run of an untinted row is a copy.
            __m128i a = Load(src + i), b = Load(src + i + 4), c = Load(src + i + 8), d = Load(src + i + 12);
            __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaMask), alphaMask)) == 0xFFFF) {
                Store(dst + i, a);
                Store(dst + i + 4, b);
                Store(dst + i + 8, c);
                Store(dst + i + 12, d);
                i += 12;
                continue;
            }
        }
        __m128i s = Load(src + i);
        if (TINTED)
            s = TintSse(s, tint16);
        __m128i alpha = _mm_and_si128(s, alphaMask);
        opaqueRun = false;
        if (MODE == BlendMode::Alpha || MODE == BlendMode::Additive) {
            int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
            if (clear == 0xFFFF)
                continue;
            if (MODE == BlendMode::Alpha && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
                Store(dst + i, s);
                opaqueRun = true;
                continue;
            }
        }
        Store(dst + i, BlendFour<MODE>(s, Load(dst + i)));
    }
    const int rest = n - i;
    if (rest > 0) {
        __m128i s = LoadPartial(src + i, rest);
        if (TINTED)
            s = TintSse(s, tint16);
        // As above, clear or opaque pixels alone need no blend; the filling does not count.
        const __m128i filling = _mm_cmpgt_epi32(_mm_setr_epi32(1, 2, 3, 4), _mm_set1_epi32(rest));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        auto all = [&](__m128i value) {
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(alpha, value), filling)) == 0xFFFF;
        };
        if ((MODE == BlendMode::Alpha || MODE == BlendMode::Additive) && all(zero))
            return;
        if (MODE == BlendMode::Alpha && all(alphaMask))
            StorePartial(dst + i, s, rest);
        else
            StorePartial(dst + i, BlendFour<MODE>(s, LoadPartial(dst + i, rest)), rest);
    }
}

template <bool TINTED>
bool BlendRowFast(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, const Blend& blend)
{
    switch (blend.mode) {
    case BlendMode::Alpha:
        BlendRowSse<BlendMode::Alpha, TINTED>(dst, src, n, tint);
        return true;
    case BlendMode::Additive:
        BlendRowSse<BlendMode::Additive, TINTED>(dst, src, n, tint);
        return true;
    case BlendMode::Add:
        BlendRowSse<BlendMode::Add, TINTED>(dst, src, n, tint);
        return true;
    case BlendMode::Replace:
        BlendRowSse<BlendMode::Replace, TINTED>(dst, src, n, tint);
        return true;
    default:
        return false;
    }
}

}  // namespace
#endif

#if defined(QUILLMOOR_SIMD_KERNELS)
namespace {
namespace avx2 {
// The untinted blends of the first whole eights of n pixels; return how many.
int BlendAlpha(uint32_t* dst, const uint32_t* src, int n);
int BlendAdditive(uint32_t* dst, const uint32_t* src, int n);
}  // namespace avx2
}  // namespace
#endif

void BlendRow(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, const Blend& blend)
{
    if (tint == 0xFFFFFFFFu && blend.mode == BlendMode::Replace) {
        std::copy_n(src, n, dst);
        return;
    }
#if defined(QUILLMOOR_SIMD_KERNELS)
    if (tint == 0xFFFFFFFFu && ActiveSimd() == Simd::Avx2 &&
        (blend.mode == BlendMode::Alpha || blend.mode == BlendMode::Additive)) {
        const int done = blend.mode == BlendMode::Alpha ? avx2::BlendAlpha(dst, src, n) : avx2::BlendAdditive(dst, src, n);
        dst += done;
        src += done;
        n -= done;
    }
#endif
#if defined(__SSE2__)
    // The plain level keeps the pixel by pixel form, the one the vector rows must equal.
    if (ActiveSimd() != Simd::Scalar &&
        (tint == 0xFFFFFFFFu ? BlendRowFast<false>(dst, src, n, tint, blend) : BlendRowFast<true>(dst, src, n, tint, blend)))
        return;
#endif
    if (tint == 0xFFFFFFFFu) {
        for (int i = 0; i < n; ++i)
            dst[i] = BlendOne(src[i], dst[i], blend);
        return;
    }
    for (int i = 0; i < n; ++i)
        dst[i] = BlendOne(Modulate(src[i], tint), dst[i], blend);
}

#if defined(QUILLMOOR_SIMD_KERNELS)
namespace {
namespace avx2 {
// The alpha blend of one colour into the first whole eights of n pixels; returns how many.
int FillAlpha(uint32_t* dst, int n, uint32_t colour);
}  // namespace avx2
}  // namespace
#endif

void FillPixels(uint32_t* dst, size_t n, uint32_t colour)
{
    if ((colour & 0xFF) * 0x01010101u == colour) {
        std::memset(dst, static_cast<int>(colour & 0xFF), n * sizeof(uint32_t));
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4)
        Store(dst + i, c);
#endif
    for (; i < n; ++i)
        dst[i] = colour;
}

void FillRow(uint32_t* dst, int n, uint32_t colour, const Blend& blend)
{
    if (blend.mode == BlendMode::Replace) {
        FillPixels(dst, static_cast<size_t>(std::max(n, 0)), colour);
        return;
    }
    const uint32_t a = colour >> 24;
    if ((blend.mode == BlendMode::Alpha || blend.mode == BlendMode::Additive) && a == 0)
        return;
    if (blend.mode == BlendMode::Alpha && a == 255) {
        FillPixels(dst, static_cast<size_t>(std::max(n, 0)), colour);
        return;
    }
    int i = 0;
#if defined(QUILLMOOR_SIMD_KERNELS)
    if (blend.mode == BlendMode::Alpha && ActiveSimd() == Simd::Avx2)
        i = avx2::FillAlpha(dst, n, colour);
#endif
#if defined(__SSE2__)
    if (blend.mode == BlendMode::Alpha) {
        // d = round((c a + d (255 - a)) / 255), with c a fixed for the row.
        const __m128i zero = _mm_setzero_si128();
        const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
        const __m128i ca = _mm_mullo_epi16(c16, _mm_set1_epi16(static_cast<int16_t>(a)));
        const __m128i ia = _mm_set1_epi16(static_cast<int16_t>(255 - a));
        for (; i + 4 <= n; i += 4) {
            Unpacked d = Unpack(Load(dst + i));
            __m128i lo = Div255Sse(_mm_add_epi16(ca, _mm_mullo_epi16(d.lo, ia)));
            __m128i hi = Div255Sse(_mm_add_epi16(ca, _mm_mullo_epi16(d.hi, ia)));
            Store(dst + i, _mm_packus_epi16(lo, hi));
        }
    } else if (blend.mode == BlendMode::Additive || blend.mode == BlendMode::Add) {
        uint32_t light = blend.mode == BlendMode::Add ? colour : Modulate(colour, a * 0x01010101u);
        const __m128i l = _mm_set1_epi32(static_cast<int>(light));
        for (; i + 4 <= n; i += 4)
            Store(dst + i, _mm_adds_epu8(Load(dst + i), l));
    }
#endif
    for (; i < n; ++i)
        dst[i] = BlendOne(colour, dst[i], blend);
}

// ---- bilinear rows, four samples a step ----------------------------------------------------
//
// The mix of Bilerp is linear with one rounding at the end, so the vector forms below compute
// exactly its integers: per channel c00 (128 - fx) + c10 fx as c00 (127 - fx) + c10 fx + c00
// (bytes times 7-bit weights, pmaddubsw), then the two rows times (128 - fy, fy) in 32 bits.

namespace {

// The bilinear sample of a walk's i-th step, and whether its four texels are all clear.
inline const uint32_t* TexelQuad(const BorderedWalk& w, int32_t u, int32_t v)
{
    return w.base + (v >> 16) * w.pitch + (u >> 16);
}

inline uint32_t Weight(int32_t t)
{
    return (static_cast<uint32_t>(t) >> 9) & 127;
}

inline bool QuadClear(const uint32_t* p, int pitch)
{
    return ((p[0] | p[1] | p[pitch] | p[pitch + 1]) >> 24) == 0;
}

// The sample with its alpha times tintAlpha, as Modulate by a white tint of that alpha gives.
inline uint32_t WithAlpha(uint32_t texel, uint32_t tintAlpha)
{
    return (texel & 0x00FFFFFFu) | (Div255((texel >> 24) * tintAlpha) << 24);
}

void SampleLinearScalar(const BorderedWalk& w, int n, uint32_t* out)
{
    int32_t u = w.u, v = w.v;
    for (int i = 0; i < n; ++i) {
        const uint32_t* p = TexelQuad(w, u, v);
        out[i] = Bilerp(p[0], p[1], p[w.pitch], p[w.pitch + 1], Weight(u), Weight(v));
        u += w.du;
        v += w.dv;
    }
}

// The sample times the tint, as BlendRow's Modulate gives it.
inline uint32_t Tinted(uint32_t texel, uint32_t tint)
{
    return (tint & 0x00FFFFFFu) == 0x00FFFFFFu ? WithAlpha(texel, tint >> 24) : Modulate(texel, tint);
}

void SampleBlendScalar(const BorderedWalk& w, int i, int n, uint32_t* dst, uint32_t tint, const Blend& blend)
{
    int32_t u = w.u + w.du * i, v = w.v + w.dv * i;
    for (; i < n; ++i, u += w.du, v += w.dv) {
        const uint32_t* p = TexelQuad(w, u, v);
        if (QuadClear(p, w.pitch))
            continue;
        uint32_t texel = Bilerp(p[0], p[1], p[w.pitch], p[w.pitch + 1], Weight(u), Weight(v));
        dst[i] = BlendOne(Tinted(texel, tint), dst[i], blend);
    }
}

#if defined(QUILLMOOR_SIMD_KERNELS)
// Each copy of the kernels is compiled for its instruction set; the pragmas differ by compiler.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif
namespace ssse3 {
#include "platform/internal/RasterBilinear.inl"
}  // namespace ssse3
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define QUILLMOOR_BILINEAR_AVX2 1
namespace avx2 {
#include "platform/internal/RasterBilinear.inl"
}  // namespace avx2
#undef QUILLMOOR_BILINEAR_AVX2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

template <BlendMode MODE>
void SampleBlendScalarMode(const BorderedWalk& w, int n, uint32_t* dst, uint32_t tint)
{
    Blend blend;
    blend.mode = MODE;
    SampleBlendScalar(w, 0, n, dst, tint, blend);
}

// The one-pass kernels by blend (Alpha, Additive) and tint (white, coloured).
struct Kernels
{
    void (*sample)(const BorderedWalk&, int, uint32_t*);
    RowBlender::Kernel sampleBlend[2][2];
    RowBlender::CachedKernel sampleBlendCached[2][2];
};

Kernels KernelsFor(Simd level)
{
#if defined(QUILLMOOR_SIMD_KERNELS)
    constexpr BlendMode ALPHA = BlendMode::Alpha, ADDITIVE = BlendMode::Additive;
    if (level == Simd::Avx2)
        return {avx2::SampleLinear,
                {{avx2::SampleBlendMode<ALPHA, false>, avx2::SampleBlendMode<ALPHA, true>},
                 {avx2::SampleBlendMode<ADDITIVE, false>, avx2::SampleBlendMode<ADDITIVE, true>}},
                {{avx2::SampleBlendCachedMode<ALPHA, false>, avx2::SampleBlendCachedMode<ALPHA, true>},
                 {avx2::SampleBlendCachedMode<ADDITIVE, false>, avx2::SampleBlendCachedMode<ADDITIVE, true>}}};
    if (level == Simd::Ssse3)
        return {ssse3::SampleLinear,
                {{ssse3::SampleBlendMode<ALPHA, false>, ssse3::SampleBlendMode<ALPHA, true>},
                 {ssse3::SampleBlendMode<ADDITIVE, false>, ssse3::SampleBlendMode<ADDITIVE, true>}},
                {}};
#endif
    (void)level;
    return {SampleLinearScalar,
            {{SampleBlendScalarMode<BlendMode::Alpha>, SampleBlendScalarMode<BlendMode::Alpha>},
             {SampleBlendScalarMode<BlendMode::Additive>, SampleBlendScalarMode<BlendMode::Additive>}},
            {}};
}

Kernels& ActiveKernels()
{
    static Kernels kernels = KernelsFor(BestSimd());
    return kernels;
}

Simd& ActiveLevel()
{
    static Simd level = BestSimd();
    return level;
}

}  // namespace

Simd BestSimd()
{
#if defined(QUILLMOOR_SIMD_KERNELS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return Simd::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return Simd::Ssse3;
#endif
    return Simd::Scalar;
}

Simd ActiveSimd()
{
    return ActiveLevel();
}

void UseSimd(Simd level)
{
    level = std::min(level, BestSimd());
    ActiveLevel() = level;
    ActiveKernels() = KernelsFor(level);
}

void SampleLinear(const BorderedWalk& walk, int n, uint32_t* out)
{
    ActiveKernels().sample(walk, n, out);
}

bool SampleBlendRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u, int64_t v,
                    int64_t du, int64_t dv, int n, uint32_t* dst, uint32_t tint, const Blend& blend)
{
    if ((tint & 0x00FFFFFFu) != 0x00FFFFFFu)
        return false;
    return SampleTintBlendRow(texture, sampler, linear, u, v, du, dv, n, dst, tint, blend);
}

bool SampleTintBlendRow(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, int64_t u,
                        int64_t v, int64_t du, int64_t dv, int n, uint32_t* dst, uint32_t tint, const Blend& blend,
                        RowCache* cache)
{
    if (!linear || (blend.mode != BlendMode::Alpha && blend.mode != BlendMode::Additive))
        return false;
    if (n <= 0)
        return true;
    RowBlender blender;
    return blender.Prepare(texture, sampler, linear, tint, blend) && blender.Row(u, v, du, dv, n, dst, cache);
}

bool RowBlender::Prepare(const IDirect3DTexture9& texture, const Sampler& sampler, bool linear, uint32_t tint,
                         const Blend& blend)
{
    if (!linear || (blend.mode != BlendMode::Alpha && blend.mode != BlendMode::Additive) || !BorderServes(sampler) ||
        texture.Width() == 0 || texture.Height() == 0)
        return false;
    m_width = static_cast<int>(texture.Width());
    m_height = static_cast<int>(texture.Height());
    m_pitch = static_cast<int>(texture.BorderedPitch());
    m_base = texture.Bordered(sampler.u == Address::Wrap) + m_pitch + 1;
    m_tint = tint;
    const Kernels& kernels = ActiveKernels();
    const int additive = blend.mode == BlendMode::Additive ? 1 : 0;
    const int coloured = (tint & 0x00FFFFFFu) != 0x00FFFFFFu ? 1 : 0;
    m_kernel = kernels.sampleBlend[additive][coloured];
    m_cached = kernels.sampleBlendCached[additive][coloured];
    return true;
}

bool RowBlender::Row(int64_t u, int64_t v, int64_t du, int64_t dv, int n, uint32_t* dst, RowCache* cache) const
{
    if (n <= 0)
        return true;
    if (n == 1)
        du = dv = 0;
    CentreLinear(u, v);
    if (!InsideBorder(u, v, du, dv, n, m_width, m_height, 1))
        return false;
    const BorderedWalk walk{m_base, m_pitch, static_cast<int32_t>(u), static_cast<int32_t>(v), static_cast<int32_t>(du),
                            static_cast<int32_t>(dv)};
    if (cache && m_cached && walk.dv == 0 && ((n + 7) & ~7) <= RowCache::MAX_STEPS)
        m_cached(*cache, walk, n, dst, m_tint);
    else
        m_kernel(walk, n, dst, m_tint);
    return true;
}

}  // namespace plat::raster
