// Pasted text in the xterm-256color profile, sent as xterm sends a paste:
// between ESC [ 200 ~ and ESC [ 201 ~ while the program has asked for that
// (2004), and filtered as xterm filters it with its default resources, so
// that a paste can neither end the bracket early nor act as a control the
// user did not type. The text goes out through a buffer of fixed size, in
// one SendToRemote call when it fits and in pieces of that size when not.
#include <cstring>

#include "support/TavUtf8Piece.h"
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
    const uchar* const end = p + strlen(text);
    while (p != end) {
        if (out.room() < max_piece)
            out.sendTo(*terminal);
        if (*p < 0x80) {
            out.add(paste_map.to[*p++]);
            continue;
        }
        // Bytes that are not UTF-8 are no text; they become U+FFFD, and so
        // cannot pass for C1 controls either.
        const Utf8Piece piece = ReadUtf8Piece(p, size_t(end - p));
        if (piece.ch == 0xfffd) {
            out.add("\xef\xbf\xbd");
        } else {
            for (size_t i = 0; i < piece.length; i++)
                out.add(p[i]);
        }
        p += piece.length;
    }
    if (bracketed) {
        if (out.room() < max_piece)
            out.sendTo(*terminal);
        out.add("\x1b[201~");
    }
    out.sendTo(*terminal);
    return true;
}
