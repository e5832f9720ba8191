// The character sets that xterm designates into G0 to G3, as Unicode.
//
// What ESC ( F and its kin designate, and what each byte 0x20..0x7f of a set
// shows, are xterm's (patch 379, at its VT420 level, in UTF-8 mode), as it
// was seen to show them: DEC Special Graphics, the DEC Supplemental and
// Technical sets, the national replacement sets (honoured only while DECNRCM
// is set when they are designated, and US ASCII otherwise), and with the
// final A the British set, which without DECNRCM is the upper half of
// Latin-1 instead. Positions a DEC set leaves undefined show as U+2E2E, as
// in xterm.
#ifndef TAV_VT200_CHARSETS_H
#define TAV_VT200_CHARSETS_H

#include "platform/SupportDefs.h"

namespace tav_charsets {

// A set in G0..G3 (CharsetState::g). US ASCII is 0, so that a state cleared
// to zeros holds it in all four.
enum Charset : uchar {
    ASCII = 0,
    DEC_SPECIAL_GRAPHICS,
    // ESC ( A: British with DECNRCM set, the upper half of Latin-1 without,
    // whenever it is shown.
    BRITISH,
    // ESC - A: the 96 characters of Latin-1's upper half, 0xa0 to 0xff;
    // British with DECNRCM set.
    LATIN1,
    DEC_SUPPLEMENTAL,
    DEC_TECHNICAL,
    DUTCH,
    FINNISH,
    FRENCH,
    FRENCH_CANADIAN,
    GERMAN,
    ITALIAN,
    NORWEGIAN_DANISH,
    SPANISH,
    SWEDISH,
    SWISS,
    PORTUGUESE,
    CHARSET_COUNT
};

// The set that ESC `designator` [`intermediate`] `final` designates (the
// intermediate is 0 when there is none; designators ( ) * + for the sets of
// 94 characters, - . / for those of 96), with DECNRCM as `national`; -1 for
// a set xterm does not know, which leaves the G set as it was.
int32 designated(uchar designator, uchar intermediate, uchar final, bool national);

// A character as UTF-8.
struct Glyph {
    uchar bytes[3];
    uchar length;
};

// What byte c (0x20..0x7f) of `set` shows, with DECNRCM as `national`. DEL
// is a character only where has_delete says so.
const Glyph& glyph(uchar set, uchar c, bool national);

// Whether DEL (0x7f) is a character of the set: only in the 96 characters
// of Latin-1, where it is U+00FF.
constexpr bool has_delete(uchar set, bool national)
{
    return set == LATIN1 && !national;
}

}  // namespace tav_charsets

#endif
