// SGR, select graphic rendition: the style bits and colours of the text that
// follows. Defined here for the control-sequence dispatch, which every SGR
// passes through and which is the only place that runs it; out of line, as
// the dispatch's other cases are, so that the dispatch saves no registers.
#ifndef TAV_VT200_SGR_H
#define TAV_VT200_SGR_H

#include <cstdint>

#include "vt200/Parameters.h"
#include "vt200/TavVT200.h"

namespace tav_sgr {

using namespace tav_parameters;
typedef TavTerminalInterface Terminal;

// SGR: each code of a style bit is one read and one write of the style.
struct StyleCode {
    int32 code;
    uint16 bit;
    bool set;
};

// clang-format off
constexpr StyleCode sgr_styles[] = {
    //  code  bit                           set
    {   1,    Terminal::STYLE_BOLD,         true  },
    {   4,    Terminal::STYLE_UNDERLINE,    true  },
    {   5,    Terminal::STYLE_BLINK,        true  },
    {   7,    Terminal::STYLE_INVERSE,      true  },
    {  22,    Terminal::STYLE_BOLD,         false },
    {  24,    Terminal::STYLE_UNDERLINE,    false },
    {  25,    Terminal::STYLE_BLINK,        false },
    {  27,    Terminal::STYLE_INVERSE,      false },
};
// clang-format on

// For each code below 28, the row of sgr_styles that it names (-1: none), so
// that a rendition finds its row without searching.
struct StyleRows {
    int8 row[28];
};

constexpr StyleRows make_style_rows()
{
    StyleRows rows{};
    for (int8& r : rows.row)
        r = -1;
    for (int8 i = int8(sizeof sgr_styles / sizeof sgr_styles[0]) - 1; i >= 0; i--)
        rows.row[sgr_styles[i].code] = i;  // the first row of a code wins
    return rows;
}

constexpr StyleRows style_rows = make_style_rows();

}  // namespace tav_sgr

// Codes 30 to 39 choose the foreground (colour code - 29), 40 to 49 the
// background (code - 39); 0 resets style and both colours; the rest are ignored.
[[gnu::noinline]] inline void TavVT200::doSGR(const Command& cmd)
{
    using namespace tav_sgr;
    Terminal& terminal = *this->terminal;
    const int32 count = paramCount(cmd);
    if (count == 0) {
        terminal.SetStyle(0);
        terminal.SetForeground(0);
        terminal.SetBackground(0);
        return;
    }
    for (int32 i = 0; i < count; i++) {
        const int32 code = value(cmd, i);
        if (code == 0) {
            terminal.SetStyle(0);
            terminal.SetForeground(0);
            terminal.SetBackground(0);
        } else if (code >= 30 && code <= 39) {
            terminal.SetForeground(code - 29);
        } else if (code >= 40 && code <= 49) {
            terminal.SetBackground(code - 39);
        } else if (uint32(code) < sizeof style_rows.row && style_rows.row[code] >= 0) {
            const StyleCode& entry = sgr_styles[style_rows.row[code]];
            const uint16 style = terminal.CurrentStyle();
            terminal.SetStyle(entry.set ? uint16(style | entry.bit) : uint16(style & ~entry.bit));
        }
    }
}

#endif
