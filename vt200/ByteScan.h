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
#include "vt200/Utf8.h"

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

// For the specials of ground state in UTF-8 text (TavVT200::xterm_byte_classes):
// the C0 controls but CR, which ends nearly every line of text and is the
// terminal's to show, and DEL.
struct Utf8Special {
#if TAV_SSE2
    static uint32 lanes(__m128i bytes)
    {
        const __m128i c0 = _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(0x1f)), _mm_setzero_si128());
        const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0d));
        const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f));
        return uint32(_mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(cr, c0), del)));
    }
    static uint32 lanes(const uchar* at) { return lanes(simd::load16(at)); }
#endif
    static bool word(uint64 w) { return AsciiControl::word(w); }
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
// a text of any script passes as ASCII does. The mask holds no CR.
struct Utf8Scan {
    static constexpr bool utf8 = true;
    // The runs look at the bytes after the lead bytes whose values depend
    // on them (utf8::detail::bad_values) only where there are such lead
    // bytes, and count how often; Utf8MixedScan looks every time.
    static constexpr bool mixed = false;

    // Sixteen-byte steps over text that is not ASCII, and those among them
    // that looked at the next bytes.
    struct Counts {
        uint32 steps;
        uint32 looked;
    };
    [[gnu::always_inline]] static const uchar* find(const ByteClasses& classes, uchar mask, const uchar* begin,
                                                    const uchar* p, const uchar* end)
    {
        return find_class<bytescan::Utf8Special>(classes, mask, begin, p, end);
    }

    // A run of text in ground state: where it ends, at the first special
    // or the block's end, and where it is clean up to.
    struct Run {
        const uchar* end;    // find(classes, BYTE_SPECIAL, begin, p, block_end)
        const uchar* clean;  // utf8::clean_end(p, end, block_end)
    };

    // The run from p, a character's first byte, in one pass: sixteen bytes
    // at a time, the specials and the form of the UTF-8 looked at together,
    // so that a run costs one guess where it ends rather than one for each
    // scan. Where the text is not clean, or fewer than eighteen bytes of
    // the block are left, the two scans take over from the last character
    // that began before.
    template <bool Mixed = false>
    [[gnu::always_inline]] static Run run(const ByteClasses& classes, const uchar* begin, const uchar* p,
                                         const uchar* const end, Counts& counts)
    {
#if TAV_SSE2
        // The continuation bytes that the last sixteen bytes call for in the
        // next.
        uint32 carry = 0;
        while (size_t(end - p) >= 18) {
            const __m128i x = simd::load16(p);
            const uint32 candidates = bytescan::Utf8Special::lanes(x);
            const uint32 high = uint32(_mm_movemask_epi8(x));
            if ((candidates | high | carry) == 0) {
                p += 16;
                continue;
            }
            // The special that ends the run here, if any: nearly always the
            // first candidate.
            uint32 stop = 0;
            for (uint32 c = candidates; c != 0; c &= c - 1) {
                if ((classes.of[p[__builtin_ctz(c)]] & BYTE_SPECIAL) != 0) {
                    stop = c & (0u - c);
                    break;
                }
            }
            // The run's lanes, and the special's, which no character may
            // reach into.
            const uint32 lanes = stop != 0 ? stop - 1 : 0xffff;
            if ((high | carry) != 0) {
                uint32 cont = 0, four = 0;
                const uint32 need = carry | utf8::detail::called_for(x, high & lanes, &cont, &four);
                if constexpr (!Mixed)
                    counts.steps++;
                if (((need ^ cont) & (lanes | stop)) != 0 ||
                    (utf8::detail::bad_values(p, x, four, Mixed, &counts.looked) & lanes) != 0)
                    break;
                carry = need >> 16;
            }
            if (stop != 0) {
                const uchar* q = p + __builtin_ctz(stop);
                return {q, q};
            }
            p += 16;
        }
        // Back to the first byte of a character that the sixteen bytes before
        // began.
        const uchar* from = p;
        if (carry != 0) {
            do
                from--;
            while (utf8::is_continuation(*from));
        }
        const uchar* q = find(classes, BYTE_SPECIAL, begin, p, end);
        return {q, utf8::clean_end(from, q, end)};
#else
        (void)counts;
        const uchar* q = find(classes, BYTE_SPECIAL, begin, p, end);
        return {q, utf8::clean_end(p, q, end)};
#endif
    }
};

// Utf8Scan for text where the lead bytes that are looked at twice come and
// go in no order a branch could learn.
struct Utf8MixedScan : Utf8Scan {
    static constexpr bool mixed = true;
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
