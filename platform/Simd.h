// Whether the byte paths use SSE2, which every x86-64 processor has, and the
// lane helpers they are written with. Built with TAV_PORTABLE, they take
// their plain C++ forms instead, the ones other processors run, so that
// those are built and tested on this machine too.
#ifndef TAV_PLATFORM_SIMD_H
#define TAV_PLATFORM_SIMD_H

#include <cstring>

#include "platform/SupportDefs.h"

#if defined(__SSE2__) && !defined(TAV_PORTABLE)
#define TAV_SSE2 1
#include <emmintrin.h>
#else
#define TAV_SSE2 0
#endif

#if TAV_SSE2
namespace simd {

// Sixteen bytes from any address.
inline __m128i load16(const uchar* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A bit for each of the sixteen bytes at `at` that is a C0 control, DEL, a
// C1 code or 0xff: one added to a byte and its high bit dropped, exactly
// those come out below 0x21.
inline uint32 control_lanes(const uchar* at)
{
    const __m128i shifted = _mm_and_si128(_mm_add_epi8(load16(at), _mm_set1_epi8(1)), _mm_set1_epi8(0x7f));
    return uint32(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(0x21))));
}

// A bit for each of the sixteen bytes at `at` that is a C0 control or DEL,
// so that text in UTF-8, whose bytes from 0x80 up are all text, passes.
inline uint32 ascii_control_lanes(const uchar* at)
{
    const __m128i bytes = load16(at);
    const __m128i c0 = _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(0x1f)), _mm_setzero_si128());
    const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f));
    return uint32(_mm_movemask_epi8(_mm_or_si128(c0, del)));
}

// A bit for each of the sixteen bytes at `at` from 0x80 up.
inline uint32 high_lanes(const uchar* at)
{
    return uint32(_mm_movemask_epi8(load16(at)));
}

// Eight or four bytes from any address into the low lanes, the rest zero.
inline __m128i load8(const uchar* at)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}

inline __m128i load4(const uchar* at)
{
    uint32 w;
    memcpy(&w, at, sizeof w);
    return _mm_cvtsi32_si128(int(w));
}

// The low eight (or four) bytes of low, then those of high; the high eight
// bytes of x in its low lanes.
inline __m128i join8(__m128i low, __m128i high) { return _mm_unpacklo_epi64(low, high); }
inline __m128i join4(__m128i low, __m128i high) { return _mm_unpacklo_epi32(low, high); }
inline __m128i upper8(__m128i x) { return _mm_unpackhi_epi64(x, x); }

// One bit a byte, set where the byte is printable ASCII: 0x20 to 0x7e are
// the bytes that, plus one, are above 0x20 as signed bytes (0x7f and the
// bytes from 0x80 on go to zero or below).
inline uint32 printable_lanes(__m128i bytes)
{
    const __m128i next = _mm_add_epi8(bytes, _mm_set1_epi8(1));
    return uint32(_mm_movemask_epi8(_mm_cmpgt_epi8(next, _mm_set1_epi8(0x20))));
}

// Sixteen bytes to any address; a 64-bit word in both halves, a 32-bit one
// in all four lanes.
inline void store16(void* to, __m128i x) { _mm_storeu_si128(static_cast<__m128i*>(to), x); }
inline __m128i splat64(uint64 v) { return _mm_set1_epi64x(int64(v)); }
inline __m128i splat32(uint32 v) { return _mm_set1_epi32(int(v)); }

// Widening stores: each of the low four (eight, sixteen) bytes of `bytes`
// becomes a 64-bit word at `to`, the byte zero-extended in its low half and
// a lane of `high` its high half.
inline void widen4(void* to, __m128i bytes, __m128i high)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
    store16(to, _mm_unpacklo_epi32(words, high));
    store16(static_cast<uchar*>(to) + 16, _mm_unpackhi_epi32(words, high));
}

inline void widen8(void* to, __m128i bytes, __m128i high)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i halves = _mm_unpacklo_epi8(bytes, zero);
    const __m128i low = _mm_unpacklo_epi16(halves, zero), upper = _mm_unpackhi_epi16(halves, zero);
    uchar* out = static_cast<uchar*>(to);
    store16(out, _mm_unpacklo_epi32(low, high));
    store16(out + 16, _mm_unpackhi_epi32(low, high));
    store16(out + 32, _mm_unpacklo_epi32(upper, high));
    store16(out + 48, _mm_unpackhi_epi32(upper, high));
}

inline void widen16(void* to, __m128i bytes, __m128i high)
{
    widen8(to, bytes, high);
    widen8(static_cast<uchar*>(to) + 64, upper8(bytes), high);
}

}  // namespace simd
#endif

#endif
