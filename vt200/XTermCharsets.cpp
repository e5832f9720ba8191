// The character sets of the xterm-256color profile: G0 to G3 designated by
// ESC ( ) * + (sets of 94 characters) and ESC - . / (sets of 96), GL chosen
// by SI, SO, LS2 and LS3, a single shift (SS2, SS3) for the next character,
// and GR by LS1R, LS2R and LS3R. GR is kept but shows nothing: in UTF-8 the
// bytes from 0x80 up are characters of their own, not codes of a set.
// (xterm itself applies GR to the bytes of UTF-8 text and so garbles it, and
// a single shift before a character from 0x80 up; here such a character
// shows as it is and takes the single shift.)
#include "vt200/Charsets.h"
#include "vt200/TavVT200.h"

namespace {

// The G set of each designator, ( ) * + and - . /.
int32 g_of(uchar designator)
{
    switch (designator) {
        case '(': return 0;
        case ')':
        case '-': return 1;
        case '*':
        case '.': return 2;
        case '+':
        case '/': return 3;
        default: return -1;
    }
}

}  // namespace

void TavVT200::reset_charsets()
{
    // US ASCII in G0 to G3, G0 in GL and G2 in GR, as a VT220 starts.
    charsets = CharsetState{};
    charsets.gl = 0;
    charsets.gr = 2;
    charsets.single_shift = -1;
    // A reset also drops a character that a block left unfinished.
    utf8_held_length = 0;
    utf8_skip = 0;
}

void TavVT200::lock_shift(uint8 gl)
{
    charsets.gl = uint8(gl & 3);
}

bool TavVT200::xterm_escape(const Command& cmd)
{
    if (cmd.inter_count > 2)
        return false;
    const uchar first = cmd.intermediates[0];
    const uchar second = cmd.inter_count == 2 ? cmd.intermediates[1] : 0;
    const uchar final = cmd.terminator;
    switch (first) {
        case '(':
        case ')':
        case '*':
        case '+':
        case '-':
        case '.':
        case '/':
        {
            // A set xterm does not know leaves the G set as it was.
            const int32 set = tav_charsets::designated(first, second, final, modes[DECNRCM]);
            if (set < 0)
                return false;
            charsets.g[g_of(first)] = uchar(set);
            return true;
        }
        case '%':
            // ESC % G selects UTF-8 and ESC % @ the ISO 2022 coding: the
            // text here is UTF-8 whatever is selected.
            return second == 0 && (final == 'G' || final == '@');
        case ' ':
            // S7C1T and S8C1T (answers are always sent in 7 bits here), and
            // the ANSI conformance levels 1 to 3.
            return second == 0 && (final == 'F' || final == 'G' || final == 'L' || final == 'M' || final == 'N');
        default:
            return false;
    }
}
