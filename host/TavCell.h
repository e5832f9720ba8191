// One character cell of the screen, and its packed form: cells are moved
// and compared as one 64-bit word each, so that the compiler writes a row
// with wide stores instead of narrow ones per cell.
//
// The low half holds the character, the high half the rendition, so that a
// cell of text is its rendition's word with the character or'ed in.
//
//     ch          bits 0..20   the code point, or with CELL_CLUSTER the index
//                              of its character and combining marks in the
//                              screen's ClusterTable
//                 bit 29       CELL_CLUSTER
//                 bit 30       CELL_WIDE_LEFT: the first cell of a wide character
//                 bit 31       CELL_WIDE_RIGHT: its second cell (code point 0)
//
//     rendition   (the fields style to table)
//                 bit 31 clear: the pen itself (REND_... fields below), which
//                 holds every pen of the 8-bit types and most of the others;
//                 bit 31 set: bits 0..30 index the screen's PenTable, for
//                 direct colours, an underline colour, a dashed underline
//                 or a hyperlink.
#ifndef TAV_HOST_TAV_CELL_H
#define TAV_HOST_TAV_CELL_H

#include <bit>
#include <cstring>

#include "platform/SupportDefs.h"

// One character cell: 8 bytes. The fields of the rendition are those of a
// pen packed in the cell; with its last bit (REND_TABLE) set, all the bits
// before it are instead the index of the pen in the screen's PenTable.
struct TavCell {
    uint32 ch;
    uint32 style : 8;  // TavPen's first eight attribute bits (STYLE_* of the base interface)
    uint32 fg : 9;     // 0 default, else one more than the indexed colour
    uint32 bg : 9;     // the same
    uint32 extra : 6;  // REND_STRIKE to REND_TABLE, shifted down by 26

    bool operator==(const TavCell&) const = default;
};
static_assert(sizeof(TavCell) == 8, "a cell is eight bytes");
static_assert(std::endian::native == std::endian::little, "cells are packed little-endian");

enum : uint32 {
    CELL_CODE_MASK = 0x001fffff,
    CELL_CLUSTER = 0x20000000,
    CELL_WIDE_LEFT = 0x40000000,
    CELL_WIDE_RIGHT = 0x80000000u,
    CELL_WIDE_MASK = CELL_WIDE_LEFT | CELL_WIDE_RIGHT,
};

// The fields of a rendition that holds its pen. The first eight bits are
// TavPen's (and the base interface's style bits, 0x80 marking cells that
// insert mode opened); a colour field is 0 for the default, else one more
// than the indexed colour.
enum : uint32 {
    REND_STYLE_MASK = 0x000000ff,
    REND_FG_SHIFT = 8,
    REND_FG_MASK = 0x1ff << REND_FG_SHIFT,
    REND_BG_SHIFT = 17,
    REND_BG_MASK = 0x1ffu << REND_BG_SHIFT,
    REND_STRIKE = 1u << 26,
    REND_OVERLINE = 1u << 27,
    REND_PROTECTED = 1u << 28,
    // With the underline bit set: the style less one, single to dotted.
    REND_UNDERLINE_SHIFT = 29,
    REND_UNDERLINE_MASK = 3u << REND_UNDERLINE_SHIFT,
    REND_TABLE = 1u << 31,
    REND_INDEX_MASK = ~REND_TABLE,
};

inline uint64 packCell(const TavCell& cell)
{
    uint64 v;
    memcpy(&v, &cell, sizeof v);
    return v;
}

inline TavCell unpackCell(uint64 word)
{
    TavCell cell;
    memcpy(&cell, &word, sizeof cell);
    return cell;
}

inline uint32 renditionOf(const TavCell& cell)
{
    return uint32(packCell(cell) >> 32);
}

// Whether the cell's pen is in the screen's table.
constexpr bool PenInTable(const TavCell& cell)
{
    return (cell.extra & 0x20) != 0;
}

// A cell as the base interface describes one: a character, the style bits
// and the colours 0 (default) and 1 to 8.
constexpr TavCell BaseCell(uint32 ch, uint32 style, uint32 fg, uint32 bg)
{
    return TavCell{ch, style & 0xff, fg & 0x1ff, bg & 0x1ff, 0};
}

// What a new or cleared screen holds.
constexpr TavCell kDefaultBlank = {' ', 0, 0, 0, 0};
constexpr uint64 kBlankWord = uint64(' ');  // kDefaultBlank packed

constexpr bool IsWideRight(uint32 ch) { return (ch & CELL_WIDE_RIGHT) != 0; }
constexpr bool IsWideLeft(uint32 ch) { return (ch & CELL_WIDE_LEFT) != 0; }

#endif
