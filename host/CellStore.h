// Stores of cells, a row's worth at a time: a run of one cell (blanks), and
// the cells for a run of printable ASCII, found and stored sixteen bytes at
// a time with SSE2. Built without it (TAV_PORTABLE, other processors), the
// same functions are plain loops.
//
// Everything here is inlined into the loops that write rows, so that a
// short run costs a few instructions and no call.
#ifndef TAV_HOST_CELL_STORE_H
#define TAV_HOST_CELL_STORE_H

#include <bit>
#include <cstring>

#include "host/TavCell.h"
#include "platform/Simd.h"

namespace cellstore {

[[gnu::always_inline]] inline void storeWord(TavCell* out, uint64 v)
{
    memcpy(out, &v, sizeof v);
}

// Stores n copies of the packed cell v.
[[gnu::always_inline]] inline void fillCells(TavCell* out, size_t n, uint64 v)
{
#if TAV_SSE2
    if (n >= 2) {
        // Pairs of cells; the stores at the end overlap those before them
        // when the count is not a multiple of their width.
        const __m128i pair = simd::splat64(v);
        auto put = [&](size_t at) { simd::store16(out + at, pair); };
        if (n < 8) {
            put(0);
            put(n - 2);
            if (n > 4) {
                put(2);
                put(n - 4);
            }
            return;
        }
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            put(i);
            put(i + 2);
            put(i + 4);
            put(i + 6);
        }
        if (i < n) {
            put(n - 8);
            put(n - 6);
            put(n - 4);
            put(n - 2);
        }
        return;
    }
#endif
    for (size_t i = 0; i < n; i++)
        storeWord(out + i, v);
}

[[gnu::always_inline]] inline bool isPrintable(uchar b)
{
    return b >= 0x20 && b < 0x7f;
}

// Stores the cells for the printable ASCII bytes at p, up to n of them and
// a byte at a time, each the low half of a cell and base its high half;
// returns how many there were. For the shortest runs, which a wide load
// would cost more for.
[[gnu::always_inline]] inline size_t storePrintable(TavCell* out, const uchar* p, size_t n, uint64 base)
{
    size_t k = 0;
    for (; k < n && isPrintable(p[k]); k++)
        storeWord(out + k, base | p[k]);
    return k;
}

#if TAV_SSE2
// The rendition of base (its high half) in every lane, for the widening
// stores that make cells of bytes.
[[gnu::always_inline]] inline __m128i attrsOf(uint64 base)
{
    return simd::splat32(uint32(base >> 32));
}
#endif

// How many of the len bytes at p, from the first on, are printable ASCII.
// Nothing past p + len is read: a short run is looked at through two
// loads that overlap in the middle.
[[gnu::always_inline]] inline size_t printableRun(const uchar* p, size_t len)
{
#if TAV_SSE2
    if (len >= 16) {
        size_t i = 0;
        for (; i + 16 <= len; i += 16) {
            uint32 m = simd::printable_lanes(simd::load16(p + i));
            if (m != 0xffff)
                return i + size_t(std::countr_one(m));
        }
        if (i == len)
            return len;
        // The last sixteen bytes: bit k stands for byte len - 16 + k.
        uint32 m = simd::printable_lanes(simd::load16(p + len - 16));
        return i + size_t(std::countr_one(m >> (16 - (len - i))));
    }
    if (len >= 8) {
        // Bits 0 to 7 stand for bytes 0 to 7, bits 8 + k for byte len - 8 + k.
        uint32 m = simd::printable_lanes(simd::join8(simd::load8(p), simd::load8(p + len - 8)));
        if ((m & 0xff) != 0xff)
            return size_t(std::countr_one(m));
        return 8 + size_t(std::countr_one((m >> 8) >> (16 - len)));
    }
    if (len >= 4) {
        uint32 m = simd::printable_lanes(simd::join4(simd::load4(p), simd::load4(p + len - 4))) & 0xff;
        if ((m & 0xf) != 0xf)
            return size_t(std::countr_one(m));
        return 4 + size_t(std::countr_one((m >> 4) >> (8 - len)));
    }
#endif
    size_t n = 0;
    while (n < len && isPrintable(p[n]))
        n++;
    return n;
}

// Stores the cells for n bytes of printable ASCII at p (n at least 1): each
// byte the low half of a cell, the rendition in base its high half. A run
// that is not a multiple of the store width ends with a store that
// overlaps the one before it, with the same values.
[[gnu::always_inline]] inline void storeAscii(TavCell* out, const uchar* p, size_t n, uint64 base)
{
#if TAV_SSE2
    if (n >= 4) {
        const __m128i attrs = attrsOf(base);
        if (n >= 8) {
            size_t i = 0;
            for (; i + 16 <= n; i += 16)
                simd::widen16(out + i, simd::load16(p + i), attrs);
            if (i + 8 <= n) {
                simd::widen8(out + i, simd::load8(p + i), attrs);
                i += 8;
            }
            if (i < n)
                simd::widen8(out + n - 8, simd::load8(p + n - 8), attrs);
            return;
        }
        simd::widen4(out, simd::load4(p), attrs);
        simd::widen4(out + n - 4, simd::load4(p + n - 4), attrs);
        return;
    }
    // One to three cells: the first, the middle and the last.
    storeWord(out, base | p[0]);
    storeWord(out + n / 2, base | p[n / 2]);
    storeWord(out + n - 1, base | p[n - 1]);
#else
    for (size_t i = 0; i < n; i++)
        storeWord(out + i, base | p[i]);
#endif
}

// The longest write storeShortRun takes, plus one.
constexpr size_t kShortRun = 32;

// Stores the cells for the n bytes at p (4 to kShortRun - 1) if they are
// all printable ASCII and returns n; otherwise stores nothing and returns
// how many of them, from the first on, are. Short writes come in every
// length, in no order a branch predictor could learn, so the length only
// picks one of three size classes; within a class two loads from the ends
// of the run, and two stores of cells that overlap in the middle, take any
// length alike. The test and the stores come from the same loads.
[[gnu::always_inline]] inline size_t storeShortRun(TavCell* out, const uchar* p, size_t n, uint64 base)
{
#if TAV_SSE2
    const __m128i attrs = attrsOf(base);
    switch (std::bit_width(n)) {
        case 5: {  // 16 to 31; bit k of tail stands for byte n - 16 + k
            const __m128i head = simd::load16(p);
            const __m128i tail = simd::load16(p + n - 16);
            const uint32 mh = simd::printable_lanes(head), mt = simd::printable_lanes(tail);
            if ((mh & mt) != 0xffff) {
                if (mh != 0xffff)
                    return size_t(std::countr_one(mh));
                return 16 + size_t(std::countr_one(mt >> (32 - n)));
            }
            simd::widen16(out, head, attrs);
            simd::widen16(out + n - 16, tail, attrs);
            return n;
        }
        case 4: {  // 8 to 15; bits 8 + k stand for byte n - 8 + k
            const __m128i head = simd::load8(p);
            const __m128i tail = simd::load8(p + n - 8);
            const uint32 m = simd::printable_lanes(simd::join8(head, tail));
            if (m != 0xffff) {
                if ((m & 0xff) != 0xff)
                    return size_t(std::countr_one(m));
                return 8 + size_t(std::countr_one((m >> 8) >> (16 - n)));
            }
            simd::widen8(out, head, attrs);
            simd::widen8(out + n - 8, tail, attrs);
            return n;
        }
        default: {  // 4 to 7; bits 4 + k stand for byte n - 4 + k
            const __m128i head = simd::load4(p);
            const __m128i tail = simd::load4(p + n - 4);
            const uint32 m = simd::printable_lanes(simd::join4(head, tail)) & 0xff;
            if (m != 0xff) {
                if ((m & 0xf) != 0xf)
                    return size_t(std::countr_one(m));
                return 4 + size_t(std::countr_one((m >> 4) >> (8 - n)));
            }
            simd::widen4(out, head, attrs);
            simd::widen4(out + n - 4, tail, attrs);
            return n;
        }
    }
#else
    size_t k = printableRun(p, n);
    if (k == n)
        for (size_t i = 0; i < n; i++)
            storeWord(out + i, base | p[i]);
    return k;
#endif
}

}  // namespace cellstore

#endif
