// DECRQSS, the request for a setting (DCS $ q Pt ST), as the xterm-256color
// profile answers it: DCS 1 $ r value ST for the settings it knows, built
// from its own state, and DCS 0 $ r ST for any other. The request's text
// only chooses which answer; none of it is sent back.
//
// xterm 379 answers, for example, DCS 1 $ r 0;1;4;91;48:5:200 m ST after
// CSI 1;4;31;48;5;200 m (its bold text takes the bright colour, which the
// pen here does not), DCS 1 $ r 3;10 r ST after CSI 3;10 r, DCS 1 $ r 1;80 s
// ST without left and right margins, DCS 1 $ r 2 q ST for its steady block
// (DCS 1 $ r 1 q ST after CSI 0 SP q), DCS 1 $ r 0"q ST, DCS 1 $ r 64;1"p
// ST, and DCS 0 $ r ST to an unknown setting; a request with a parameter
// or ended by BEL gets no answer at all.
#include <cstring>

#include "vt200/Diagnostics.h"
#include "vt200/OscText.h"
#include "vt200/TavVT200.h"

namespace {

using tav_osc_text::decimalText;

// The longest SGR text a pen gives: 0, ten attributes, three direct colours.
constexpr size_t SGR_CAPACITY = 1 + 10 * 4 + 3 * 20 + 1;

// A pen as the SGR parameters that make it from the default, in the order
// xterm reports them (0, bold, underline, blink, inverse, invisible, faint,
// italic, crossed out, double underline, then the colours), with the
// underline styles, overline and the underline's colour that xterm 379 does
// not have in the forms that set them. Indexed colours below 16 take their
// short forms; the others the colon forms xterm answers with (38:5:n,
// 38:2::r:g:b).
size_t sgrText(const TavPen& pen, char (&out)[SGR_CAPACITY])
{
    size_t n = 0;
    out[n++] = '0';
    auto add = [&](const char* code) {
        out[n++] = ';';
        for (const char* c = code; *c != '\0'; c++)
            out[n++] = *c;
    };
    const uint32 a = pen.attributes;
    const uint32 underline = (a & TavPen::UNDERLINE) != 0 ? pen.UnderlineStyle() : TavPen::UNDERLINE_NONE;
    static const char* const underline_codes[] = {"4", "4", "", "4:3", "4:4", "4:5", "4", "4"};
    if (a & TavPen::BOLD)
        add("1");
    if ((a & TavPen::UNDERLINE) != 0 && underline != TavPen::UNDERLINE_DOUBLE)
        add(underline_codes[underline & 7]);
    if (a & TavPen::BLINK)
        add("5");
    if (a & TavPen::INVERSE)
        add("7");
    if (a & TavPen::INVISIBLE)
        add("8");
    if (a & TavPen::FAINT)
        add("2");
    if (a & TavPen::ITALIC)
        add("3");
    if (a & TavPen::STRIKE)
        add("9");
    if (underline == TavPen::UNDERLINE_DOUBLE)
        add("21");
    if (a & TavPen::OVERLINE)
        add("53");

    // base: 30, 40 or 0 for a colour without short forms (the underline's);
    // extended: 38, 48 or 58.
    auto color = [&](TavColor c, uint32 base, uint32 extended) {
        if (TavColorIsIndexed(c)) {
            const uint32 index = c & 0xff;
            out[n++] = ';';
            if (base != 0 && index < 8) {
                n += decimalText(base + index, out + n);
            } else if (base != 0 && index < 16) {
                n += decimalText(base + 60 + index - 8, out + n);
            } else {
                n += decimalText(extended, out + n);
                out[n++] = ':';
                out[n++] = '5';
                out[n++] = ':';
                n += decimalText(index, out + n);
            }
        } else if (TavColorIsDirect(c)) {
            out[n++] = ';';
            n += decimalText(extended, out + n);
            out[n++] = ':';
            out[n++] = '2';
            out[n++] = ':';
            for (int shift = 16; shift >= 0; shift -= 8) {
                out[n++] = ':';
                n += decimalText((c >> shift) & 0xff, out + n);
            }
        }
    };
    color(pen.foreground, 30, 38);
    color(pen.background, 40, 48);
    color(pen.underline, 0, 58);
    out[n++] = 'm';
    return n;
}

}  // namespace

void TavVT200::xterm_dcs(const Command& cmd)
{
    if (!decrqss(cmd))
        ReportSequence("TavVT200: Unknown DCS: ", cmd, "\n");
}

bool TavVT200::decrqss(const Command& cmd)
{
    // The request's bytes after DCS: intermediates, the byte that ended the
    // parameters, then the text. Only the first few matter; xterm takes the
    // request without parameters and ended by ST alone.
    if (string_bel() || cmd.param_count != 0 || cmd.flags != 0)
        return false;
    uchar head[6];
    size_t n = 0;
    for (int32 i = 0; i < cmd.inter_count && i < Command::MAX_INTERMEDIATES && n < sizeof head; i++)
        head[n++] = cmd.intermediates[i];
    if (n < sizeof head)
        head[n++] = cmd.terminator;
    const uchar* text = cmd.data;
    for (int32 i = 0; text != nullptr && i < cmd.data.Length() && n < sizeof head; i++)
        head[n++] = text[i];
    const size_t total = size_t(cmd.inter_count) + 1 + size_t(cmd.data.Length());
    if (total < 2 || head[0] != '$' || head[1] != 'q')
        return false;
    const uchar* setting = head + 2;
    const size_t length = total - 2;
    auto named = [&](const char* name) { return length == strlen(name) && memcmp(setting, name, length) == 0; };

    char value[SGR_CAPACITY];
    size_t size = 0;
    if (named("m")) {
        size = sgrText(pen, value);
    } else if (named("r") || named("s")) {
        // DECSTBM and DECSLRM: the margins, as the terminal keeps them.
        int32 top = 0, bottom = 0, left = 0, right = 0;
        terminal->GetScrollRegion(&top, &bottom, &left, &right);
        const bool rows = setting[0] == 'r';
        const int64 first = int64(rows ? top : left) + 1, last = int64(rows ? bottom : right) + 1;
        // Margins off the screen are reported at the edge, never below 1.
        size = decimalText(uint32(first < 1 ? 1 : first > INT32_MAX ? INT32_MAX : first), value);
        value[size++] = ';';
        size += decimalText(uint32(last < 1 ? 1 : last > INT32_MAX ? INT32_MAX : last), value + size);
        value[size++] = char(setting[0]);
    } else if (named(" q")) {
        // DECSCUSR: 0 is the blinking block, and reported as 1.
        const int32 style = cursor_style >= 1 && cursor_style <= 6 ? cursor_style : 1;
        size = decimalText(uint32(style), value);
        value[size++] = ' ';
        value[size++] = 'q';
    } else if (named("\"q")) {
        // DECSCA: whether the text that follows is protected.
        value[size++] = (pen.attributes & TavPen::PROTECTED) != 0 ? '1' : '0';
        value[size++] = '"';
        value[size++] = 'q';
    } else if (named("\"p")) {
        // DECSCL: a VT400, sending 7-bit controls.
        memcpy(value, "64;1\"p", 6);
        size = 6;
    }

    Command answer;
    answer.type = Command::TYPE_DCS;
    answer.addParam(size != 0 ? 1 : 0);
    answer.parseInterChar('$');
    answer.setTerminator('r');
    if (size != 0) {
        reply_text.SetLength(0);
        reply_text.Append(reinterpret_cast<const uchar*>(value), int32(size));
        answer.data = reply_text;
    }
    sendString(answer, false);
    return true;
}
