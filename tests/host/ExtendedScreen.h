// A screen driven the way an emulator with the terminal extension drives
// it (UTF-8 text with Unicode widths, whole pens, hyperlinks), written
// through the screen's own operations, for the tests of what the formats
// show of such cells.
#ifndef TAV_TESTS_HOST_EXTENDED_SCREEN_H
#define TAV_TESTS_HOST_EXTENDED_SCREEN_H

#include <string_view>

#include "host/TavScreen.h"

namespace hosttest {

// A pen of the given attribute bits and colours; the underline's style,
// when given, sets the underline bit too, as the emulator's SGR does.
inline TavPen MakePen(uint32 attributes, TavColor fg = TAV_COLOR_DEFAULT, TavColor bg = TAV_COLOR_DEFAULT,
                      TavColor underline = TAV_COLOR_DEFAULT, uint32 underlineStyle = TavPen::UNDERLINE_NONE)
{
    if (underlineStyle != TavPen::UNDERLINE_NONE)
        attributes |= TavPen::UNDERLINE | underlineStyle << TavPen::UNDERLINE_SHIFT;
    return TavPen{attributes, fg, bg, underline};
}

class ExtendedScreen {
public:
    ExtendedScreen(int32 rows, int32 cols) : screen(rows, cols) { screen.UseExtension(1); }

    // Writes text (CR and LF move the cursor) with the pen, which stays.
    ExtendedScreen& Write(const TavPen& pen, std::string_view text)
    {
        screen.SetPen(pen);
        return Write(text);
    }
    ExtendedScreen& Write(std::string_view text)
    {
        screen.WriteDisplay(reinterpret_cast<const uchar*>(text.data()), text.size(), 0);
        return *this;
    }
    // The text that follows links to uri ("" ends the link).
    ExtendedScreen& Link(const char* uri, const char* id = "")
    {
        screen.SetHyperlink(id, uri);
        return *this;
    }
    ExtendedScreen& At(int32 row, int32 col)
    {
        screen.SetCursor(row, col);
        return *this;
    }

    TavScreen screen;
};

}  // namespace hosttest

#endif
