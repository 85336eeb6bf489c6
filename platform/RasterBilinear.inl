// The bilinear kernels' vector form, included once per instruction set by RasterKernels.cpp
// (inside a namespace named after it, with that set as the compile target), so that every
// helper is built for the set and inlines into the loops. QUILLMOOR_BILINEAR_AVX2 chooses the
// 256-bit mix.

// Four steps of a walk: the texel pairs of the upper and lower rows, two steps to a register,
// and the 7-bit weights of each step in a 32-bit lane.
struct Quads
{
    __m128i top01, top23, bottom01, bottom23;
    __m128i fx, fy;
};

inline __m128i PairOf(const uint32_t* a, const uint32_t* b)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

inline Quads LoadQuads(const BorderedWalk& w, int32_t u, int32_t v)
{
    const int32_t u1 = u + w.du, u2 = u1 + w.du, u3 = u2 + w.du;
    const int32_t v1 = v + w.dv, v2 = v1 + w.dv, v3 = v2 + w.dv;
    const uint32_t* p0 = TexelQuad(w, u, v);
    const uint32_t* p1 = TexelQuad(w, u1, v1);
    const uint32_t* p2 = TexelQuad(w, u2, v2);
    const uint32_t* p3 = TexelQuad(w, u3, v3);
    const int pitch = w.pitch;
    const __m128i weightMask = _mm_set1_epi32(127);
    return {PairOf(p0, p1),
            PairOf(p2, p3),
            PairOf(p0 + pitch, p1 + pitch),
            PairOf(p2 + pitch, p3 + pitch),
            _mm_and_si128(_mm_srli_epi32(_mm_setr_epi32(u, u1, u2, u3), 9), weightMask),
            _mm_and_si128(_mm_srli_epi32(_mm_setr_epi32(v, v1, v2, v3), 9), weightMask)};
}

inline bool QuadsClear(const Quads& q)
{
    __m128i any = _mm_or_si128(_mm_or_si128(q.top01, q.top23), _mm_or_si128(q.bottom01, q.bottom23));
    __m128i alpha = _mm_and_si128(any, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

// Per step the byte pair (127 - fx, fx) and the word pair (128 - fy, fy).
inline __m128i HorizontalWeights(__m128i fx)
{
    return _mm_or_si128(_mm_slli_epi32(fx, 8), _mm_sub_epi32(_mm_set1_epi32(127), fx));
}

inline __m128i VerticalWeights(__m128i fy)
{
    return _mm_or_si128(_mm_slli_epi32(fy, 16), _mm_sub_epi32(_mm_set1_epi32(128), fy));
}

#if !defined(QUILLMOOR_BILINEAR_AVX2)
inline __m128i Horizontal(__m128i pairs, __m128i wx)
{
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i first = _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
    return _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(pairs, interleave), wx), _mm_shuffle_epi8(pairs, first));
}

inline __m128i RoundedMix(__m128i x)
{
    return _mm_srli_epi32(_mm_add_epi32(x, _mm_set1_epi32(8192)), 14);
}

// Two steps' vertical mix: channels of the upper and lower rows in 16-bit lanes.
inline __m128i VerticalPair(__m128i top, __m128i bottom, __m128i wy0, __m128i wy1)
{
    __m128i a = RoundedMix(_mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wy0));
    __m128i b = RoundedMix(_mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), wy1));
    return _mm_packs_epi32(a, b);
}

inline __m128i Mix(const Quads& q)
{
    const __m128i wx32 = HorizontalWeights(q.fx), wy32 = VerticalWeights(q.fy);
    const __m128i wx01 = _mm_shuffle_epi8(wx32, _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m128i wx23 = _mm_shuffle_epi8(wx32, _mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    __m128i s01 = VerticalPair(Horizontal(q.top01, wx01), Horizontal(q.bottom01, wx01), _mm_shuffle_epi32(wy32, 0x00),
                               _mm_shuffle_epi32(wy32, 0x55));
    __m128i s23 = VerticalPair(Horizontal(q.top23, wx23), Horizontal(q.bottom23, wx23), _mm_shuffle_epi32(wy32, 0xAA),
                               _mm_shuffle_epi32(wy32, 0xFF));
    return _mm_packus_epi16(s01, s23);
}
#else
// Steps 0 and 1 in the lower half of a 256-bit register, 2 and 3 in the upper.
inline __m256i Horizontal(__m128i lo, __m128i hi, __m256i wx)
{
    const __m256i interleave =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m256i first =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
    __m256i pairs = _mm256_set_m128i(hi, lo);
    return _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, interleave), wx),
                            _mm256_shuffle_epi8(pairs, first));
}

inline __m256i RoundedMix(__m256i x)
{
    return _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(8192)), 14);
}

inline __m128i Mix(const Quads& q)
{
    const __m128i wx32 = HorizontalWeights(q.fx), wy32 = VerticalWeights(q.fy);
    const __m256i wx = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(wx32),
                                           _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 8, 9, 8, 9,
                                                            8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    __m256i top = Horizontal(q.top01, q.top23, wx), bottom = Horizontal(q.bottom01, q.bottom23, wx);
    const __m256i wy = _mm256_castsi128_si256(wy32);
    const __m256i wyEven = _mm256_permutevar8x32_epi32(wy, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
    const __m256i wyOdd = _mm256_permutevar8x32_epi32(wy, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
    __m256i even = RoundedMix(_mm256_madd_epi16(_mm256_unpacklo_epi16(top, bottom), wyEven));
    __m256i odd = RoundedMix(_mm256_madd_epi16(_mm256_unpackhi_epi16(top, bottom), wyOdd));
    __m256i words = _mm256_packs_epi32(even, odd);  // steps 0 1 | 2 3
    __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}
#endif

// The four samples' alpha times tintAlpha (below 255).
inline __m128i WithAlphaSimd(__m128i s, __m128i tintAlpha)
{
    __m128i a = Div255Sse(_mm_mullo_epi16(_mm_srli_epi32(s, 24), tintAlpha));
    return _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(a, 24));
}

void SampleLinear(const BorderedWalk& w, int n, uint32_t* out)
{
    int32_t u = w.u, v = w.v;
    const int32_t du4 = w.du * 4, dv4 = w.dv * 4;
    int i = 0;
    for (; i + 4 <= n; i += 4, u += du4, v += dv4)
        Store(out + i, Mix(LoadQuads(w, u, v)));
    BorderedWalk rest = w;
    rest.u = u;
    rest.v = v;
    SampleLinearScalar(rest, n - i, out + i);
}

template <BlendMode MODE>
inline void SampleBlendMode(const BorderedWalk& w, int n, uint32_t* dst, uint32_t tintAlpha, const Blend& blend)
{
    int32_t u = w.u, v = w.v;
    const int32_t du4 = w.du * 4, dv4 = w.dv * 4;
    const __m128i ta = _mm_set1_epi32(static_cast<int>(tintAlpha));
    int i = 0;
    for (; i + 4 <= n; i += 4, u += du4, v += dv4) {
        Quads q = LoadQuads(w, u, v);
        if (QuadsClear(q))
            continue;
        __m128i s = Mix(q);
        if (tintAlpha != 255)
            s = WithAlphaSimd(s, ta);
        __m128i d = Load(dst + i);
        Store(dst + i, MODE == BlendMode::Alpha ? OverSse(s, d) : LightSse(s, d));
    }
    SampleBlendScalar(w, i, n, dst, tintAlpha, blend);
}

void SampleBlend(const BorderedWalk& w, int n, uint32_t* dst, uint32_t tintAlpha, const Blend& blend)
{
    if (blend.mode == BlendMode::Alpha)
        SampleBlendMode<BlendMode::Alpha>(w, n, dst, tintAlpha, blend);
    else
        SampleBlendMode<BlendMode::Additive>(w, n, dst, tintAlpha, blend);
}
