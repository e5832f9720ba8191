// UTF-8 read from text that may not be UTF-8, one piece at a time: a
// well-formed character, or the longest start of one that could still
// become one (the piece that one U+FFFD replaces, as Unicode counts them).
// The host's recordings read and write it, and the emulator's pastes are
// cleaned with it: their text has to be well-formed, and a character that a
// read cuts in two has to be told from bytes that are no character at all.
#ifndef TAV_SUPPORT_UTF8_PIECE_H
#define TAV_SUPPORT_UTF8_PIECE_H

#include <cstddef>

#include "platform/SupportDefs.h"

struct Utf8Piece {
    size_t length;   // the bytes it takes, at least one
    uint32 ch;       // the character, or U+FFFD
    bool cut;        // the bytes ran out inside a character that was well formed so far
};

// Well-formed UTF-8 by lead byte: the range the second byte must lie in
// (narrower where a wider one would be overlong, a surrogate or past
// U+10FFFF); every later byte is a continuation byte.
struct Utf8Lead {
    uchar first, last;  // the lead bytes of the row
    uchar length;       // the bytes of the character
    uchar low, high;    // the range of the second byte
};

// clang-format off
constexpr Utf8Lead utf8_piece_leads[] = {
    //  first  last   length  low   high
    {   0xc2,  0xdf,  2,      0x80, 0xbf },
    {   0xe0,  0xe0,  3,      0xa0, 0xbf },
    {   0xe1,  0xec,  3,      0x80, 0xbf },
    {   0xed,  0xed,  3,      0x80, 0x9f },
    {   0xee,  0xef,  3,      0x80, 0xbf },
    {   0xf0,  0xf0,  4,      0x90, 0xbf },
    {   0xf1,  0xf3,  4,      0x80, 0xbf },
    {   0xf4,  0xf4,  4,      0x80, 0x8f },
};
// clang-format on

// The piece at p, of the avail bytes there (at least one).
inline Utf8Piece ReadUtf8Piece(const uchar* p, size_t avail)
{
    constexpr uint32 replacement = 0xfffd;
    if (p[0] < 0x80)
        return {1, p[0], false};
    const Utf8Lead* lead = nullptr;
    for (const Utf8Lead& row : utf8_piece_leads)
        if (p[0] >= row.first && p[0] <= row.last)
            lead = &row;
    if (lead == nullptr)
        return {1, replacement, false};
    if (avail < 2)
        return {1, replacement, true};
    if (p[1] < lead->low || p[1] > lead->high)
        return {1, replacement, false};
    uint32 ch = p[0] & (0x7fu >> lead->length);
    ch = (ch << 6) | (p[1] & 0x3f);
    size_t n = 2;
    while (n < lead->length) {
        if (n == avail)
            return {n, replacement, true};
        if ((p[n] & 0xc0) != 0x80)
            return {n, replacement, false};
        ch = (ch << 6) | (p[n] & 0x3f);
        n++;
    }
    return {n, ch, false};
}

#endif
