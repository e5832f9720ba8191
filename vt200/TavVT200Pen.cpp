// The pen of the xterm-256color profile: SGR as xterm reads it, and the pen
// handed to the terminal, whole through the extension or as the nearest of
// the base interface's four style bits and eight colours.
#include <cstdint>

#include "vt200/Parameters.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_parameters;

// What one SGR code without sub-parameters does to the pen.
enum PenAction : uint8 {
    PEN_NONE,        // not an SGR code of xterm's: ignored
    PEN_RESET,       // 0
    PEN_ATTRIBUTES,  // clear, then set, attribute bits
    PEN_FOREGROUND,  // an indexed foreground
    PEN_BACKGROUND,  // an indexed background
    PEN_DEFAULT_FG,  // 39
    PEN_DEFAULT_BG,  // 49
    PEN_DEFAULT_UL,  // 59
    PEN_EXTENDED,    // 38, 48, 58: a colour in the parameters that follow
};

struct PenCode {
    PenAction action;
    uint8 index;  // the colour of PEN_FOREGROUND and PEN_BACKGROUND
    uint32 clear;
    uint32 set;
};

constexpr uint32 underline(uint32 style)
{
    return TavPen::UNDERLINE | style << TavPen::UNDERLINE_SHIFT;
}
constexpr uint32 UNDERLINE_ALL = TavPen::UNDERLINE | TavPen::UNDERLINE_MASK;

struct PenCodeRow {
    int32 code;
    PenCode what;
};

// clang-format off
constexpr PenCodeRow pen_code_rows[] = {
    //  code  action           index  clear                                set
    {    1, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::BOLD } },
    {    2, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::FAINT } },
    {    3, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::ITALIC } },
    {    4, { PEN_ATTRIBUTES,  0,     UNDERLINE_ALL,                       underline(TavPen::UNDERLINE_SINGLE) } },
    {    5, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::BLINK } },
    // Rapid blinking is blinking, as in xterm.
    {    6, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::BLINK } },
    {    7, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::INVERSE } },
    {    8, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::INVISIBLE } },
    {    9, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::STRIKE } },
    {   21, { PEN_ATTRIBUTES,  0,     UNDERLINE_ALL,                       underline(TavPen::UNDERLINE_DOUBLE) } },
    {   22, { PEN_ATTRIBUTES,  0,     TavPen::BOLD | TavPen::FAINT,        0 } },
    {   23, { PEN_ATTRIBUTES,  0,     TavPen::ITALIC,                      0 } },
    {   24, { PEN_ATTRIBUTES,  0,     UNDERLINE_ALL,                       0 } },
    {   25, { PEN_ATTRIBUTES,  0,     TavPen::BLINK,                       0 } },
    {   27, { PEN_ATTRIBUTES,  0,     TavPen::INVERSE,                     0 } },
    {   28, { PEN_ATTRIBUTES,  0,     TavPen::INVISIBLE,                   0 } },
    {   29, { PEN_ATTRIBUTES,  0,     TavPen::STRIKE,                      0 } },
    {   38, { PEN_EXTENDED,    0,     0,                                   0 } },
    {   39, { PEN_DEFAULT_FG,  0,     0,                                   0 } },
    {   48, { PEN_EXTENDED,    0,     0,                                   0 } },
    {   49, { PEN_DEFAULT_BG,  0,     0,                                   0 } },
    {   53, { PEN_ATTRIBUTES,  0,     0,                                   TavPen::OVERLINE } },
    {   55, { PEN_ATTRIBUTES,  0,     TavPen::OVERLINE,                    0 } },
    {   58, { PEN_EXTENDED,    0,     0,                                   0 } },
    {   59, { PEN_DEFAULT_UL,  0,     0,                                   0 } },
};
// clang-format on

constexpr int32 PEN_CODES = 108;

// Every code below PEN_CODES with what it does: the rows above, 0, and the
// four ranges of the sixteen colours (30 to 37 and 40 to 47 the ANSI
// colours, 90 to 97 and 100 to 107 their bright forms).
struct PenCodes {
    PenCode of[PEN_CODES];
};

constexpr PenCodes make_pen_codes()
{
    PenCodes codes{};
    codes.of[0].action = PEN_RESET;
    for (const PenCodeRow& row : pen_code_rows)
        codes.of[row.code] = row.what;
    for (uint8 i = 0; i < 8; i++) {
        codes.of[30 + i] = {PEN_FOREGROUND, i, 0, 0};
        codes.of[40 + i] = {PEN_BACKGROUND, i, 0, 0};
        codes.of[90 + i] = {PEN_FOREGROUND, uint8(8 + i), 0, 0};
        codes.of[100 + i] = {PEN_BACKGROUND, uint8(8 + i), 0, 0};
    }
    return codes;
}

constexpr PenCodes pen_codes = make_pen_codes();

// Parameter i was separated from the one before by ':', so it is a
// sub-parameter of the code it follows.
inline bool isSubParameter(const Command& cmd, int32 i, int32 count)
{
    return i > 0 && i < count && (cmd.colons >> i & 1) != 0;
}

// The index after parameter i and its sub-parameters.
inline int32 groupEnd(const Command& cmd, int32 i, int32 count)
{
    int32 end = i + 1;
    while (isSubParameter(cmd, end, count))
        end++;
    return end;
}

inline uint32 unsignedValue(const Command& cmd, int32 i)
{
    return uint32(value(cmd, i));
}

// The colour of 5 (indexed) or 2 (direct) from the n values at `first`, the
// colon form: 5:index, and 2:red:green:blue or 2:space:red:green:blue, whose
// colour-space identifier is ignored as xterm ignores it. Values past 255,
// too few values and other kinds leave the colour as it was.
bool colonColor(const Command& cmd, uint32 kind, int32 first, int32 n, TavColor* color)
{
    if (kind == 5) {
        if (n < 1 || unsignedValue(cmd, first) > 255)
            return false;
        *color = TavIndexedColor(unsignedValue(cmd, first));
        return true;
    }
    if (kind != 2 || n < 3)
        return false;
    if (n > 3)
        first++;
    const uint32 red = unsignedValue(cmd, first), green = unsignedValue(cmd, first + 1),
                 blue = unsignedValue(cmd, first + 2);
    if (red > 255 || green > 255 || blue > 255)
        return false;
    *color = TavDirectColor(red, green, blue);
    return true;
}

// The colour of 38, 48 or 58 at parameter i; returns the index of the first
// parameter it leaves. xterm reads two forms, and they differ in what is
// missing:
// - colons (38:5:n, 38:2::r:g:b): the colour is what the sub-parameters
//   give, with an empty one 0; too few of them, and the code is ignored;
// - semicolons (38;5;n, 38;2;r;g;b): the kind and the values are the next
//   parameters whatever separates them, and values that the sequence ends
//   before count as 0. A kind that xterm does not know takes only itself:
//   38;7 is no inverse. A kind followed by colons (38;2:r:g:b) takes its
//   sub-parameters as the colon form does.
int32 extendedColor(const Command& cmd, int32 i, int32 count, TavColor* color, bool* valid)
{
    *valid = false;
    const int32 end = groupEnd(cmd, i, count);
    if (end > i + 1) {
        *valid = colonColor(cmd, unsignedValue(cmd, i + 1), i + 2, end - i - 2, color);
        return end;
    }
    const int32 k = i + 1;
    if (k >= count)
        return k;
    const uint32 kind = unsignedValue(cmd, k);
    const int32 kindEnd = groupEnd(cmd, k, count);
    if (kindEnd > k + 1) {
        *valid = colonColor(cmd, kind, k + 1, kindEnd - k - 1, color);
        return kindEnd;
    }
    if (kind == 5) {
        const uint32 index = unsignedValue(cmd, k + 1);
        *valid = index <= 255;
        if (*valid)
            *color = TavIndexedColor(index);
        return k + 2 < count ? k + 2 : count;
    }
    if (kind == 2) {
        const uint32 red = unsignedValue(cmd, k + 1), green = unsignedValue(cmd, k + 2),
                     blue = unsignedValue(cmd, k + 3);
        *valid = red <= 255 && green <= 255 && blue <= 255;
        if (*valid)
            *color = TavDirectColor(red, green, blue);
        return k + 4 < count ? k + 4 : count;
    }
    return k + 1;
}

// xterm's default colours as 0xRRGGBB: the sixteen of its resources, the
// 6x6x6 cube of levels 0, 95, 135, 175, 215, 255, and the grey ramp from 8
// in steps of 10.
constexpr uint32 xterm_color(uint32 index)
{
    constexpr uint32 sixteen[16] = {
        0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
        0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
    };
    if (index < 16)
        return sixteen[index];
    if (index < 232) {
        const uint32 cube = index - 16;
        auto level = [](uint32 step) { return step == 0 ? 0u : 55u + 40u * step; };
        return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
    }
    const uint32 grey = 8 + 10 * (index - 232);
    return grey << 16 | grey << 8 | grey;
}

// The brightness of an RGB value (BT.601 weights) and its two colour
// differences, red and blue less the brightness.
struct LumaChroma {
    int32 y, red, blue;
};

constexpr LumaChroma luma_chroma(uint32 rgb)
{
    const int32 r = int32(rgb >> 16 & 0xff), g = int32(rgb >> 8 & 0xff), b = int32(rgb & 0xff);
    const int32 y = (299 * r + 587 * g + 114 * b) / 1000;
    return {y, r - y, b - y};
}

// The nearest of the eight ANSI colours (0 to 7) to an RGB value: the least
// sum of the squared differences of brightness and of the two colour
// differences from xterm's values of the eight, the lower index on a tie.
// Measured so rather than on red, green and blue, a grey goes to black or
// white by its brightness instead of to the colour that happens to lie
// nearest (mid grey is nearer yellow than white in RGB).
constexpr uint32 nearest_ansi(uint32 rgb)
{
    const LumaChroma c = luma_chroma(rgb);
    uint32 best = 0, best_distance = UINT32_MAX;
    for (uint32 i = 0; i < 8; i++) {
        const LumaChroma a = luma_chroma(xterm_color(i));
        const int32 dy = c.y - a.y, dr = c.red - a.red, db = c.blue - a.blue;
        const uint32 distance = uint32(dy * dy + dr * dr + db * db);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

struct AnsiOfIndexed {
    uint8 of[256];
};

constexpr AnsiOfIndexed make_ansi_of_indexed()
{
    AnsiOfIndexed table{};
    for (uint32 i = 0; i < 256; i++)
        table.of[i] = uint8(i < 16 ? i % 8 : nearest_ansi(xterm_color(i)));
    return table;
}

constexpr AnsiOfIndexed ansi_of_indexed = make_ansi_of_indexed();

// A colour of the pen as the base interface's colour number: 0 the default,
// 1 to 8 the eight ANSI colours. The bright colours 8 to 15 are their ANSI
// colours (bold is not implied: the pen's bold stays what SGR made it); the
// cube, the grey ramp and direct colours are the nearest of the eight by
// xterm's RGB values.
int32 baseColor(TavColor color)
{
    if (TavColorIsIndexed(color))
        return int32(ansi_of_indexed.of[color & 0xff]) + 1;
    if (TavColorIsDirect(color))
        return int32(nearest_ansi(color & 0xffffff)) + 1;
    return 0;
}

// extendedColor for a sequence without a ':', the form nearly every
// program sends: 38;5;n and 38;2;r;g;b.
[[gnu::always_inline]] inline int32 semicolonColor(const Command& cmd, int32 i, int32 count, TavColor* color,
                                                   bool* valid)
{
    const int32 k = i + 1;
    *valid = false;
    if (k >= count)
        return k;
    const uint32 kind = unsignedValue(cmd, k);
    if (kind == 5) {
        const uint32 index = unsignedValue(cmd, k + 1);
        *valid = index <= 255;
        *color = TavIndexedColor(index);
        return k + 2 < count ? k + 2 : count;
    }
    if (kind == 2) {
        const uint32 red = unsignedValue(cmd, k + 1), green = unsignedValue(cmd, k + 2),
                     blue = unsignedValue(cmd, k + 3);
        *valid = red <= 255 && green <= 255 && blue <= 255;
        *color = TavDirectColor(red, green, blue);
        return k + 4 < count ? k + 4 : count;
    }
    return k + 1;
}

// What a code without sub-parameters does to the pen, the colours of 38,
// 48 and 58 aside.
[[gnu::always_inline]] inline void applyCode(TavPen& pen, const PenCode& what, const TavPen& plain)
{
    switch (what.action) {
        case PEN_RESET: pen = plain; break;
        case PEN_ATTRIBUTES: pen.attributes = (pen.attributes & ~what.clear) | what.set; break;
        case PEN_FOREGROUND: pen.foreground = TavIndexedColor(what.index); break;
        case PEN_BACKGROUND: pen.background = TavIndexedColor(what.index); break;
        case PEN_DEFAULT_FG: pen.foreground = TAV_COLOR_DEFAULT; break;
        case PEN_DEFAULT_BG: pen.background = TAV_COLOR_DEFAULT; break;
        case PEN_DEFAULT_UL: pen.underline = TAV_COLOR_DEFAULT; break;
        default: break;
    }
}

// The colour that 38, 48 or 58 chose, when valid.
inline void applyColor(TavPen& pen, uint32 code, TavColor color, bool valid)
{
    if (!valid)
        return;
    if (code == 38)
        pen.foreground = color;
    else if (code == 48)
        pen.background = color;
    else
        pen.underline = color;
}

}  // namespace

void TavVT200::doSGRPen(const Command& cmd)
{
    const int32 count = paramCount(cmd);
    // SGR 0 leaves the protection of DECSCA alone.
    const TavPen plain = {pen.attributes & TavPen::PROTECTED, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT};
    if (count == 0)
        pen = plain;
    if (cmd.colons == 0) {
        // Nearly every SGR: no code has sub-parameters.
        for (int32 i = 0; i < count; i++) {
            const uint32 code = unsignedValue(cmd, i);
            if (code >= uint32(PEN_CODES))
                continue;
            const PenCode& what = pen_codes.of[code];
            if (what.action == PEN_EXTENDED) {
                TavColor color = TAV_COLOR_DEFAULT;
                bool valid = false;
                i = semicolonColor(cmd, i, count, &color, &valid) - 1;
                applyColor(pen, code, color, valid);
                continue;
            }
            applyCode(pen, what, plain);
        }
        apply_pen();
        return;
    }
    for (int32 i = 0; i < count;) {
        const uint32 code = unsignedValue(cmd, i);
        const PenCode what = code < uint32(PEN_CODES) ? pen_codes.of[code] : PenCode{};
        if (what.action == PEN_EXTENDED) {
            TavColor color = TAV_COLOR_DEFAULT;
            bool valid = false;
            const int32 next = extendedColor(cmd, i, count, &color, &valid);
            applyColor(pen, code, color, valid);
            i = next;
            continue;
        }
        const int32 end = groupEnd(cmd, i, count);
        if (end != i + 1) {
            // 4:0 to 4:5 choose the underline's style (4:0 none); no other
            // code takes sub-parameters, and one that has them is ignored
            // with them.
            const uint32 style = unsignedValue(cmd, i + 1);
            if (code == 4 && style <= TavPen::UNDERLINE_DASHED) {
                pen.attributes &= ~UNDERLINE_ALL;
                if (style != TavPen::UNDERLINE_NONE)
                    pen.attributes |= underline(style);
            }
            i = end;
            continue;
        }
        applyCode(pen, what, plain);
        i++;
    }
    apply_pen();
}

void TavVT200::apply_pen()
{
    if (extension != nullptr) {
        extension->SetPen(pen);
        return;
    }
    // The pen's first four attribute bits are the base interface's style
    // bits; the terminal's other bits stay as they are.
    const uint32 base = TavTerminalInterface::STYLE_INVERSE | TavTerminalInterface::STYLE_BOLD |
                        TavTerminalInterface::STYLE_BLINK | TavTerminalInterface::STYLE_UNDERLINE;
    const uint16 style = terminal->CurrentStyle();
    terminal->SetStyle(uint16((style & ~base) | (pen.attributes & base)));
    terminal->SetForeground(baseColor(pen.foreground));
    terminal->SetBackground(baseColor(pen.background));
}
