// Finding the next byte of a set in received text, sixteen bytes at a time.
//
// The receive path asks again and again where the current run of text ends:
// at the next byte the emulator handles itself, the next control inside a
// run that insert mode writes piece by piece, the end of a control string's
// text. Each such set is a ByteScan, which answers exactly what a lookup of
// every byte in its table would answer.
//
// Every set is made of C0 controls, DEL and C1 codes. Sixteen bytes are first
// tested for those (a C1 code without its high bit is a C0 one), which passes
// over ASCII text and the bytes 0xa0..0xff of UTF-8 text alike; only the
// bytes that pass the test are looked up.
//
// The scan may also read from `begin`, the start of the received block, not
// only from where it starts: the last sixteen bytes before `end` are read as
// one window and the bytes before the starting point masked off, so that a
// short run is not looked at byte by byte unless the whole block is short.
#ifndef TAV_VT200_BYTESCAN_H
#define TAV_VT200_BYTESCAN_H

#include <cstddef>
#include <cstdint>

#include "platform/SupportDefs.h"

#include "platform/Simd.h"

class ByteScan {
public:
    // The set of bytes b for which member(b) is true. Members other than C0
    // controls, DEL and C1 codes are not found.
    template <typename Member>
    explicit ByteScan(Member member) : table{}
    {
        for (int c = 0; c < 256; c++)
            table[c] = candidate(uchar(c)) && member(uchar(c)) ? 1 : 0;
    }

    bool Contains(uchar c) const { return table[c] != 0; }

    // The first member in p..end-1, or end. Bytes from begin up to p may be
    // read as well; begin <= p <= end.
    const uchar* Find(const uchar* begin, const uchar* p, const uchar* end) const;

    static bool candidate(uchar c) { return (c & 0x7f) < 0x20 || c == 0x7f; }

#if TAV_SSE2
    // A bit for each of sixteen bytes that may be a member: every C0
    // control, DEL and C1 code, and also 0xff. One added to a byte and its
    // high bit dropped, exactly those come out below 0x21.
    static uint32 Candidates(const uchar* at)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i shifted = _mm_and_si128(_mm_add_epi8(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x7f));
        return uint32(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(0x21))));
    }
#endif

private:
#if TAV_SSE2
    // The first member among the bytes of `at` whose bits are set.
    const uchar* first(const uchar* at, uint32 candidates) const
    {
        while (candidates != 0) {
            const int i = __builtin_ctz(candidates);
            if (table[at[i]])
                return at + i;
            candidates &= candidates - 1;
        }
        return nullptr;
    }

#endif

    uchar table[256];
};

inline const uchar* ByteScan::Find(const uchar* begin, const uchar* p, const uchar* end) const
{
#if TAV_SSE2
    while (end - p >= 16) {
        const uint32 found = Candidates(p);
        if (found != 0) {
            if (const uchar* member = first(p, found))
                return member;
        }
        p += 16;
    }
    if (p != end && end - begin >= 16) {
        const uchar* window = end - 16;
        const uint32 skip = uint32(p - window);
        const uint32 found = Candidates(window) >> skip << skip;
        const uchar* member = found != 0 ? first(window, found) : nullptr;
        return member != nullptr ? member : end;
    }
#else
    (void)begin;
#endif
    while (p != end && !table[*p])
        p++;
    return p;
}

#endif
