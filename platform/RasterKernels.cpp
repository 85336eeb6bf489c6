// System headers first: the platform's runtime header renames rand and srand.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/RasterKernels.h"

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

#if defined(__SSE2__)
// The horizontal then vertical mix of Bilerp, channel by channel in 32-bit lanes: the same
// integers as the scalar form.
inline __m128i BilerpSse(const uint32_t* p, int pitch, uint32_t fx, uint32_t fy)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));            // c00 c10
    __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)); // c01 c11
    // Bytes c00.b c10.b c00.g c10.g ... as 16-bit lanes, multiplied pairwise by (128 - fx, fx).
    __m128i wx = _mm_set1_epi32(static_cast<int>((fx << 16) | (128 - fx)));
    __m128i t = _mm_unpacklo_epi8(top, _mm_srli_si128(top, 4));
    __m128i b = _mm_unpacklo_epi8(bottom, _mm_srli_si128(bottom, 4));
    __m128i h0 = _mm_madd_epi16(_mm_unpacklo_epi8(t, zero), wx);
    __m128i h1 = _mm_madd_epi16(_mm_unpacklo_epi8(b, zero), wx);
    __m128i h = _mm_packs_epi32(h0, h1);  // h0 channels, then h1 channels (at most 32640)
    __m128i pairs = _mm_unpacklo_epi16(h, _mm_srli_si128(h, 8));
    __m128i wy = _mm_set1_epi32(static_cast<int>((fy << 16) | (128 - fy)));
    __m128i v = _mm_madd_epi16(pairs, wy);
    return _mm_srli_epi32(_mm_add_epi32(v, _mm_set1_epi32(8192)), 14);
}
#endif

void SampleLinearBordered(const uint32_t* base, int pitch, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                          uint32_t* out)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2) {
        const uint32_t* p0 = base + (v >> 16) * pitch + (u >> 16);
        __m128i a = BilerpSse(p0, pitch, (static_cast<uint32_t>(u) >> 9) & 127, (static_cast<uint32_t>(v) >> 9) & 127);
        u += du;
        v += dv;
        const uint32_t* p1 = base + (v >> 16) * pitch + (u >> 16);
        __m128i b = BilerpSse(p1, pitch, (static_cast<uint32_t>(u) >> 9) & 127, (static_cast<uint32_t>(v) >> 9) & 127);
        u += du;
        v += dv;
        __m128i packed = _mm_packs_epi32(a, b);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(packed, packed));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t* p = base + (v >> 16) * pitch + (u >> 16);
        uint32_t fx = (static_cast<uint32_t>(u) >> 9) & 127, fy = (static_cast<uint32_t>(v) >> 9) & 127;
        out[i] = Bilerp(p[0], p[1], p[pitch], p[pitch + 1], fx, fy);
        u += du;
        v += dv;
    }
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
    if (linear) {
        // Texel centres lie at i + 0.5; the fraction is rounded to 7 bits.
        u += -0x8000 + 0x100;
        v += -0x8000 + 0x100;
    }
    const int64_t uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
    const int64_t uLo = std::min(u, uEnd) >> 16, uHi = std::max(u, uEnd) >> 16;
    const int64_t vLo = std::min(v, vEnd) >> 16, vHi = std::max(v, vEnd) >> 16;
    const int reach = linear ? 1 : 0;  // how far past the last index a sample reads
    if (BorderServes(sampler) && uLo >= -1 && vLo >= -1 && uHi + reach <= w && vHi + reach <= h) {
        const int pitch = static_cast<int>(texture.BorderedPitch());
        const uint32_t* base = texture.Bordered(sampler.u == Address::Wrap) + pitch + 1;
        if (linear)
            SampleLinearBordered(base, pitch, static_cast<int32_t>(u), static_cast<int32_t>(v),
                                 static_cast<int32_t>(du), static_cast<int32_t>(dv), n, out);
        else
            SamplePointBordered(base, pitch, static_cast<int32_t>(u), static_cast<int32_t>(v),
                                static_cast<int32_t>(du), static_cast<int32_t>(dv), n, out);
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

uint32_t BlendPixel(uint32_t s, uint32_t d, const Blend& blend)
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

// Rows blended four pixels at a time; the tail goes through the scalar pixel.
template <BlendMode MODE, bool TINTED>
void BlendRowSse(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, const Blend& blend)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(src + i);
        if (TINTED)
            s = TintSse(s, tint16);
        __m128i alpha = _mm_and_si128(s, alphaMask);
        if (MODE == BlendMode::Alpha || MODE == BlendMode::Additive) {
            int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
            if (clear == 0xFFFF)
                continue;
            if (MODE == BlendMode::Alpha && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
                Store(dst + i, s);
                continue;
            }
        }
        __m128i d = Load(dst + i);
        if (MODE == BlendMode::Alpha)
            Store(dst + i, OverSse(s, d));
        else if (MODE == BlendMode::Additive)
            Store(dst + i, LightSse(s, d));
        else if (MODE == BlendMode::Add)
            Store(dst + i, _mm_adds_epu8(s, d));
        else
            Store(dst + i, s);
    }
    for (; i < n; ++i)
        dst[i] = BlendPixel(TINTED ? Modulate(src[i], tint) : src[i], dst[i], blend);
}

template <bool TINTED>
bool BlendRowFast(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, const Blend& blend)
{
    switch (blend.mode) {
    case BlendMode::Alpha:
        BlendRowSse<BlendMode::Alpha, TINTED>(dst, src, n, tint, blend);
        return true;
    case BlendMode::Additive:
        BlendRowSse<BlendMode::Additive, TINTED>(dst, src, n, tint, blend);
        return true;
    case BlendMode::Add:
        BlendRowSse<BlendMode::Add, TINTED>(dst, src, n, tint, blend);
        return true;
    case BlendMode::Replace:
        BlendRowSse<BlendMode::Replace, TINTED>(dst, src, n, tint, blend);
        return true;
    default:
        return false;
    }
}

}  // namespace
#endif

void BlendRow(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, const Blend& blend)
{
    if (tint == 0xFFFFFFFFu) {
        if (blend.mode == BlendMode::Replace) {
            std::copy_n(src, n, dst);
            return;
        }
#if defined(__SSE2__)
        if (BlendRowFast<false>(dst, src, n, tint, blend))
            return;
#endif
        for (int i = 0; i < n; ++i)
            dst[i] = BlendPixel(src[i], dst[i], blend);
        return;
    }
#if defined(__SSE2__)
    if (BlendRowFast<true>(dst, src, n, tint, blend))
        return;
#endif
    for (int i = 0; i < n; ++i)
        dst[i] = BlendPixel(Modulate(src[i], tint), dst[i], blend);
}

void FillRow(uint32_t* dst, int n, uint32_t colour, const Blend& blend)
{
    if (blend.mode == BlendMode::Replace) {
        std::fill_n(dst, n, colour);
        return;
    }
    const uint32_t a = colour >> 24;
    if ((blend.mode == BlendMode::Alpha || blend.mode == BlendMode::Additive) && a == 0)
        return;
    if (blend.mode == BlendMode::Alpha && a == 255) {
        std::fill_n(dst, n, colour);
        return;
    }
    int i = 0;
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
        dst[i] = BlendPixel(colour, dst[i], blend);
}

}  // namespace plat::raster
