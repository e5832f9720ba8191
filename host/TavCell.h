// One character cell of the screen, and its packed form: cells are moved
// and compared as one 64-bit word each, so that the compiler writes a row
// with wide stores instead of four narrow ones per cell.
#ifndef TAV_HOST_TAV_CELL_H
#define TAV_HOST_TAV_CELL_H

#include <bit>
#include <cstring>

#include "platform/SupportDefs.h"

// One character cell: 8 bytes.
struct TavCell {
    uint32 ch;   // Unicode code point; never a control character
    uint8 style; // STYLE_* bits of TavTerminalInterface
    uint8 fg;    // 0 default, 1 to 8 the ANSI colours black to white
    uint8 bg;    // the same
    uint8 spare;

    bool operator==(const TavCell&) const = default;
};
static_assert(sizeof(TavCell) == 8, "a cell is eight bytes");

// The character is the low half of the packed word, so that a cell of text
// is its rendition's word with the character or'ed in.
static_assert(std::endian::native == std::endian::little, "cells are packed little-endian");

inline uint64 packCell(const TavCell& cell)
{
    uint64 v;
    memcpy(&v, &cell, sizeof v);
    return v;
}

// What a new or cleared screen holds.
constexpr TavCell kDefaultBlank = {' ', 0, 0, 0, 0};
constexpr uint64 kBlankWord = uint64(' ');  // kDefaultBlank packed

#endif
