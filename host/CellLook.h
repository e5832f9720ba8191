// How the screen formats read cells: each cell's whole rendition (its pen
// and its hyperlink, whether packed in the cell or kept in the screen's
// table), and the colours that the page and the picture draw it in.
#ifndef TAV_HOST_CELL_LOOK_H
#define TAV_HOST_CELL_LOOK_H

#include <string>
#include <vector>

#include "framework/TavTerminalExtension.h"
#include "host/TavCell.h"
#include "platform/SupportDefs.h"

class TavScreen;

namespace looks {

// What a format shows of a cell besides its text.
struct Rendition {
    TavPen pen;
    uint32 link;  // the screen's number of the hyperlink, 0 for none
    bool operator==(const Rendition&) const = default;
    bool Plain() const { return *this == Rendition{}; }
};

// A row of the screen with the rendition of each of its cells.
struct Row {
    const TavCell* cells;
    std::vector<Rendition> renditions;
    int32 cols;
};
Row ReadRow(const TavScreen& screen, int32 row);

// The number of cells of a row up to the last that shows something: a
// character other than a blank or, with keepRenditions, a blank of a
// rendition that is not the plain one.
int32 UsedLength(const Row& row, bool keepRenditions);

bool ReverseScreen(const TavScreen& screen);
bool CursorShown(const TavScreen& screen);
// The column the cursor is drawn in: the first half of a wide character
// when the cursor stands on its second.
int32 CursorCell(const TavScreen& screen);

// A colour as drawn: one of the 256 indexed colours (slot 0 to 255), the
// screen's default foreground or background, or any other (kDirect), and
// its value as 0xRRGGBB.
struct Paint {
    enum : int32 { kDirect = -1, kForeground = 256, kBackground = 257 };
    int32 slot;
    uint32 rgb;
    bool operator==(const Paint&) const = default;
};
// What a cell is drawn in: the colours of its text, its background and the
// lines drawn with it (underline, strike, overline).
struct Look {
    Paint fg;
    Paint bg;
    Paint line;
    bool operator==(const Look&) const = default;
};
// The screen's value of an indexed colour (0 to 255) or of COLOR_FOREGROUND,
// COLOR_BACKGROUND or COLOR_CURSOR; xterm's default when it has none. A
// screen never driven with the extension is light grey on black.
uint32 ScreenColor(const TavScreen& screen, int32 which);
// The page's or picture's default text and background colours: the
// screen's, exchanged on a reverse screen, as xterm's reverse video does.
Paint DefaultForeground(const TavScreen& screen);
Paint DefaultBackground(const TavScreen& screen);
// The colours of a pen: inverse exchanges the text's and the background's,
// faint takes the text halfway to the background, invisible text takes the
// background's colour, and the lines take the underline's own colour, else
// the text's.
Look LookOf(const TavScreen& screen, const TavPen& pen);
// "#rrggbb".
std::string HexColor(uint32 rgb);

}  // namespace looks

#endif
