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

// The end of the text from p on that is shown exactly as it is: the first
// byte that begins a unit to replace or drop or a character that `end`
// cuts short, or end.
[[gnu::always_inline]] inline const uchar* clean_end(const uchar* p, const uchar* const end)
{
    for (;;) {
        // ASCII, sixteen or eight bytes at a time where it runs long.
#if TAV_SSE2
        while (size_t(end - p) >= 16) {
            const uint32 high = simd::high_lanes(p);
            if (high != 0) {
                p += __builtin_ctz(high);
                goto characters;
            }
            p += 16;
        }
#endif
        while (size_t(end - p) >= 8) {
            uint64 w;
            memcpy(&w, p, 8);
            const uint64 high = w & 0x8080808080808080ull;
            if (high != 0) {
                p += __builtin_ctzll(high) >> 3;
                goto characters;
            }
            p += 8;
        }
        while (p != end && *p < 0x80)
            p++;
        if (p == end)
            return end;
    characters:
        // Characters of two to four bytes, as long as they follow each other.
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
        return {length, clean_end(p, p + length) == p + length ? UNIT_SHOWN : UNIT_REPLACED, 0};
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
