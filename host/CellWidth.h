// How many cells a character takes, as the programs inside the terminal
// count them: their widths come from glibc's wcwidth in a UTF-8 locale, so
// the table here is built from that same function once, at first use, and
// every cursor position after a character agrees with theirs.
//
//     0   a combining mark, a joiner or another character of no width:
//         it joins the cell before it
//     1   most characters, and those wcwidth calls unprintable (unassigned
//         code points), which xterm also shows in one cell
//     2   the wide East Asian characters and the emoji shown as pictures
//
// Controls never reach the table. The lookup is two loads: a block of 256
// code points picks one of the distinct blocks (about a hundred), which
// holds a byte each, so that a run of text finds a width with no shifts.
// The characters of two bytes in UTF-8 (up to U+07FF: Latin, Greek,
// Cyrillic, Hebrew, Arabic) have a table of their own, one load each.
#ifndef TAV_HOST_CELL_WIDTH_H
#define TAV_HOST_CELL_WIDTH_H

#include "platform/SupportDefs.h"

namespace cellwidth {

// Below this every printable character takes one cell.
constexpr uint32 kFirstNotNarrow = 0x300;
// The characters of up to two bytes in UTF-8 end before this.
constexpr uint32 kTwoByteEnd = 0x800;

struct Table {
    // The widths of U+0000 to U+07FF, the same as the blocks give.
    uint8 twoByte[kTwoByteEnd];
    uint16 blockOf[0x110000 >> 8];
    // 256 widths a block; sized for the blocks found.
    const uint8* blocks;
};

// Built on first use; safe to call from any thread.
const Table& Widths();

// The width of a code point, ch at most U+10FFFF, from the table's two
// parts; a loop over text keeps them at hand, in registers.
struct Lookup {
    const uint16* blockOf;
    const uint8* blocks;
    const uint8* twoByte;

    int32 operator()(uint32 ch) const
    {
        if (ch < kFirstNotNarrow)
            return 1;
        return Blocks(ch);
    }
    // For a character from U+0300 on, which the decoder knows it has.
    int32 Blocks(uint32 ch) const { return blocks[size_t(blockOf[ch >> 8]) << 8 | (ch & 0xff)]; }
    // For a character below U+0800.
    int32 TwoByte(uint32 ch) const { return twoByte[ch]; }
};

inline Lookup LookupIn(const Table& t)
{
    return Lookup{t.blockOf, t.blocks, t.twoByte};
}

inline int32 OfCharacter(const Table& t, uint32 ch)
{
    return LookupIn(t)(ch);
}

inline int32 Of(const Table& t, uint32 ch)
{
    return ch > 0x10ffff ? 1 : OfCharacter(t, ch);
}

inline int32 Of(uint32 ch)
{
    return Of(Widths(), ch);
}

// What the table was built from: glibc's answer, -1 for unprintable.
int32 GlibcWidth(uint32 ch);

}  // namespace cellwidth

#endif
