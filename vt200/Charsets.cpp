// The character sets' tables and designations (Charsets.h).
#include "vt200/Charsets.h"

#include <cstddef>

namespace tav_charsets {

namespace {

// DEC Special Graphics differs from ASCII in 0x5f..0x7e: a blank, the
// diamond and checkerboard, the control pictures, the line-drawing and scan
// line characters, and a few symbols.
constexpr uint16 dec_special_graphics_5f[32] = {
    0x0020,                                                          // 0x5f
    0x25c6, 0x2592, 0x2409, 0x240c, 0x240d, 0x240a, 0x00b0, 0x00b1,  // 0x60
    0x2424, 0x240b, 0x2518, 0x2510, 0x250c, 0x2514, 0x253c, 0x23ba,  // 0x68
    0x23bb, 0x2500, 0x23bc, 0x23bd, 0x251c, 0x2524, 0x2534, 0x252c,  // 0x70
    0x2502, 0x2264, 0x2265, 0x03c0, 0x2260, 0x00a3, 0x00b7,          // 0x78
};

// DEC Supplemental (also DEC Supplemental Graphic, ESC ( % 5): Latin-1's
// upper half where DEC has the same character, with the currency sign at
// 0x28 and OE and Y diaeresis; U+2E2E where DEC left a position empty.
constexpr uint16 dec_supplemental[96] = {
    0x0020, 0x00a1, 0x00a2, 0x00a3, 0x2e2e, 0x00a5, 0x2e2e, 0x00a7,  // 0x20
    0x00a4, 0x00a9, 0x00aa, 0x00ab, 0x2e2e, 0x2e2e, 0x2e2e, 0x2e2e,  // 0x28
    0x00b0, 0x00b1, 0x00b2, 0x00b3, 0x2e2e, 0x00b5, 0x00b6, 0x00b7,  // 0x30
    0x2e2e, 0x00b9, 0x00ba, 0x00bb, 0x00bc, 0x00bd, 0x2e2e, 0x00bf,  // 0x38
    0x00c0, 0x00c1, 0x00c2, 0x00c3, 0x00c4, 0x00c5, 0x00c6, 0x00c7,  // 0x40
    0x00c8, 0x00c9, 0x00ca, 0x00cb, 0x00cc, 0x00cd, 0x00ce, 0x00cf,  // 0x48
    0x2e2e, 0x00d1, 0x00d2, 0x00d3, 0x00d4, 0x00d5, 0x00d6, 0x0152,  // 0x50
    0x00d8, 0x00d9, 0x00da, 0x00db, 0x00dc, 0x0178, 0x2e2e, 0x00df,  // 0x58
    0x00e0, 0x00e1, 0x00e2, 0x00e3, 0x00e4, 0x00e5, 0x00e6, 0x00e7,  // 0x60
    0x00e8, 0x00e9, 0x00ea, 0x00eb, 0x00ec, 0x00ed, 0x00ee, 0x00ef,  // 0x68
    0x2e2e, 0x00f1, 0x00f2, 0x00f3, 0x00f4, 0x00f5, 0x00f6, 0x0153,  // 0x70
    0x00f8, 0x00f9, 0x00fa, 0x00fb, 0x00fc, 0x00ff, 0x2e2e, 0x007f,  // 0x78
};

// DEC Technical: the pieces of large brackets, integrals and radicals, and
// mathematical and Greek symbols.
constexpr uint16 dec_technical[96] = {
    0x0020, 0x23b7, 0x250c, 0x2500, 0x2320, 0x2321, 0x2502, 0x23a1,  // 0x20
    0x23a3, 0x23a4, 0x23a6, 0x23a7, 0x23a9, 0x23ab, 0x23ad, 0x23a8,  // 0x28
    0x23ac, 0x2e2e, 0x2e2e, 0x2e2e, 0x2e2e, 0x2e2e, 0x2e2e, 0x2e2e,  // 0x30
    0x2e2e, 0x2e2e, 0x2e2e, 0x2e2e, 0x2264, 0x2260, 0x2265, 0x222b,  // 0x38
    0x2234, 0x221d, 0x221e, 0x00f7, 0x0394, 0x2207, 0x03a6, 0x0393,  // 0x40
    0x223c, 0x2243, 0x0398, 0x00d7, 0x039b, 0x21d4, 0x21d2, 0x2261,  // 0x48
    0x03a0, 0x03a8, 0x2e2e, 0x03a3, 0x2e2e, 0x2e2e, 0x221a, 0x03a9,  // 0x50
    0x039e, 0x03a5, 0x2282, 0x2283, 0x2229, 0x222a, 0x2227, 0x2228,  // 0x58
    0x00ac, 0x03b1, 0x03b2, 0x03c7, 0x03b4, 0x03b5, 0x03c6, 0x03b3,  // 0x60
    0x03b7, 0x03b9, 0x03b8, 0x03ba, 0x03bb, 0x2e2e, 0x03bd, 0x2202,  // 0x68
    0x03c0, 0x03c8, 0x03c1, 0x03c3, 0x03c4, 0x2e2e, 0x0192, 0x03c9,  // 0x70
    0x03be, 0x03c5, 0x03b6, 0x2190, 0x2191, 0x2192, 0x2193, 0x007f,  // 0x78
};

// The positions that a national replacement set replaces in ASCII.
constexpr uchar national_positions[12] = {'#', '@', '[', '\\', ']', '^', '_', '`', '{', '|', '}', '~'};

struct NationalRow {
    Charset set;
    uint16 chars[12];
};

// clang-format off
constexpr NationalRow national_rows[] = {
    // set                 #       @       [       \       ]       ^       _       `       {       |       }       ~
    {  BRITISH,          { 0x00a3, '@',    '[',    '\\',   ']',    '^',    '_',    '`',    '{',    '|',    '}',    '~'    }},
    {  DUTCH,            { 0x00a3, 0x00be, 0x0133, 0x00bd, '|',    '^',    '_',    '`',    0x00a8, 0x0192, 0x00bc, 0x00b4 }},
    {  FINNISH,          { '#',    '@',    0x00c4, 0x00d6, 0x00c5, 0x00dc, '_',    0x00e9, 0x00e4, 0x00f6, 0x00e5, 0x00fc }},
    {  FRENCH,           { 0x00a3, 0x00e0, 0x00b0, 0x00e7, 0x00a7, '^',    '_',    '`',    0x00e9, 0x00f9, 0x00e8, 0x00a8 }},
    {  FRENCH_CANADIAN,  { '#',    0x00e0, 0x00e2, 0x00e7, 0x00ea, 0x00ee, '_',    0x00f4, 0x00e9, 0x00f9, 0x00e8, 0x00fb }},
    {  GERMAN,           { '#',    0x00a7, 0x00c4, 0x00d6, 0x00dc, '^',    '_',    '`',    0x00e4, 0x00f6, 0x00fc, 0x00df }},
    {  ITALIAN,          { 0x00a3, 0x00a7, 0x00b0, 0x00e7, 0x00e9, '^',    '_',    0x00f9, 0x00e0, 0x00f2, 0x00e8, 0x00ec }},
    {  NORWEGIAN_DANISH, { '#',    0x00c4, 0x00c6, 0x00d8, 0x00c5, 0x00dc, '_',    0x00e4, 0x00e6, 0x00f8, 0x00e5, 0x00fc }},
    {  SPANISH,          { 0x00a3, 0x00a7, 0x00a1, 0x00d1, 0x00bf, '^',    '_',    '`',    0x00b0, 0x00f1, 0x00e7, '~'    }},
    {  SWEDISH,          { '#',    0x00c9, 0x00c4, 0x00d6, 0x00c5, 0x00dc, '_',    0x00e9, 0x00e4, 0x00f6, 0x00e5, 0x00fc }},
    {  SWISS,            { 0x00f9, 0x00e0, 0x00e9, 0x00e7, 0x00ea, 0x00ee, 0x00e8, 0x00f4, 0x00e4, 0x00f6, 0x00fc, 0x00fb }},
    {  PORTUGUESE,       { '#',    '@',    0x00c3, 0x00c7, 0x00d5, '^',    '_',    '`',    0x00e3, 0x00e7, 0x00f5, '~'    }},
};
// clang-format on

// The tables that glyph() reads: one for each set, where BRITISH is the
// British set and LATIN1 the upper half of Latin-1 (which the two sets of
// the final A show by DECNRCM).
struct GlyphTables {
    Glyph of[CHARSET_COUNT][96];

    static constexpr Glyph encode(uint32 c)
    {
        if (c < 0x80)
            return {{uchar(c), 0, 0}, 1};
        if (c < 0x800)
            return {{uchar(0xc0 | c >> 6), uchar(0x80 | (c & 0x3f)), 0}, 2};
        return {{uchar(0xe0 | c >> 12), uchar(0x80 | (c >> 6 & 0x3f)), uchar(0x80 | (c & 0x3f))}, 3};
    }

    constexpr GlyphTables() : of()
    {
        for (int set = 0; set < CHARSET_COUNT; set++) {
            for (uint32 c = 0x20; c < 0x80; c++)
                of[set][c - 0x20] = encode(c);
        }
        for (uint32 c = 0x5f; c < 0x7f; c++)
            of[DEC_SPECIAL_GRAPHICS][c - 0x20] = encode(dec_special_graphics_5f[c - 0x5f]);
        for (uint32 c = 0x20; c < 0x80; c++) {
            of[LATIN1][c - 0x20] = encode(c + 0x80);
            of[DEC_SUPPLEMENTAL][c - 0x20] = encode(dec_supplemental[c - 0x20]);
            of[DEC_TECHNICAL][c - 0x20] = encode(dec_technical[c - 0x20]);
        }
        for (const NationalRow& row : national_rows) {
            for (size_t i = 0; i < sizeof national_positions; i++)
                of[row.set][national_positions[i] - 0x20] = encode(row.chars[i]);
        }
    }
};

constexpr GlyphTables glyph_tables;

// What each final designates: US ASCII for the sets xterm knows but has no
// characters for at this level (the alternate ROMs 1 and 2, and the VT500's
// Turkish, Hebrew and SCS sets), national sets marked as such.
struct DesignationRow {
    uchar intermediate;  // after the designator, or 0
    uchar final;
    Charset set;
    bool national;
};

// clang-format off
constexpr DesignationRow sets_of_94[] = {
    // inter final  set                   national
    {  0,    'B',   ASCII,                false },
    {  0,    '0',   DEC_SPECIAL_GRAPHICS, false },
    {  0,    '1',   ASCII,                false },
    {  0,    '2',   ASCII,                false },
    {  0,    'A',   BRITISH,              false },
    {  0,    '<',   DEC_SUPPLEMENTAL,     false },
    {  '%',  '5',   DEC_SUPPLEMENTAL,     false },
    {  0,    '>',   DEC_TECHNICAL,        false },
    {  '%',  '0',   ASCII,                false },
    {  '%',  '2',   ASCII,                false },
    {  '%',  '3',   ASCII,                false },
    {  '%',  '=',   ASCII,                false },
    {  0,    '4',   DUTCH,                true  },
    {  0,    'C',   FINNISH,              true  },
    {  0,    '5',   FINNISH,              true  },
    {  0,    'R',   FRENCH,               true  },
    {  0,    'f',   FRENCH,               true  },
    {  0,    'Q',   FRENCH_CANADIAN,      true  },
    {  0,    '9',   FRENCH_CANADIAN,      true  },
    {  0,    'K',   GERMAN,               true  },
    {  0,    'Y',   ITALIAN,              true  },
    {  0,    '`',   NORWEGIAN_DANISH,     true  },
    {  0,    'E',   NORWEGIAN_DANISH,     true  },
    {  0,    '6',   NORWEGIAN_DANISH,     true  },
    {  0,    'Z',   SPANISH,              true  },
    {  0,    'H',   SWEDISH,              true  },
    {  0,    '7',   SWEDISH,              true  },
    {  0,    '=',   SWISS,                true  },
    {  '%',  '6',   PORTUGUESE,           true  },
};

// Of the 96-character sets, xterm at the VT420 level has Latin-1 alone.
constexpr DesignationRow sets_of_96[] = {
    // inter final  set                   national
    {  0,    'A',   LATIN1,               false },
};
// clang-format on

template <size_t Rows>
int32 find_set(const DesignationRow (&rows)[Rows], uchar intermediate, uchar final, bool national)
{
    for (const DesignationRow& row : rows) {
        if (row.final == final && row.intermediate == intermediate)
            return row.national && !national ? ASCII : row.set;
    }
    return -1;
}

}  // namespace

int32 designated(uchar designator, uchar intermediate, uchar final, bool national)
{
    switch (designator) {
        case '(':
        case ')':
        case '*':
        case '+':
            return find_set(sets_of_94, intermediate, final, national);
        case '-':
        case '.':
        case '/':
            return find_set(sets_of_96, intermediate, final, national);
        default:
            return -1;
    }
}

const Glyph& glyph(uchar set, uchar c, bool national)
{
    // The two sets of the final A are British while DECNRCM is set.
    if (set == BRITISH || set == LATIN1)
        set = national ? BRITISH : LATIN1;
    else if (set >= CHARSET_COUNT)
        set = ASCII;
    const uint32 index = uint32(c) - 0x20;
    return glyph_tables.of[set][index < 96 ? index : 0];
}

}  // namespace tav_charsets
