// Whether the byte paths use SSE2, which every x86-64 processor has, and the
// lane helpers they are written with. Built with TAV_PORTABLE, they take
// their plain C++ forms instead, the ones other processors run, so that
// those are built and tested on this machine too.
#ifndef TAV_PLATFORM_SIMD_H
#define TAV_PLATFORM_SIMD_H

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

}  // namespace simd
#endif

#endif
