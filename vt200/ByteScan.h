// Finding the next byte of a class in received text.
//
// The receive machine asks again and again where the current run of bytes
// ends: at the next byte it handles itself, at the next control inside a run
// that insert mode writes piece by piece, at the end of a control string's
// text. Each time that is the next byte whose entry in the class table
// (ByteClass.h) holds a bit of a mask, and find_class is the one scan that
// finds it; ClassWindow gives the same answers a window at a time for the
// text where that pays.
//
// Every byte of the classes looked for is a C0 control, DEL or a C1 code. So
// bytes are first tested for those, sixteen at a time with SSE2 and eight at
// a time without, which passes over ASCII text and the bytes 0xa0..0xff
// alike; only the bytes that pass are looked up. In a table where no byte
// from 0x80 up is in any of those classes (UTF-8 text, ByteClass.h), the
// test can be for C0 controls and DEL alone, which passes over all of UTF-8.
//
// The scan may also read from `begin`, the start of the received block: with
// SSE2 the last sixteen bytes before `end` are read as one window and the
// bytes before the starting point masked off, so that the end of a run is not
// looked for byte by byte unless the whole block is short.
#ifndef TAV_VT200_BYTESCAN_H
#define TAV_VT200_BYTESCAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Simd.h"
#include "platform/SupportDefs.h"
#include "vt200/ByteClass.h"

namespace bytescan {

// The classes whose members are all C0 controls, DEL or C1 codes, as every
// mask passed to find_class must be.
constexpr uchar scannable = BYTE_SPECIAL | BYTE_NO_CELL | BYTE_STRING_END;

constexpr uint64 ones = 0x0101010101010101ull;
constexpr uint64 highs = 0x8080808080808080ull;

// The bytes that may be members, tested sixteen (lanes) or eight (word) at
// a time: a superset of the members, which the table then settles.
struct AnyControl {
#if TAV_SSE2
    static uint32 lanes(const uchar* at) { return simd::control_lanes(at); }
#endif
    // The high bit of a byte is set when it is >= 0x80, becomes >= 0x80 plus
    // one (0x7f), or borrows when 0x20 is subtracted (< 0x20); a carry or
    // borrow from a lower byte only adds false alarms.
    static bool word(uint64 w) { return ((w | (w + ones) | (w - 0x20 * ones)) & highs) != 0; }
};

// For a table whose classes have no member from 0x80 up.
struct AsciiControl {
#if TAV_SSE2
    static uint32 lanes(const uchar* at) { return simd::ascii_control_lanes(at); }
#endif
    // A byte below 0x20 borrows into its high bit when 0x20 is subtracted,
    // and DEL becomes zero when 0x7f is taken out; borrows from lower bytes
    // again only add false alarms, and bytes from 0x80 up raise none.
    static bool word(uint64 w)
    {
        const uint64 del = w ^ (0x7f * ones);
        return ((((w - 0x20 * ones) & ~w) | ((del - ones) & ~del)) & highs) != 0;
    }
};

#if TAV_SSE2
// The first member among the bytes of `at` whose lane bits are set, or null.
[[gnu::always_inline]] inline const uchar* first_member(const ByteClasses& classes, uchar mask, const uchar* at,
                                                        uint32 lanes)
{
    for (; lanes != 0; lanes &= lanes - 1) {
        const int i = __builtin_ctz(lanes);
        if (classes.of[at[i]] & mask)
            return at + i;
    }
    return nullptr;
}
#endif

}  // namespace bytescan

// The first byte in p..end-1 whose classes hold a bit of `mask` (a part of
// bytescan::scannable), or end. Bytes from begin on may be read; begin <= p
// <= end. Candidates says which bytes may be members (bytescan::AnyControl
// for any table).
template <class Candidates = bytescan::AnyControl>
[[gnu::always_inline]] inline const uchar* find_class(const ByteClasses& classes, uchar mask, const uchar* begin,
                                                       const uchar* p, const uchar* const end)
{
#if TAV_SSE2
    // Thirty-two bytes a step while that many remain: most runs of text are
    // longer than sixteen.
    while (size_t(end - p) >= 32) {
        const uint32 lanes = Candidates::lanes(p) | Candidates::lanes(p + 16) << 16;
        if (const uchar* found = bytescan::first_member(classes, mask, p, lanes))
            return found;
        p += 32;
    }
    if (size_t(end - p) >= 16) {
        if (const uchar* found = bytescan::first_member(classes, mask, p, Candidates::lanes(p)))
            return found;
        p += 16;
    }
    if (p != end && size_t(end - begin) >= 16) {
        const uchar* const window = end - 16;
        const uint32 skip = uint32(p - window);
        const uchar* found = bytescan::first_member(classes, mask, window, Candidates::lanes(window) >> skip << skip);
        return found != nullptr ? found : end;
    }
#else
    (void)begin;
#endif
    // Eight bytes at a time; the table settles the false alarms.
    while (size_t(end - p) >= 8) {
        uint64 w;
        memcpy(&w, p, 8);
        if (Candidates::word(w)) {
            for (int i = 0; i < 8; i++) {
                if (classes.of[p[i]] & mask)
                    return p + i;
            }
        }
        p += 8;
    }
    for (; p != end; p++) {
        if (classes.of[*p] & mask)
            return p;
    }
    return end;
}

// find_class, as the receive loop takes it. `utf8` tells the loop which
// text it scans: the 8-bit terminals', or UTF-8 (TavVT200::xterm_byte_classes).
struct ClassScan {
    static constexpr bool utf8 = false;
    [[gnu::always_inline]] static const uchar* find(const ByteClasses& classes, uchar mask, const uchar* begin,
                                                    const uchar* p, const uchar* end)
    {
        return find_class(classes, mask, begin, p, end);
    }
};

// The same for UTF-8 text, where only C0 controls and DEL can end a run:
// a text of any script passes as ASCII does.
struct Utf8Scan {
    static constexpr bool utf8 = true;
    [[gnu::always_inline]] static const uchar* find(const ByteClasses& classes, uchar mask, const uchar* begin,
                                                    const uchar* p, const uchar* end)
    {
        return find_class<bytescan::AsciiControl>(classes, mask, begin, p, end);
    }
};

// The answers of find_class for one block, 64 bytes at a time: the members
// among a window's candidates are looked up at once, without a branch on
// each, and each run's end is the next bit. An 8-bit terminal sees UTF-8 text
// with C1 codes among its continuation bytes, some members and some not, in
// no order a branch could learn; there this finds the ends of runs without
// the branch on each candidate that would mispredict at nearly every one.
class ClassWindow {
public:
    static constexpr bool utf8 = false;

    // As find_class, for the same classes, mask, begin and end in all calls
    // and a p that never moves back.
    [[gnu::always_inline]] const uchar* find(const ByteClasses& classes, uchar mask, const uchar* begin,
                                             const uchar* p, const uchar* end)
    {
#if TAV_SSE2
        for (;;) {
            if (base != nullptr && size_t(p - base) < 64) {
                const uint64 rest = bits >> (p - base);
                if (rest != 0)
                    return p + __builtin_ctzll(rest);
                p = base + 64;
                if (p >= end)
                    return end;
            }
            if (size_t(end - p) >= 64) {
                take(classes, mask, p, 0);
            } else if (size_t(end - begin) >= 64) {
                // The block's last 64 bytes, those before p left out.
                take(classes, mask, end - 64, uint32(p - (end - 64)));
            } else {
                return find_class(classes, mask, begin, p, end);
            }
        }
#else
        return find_class(classes, mask, begin, p, end);
#endif
    }

private:
#if TAV_SSE2
    // The window of 64 bytes at `at`, its first `skip` bytes left out.
    void take(const ByteClasses& classes, uchar mask, const uchar* at, uint32 skip)
    {
        uint64 candidates = uint64(simd::control_lanes(at)) | uint64(simd::control_lanes(at + 16)) << 16 |
                            uint64(simd::control_lanes(at + 32)) << 32 | uint64(simd::control_lanes(at + 48)) << 48;
        candidates = candidates >> skip << skip;
        uint64 members = 0;
        for (; candidates != 0; candidates &= candidates - 1) {
            const int i = __builtin_ctzll(candidates);
            members |= uint64((classes.of[at[i]] & mask) != 0) << i;
        }
        base = at;
        bits = members;
    }

    const uchar* base = nullptr;  // none yet
    uint64 bits = 0;              // bit i: base[i] is a member
#endif
};

#endif
