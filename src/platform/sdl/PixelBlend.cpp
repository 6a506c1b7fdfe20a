/*
 * Blends and fills runs of 32-bit pixels with alpha in the top byte, then red, green and blue.
 * With SSE2 the run functions work on four pixels at a time and leave the last few to scalar code;
 * without it the scalar loops do the whole run. Both paths round alike, so a pixel's result does
 * not depend on where it falls in the run. Over scales by a shift of 8 bits, while Fill and
 * Modulated divide by 255, so their results can differ slightly. No state is kept between calls,
 * but stores made by Stream are ordered only by a later Fence.
 */
#include "platform/sdl/PixelBlend.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Two pixels widened to 16 bits a channel, blended as OverPixel does.
__m128i OverWide(__m128i s, __m128i d) {
    // Copies each pixel's alpha, its top lane, into all four of its lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                    _MM_SHUFFLE(3, 3, 3, 3));
    __m128i alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    __m128i sourceFactor = _mm_or_si128(a, alphaLanes);  // the alpha channel takes 255
    // For a value from 0 to 255, flipping the low eight bits is the same as 255 - a.
    __m128i destFactor = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sourceFactor), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, destFactor), 8));
}

// x / 255 in each 16-bit lane, exact for every x up to 65535.
__m128i DivideBy255(__m128i x) {
    // Multiplies by 0x8081 and shifts right by 23 bits in all, 16 of them by taking the high half:
    // 65025 gives 32640, then 255, while 65024 gives 32639, then 254.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
#endif

}  // namespace

// The streaming store needs a 16-byte aligned address. From an address ending in 4, ten pixels go
// as three single ones, one store of four and three single ones.
void PixelBlend::Stream(uint32_t* to, int count, uint32_t argb) {
    int i = 0;
#if defined(__SSE2__)
    // Up to a 16-byte boundary one by one, then four pixels a store.
    for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = argb;
    const __m128i value = _mm_set1_epi32(static_cast<int>(argb));
    for (; i + 4 <= count; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), value);
#endif
    for (; i < count; ++i) to[i] = argb;
}

// Streaming stores are weakly ordered: call this after the last Stream and before telling another
// thread that the pixels are ready.
void PixelBlend::Fence() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

uint32_t PixelBlend::OverPixel(uint32_t d, uint32_t s) {
    uint32_t a = s >> 24;
    // The two ends return early because the shift loses a little: at alpha 255 a channel of 200
    // would become 200 * 255 >> 8 = 199.
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t na = 255 - a;
    // Red and blue side by side, each product within its 16 bits.
    uint32_t rb =
        ((((s & 0xFF00FF) * a) >> 8) & 0xFF00FF) + ((((d & 0xFF00FF) * na) >> 8) & 0xFF00FF);
    uint32_t g = ((((s >> 8) & 0xFF) * a) >> 8) + ((((d >> 8) & 0xFF) * na) >> 8);
    // Rounds down twice, so alpha 128 over an opaque pixel gives 127 + 126 = 253, not 255.
    uint32_t alpha = ((a * 255) >> 8) + (((d >> 24) * na) >> 8);
    return (alpha << 24) | (g << 8) | rb;
}

void PixelBlend::Over(uint32_t* to, const uint32_t* from, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i alpha = _mm_and_si128(s, opaque);
        __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        // Four fully transparent pixels leave the destination neither read nor written.
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        __m128i full = _mm_cmpeq_epi32(alpha, opaque);
        auto* at = reinterpret_cast<__m128i*>(to + i);
        if (_mm_movemask_epi8(full) == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        __m128i d = _mm_loadu_si128(at);
        __m128i low = OverWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i high = OverWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        __m128i blended = _mm_packus_epi16(low, high);
        // In a mixed group the masks repeat OverPixel's early returns: clear pixels keep the
        // destination, full ones take the source, and only the rest use the blended value.
        __m128i keep = _mm_and_si128(clear, d);
        __m128i take = _mm_and_si128(full, s);
        __m128i mixed = _mm_andnot_si128(_mm_or_si128(clear, full), blended);
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(keep, take), mixed));
    }
#endif
    for (; i < count; ++i) to[i] = OverPixel(to[i], from[i]);
}

// The two rounded-down terms add up to at most na + c.a = 255, so no channel carries into its
// neighbour. With alpha 128, colour 200 over 100 gives 100 + 49 = 149.
uint32_t PixelBlend::FillPixel(uint32_t d, Rgba c) {
    uint32_t na = 255u - c.a;
    uint32_t r = c.r * uint32_t{c.a} / 255u, g = c.g * uint32_t{c.a} / 255u,
             b = c.b * uint32_t{c.a} / 255u;
    uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
    return ((na * da / 255u + c.a) << 24) | ((na * dr / 255u + r) << 16) |
           ((na * dg / 255u + g) << 8) | (na * db / 255u + b);
}

void PixelBlend::Fill(uint32_t* to, int count, Rgba c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto na = static_cast<short>(255 - c.a);
    const __m128i factor = _mm_set1_epi16(na);
    // The premultiplied colour in the lanes of two pixels (blue, green, red, alpha).
    const auto r = static_cast<short>(c.r * c.a / 255), g = static_cast<short>(c.g * c.a / 255),
               b = static_cast<short>(c.b * c.a / 255), a = static_cast<short>(c.a);
    const __m128i add = _mm_set_epi16(a, r, g, b, a, r, g, b);
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(to + i);
        __m128i d = _mm_loadu_si128(at);
        __m128i low =
            _mm_add_epi16(DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor)), add);
        __m128i high =
            _mm_add_epi16(DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor)), add);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) to[i] = FillPixel(to[i], c);
}

// Tint and fade come first, so the blend uses the faded alpha: 200 faded by 128 is 100, and a
// channel of 255 over 255 becomes 100 + 155 = 255. Without `blend` the destination is ignored and
// the colour is not multiplied by alpha.
uint32_t PixelBlend::ModulatedPixel(uint32_t d, uint32_t s, Rgba m, bool blend) {
    uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF, sa = s >> 24;
    if (m.r != 255 || m.g != 255 || m.b != 255) {
        sr = sr * m.r / 255u;
        sg = sg * m.g / 255u;
        sb = sb * m.b / 255u;
    }
    if (m.a != 255) sa = sa * m.a / 255u;
    if (!blend) return (sa << 24) | (sr << 16) | (sg << 8) | sb;
    if (sa < 255) {
        sr = sr * sa / 255u;
        sg = sg * sa / 255u;
        sb = sb * sa / 255u;
    }
    uint32_t na = 255u - sa;
    uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
    return ((sa + na * da / 255u) << 24) | ((sr + na * dr / 255u) << 16) |
           ((sg + na * dg / 255u) << 8) | (sb + na * db / 255u);
}

void PixelBlend::Modulated(uint32_t* to, const uint32_t* from, int count, Rgba m, bool blend) {
    int i = 0;
#if defined(__SSE2__)
    // Multiplying by 255 and dividing by 255 gives the value back exactly, so the steps that
    // SDL skips (no tint, no fade, an opaque pixel) can be taken on every pixel alike.
    const __m128i zero = _mm_setzero_si128();
    const __m128i modulation = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    auto wide = [&](__m128i s, __m128i d) {
        s = DivideBy255(_mm_mullo_epi16(s, modulation));
        if (!blend) return s;
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                        _MM_SHUFFLE(3, 3, 3, 3));
        // The alpha lane is multiplied by 255 and so stays as it is, while the colours are
        // multiplied by the alpha already faded.
        __m128i premultiply = _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLanes);
        s = DivideBy255(_mm_mullo_epi16(s, premultiply));
        return _mm_add_epi16(s, DivideBy255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
    };
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        auto* at = reinterpret_cast<__m128i*>(to + i);
        __m128i d = _mm_loadu_si128(at);
        __m128i low = wide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i high = wide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) to[i] = ModulatedPixel(to[i], from[i], m, blend);
}
