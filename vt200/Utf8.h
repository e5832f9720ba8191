// UTF-8 as xterm decodes it in its UTF-8 mode, for the text the
// xterm-256color profile receives.
//
// A lead byte's form says how many continuation bytes follow it (up to five,
// for the old 5- and 6-byte forms), and the lead byte with the continuation
// bytes that do follow, up to that many, is one unit. A unit that is not a
// whole, well-formed character (cut short by another byte, an overlong form,
// a surrogate, a value past U+10FFFF, the noncharacters U+FFFE and U+FFFF)
// is shown as one U+FFFD, and so is a continuation byte, 0xfe or 0xff alone.
// An encoded C1 control (U+0080 to U+009F) is shown as nothing and never
// acts. So a0 80 80 is three replacement characters, e0 80 af one, and
// e4 b8 followed by 'x' one and then the x.
#ifndef TAV_VT200_UTF8_H
#define TAV_VT200_UTF8_H

#include <cstddef>
#include <cstring>

#include "platform/Simd.h"
#include "platform/SupportDefs.h"

namespace utf8 {

// U+FFFD.
constexpr uchar replacement[3] = {0xef, 0xbf, 0xbd};

constexpr bool is_continuation(uint32 c)
{
    return (c & 0xc0) == 0x80;
}

// The continuation bytes that the form of a byte calls for: 0 for one that
// is a unit alone (ASCII, a continuation byte, 0xfe, 0xff).
constexpr uint32 form_continuations(uint32 lead)
{
    return lead < 0xc0 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : lead < 0xf8 ? 3 : lead < 0xfc ? 4 : lead < 0xfe ? 5 : 0;
}

// Whether the n bytes at p, a lead byte and continuation bytes, can still
// become a character that is shown or an encoded C1 control: the lead byte
// of a form of at most four bytes whose value can be in range, and a second
// byte that keeps it shortest, below U+110000 and off the surrogates.
constexpr bool good_start(const uchar* p, size_t n)
{
    const uint32 lead = p[0];
    if (lead < 0xc2 || lead > 0xf4)
        return false;
    if (n < 2)
        return true;
    const uint32 second = p[1];
    switch (lead) {
        case 0xe0: return second >= 0xa0;
        case 0xed: return second < 0xa0;
        case 0xf0: return second >= 0x90;
        case 0xf4: return second < 0x90;
        default: return true;
    }
}

namespace detail {

// The characters from p on, one at a time, as long as they follow each
// other; the first byte that is not part of a clean character, or end.
[[gnu::always_inline]] inline const uchar* clean_characters(const uchar* p, const uchar* const end)
{
    for (;;) {
        while (size_t(end - p) >= 8) {
            uint64 w;
            memcpy(&w, p, 8);
            const uint64 high = w & 0x8080808080808080ull;
            if (high != 0) {
                p += __builtin_ctzll(high) >> 3;
                break;
            }
            p += 8;
        }
        while (p != end && *p < 0x80)
            p++;
        if (p == end)
            return end;
        do {
            const uint32 lead = p[0];
            const size_t left = size_t(end - p);
            if (lead < 0xe0) {
                if (lead < 0xc2 || left < 2 || !is_continuation(p[1]) || (lead == 0xc2 && p[1] < 0xa0))
                    return p;
                p += 2;
            } else if (lead < 0xf0) {
                if (left < 3 || !is_continuation(p[1]) || !is_continuation(p[2]))
                    return p;
                if (lead == 0xe0 ? p[1] < 0xa0 : lead == 0xed ? p[1] >= 0xa0 : lead == 0xef && p[1] == 0xbf && p[2] >= 0xbe)
                    return p;
                p += 3;
            } else {
                if (lead > 0xf4 || left < 4 || !is_continuation(p[1]) || !is_continuation(p[2]) || !is_continuation(p[3]))
                    return p;
                if (lead == 0xf0 ? p[1] < 0x90 : lead == 0xf4 && p[1] >= 0x90)
                    return p;
                p += 4;
            }
        } while (p != end && *p >= 0x80);
        if (p == end)
            return end;
    }
}

#if TAV_SSE2
// The lanes of the sixteen bytes at p (two more after them readable) that
// hold a lead byte whose value is bad in view of the bytes after it: C0 and
// C1 (overlong), C2 before 80..9F (a C1 control), E0 before 80..9F
// (overlong), ED before A0..BF (a surrogate), EF BF before BE or BF (U+FFFE,
// U+FFFF), F0 before 80..8F (overlong), F4 before 90..BF and F5 and up (past
// U+10FFFF, and the old long forms). The next bytes are looked at only when
// one of those lead bytes is there at all (counted in `looked`), unless
// `always`: where they come and go in no order a branch could learn (text
// of wide characters, emoji and marks), looking at them every time costs
// less than the guess.
[[gnu::always_inline]] inline uint32 bad_values(const uchar* p, __m128i x, uint32 four, bool always = false,
                                                uint32* looked = nullptr)
{
    const __m128i c0c1 = _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(char(0xfe))), _mm_set1_epi8(char(0xc0)));
    const __m128i c2 = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xc2)));
    const __m128i e0 = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xe0)));
    const __m128i ed = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xed)));
    const __m128i ef = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xef)));
    if (!always) {
        const __m128i some = _mm_or_si128(_mm_or_si128(c0c1, c2), _mm_or_si128(e0, _mm_or_si128(ed, ef)));
        const bool any = (uint32(_mm_movemask_epi8(some)) | four) != 0;
        if (looked != nullptr)
            *looked += any;
        if (!any)
            return 0;
    }
    const __m128i n1 = simd::load16(p + 1);
    const __m128i n2 = simd::load16(p + 2);
    const __m128i below_a0 = _mm_cmpeq_epi8(_mm_min_epu8(n1, _mm_set1_epi8(char(0x9f))), n1);
    const __m128i below_90 = _mm_cmpeq_epi8(_mm_min_epu8(n1, _mm_set1_epi8(char(0x8f))), n1);
    const __m128i f0 = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xf0)));
    const __m128i f4 = _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xf4)));
    const __m128i past_f4 = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(char(0xf5))), x);
    const __m128i nonchar = _mm_and_si128(_mm_and_si128(ef, _mm_cmpeq_epi8(n1, _mm_set1_epi8(char(0xbf)))),
                                          _mm_cmpeq_epi8(_mm_max_epu8(n2, _mm_set1_epi8(char(0xbe))), n2));
    __m128i bad = _mm_or_si128(c0c1, past_f4);
    bad = _mm_or_si128(bad, _mm_and_si128(_mm_or_si128(c2, e0), below_a0));
    bad = _mm_or_si128(bad, _mm_andnot_si128(below_a0, ed));
    bad = _mm_or_si128(bad, _mm_and_si128(f0, below_90));
    bad = _mm_or_si128(bad, _mm_andnot_si128(below_90, f4));
    bad = _mm_or_si128(bad, nonchar);
    return uint32(_mm_movemask_epi8(bad));
}

// The continuation bytes that the lead bytes among the sixteen at p call
// for, from the lane after each (bits 16..18: in the next sixteen), and in
// `cont` the continuation bytes there are; `four` gets the lanes of lead
// bytes from F0 up.
[[gnu::always_inline]] inline uint32 called_for(__m128i x, uint32 high, uint32* cont, uint32* four)
{
    // A byte's next three bits, each as the top bit of a lane in turn.
    const __m128i x2 = _mm_add_epi8(x, x);
    const __m128i x4 = _mm_add_epi8(x2, x2);
    const uint32 b6 = uint32(_mm_movemask_epi8(x2));
    const uint32 b5 = uint32(_mm_movemask_epi8(x4));
    const uint32 b4 = uint32(_mm_movemask_epi8(_mm_add_epi8(x4, x4)));
    const uint32 lead = high & b6;
    const uint32 three = lead & b5;
    *four = three & b4;
    *cont = high & ~b6;
    return lead << 1 | three << 2 | *four << 3;
}
#endif

}  // namespace detail

// The end of the text from p on that is shown exactly as it is: the first
// byte that begins a unit to replace or drop or a character that `end`
// cuts short, or end. Bytes up to `limit` (at least end) may be read.
//
// With SSE2, sixteen bytes at a time: a byte's top bits tell ASCII, lead
// bytes of two, three and four bytes and continuation bytes apart, and the
// text is well formed where the continuation bytes are exactly those that
// the lead bytes before them call for; the few lead bytes whose values
// depend on the next byte are checked only where they occur. The last few
// bytes are a step of their own, the lanes past end left out, when the
// block has the bytes to read. Where a test fails, the characters are
// checked one at a time from there.
[[gnu::always_inline]] inline const uchar* clean_end(const uchar* p, const uchar* const end, const uchar* const limit)
{
#if TAV_SSE2
    // Continuation bytes that the lead bytes of the last sixteen call for in
    // the next.
    uint32 carry = 0;
    while (size_t(end - p) >= 16 && size_t(limit - p) >= 18) {
        const __m128i x = simd::load16(p);
        const uint32 high = uint32(_mm_movemask_epi8(x));
        if ((high | carry) == 0) {
            p += 16;
            continue;
        }
        uint32 cont = 0, four = 0;
        const uint32 need = carry | detail::called_for(x, high, &cont, &four);
        if ((need & 0xffff) != cont || detail::bad_values(p, x, four) != 0)
            break;
        carry = need >> 16;
        p += 16;
    }
    if (p != end && size_t(end - p) < 16 && size_t(limit - p) >= 18) {
        const uint32 lanes = (1u << (end - p)) - 1;
        const __m128i x = simd::load16(p);
        const uint32 high = uint32(_mm_movemask_epi8(x)) & lanes;
        if ((high | carry) == 0)
            return end;
        uint32 cont = 0, four = 0;
        // Nothing may be called for past end.
        const uint32 need = carry | detail::called_for(x, high, &cont, &four);
        if (need == (cont & lanes) && (detail::bad_values(p, x, four & lanes) & lanes) == 0)
            return end;
    }
    // A character that the last sixteen bytes began and that is not known
    // to be whole: back to its lead byte, which is then checked again.
    if (carry != 0) {
        do
            p--;
        while (is_continuation(*p));
    }
#else
    (void)limit;
#endif
    return detail::clean_characters(p, end);
}

// What becomes of the unit at p.
enum UnitKind : uint8 {
    UNIT_SHOWN,     // a character shown as it is
    UNIT_REPLACED,  // one U+FFFD
    UNIT_DROPPED,   // an encoded C1 control: nothing
    UNIT_OPEN,      // cut short by `end`, and it may still end well: held back
};

struct Unit {
    uint32 length;   // its bytes from p on, before end
    UnitKind kind;
    uint32 missing;  // continuation bytes of its form still to come after end
};

// The unit that begins at p (p < end).
inline Unit unit_at(const uchar* p, const uchar* end)
{
    const uint32 lead = p[0];
    if (lead < 0x80)
        return {1, UNIT_SHOWN, 0};
    const uint32 need = form_continuations(lead);
    uint32 got = 0;
    while (got < need && size_t(end - p) > 1 + got && is_continuation(p[1 + got]))
        got++;
    const uint32 length = 1 + got;
    if (got == need) {
        if (need == 0)
            return {1, UNIT_REPLACED, 0};
        if (lead == 0xc2 && p[1] < 0xa0)
            return {2, UNIT_DROPPED, 0};
        return {length, clean_end(p, p + length, p + length) == p + length ? UNIT_SHOWN : UNIT_REPLACED, 0};
    }
    if (size_t(end - p) == length)
        return {length, good_start(p, length) ? UNIT_OPEN : UNIT_REPLACED, need - got};
    return {length, UNIT_REPLACED, 0};
}

// The code point of a clean character of n bytes.
inline uint32 decode(const uchar* p, size_t n)
{
    if (n == 1)
        return p[0];
    uint32 c = p[0] & (0x7fu >> n);
    for (size_t i = 1; i < n; i++)
        c = c << 6 | (p[i] & 0x3fu);
    return c;
}

// The start of the last character of the clean text that ends at end (not
// before begin).
inline const uchar* last_character(const uchar* begin, const uchar* end)
{
    const uchar* p = end - 1;
    for (int i = 0; i < 3 && p != begin && is_continuation(*p); i++)
        p--;
    return p;
}

}  // namespace utf8

#endif
