/*
 * Blends rows of 32-bit pixels, alpha in the top byte, onto a frame with integer arithmetic. There
 * is one loop for straight-alpha sources, one for a single colour, one for premultiplied sources
 * and one for white glyph texels in a tint. The row functions start with the widest vector loop
 * they can use and hand the index reached to narrower loops, down to single pixels, so the loops
 * must round alike or seams would show within a row. Two roundings are in use, a shift by 8 and a
 * division by 255, and they must not be mixed. WhiteBlend::set prepares the tint and tables that
 * blendRow then reads.
 */
#include "runtime/gfx/SoftBlend.hpp"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "runtime/CpuFeatures.hpp"

namespace rt {

namespace {

// Tabulates what is left of a frame channel d under the inverse alpha inv, at index inv * 256 + d.
// The two roundings differ even at full strength: for inv 255 and d 255, dividing by 255 gives
// 255, while the shift gives 65025 >> 8 = 254.
template <bool BY255>
std::array<uint8_t, 65536> makePart() {
    std::array<uint8_t, 65536> t{};
    for (uint32_t inv = 0; inv < 256; ++inv)
        for (uint32_t d = 0; d < 256; ++d)
            t[inv * 256 + d] = static_cast<uint8_t>(BY255 ? inv * d / 255 : (inv * d) >> 8);
    return t;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the pointer may be
// kept. This one divides by 255, for tinted glyphs.
const uint8_t* WhiteBlend::modPart() {
    static const std::array<uint8_t, 65536> table = makePart<true>();
    return table.data();
}

// The shifting counterpart, for glyphs drawn in opaque white.
const uint8_t* WhiteBlend::plainPart() {
    static const std::array<uint8_t, 65536> table = makePart<false>();
    return table.data();
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Eight pixels at a time where the processor has AVX2: the same lanes as the SSE2 loop below.
__attribute__((target("avx2"))) int blendPlainAvx2(uint32_t* dst, const uint32_t* src, int n) {
    // Returns how many pixels are done, a multiple of 8; the caller must blend the rest. It may
    // run only on a processor with AVX2.
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    // Alphas are at most 255, so XOR with this gives 255 - a in each 16-bit lane.
    const __m256i all = _mm256_set1_epi16(255);
    const __m256i opaque = _mm256_set1_epi32(255);
    // ORed over the alphas, this turns the factor of each pixel's alpha lane into 255 and leaves
    // the colour lanes alone, so the source alpha is not multiplied by itself.
    const __m256i alphaLane =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i a = _mm256_srli_epi32(s, 24);
        __m256i clear = _mm256_cmpeq_epi32(a, zero);
        __m256i solid = _mm256_cmpeq_epi32(a, opaque);
        // All eight are clear: the frame is neither read nor written.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        if (_mm256_movemask_epi8(solid) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // The alpha bytes sit at 3, 7, 11, 15 of each half: gather them low, then spread.
        __m256i packed = _mm256_shuffle_epi8(
            s, _mm256_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, 3, 7, 11, 15, 3, 7,
                                11, 15, -1, -1, -1, -1, -1, -1, -1, -1, 3, 7, 11, 15));
        // Pixels 0,1 (lo) and 2,3 (hi) of each half.
        __m256i aLo = _mm256_shuffle_epi8(
            packed, _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 12, -1,
                                     12, -1, 12, -1, 12, -1, 13, -1, 13, -1, 13, -1, 13, -1));
        // AVX2 byte shuffles can't cross the 128-bit halves. The gathered alphas sit at bytes 0 to
        // 3 and again at 12 to 15 of each half, and the upper half's indices read the second copy.
        // An index of -1 writes zero, which widens each alpha to 16 bits.
        __m256i aHi = _mm256_shuffle_epi8(
            packed, _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 14, -1,
                                     14, -1, 14, -1, 14, -1, 15, -1, 15, -1, 15, -1, 15, -1));
        __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
        __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
        __m256i mLo = _mm256_or_si256(aLo, alphaLane), mHi = _mm256_or_si256(aHi, alphaLane);
        __m256i iLo = _mm256_xor_si256(aLo, all), iHi = _mm256_xor_si256(aHi, all);
        // Source 200 at alpha 128 over frame 100: 200 * 128 >> 8 = 100, plus 100 * 127 >> 8 = 49,
        // gives 149. Products reach at most 65025, which fits an unsigned 16-bit lane, so the
        // shift must be the logical one.
        __m256i rLo = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sLo, mLo), 8),
                                       _mm256_srli_epi16(_mm256_mullo_epi16(dLo, iLo), 8));
        __m256i rHi = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sHi, mHi), 8),
                                       _mm256_srli_epi16(_mm256_mullo_epi16(dHi, iHi), 8));
        // Unpacking and packing both work within the 128-bit halves, so the pixels come back in
        // their order without a permute.
        __m256i r = _mm256_packus_epi16(rLo, rHi);
        // The shift loses a little at the ends of the range: a frame channel of 255 under a clear
        // pixel would come out as 254. Clear pixels therefore take the frame back unchanged.
        r = _mm256_blendv_epi8(r, d, clear);
        // For the same reason opaque pixels take the source itself, as 255 * 255 >> 8 is 254.
        r = _mm256_blendv_epi8(r, s, solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
    }
    return i;
}

// Set during static initialisation. A call made before that sees false and takes the other loops,
// with the same pixels as result.
const bool HAS_AVX2 = hasAvx2();

}  // namespace
#endif

// A row of 15 pixels goes as 8 with AVX2, 4 with SSE2 and 3 one by one. Without AVX2 the SSE2 loop
// starts at 0, and without either the last loop does the whole row. Neither pointer needs 16- or
// 32-byte alignment.
void blendPlainRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HAS_AVX2) i = blendPlainAvx2(dst, src, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i a = _mm_srli_epi32(s, 24);
        // Whole groups of clear or opaque pixels: nothing, or a plain copy.
        __m128i clear = _mm_cmpeq_epi32(a, zero);
        __m128i solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        if (_mm_movemask_epi8(solid) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        // Each pixel's alpha in its four 16-bit lanes, the alpha lane's source factor 255.
        __m128i a16 = _mm_packs_epi32(a, a);         // a0 a1 a2 a3 (x2)
        __m128i aLo = _mm_unpacklo_epi16(a16, a16);  // a0 a0 a1 a1 a2 a2 a3 a3
        __m128i a01 = _mm_unpacklo_epi32(aLo, aLo);  // a0 x4, a1 x4
        __m128i a23 = _mm_unpackhi_epi32(aLo, aLo);  // a2 x4, a3 x4
        __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        __m128i mLo = _mm_or_si128(a01, alphaLane), mHi = _mm_or_si128(a23, alphaLane);
        __m128i iLo = _mm_xor_si128(a01, all), iHi = _mm_xor_si128(a23, all);
        __m128i rLo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, mLo), 8),
                                    _mm_srli_epi16(_mm_mullo_epi16(dLo, iLo), 8));
        __m128i rHi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sHi, mHi), 8),
                                    _mm_srli_epi16(_mm_mullo_epi16(dHi, iHi), 8));
        __m128i r = _mm_packus_epi16(rLo, rHi);
        // Clear pixels keep the frame's, opaque ones take the source's.
        r = _mm_or_si128(_mm_andnot_si128(clear, r), _mm_and_si128(clear, d));
        // SSE2 has no blend instruction, so the choice is made with masks. No pixel is both clear
        // and solid, so the order of the two selections does not matter.
        r = _mm_or_si128(_mm_andnot_si128(solid, r), _mm_and_si128(solid, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
#endif
    for (; i < n; ++i) dst[i] = blendPlain(src[i], dst[i]);
}

// Works out, for each alpha a white texel can have, the premultiplied colour to add and the
// inverse alpha for the frame. Must run before blendRow whenever the tint changes.
void WhiteBlend::set(SDL_Color tint) {
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    // An unchanged tint keeps its tables. For a tint of alpha 0 source_[255] is zero, so its
    // tables are filled again on each call, with the same values.
    if (plain == plain_ && tint.r == tint_.r && tint.g == tint_.g && tint.b == tint_.b &&
        tint.a == tint_.a && source_[255] != 0)
        return;
    tint_ = tint;
    plain_ = plain;
    part_ = plain ? plainPart() : modPart();
    for (uint32_t a = 0; a < 256; ++a) {
        if (plain) {
            // SDL's plain blit: each lane s * a >> 8 (alpha: a * 255 >> 8), frame * (255 - a) >> 8.
            uint32_t c = (255 * a) >> 8;
            // White has 255 in each colour, so all four lanes get the same value: alpha 128 gives
            // 32640 >> 8 = 127 in each.
            source_[a] = c << 24 | c << 16 | c << 8 | c;
            inverse_[a] = 255 - a;
            // The shift would make this entry 254; full white with nothing left of the frame
            // replaces the pixel exactly.
            if (a == 255) source_[a] = 0xFFFFFFFFu, inverse_[a] = 0;
            continue;
        }
        // The texel's alpha is scaled by the tint's first, and the colours are then multiplied by
        // the result. With tint red 200 and tint alpha 128, an opaque texel gives sa 128, red 200
        // * 128 / 255 = 100 and inverse 127.
        uint32_t sa = a * tint.a / 255, sr = 255u * tint.r / 255, sg = 255u * tint.g / 255,
                 sb = 255u * tint.b / 255;
        if (sa < 255) {
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        source_[a] = sa << 24 | sr << 16 | sg << 8 | sb;
        inverse_[a] = 255 - sa;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// One fill's lanes: d * inv / 255 + add, in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i fillLanes(__m256i d, __m256i invs, __m256i add) {
    __m256i p = _mm256_mullo_epi16(d, invs);
    // (p + 1 + (p >> 8)) >> 8 equals p / 255 rounded down for products up to 65025: 254 gives 0,
    // 255 gives 1, and 65025 gives 65280 >> 8 = 255. The sum stays within 16 bits.
    p = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(p, _mm256_set1_epi16(1)), _mm256_srli_epi16(p, 8)), 8);
    return _mm256_add_epi16(p, add);
}

// Eight pixels at a time where the processor has AVX2: the same lanes as the SSE2 loop below
// (a veil over a changed region is blended every frame at rest).
__attribute__((target("avx2"))) int blendFillAvx2(uint32_t* dst, int n, uint32_t inv, uint32_t a,
                                                  uint32_t r, uint32_t g, uint32_t b) {
    // Expects r, g and b already multiplied by a, and inv equal to 255 - a. Returns the number of
    // pixels done, a multiple of 8.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i invs = _mm256_set1_epi16(static_cast<short>(inv));
    const auto sa = static_cast<short>(a), sr = static_cast<short>(r), sg = static_cast<short>(g),
               sb = static_cast<short>(b);
    const __m256i add =
        _mm256_set_epi16(sa, sr, sg, sb, sa, sr, sg, sb, sa, sr, sg, sb, sa, sr, sg, sb);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = fillLanes(_mm256_unpacklo_epi8(d, zero), invs, add);
        __m256i hi = fillLanes(_mm256_unpackhi_epi8(d, zero), invs, add);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

}  // namespace
#endif

// Takes a straight-alpha colour and premultiplies it once for the row. Red 200 at alpha 128 over
// 100 gives 100 + 127 * 100 / 255 = 149. Division by 255 is exact at both ends, so alpha 0 leaves
// the frame as it is and 255 replaces it without special cases.
void blendFillRow(uint32_t* dst, int n, SDL_Color color) {
    uint32_t a = color.a, inv = 255 - a;
    uint32_t r = color.r * a / 255, g = color.g * a / 255, b = color.b * a / 255;
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HAS_AVX2) i = blendFillAvx2(dst, n, inv, a, r, g, b);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i invs = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i add = _mm_set_epi16(
        static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b),
        static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
    auto lanes = [&](__m128i d) {
        __m128i p = _mm_mullo_epi16(d, invs);
        p = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
        return _mm_add_epi16(p, add);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = lanes(_mm_unpacklo_epi8(d, zero)), hi = lanes(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        uint32_t d = dst[i];
        // No lane can carry into its neighbour: the frame's part is at most inv and the added part
        // at most a, together 255.
        dst[i] = (inv * (d >> 24) / 255 + a) << 24 | (inv * (d >> 16 & 0xFF) / 255 + r) << 16 |
                 (inv * (d >> 8 & 0xFF) / 255 + g) << 8 | (inv * (d & 0xFF) / 255 + b);
    }
}

// The source colours must already be multiplied by their alpha, so none exceeds it. That bound
// keeps each sum within 255; a larger colour would wrap in the vector loop and carry into the next
// channel in the scalar one.
void blendPremultipliedRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i all = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i a = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        __m128i a16 = _mm_packs_epi32(a, a);
        __m128i aLo = _mm_unpacklo_epi16(a16, a16);
        __m128i iLo = _mm_sub_epi16(all, _mm_unpacklo_epi32(aLo, aLo));
        __m128i iHi = _mm_sub_epi16(all, _mm_unpackhi_epi32(aLo, aLo));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i pLo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), iLo);
        __m128i pHi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iHi);
        pLo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pLo, one), _mm_srli_epi16(pLo, 8)), 8);
        pHi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pHi, one), _mm_srli_epi16(pHi, 8)), 8);
        __m128i r = _mm_add_epi8(s, _mm_packus_epi16(pLo, pHi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
#endif
    for (; i < n; ++i) {
        uint32_t s = src[i], inv = 255 - (s >> 24), d = dst[i];
        // A clear pixel would give back the frame's own value, so the write is skipped.
        if (inv == 255) continue;
        dst[i] = ((s >> 24) + inv * (d >> 24) / 255) << 24 |
                 ((s >> 16 & 0xFF) + inv * (d >> 16 & 0xFF) / 255) << 16 |
                 ((s >> 8 & 0xFF) + inv * (d >> 8 & 0xFF) / 255) << 8 |
                 ((s & 0xFF) + inv * (d & 0xFF) / 255);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// x / 255 for x up to 255 * 255, exactly, in each 16-bit lane.
__attribute__((target("avx2"))) inline __m256i div255(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// White glyph pixels in one colour, eight at a time.
struct WhiteLanes {
    // Constants made once per row. The gather and spread masks are those of blendPlainAvx2, and
    // the 255 in the tint's alpha lane makes that lane come out as the scaled alpha itself.
    __m256i zero, all, white, opaque, tintA, tintLanes, gather, spreadLo, spreadHi;
    bool plain;

    __attribute__((target("avx2"))) WhiteLanes(bool plain, SDL_Color tint)
        : zero(_mm256_setzero_si256()),
          all(_mm256_set1_epi16(255)),
          white(_mm256_set1_epi32(0xFFFFFF)),
          opaque(_mm256_set1_epi32(255)),
          tintA(_mm256_set1_epi16(tint.a)),
          // The tint in the lanes of two pixels: b, g, r, then 255 for the alpha lane.
          tintLanes(_mm256_setr_epi16(tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255,
                                      tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255)),
          gather(_mm256_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, 3, 7, 11, 15, 3, 7,
                                  11, 15, -1, -1, -1, -1, -1, -1, -1, -1, 3, 7, 11, 15)),
          spreadLo(_mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 12, -1,
                                    12, -1, 12, -1, 12, -1, 13, -1, 13, -1, 13, -1, 13, -1)),
          spreadHi(_mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 14, -1,
                                    14, -1, 14, -1, 14, -1, 15, -1, 15, -1, 15, -1, 15, -1)),
          plain(plain) {}

    // Eight pixels blended into `r`; false (nothing done) when one of them is not white.
    __attribute__((target("avx2"))) bool blend(__m256i s, __m256i d, __m256i& r) const {
        __m256i a = _mm256_srli_epi32(s, 24);
        __m256i clear = _mm256_cmpeq_epi32(a, zero);
        if (_mm256_movemask_epi8(clear) == -1) {
            r = d;
            return true;
        }
        // Clear pixels pass whatever their colour, since their result is the frame's pixel anyway.
        __m256i isWhite =
            _mm256_or_si256(clear, _mm256_cmpeq_epi32(_mm256_and_si256(s, white), white));
        if (_mm256_movemask_epi8(isWhite) != -1) return false;
        __m256i packed = _mm256_shuffle_epi8(s, gather);
        __m256i aLo = _mm256_shuffle_epi8(packed, spreadLo);
        __m256i aHi = _mm256_shuffle_epi8(packed, spreadHi);
        __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
        __m256i rLo, rHi;
        if (plain) {
            __m256i cLo = _mm256_srli_epi16(_mm256_mullo_epi16(aLo, all), 8);
            __m256i cHi = _mm256_srli_epi16(_mm256_mullo_epi16(aHi, all), 8);
            rLo = _mm256_add_epi16(
                cLo, _mm256_srli_epi16(_mm256_mullo_epi16(dLo, _mm256_xor_si256(aLo, all)), 8));
            rHi = _mm256_add_epi16(
                cHi, _mm256_srli_epi16(_mm256_mullo_epi16(dHi, _mm256_xor_si256(aHi, all)), 8));
        } else {
            // The same steps in the same order as WhiteBlend::set, alpha first and then colour,
            // each rounded down. Changing one without the other would make glyph pixels differ
            // between the vector and single-pixel routes.
            __m256i saLo = div255(_mm256_mullo_epi16(aLo, tintA));
            __m256i saHi = div255(_mm256_mullo_epi16(aHi, tintA));
            __m256i cLo = div255(_mm256_mullo_epi16(tintLanes, saLo));
            __m256i cHi = div255(_mm256_mullo_epi16(tintLanes, saHi));
            rLo =
                _mm256_add_epi16(cLo, div255(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(all, saLo))));
            rHi =
                _mm256_add_epi16(cHi, div255(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(all, saHi))));
        }
        r = _mm256_packus_epi16(rLo, rHi);
        r = _mm256_blendv_epi8(r, d, clear);
        // Only the plain form needs this; with a tint, an opaque texel must still be coloured, and
        // division by 255 is already exact there.
        if (plain) r = _mm256_blendv_epi8(r, s, _mm256_cmpeq_epi32(a, opaque));
        return true;
    }
};

// The first `count` lanes of eight, for the few pixels a row ends in (glyph rows are narrow).
__attribute__((target("avx2"))) inline __m256i firstLanes(int count) {
    // A count of 3 sets lanes 0, 1 and 2.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// White glyph pixels eight at a time, the row's last few through a mask (see
// WhiteBlend::blendRow); returns how many were done.
__attribute__((target("avx2"))) int whiteAvx2(uint32_t* dst, const uint32_t* src, int n, bool plain,
                                              SDL_Color tint) {
    // Stops at the first group holding a coloured texel and returns that group's start, so a
    // result below n means the caller must blend from there.
    const WhiteLanes lanes(plain, tint);
    int i = 0;
    __m256i r;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        if (!lanes.blend(s, d, r)) return i;  // the caller takes it from here
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
    }
    if (i == n) return n;
    // Lanes past the row read as clear pixels and are not written.
    const __m256i mask = firstLanes(n - i);
    // The masked load does not touch memory past the row, so a glyph may end at the edge of its
    // buffer.
    __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
    __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
    if (!lanes.blend(s, d, r)) return i;
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, r);
    return n;
}

}  // namespace
#endif

void WhiteBlend::blendRow(uint32_t* dst, const uint32_t* src, int n) const {
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HAS_AVX2) {
        // Runs of white texels eight at a time; a coloured one in a group goes the long way.
        while (i < n) {
            // After a stop, up to eight pixels go one by one before the vector loop is tried
            // again, so each pass moves on. With 20 pixels and a coloured one at 10, the first
            // call does 0 to 7, the single steps 8 to 15, and the second call the last 4 through
            // its mask.
            i += whiteAvx2(dst + i, src + i, n - i, plain_, tint_);
            for (int end = std::min(n, i + 8); i < end; ++i) dst[i] = (*this)(src[i], dst[i]);
        }
    }
#endif
    // Does the whole row where AVX2 is absent.
    for (; i < n; ++i) dst[i] = (*this)(src[i], dst[i]);
}

}  // namespace rt
