// Pasted text in the xterm-256color profile, sent as xterm sends a paste:
// between ESC [ 200 ~ and ESC [ 201 ~ while the program has asked for that
// (2004), and filtered as xterm filters it with its default resources, so
// that a paste can neither end the bracket early nor act as a control the
// user did not type. The text goes out through a buffer of fixed size, in
// one SendToRemote call when it fits and in pieces of that size when not.
#include "vt200/ReplyBuffer.h"
#include "vt200/TavVT200.h"

namespace {

// The controls that a paste cannot carry (xterm's disallowedPasteControls:
// NUL, EOT, ENQ, BS, ESC and DEL become blanks; without ESC no sequence,
// the closing bracket included, can be pasted), and newlines, which become
// carriage returns as Enter types them. Every other control passes.
struct PasteControl {
    uchar byte;
    uchar becomes;
};

// clang-format off
constexpr PasteControl paste_controls[] = {
    //  byte    becomes
    {   0x00,   ' '  },  // NUL
    {   0x04,   ' '  },  // EOT
    {   0x05,   ' '  },  // ENQ
    {   0x08,   ' '  },  // BS
    {   0x0a,   '\r' },  // LF
    {   0x1b,   ' '  },  // ESC
    {   0x7f,   ' '  },  // DEL
};
// clang-format on

// The same rows over the 128 ASCII bytes: what each becomes.
struct PasteMap {
    uchar to[128];
    constexpr PasteMap() : to()
    {
        for (int32 b = 0; b < 128; b++)
            to[b] = uchar(b);
        for (const PasteControl& row : paste_controls)
            to[row.byte] = row.becomes;
    }
};
constexpr PasteMap paste_map;

// Well-formed UTF-8 by lead byte: the range its second byte must lie in
// (narrower where a wider one would be overlong, a surrogate or past
// U+10FFFF); every later byte is a continuation byte.
struct Utf8Lead {
    uchar first, last;  // the lead bytes of the row
    uint8 length;       // the bytes of the character
    uchar low, high;    // the range of the second byte
};

// clang-format off
constexpr Utf8Lead utf8_leads[] = {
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

// The bytes from p that form one well-formed character (*whole true), or
// the longest start of one that does (at least one byte, *whole false), as
// Unicode counts the bytes that one replacement character stands for. The
// text ends at its NUL, which is no continuation byte.
size_t utf8Piece(const uchar* p, bool* whole)
{
    *whole = false;
    const Utf8Lead* lead = nullptr;
    for (const Utf8Lead& row : utf8_leads)
        if (p[0] >= row.first && p[0] <= row.last)
            lead = &row;
    if (lead == nullptr)
        return 1;
    if (p[1] < lead->low || p[1] > lead->high)
        return 1;
    size_t n = 2;
    while (n < lead->length && p[n] >= 0x80 && p[n] <= 0xbf)
        n++;
    *whole = n == lead->length;
    return n;
}

// Room for the closing bracket, or for the longest piece of text (a
// character of four bytes, or the three of U+FFFD).
using PasteBytes = ReplyBuffer<4096>;
constexpr size_t max_piece = 6;

}  // namespace

bool TavVT200::EmuTTYPaste(BMessage* msg, const char* text)
{
    if (!xterm256() || text == nullptr || *text == '\0')
        return TavEmulator::EmuTTYPaste(msg, text);

    const bool bracketed = modes[XTMBPM];
    PasteBytes out;
    if (bracketed)
        out.add("\x1b[200~");
    const uchar* p = reinterpret_cast<const uchar*>(text);
    while (*p != '\0') {
        if (out.room() < max_piece)
            out.sendTo(*terminal);
        if (*p < 0x80) {
            out.add(paste_map.to[*p++]);
            continue;
        }
        // Bytes that are not UTF-8 are no text; they become U+FFFD, and so
        // cannot pass for C1 controls either.
        bool whole = false;
        const size_t n = utf8Piece(p, &whole);
        if (whole) {
            for (size_t i = 0; i < n; i++)
                out.add(p[i]);
        } else {
            out.add("\xef\xbf\xbd");
        }
        p += n;
    }
    if (bracketed) {
        if (out.room() < max_piece)
            out.sendTo(*terminal);
        out.add("\x1b[201~");
    }
    out.sendTo(*terminal);
    return true;
}
