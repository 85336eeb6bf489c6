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

__attribute__((always_inline)) inline __m128i PairOf(const uint32_t* a, const uint32_t* b)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

// The coordinates of four steps from step i of a walk of n steps; past the end the last step
// repeats, so that a row's last few samples can go through the same code.
struct Steps
{
    int32_t u[4], v[4];
};

__attribute__((always_inline)) inline Steps StepsFrom(const BorderedWalk& w, int i, int n)
{
    Steps s;
    for (int k = 0; k < 4; ++k) {
        const int step = std::min(i + k, n - 1);
        s.u[k] = w.u + w.du * step;
        s.v[k] = w.v + w.dv * step;
    }
    return s;
}

__attribute__((always_inline)) inline Quads LoadQuads(const BorderedWalk& w, const Steps& s)
{
    const uint32_t* p0 = TexelQuad(w, s.u[0], s.v[0]);
    const uint32_t* p1 = TexelQuad(w, s.u[1], s.v[1]);
    const uint32_t* p2 = TexelQuad(w, s.u[2], s.v[2]);
    const uint32_t* p3 = TexelQuad(w, s.u[3], s.v[3]);
    const int pitch = w.pitch;
    const __m128i weightMask = _mm_set1_epi32(127);
    return {PairOf(p0, p1),
            PairOf(p2, p3),
            PairOf(p0 + pitch, p1 + pitch),
            PairOf(p2 + pitch, p3 + pitch),
            _mm_and_si128(_mm_srli_epi32(_mm_setr_epi32(s.u[0], s.u[1], s.u[2], s.u[3]), 9), weightMask),
            _mm_and_si128(_mm_srli_epi32(_mm_setr_epi32(s.v[0], s.v[1], s.v[2], s.v[3]), 9), weightMask)};
}

__attribute__((always_inline)) inline bool QuadsClear(const Quads& q)
{
    __m128i any = _mm_or_si128(_mm_or_si128(q.top01, q.top23), _mm_or_si128(q.bottom01, q.bottom23));
    __m128i alpha = _mm_and_si128(any, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

// Per step the byte pair (127 - fx, fx) and the word pair (128 - fy, fy).
__attribute__((always_inline)) inline __m128i HorizontalWeights(__m128i fx)
{
    return _mm_or_si128(_mm_slli_epi32(fx, 8), _mm_sub_epi32(_mm_set1_epi32(127), fx));
}

__attribute__((always_inline)) inline __m128i VerticalWeights(__m128i fy)
{
    return _mm_or_si128(_mm_slli_epi32(fy, 16), _mm_sub_epi32(_mm_set1_epi32(128), fy));
}

#if !defined(QUILLMOOR_BILINEAR_AVX2)
__attribute__((always_inline)) inline __m128i Horizontal(__m128i pairs, __m128i wx)
{
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i first = _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
    return _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(pairs, interleave), wx), _mm_shuffle_epi8(pairs, first));
}

__attribute__((always_inline)) inline __m128i RoundedMix(__m128i x)
{
    return _mm_srli_epi32(_mm_add_epi32(x, _mm_set1_epi32(8192)), 14);
}

// Two steps' vertical mix: channels of the upper and lower rows in 16-bit lanes.
__attribute__((always_inline)) inline __m128i VerticalPair(__m128i top, __m128i bottom, __m128i wy0, __m128i wy1)
{
    __m128i a = RoundedMix(_mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wy0));
    __m128i b = RoundedMix(_mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), wy1));
    return _mm_packs_epi32(a, b);
}

__attribute__((always_inline)) inline __m128i Mix(const Quads& q)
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
__attribute__((always_inline)) inline __m256i HorizontalPairs(__m256i pairs, __m256i wx)
{
    const __m256i interleave =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m256i first =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
    return _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, interleave), wx),
                            _mm256_shuffle_epi8(pairs, first));
}

__attribute__((always_inline)) inline __m256i Horizontal(__m128i lo, __m128i hi, __m256i wx)
{
    return HorizontalPairs(_mm256_set_m128i(hi, lo), wx);
}

__attribute__((always_inline)) inline __m256i RoundedMix(__m256i x)
{
    return _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(8192)), 14);
}

__attribute__((always_inline)) inline __m128i Mix(const Quads& q)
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

// A row at one height (dv 0, as for every sprite that is not turned): the vertical mix of each
// texel column it crosses is taken once, c0 (128 - fy) + c1 fy per channel, and each sample then
// mixes two columns by (128 - fx, fx): the same sum as Mix's, in the other order.
struct LevelRow
{
    static constexpr int SPAN = 256;  // texel columns a row may cross
    alignas(16) int16_t columns[(SPAN + 1) * 4];
    int first;  // the texel column of columns[0]

    bool Prepare(const BorderedWalk& w, int n)
    {
        const int32_t uEnd = w.u + w.du * (n - 1);
        const int lo = std::min(w.u, uEnd) >> 16, hi = (std::max(w.u, uEnd) >> 16) + 1;
        if (hi - lo >= SPAN)
            return false;
        first = lo;
        const uint32_t* top = w.base + (w.v >> 16) * w.pitch + lo;
        const uint32_t* bottom = top + w.pitch;
        const int16_t fy = static_cast<int16_t>(Weight(w.v));
        const __m128i wt = _mm_set1_epi16(static_cast<int16_t>(128 - fy)), wb = _mm_set1_epi16(fy);
        const __m128i zero = _mm_setzero_si128();
        const int count = hi - lo + 1;
        int x = 0;
#if defined(QUILLMOOR_BILINEAR_AVX2)
        const __m256i wt8 = _mm256_set1_epi16(static_cast<int16_t>(128 - fy)), wb8 = _mm256_set1_epi16(fy);
        for (; x + 4 <= count; x += 4) {
            __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x)));
            __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + 4 * x),
                                _mm256_add_epi16(_mm256_mullo_epi16(t, wt8), _mm256_mullo_epi16(b, wb8)));
        }
#endif
        for (; x + 2 <= count; x += 2) {
            __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x)), zero);
            __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x)), zero);
            _mm_store_si128(reinterpret_cast<__m128i*>(columns + 4 * x),
                            _mm_add_epi16(_mm_mullo_epi16(t, wt), _mm_mullo_epi16(b, wb)));
        }
        if (x < count) {
            __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(top[x])), zero);
            __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bottom[x])), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + 4 * x),
                             _mm_add_epi16(_mm_mullo_epi16(t, wt), _mm_mullo_epi16(b, wb)));
        }
        return true;
    }

    // One sample's four channels in 32-bit lanes, before the final rounding: columns x and x + 1
    // mixed by the word pair in every lane of weights.
    __attribute__((always_inline)) __m128i Sample(int x, __m128i weights) const
    {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * x));
        const __m128i channels =
            _mm_shuffle_epi8(pair, _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15));
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(channels, weights), _mm_set1_epi32(8192)), 14);
    }

    __attribute__((always_inline)) __m128i Mix4(const int32_t (&u)[4]) const
    {
        const __m128i us = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
        alignas(16) int32_t x[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(x), _mm_sub_epi32(_mm_srai_epi32(us, 16), _mm_set1_epi32(first)));
        const __m128i fx = _mm_and_si128(_mm_srli_epi32(us, 9), _mm_set1_epi32(127));
        const __m128i w = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(_mm_set1_epi32(128), fx));
        __m128i s0 = Sample(x[0], _mm_shuffle_epi32(w, 0x00));
        __m128i s1 = Sample(x[1], _mm_shuffle_epi32(w, 0x55));
        __m128i s2 = Sample(x[2], _mm_shuffle_epi32(w, 0xAA));
        __m128i s3 = Sample(x[3], _mm_shuffle_epi32(w, 0xFF));
        return _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
    }
#if defined(QUILLMOOR_BILINEAR_AVX2)

    // Samples a and b (indexes into x and the weights) in the lower and upper halves.
    __attribute__((always_inline)) __m256i Sample2(const int32_t* x, __m256i weights, int a, int b) const
    {
        const __m256i pair = _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * x[b])),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * x[a])));
        const __m256i channels = _mm256_shuffle_epi8(
            pair, _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15)));
        const __m256i w = _mm256_permutevar8x32_epi32(weights, _mm256_setr_epi32(a, a, a, a, b, b, b, b));
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(channels, w), _mm256_set1_epi32(8192)), 14);
    }

    // Eight samples from u on.
    __attribute__((always_inline)) __m256i Mix8(int32_t u, int32_t du) const
    {
        const __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u),
                                            _mm256_mullo_epi32(_mm256_set1_epi32(du), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        alignas(32) int32_t x[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(x),
                           _mm256_sub_epi32(_mm256_srai_epi32(us, 16), _mm256_set1_epi32(first)));
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 9), _mm256_set1_epi32(127));
        const __m256i w = _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(_mm256_set1_epi32(128), fx));
        __m256i words0 = _mm256_packs_epi32(Sample2(x, w, 0, 1), Sample2(x, w, 2, 3));  // 0 2 | 1 3
        __m256i words1 = _mm256_packs_epi32(Sample2(x, w, 4, 5), Sample2(x, w, 6, 7));  // 4 6 | 5 7
        __m256i bytes = _mm256_packus_epi16(words0, words1);                            // 0 2 4 6 | 1 3 5 7
        return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
#endif
};

#if defined(QUILLMOOR_BILINEAR_AVX2)
// The blends of RasterKernels.cpp on eight pixels: the same operations lane by lane.
__attribute__((always_inline)) inline __m256i Div255x8(__m256i x)
{
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((always_inline)) inline __m256i AlphaLanes8(__m256i p16)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p16, 0xFF), 0xFF);
}

__attribute__((always_inline)) inline __m256i Over8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    __m256i alo = AlphaLanes8(slo), ahi = AlphaLanes8(shi);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(full, alo)));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(full, ahi)));
    return _mm256_packus_epi16(Div255x8(lo), Div255x8(hi));
}

__attribute__((always_inline)) inline __m256i Light8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    __m256i lo = Div255x8(_mm256_mullo_epi16(slo, AlphaLanes8(slo)));
    __m256i hi = Div255x8(_mm256_mullo_epi16(shi, AlphaLanes8(shi)));
    return _mm256_adds_epu8(d, _mm256_packus_epi16(lo, hi));
}

__attribute__((always_inline)) inline __m256i WithAlpha8(__m256i s, __m256i tintAlpha)
{
    __m256i a = Div255x8(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), tintAlpha));
    return _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(a, 24));
}

// Eight samples times the tint (its channels in 16-bit lanes), channel by channel.
__attribute__((always_inline)) inline __m256i Tint8(__m256i s, __m256i tint16)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tint16));
    __m256i hi = Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tint16));
    return _mm256_packus_epi16(lo, hi);
}
#endif

#if defined(QUILLMOOR_BILINEAR_AVX2)
// Four samples' channels from the mixes of their upper and lower texel rows in 16-bit lanes:
// as N = 128 h0 + (h1 - h0) fy + 8192 has 128 h0 + 8192 a multiple of 128, Mix's N >> 14 is
// (h0 + 64 + ((h1 - h0) fy >> 7)) >> 7.
__attribute__((always_inline)) inline __m256i Vertical16(__m256i h0, __m256i h1, __m256i fy)
{
    const __m256i d = _mm256_sub_epi16(h1, h0);
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(d, fy), 7);
    const __m256i hi = _mm256_slli_epi16(_mm256_mulhi_epi16(d, fy), 9);
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(h0, _mm256_or_si256(lo, hi)), _mm256_set1_epi16(64));
    return _mm256_srli_epi16(sum, 7);
}

// The low words of the given lanes, each in the four words of its pixel: lanes[0] and lanes[2]
// make the lower half's two pixels, lanes[4] and lanes[6] the upper half's.
__attribute__((always_inline)) inline __m256i Spread(__m256i x, __m256i lanes)
{
    const __m256i words = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9));
    return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(x, lanes), words);
}

// Lanes k .. k + 3's low words, in order.
__attribute__((always_inline)) inline __m256i Spread(__m256i x, int k)
{
    return Spread(x, _mm256_setr_epi32(k, k, k + 1, k + 1, k + 2, k + 2, k + 3, k + 3));
}

__attribute__((always_inline)) inline __m256i Load8(const uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((always_inline)) inline bool AllClear(__m256i a, __m256i b, __m256i c, __m256i d)
{
    const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    const __m256i alpha = _mm256_and_si256(any, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())) == -1;
}

// Eight steps that read eight neighbouring texel columns of one pair of texel rows, a column
// a step (a walk of about a texel a pixel): the texels load as runs of eight, the run from the
// first column and the one from the next, whose byte interleave is HorizontalPairs' own. Steps
// 0, 1, 4, 5 mix in the lower unpack, 2, 3, 6, 7 in the upper, so the final pack is in order.
__attribute__((always_inline)) inline bool Run8(const uint32_t* top, int pitch, __m256i wx, __m256i fy, __m256i& out)
{
    const __m256i t0 = Load8(top), t1 = Load8(top + 1), b0 = Load8(top + pitch), b1 = Load8(top + pitch + 1);
    if (AllClear(t0, t1, b0, b1))
        return false;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i even = _mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5), odd = _mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7);
    const __m256i wxLo = Spread(wx, even), wxHi = Spread(wx, odd);
    const auto lo = [&](__m256i c0, __m256i c1) __attribute__((always_inline)) {
        return _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(c0, c1), wxLo), _mm256_unpacklo_epi8(c0, zero));
    };
    const auto hi = [&](__m256i c0, __m256i c1) __attribute__((always_inline)) {
        return _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(c0, c1), wxHi), _mm256_unpackhi_epi8(c0, zero));
    };
    const __m256i a = Vertical16(lo(t0, t1), lo(b0, b1), Spread(fy, even));
    const __m256i b = Vertical16(hi(t0, t1), hi(b0, b1), Spread(fy, odd));
    out = _mm256_packus_epi16(a, b);
    return true;
}

// Eight steps from step i of a turned walk, all inside the row: the addresses and weights
// computed eight at a time, each sample mixed across its upper and lower texel pairs and then
// down, as the cached rows mix. False (out untouched) when all 32 texels are clear.
__attribute__((always_inline)) inline bool Turned8(const BorderedWalk& w, int i, __m256i& out)
{
    const int32_t u0 = w.u + w.du * i, v0 = w.v + w.dv * i;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(u0), _mm256_mullo_epi32(_mm256_set1_epi32(w.du), lanes));
    const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(v0), _mm256_mullo_epi32(_mm256_set1_epi32(w.dv), lanes));
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 9), _mm256_set1_epi32(127));
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 9), _mm256_set1_epi32(127));
    const __m256i wx = _mm256_or_si256(_mm256_slli_epi32(fx, 8), _mm256_sub_epi32(_mm256_set1_epi32(127), fx));
    // The steps' columns and rows move monotonically, so seven columns from the first to the
    // last and one row for both mean a column a step on one row.
    const int32_t u7 = u0 + 7 * w.du, v7 = v0 + 7 * w.dv;
    if ((u7 >> 16) - (u0 >> 16) == 7 && (v7 >> 16) == (v0 >> 16))
        return Run8(TexelQuad(w, u0, v0), w.pitch, wx, fy, out);
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), _mm256_set1_epi32(w.pitch)),
                                        _mm256_srai_epi32(u, 16)));
    auto pairs = [&](int k, int row) __attribute__((always_inline)) {
        const uint32_t* p = w.base + row;
        return _mm256_set_m128i(PairOf(p + at[k + 2], p + at[k + 3]), PairOf(p + at[k], p + at[k + 1]));
    };
    const __m256i top0 = pairs(0, 0), top1 = pairs(4, 0), bottom0 = pairs(0, w.pitch), bottom1 = pairs(4, w.pitch);
    if (AllClear(top0, top1, bottom0, bottom1))
        return false;
    const __m256i a = Vertical16(HorizontalPairs(top0, Spread(wx, 0)), HorizontalPairs(bottom0, Spread(wx, 0)), Spread(fy, 0));
    const __m256i b = Vertical16(HorizontalPairs(top1, Spread(wx, 4)), HorizontalPairs(bottom1, Spread(wx, 4)), Spread(fy, 4));
    out = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
    return true;
}

#endif

// The four samples' alpha times tintAlpha (below 255).
__attribute__((always_inline)) inline __m128i WithAlphaSimd(__m128i s, __m128i tintAlpha)
{
    __m128i a = Div255Sse(_mm_mullo_epi16(_mm_srli_epi32(s, 24), tintAlpha));
    return _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(a, 24));
}

// Calls fn(i, four samples) for every four steps of the walk, the last group filled up by
// repeating the last step; with SKIP_CLEAR, not for groups whose texels are all clear. wide
// (given the level row, or null for a turned walk) first does the steps it can eight at a time
// and returns how many: whole eights, or all n steps.
template <bool SKIP_CLEAR, class Wide, class Fn>
__attribute__((always_inline)) inline void ForEachFour(const BorderedWalk& w, int n, Wide&& wide, Fn&& fn)
{
    const int whole = n & ~3;
    const int32_t du4 = w.du * 4, dv4 = w.dv * 4;
    LevelRow level;
    if (w.dv == 0 && level.Prepare(w, n)) {
        const int from = wide(&level);
        Steps steps = StepsFrom(w, from, n);
        for (int i = from; i < whole; i += 4) {
            fn(i, level.Mix4(steps.u));
            for (int32_t& u : steps.u)
                u += du4;
        }
        if (from < n && whole < n)
            fn(whole, level.Mix4(StepsFrom(w, whole, n).u));
        return;
    }
    const int from = wide(nullptr);
    Steps steps = StepsFrom(w, from, n);
    for (int i = from; i < whole; i += 4) {
        Quads q = LoadQuads(w, steps);
        if (!SKIP_CLEAR || !QuadsClear(q))
            fn(i, Mix(q));
        for (int k = 0; k < 4; ++k) {
            steps.u[k] += du4;
            steps.v[k] += dv4;
        }
    }
    if (from < n && whole < n) {
        Quads q = LoadQuads(w, StepsFrom(w, whole, n));
        if (!SKIP_CLEAR || !QuadsClear(q))
            fn(whole, Mix(q));
    }
}

void SampleLinear(const BorderedWalk& w, int n, uint32_t* out)
{
    auto wide = [&](const LevelRow* level) __attribute__((always_inline)) {
        int i = 0;
#if defined(QUILLMOOR_BILINEAR_AVX2)
        for (; level && i + 8 <= n; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), level->Mix8(w.u + w.du * i, w.du));
#else
        (void)level;
#endif
        return i;
    };
    ForEachFour<false>(w, n, wide, [&](int i, __m128i s) __attribute__((always_inline)) {
        if (i + 4 <= n) {
            Store(out + i, s);
        } else {
            StorePartial(out + i, s, n - i);
        }
    });
}

// The samples times the tint: a white tint changes the alpha alone (tintAlpha, below 255),
// a coloured one every channel (tint16, its channels in 16-bit lanes).
template <bool COLOURED>
__attribute__((always_inline)) inline __m128i TintFour(__m128i s, uint32_t tintAlpha, __m128i ta, __m128i tint16)
{
    if (COLOURED)
        return TintSse(s, tint16);
    return tintAlpha != 255 ? WithAlphaSimd(s, ta) : s;
}

template <BlendMode MODE, bool COLOURED>
inline void SampleBlendMode(const BorderedWalk& walk, int n, uint32_t* dst, uint32_t tint)
{
    const BorderedWalk w = walk;  // a copy the pixel stores cannot alias, kept in registers
    const uint32_t tintAlpha = tint >> 24;
    const __m128i ta = _mm_set1_epi32(static_cast<int>(tintAlpha));
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), _mm_setzero_si128());
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto wide = [&](const LevelRow* level) __attribute__((always_inline)) {
        int i = 0;
#if defined(QUILLMOOR_BILINEAR_AVX2)
        const __m256i ta8 = _mm256_set1_epi32(static_cast<int>(tintAlpha));
        const __m256i tint8 = _mm256_broadcastsi128_si256(tint16);
        const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        // Steps j .. j + 7 blended into their pixels, the first `kept` of them left as they are.
        const auto eight = [&](int j, int kept) __attribute__((always_inline)) {
            __m256i s;
            if (level) {
                s = level->Mix8(w.u + w.du * j, w.du);
            } else if (!Turned8(w, j, s)) {
                return;
            }
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha8), _mm256_setzero_si256())) == -1)
                return;
            if (COLOURED)
                s = Tint8(s, tint8);
            else if (tintAlpha != 255)
                s = WithAlpha8(s, ta8);
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + j));
            __m256i r = MODE == BlendMode::Alpha ? Over8(s, d) : Light8(s, d);
            if (kept > 0)
                r = _mm256_blendv_epi8(
                    r, d, _mm256_cmpgt_epi32(_mm256_set1_epi32(kept), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), r);
        };
        for (; i + 8 <= n; i += 8)
            eight(i, 0);
        // The last few steps of a row of eight or more as the row's last eight, so that they too
        // go eight at a time.
        if (i < n && i >= 8) {
            eight(n - 8, i - (n - 8));
            i = n;
        }
#else
        (void)level;
#endif
        return i;
    };
    ForEachFour<true>(w, n, wide, [&](int i, __m128i s) __attribute__((always_inline)) {
        // Samples of no alpha leave their pixels as they are: skip groups of only such.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), _mm_setzero_si128())) == 0xFFFF)
            return;
        s = TintFour<COLOURED>(s, tintAlpha, ta, tint16);
        if (i + 4 <= n) {
            __m128i d = Load(dst + i);
            Store(dst + i, MODE == BlendMode::Alpha ? OverSse(s, d) : LightSse(s, d));
            return;
        }
        const __m128i d = LoadPartial(dst + i, n - i);
        StorePartial(dst + i, MODE == BlendMode::Alpha ? OverSse(s, d) : LightSse(s, d), n - i);
    });
}


#if defined(QUILLMOOR_BILINEAR_AVX2)
// A row at one height through the cache: the steps' columns and weights, kept while the rows
// start alike; the horizontal mix of a texel row, c0 (128 - fx) + c1 fx per channel in 16 bits,
// kept while rows read it; each sample then mixes the two rows' values by (128 - fy, fy).
struct CachedRow
{
    RowCache& c;
    const BorderedWalk& w;
    int n, count;  // steps, and steps rounded up to eight (the last one repeated)

    void PrepareSteps()
    {
        if (c.base == w.base && c.pitch == w.pitch && c.u == w.u && c.du == w.du && c.n == n)
            return;
        c.base = w.base;
        c.pitch = w.pitch;
        c.u = w.u;
        c.du = w.du;
        c.n = n;
        c.rows[0] = c.rows[1] = INT32_MIN;
        for (int i = 0; i < count; ++i) {
            const int32_t u = w.u + w.du * std::min(i, n - 1);
            const uint64_t fx = Weight(u);
            c.offsets[i] = u >> 16;
            c.weights[i] = ((fx << 8) | (127 - fx)) * 0x0001000100010001ull;
        }
    }

    void MixTexelRow(int row, int16_t* out) const
    {
        const uint32_t* texels = w.base + row * w.pitch;
        for (int i = 0; i < count; i += 4) {
            const int32_t* o = c.offsets + i;
            const __m256i wx = _mm256_load_si256(reinterpret_cast<const __m256i*>(c.weights + i));
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                               Horizontal(PairOf(texels + o[0], texels + o[1]), PairOf(texels + o[2], texels + o[3]), wx));
        }
    }

    // The slots holding the texel rows row and row + 1, mixing the ones not held.
    std::pair<const int16_t*, const int16_t*> Rows(int row)
    {
        int top = c.rows[0] == row ? 0 : c.rows[1] == row ? 1 : -1;
        int bottom = c.rows[0] == row + 1 ? 0 : c.rows[1] == row + 1 ? 1 : -1;
        if (top < 0) {
            top = bottom == 0 ? 1 : 0;
            MixTexelRow(row, c.mixes[top]);
            c.rows[top] = row;
        }
        if (bottom < 0) {
            bottom = 1 - top;
            MixTexelRow(row + 1, c.mixes[bottom]);
            c.rows[bottom] = row + 1;
        }
        return {c.mixes[top], c.mixes[bottom]};
    }
};

template <BlendMode MODE, bool COLOURED>
void SampleBlendCachedMode(RowCache& cache, const BorderedWalk& w, int n, uint32_t* dst, uint32_t tint)
{
    CachedRow row{cache, w, n, (n + 7) & ~7};
    row.PrepareSteps();
    const auto [top, bottom] = row.Rows(w.v >> 16);
    const __m256i fy = _mm256_set1_epi16(static_cast<int16_t>(Weight(w.v)));
    const __m256i ta8 = _mm256_set1_epi32(static_cast<int>(tint >> 24));
    const __m256i tint8 = _mm256_broadcastsi128_si256(
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), _mm_setzero_si128()));
    const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int i = 0; i < n; i += 8) {
        auto at = [&](const int16_t* mixes, int k) {
            return _mm256_load_si256(reinterpret_cast<const __m256i*>(mixes + 4 * (i + k)));
        };
        const __m256i a = Vertical16(at(top, 0), at(bottom, 0), fy), b = Vertical16(at(top, 4), at(bottom, 4), fy);
        __m256i s = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        // Samples of no alpha leave their pixels as they are: skip groups of only such.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha8), _mm256_setzero_si256())) == -1)
            continue;
        if (COLOURED)
            s = Tint8(s, tint8);
        else if ((tint >> 24) != 255)
            s = WithAlpha8(s, ta8);
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        if (i + 8 <= n) {
            __m256i d = _mm256_loadu_si256(out);
            _mm256_storeu_si256(out, MODE == BlendMode::Alpha ? Over8(s, d) : Light8(s, d));
            continue;
        }
        // The last few pixels of the row alone.
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, MODE == BlendMode::Alpha ? Over8(s, d) : Light8(s, d));
    }
}
#endif

#if defined(QUILLMOOR_BILINEAR_AVX2)
template <BlendMode MODE>
int BlendWide(uint32_t* dst, const uint32_t* src, int n)
{
    // Eight at a time: clear sources leave their pixels, opaque ones replace them (alpha).
    const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_and_si256(s, alpha8);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())) == -1)
            continue;
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        if (MODE == BlendMode::Alpha && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alpha8)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        _mm256_storeu_si256(out, MODE == BlendMode::Alpha ? Over8(s, d) : Light8(s, d));
    }
    return i;
}

int BlendAlpha(uint32_t* dst, const uint32_t* src, int n)
{
    return BlendWide<BlendMode::Alpha>(dst, src, n);
}

int BlendAdditive(uint32_t* dst, const uint32_t* src, int n)
{
    return BlendWide<BlendMode::Additive>(dst, src, n);
}
#endif

#if defined(QUILLMOOR_BILINEAR_AVX2)
int FillAlpha(uint32_t* dst, int n, uint32_t colour)
{
    // d = round((c a + d (255 - a)) / 255), with c a fixed for the row.
    const __m256i zero = _mm256_setzero_si256();
    const uint32_t a = colour >> 24;
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    const __m256i ca = _mm256_mullo_epi16(c16, _mm256_set1_epi16(static_cast<int16_t>(a)));
    const __m256i ia = _mm256_set1_epi16(static_cast<int16_t>(255 - a));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = Div255x8(_mm256_add_epi16(ca, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia)));
        __m256i hi = Div255x8(_mm256_add_epi16(ca, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif
