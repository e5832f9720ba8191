// UTF-8 as the host reads and writes it, for the screen, the formats that
// show it and the decoder of the user's keys. The forms of a character by
// its lead byte:
//
//     lead      length   smallest       also not
//     00..7f    1        U+0000
//     c2..df    2        U+0080
//     e0..ef    3        U+0800         the surrogates U+D800..U+DFFF
//     f0..f4    4        U+10000        above U+10FFFF
//
// The continuation bytes 80..bf start no character, nor do c0 and c1 (only
// overlong forms of ASCII) or f5..ff (only code points above U+10FFFF).
#ifndef TAV_HOST_UTF8_H
#define TAV_HOST_UTF8_H

#include <string>

#include "platform/SupportDefs.h"

// The length of the character that lead starts: 2 to 4 for a lead byte, 1
// for ASCII and for a byte that starts none, which stands on its own.
constexpr size_t Utf8Length(uchar lead)
{
    return lead < 0xc2 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 1;
}

constexpr bool IsContinuation(uchar b)
{
    return (b & 0xc0) == 0x80;
}

// Decodes the character of need bytes at p (2 to 4, p[0] a lead byte of
// that length) into *out, and says whether it is well formed: the
// continuation bytes present, no overlong form, no surrogate, nothing above
// U+10FFFF.
inline bool DecodeUtf8(const uchar* p, size_t need, uint32* out)
{
    uint32 ch = p[0] & (0x7f >> need);
    for (size_t i = 1; i < need; i++) {
        if (!IsContinuation(p[i]))
            return false;
        ch = (ch << 6) | (p[i] & 0x3f);
    }
    static constexpr uint32 smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < smallest[need] || (ch >= 0xd800 && ch <= 0xdfff) || ch > 0x10ffff)
        return false;
    *out = ch;
    return true;
}

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, uint32 ch);

// The C0 controls, DEL and the C1 controls: the characters that no cell
// holds and no format shows, whether they came as bytes or encoded.
constexpr bool IsControlCharacter(uint32 ch)
{
    return ch < 0x20 || (ch >= 0x7f && ch < 0xa0);
}

#endif
