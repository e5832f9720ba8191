// The classes of received bytes: for each byte value, one bit for each part
// it plays in the receive machine. The machine and its scans look a byte up
// once in such a table, so an emulation with other rules (one where the
// bytes from 0x80 up are text, say) differs in its table, not in its code.
// Two tables are made from the rows below: the 8-bit terminals' and
// xterm's in UTF-8 mode.
#ifndef TAV_VT200_BYTE_CLASS_H
#define TAV_VT200_BYTE_CLASS_H

#include <cstddef>

#include "platform/SupportDefs.h"

enum ByteClass : uchar {
    BYTE_SPECIAL = 0x01,       // handled by the machine even in ground state, so never part of a run of text
    BYTE_CONTROL = 0x02,       // a C0 or C1 control: acts in every state, before the state's own rules
    BYTE_NO_CELL = 0x04,       // shown as text, it takes no cell (C0 controls and DEL)
    BYTE_STRING_END = 0x08,    // not part of a control string's text
    BYTE_INTERMEDIATE = 0x10,  // an intermediate byte of a sequence
    BYTE_PARAMETER = 0x20,     // a digit, separator or private marker of a sequence's parameters
    BYTE_FINAL = 0x40,         // ends a control sequence, or the parameters of a control string
    BYTE_ESC_FINAL = 0x80,     // ends an ESC sequence, once its intermediates are taken out
};

struct ByteClasses {
    uchar of[256];
};

// The bytes from..to and the classes they all have.
struct ByteClassRow {
    uchar from;
    uchar to;
    uchar classes;
};

// The 8-bit terminals: C1 controls from 0x80 to 0x9f, graphics above.
// clang-format off
constexpr ByteClassRow eight_bit_class_rows[] = {
    //  from   to     classes
    {   0x00,  0x1f,  BYTE_CONTROL | BYTE_NO_CELL | BYTE_STRING_END },  // C0 controls
    {   0x20,  0x2f,  BYTE_INTERMEDIATE | BYTE_ESC_FINAL },             // (VT52 has no intermediates)
    {   0x30,  0x3f,  BYTE_PARAMETER | BYTE_ESC_FINAL },
    {   0x40,  0x7e,  BYTE_FINAL | BYTE_ESC_FINAL },
    {   0x7f,  0x7f,  BYTE_NO_CELL | BYTE_STRING_END },                 // DEL
    {   0x80,  0x9f,  BYTE_CONTROL | BYTE_STRING_END },                 // C1 controls
    {   0xa0,  0xff,  BYTE_FINAL | BYTE_ESC_FINAL },                    // graphics of the upper half
};
// clang-format on

// xterm's UTF-8 mode: the bytes from 0x80 up are text, UTF-8 that the
// emulator decodes, and a C1 control exists only in its 7-bit form, ESC
// followed by 0x40..0x5f. DEL is a control here: it shows nothing, whatever
// the state, unless a 96-character set gives it a character.
// clang-format off
constexpr ByteClassRow utf8_class_rows[] = {
    //  from   to     classes
    {   0x00,  0x1f,  BYTE_CONTROL | BYTE_NO_CELL | BYTE_STRING_END },  // C0 controls
    {   0x20,  0x2f,  BYTE_INTERMEDIATE | BYTE_ESC_FINAL },
    {   0x30,  0x3f,  BYTE_PARAMETER | BYTE_ESC_FINAL },
    {   0x40,  0x7e,  BYTE_FINAL | BYTE_ESC_FINAL },
    {   0x7f,  0x7f,  BYTE_CONTROL | BYTE_NO_CELL | BYTE_STRING_END },  // DEL
    {   0x80,  0xff,  0 },                                              // UTF-8
};
// clang-format on

// The table of the rows, with BYTE_SPECIAL on the given bytes.
template <size_t Rows, size_t Specials>
constexpr ByteClasses make_byte_classes(const ByteClassRow (&rows)[Rows], const uchar (&specials)[Specials])
{
    ByteClasses table{};
    for (const ByteClassRow& row : rows) {
        for (int c = row.from; c <= row.to; c++)
            table.of[c] = uchar(table.of[c] | row.classes);
    }
    for (uchar c : specials)
        table.of[c] = uchar(table.of[c] | BYTE_SPECIAL);
    return table;
}

#endif
