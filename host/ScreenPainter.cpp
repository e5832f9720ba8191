/*
 * Paints a screen, or a view scrolled back into its history, on the user's terminal and sends only
 * what changed. Paint builds each row as a string through viewRow and drawRow and compares it with
 * the one last sent for that row, kept in shown; equal rows are skipped. Title and bell are
 * tracked by counters in the same way. As shown is updated while the output is built, each
 * returned string must reach the terminal in order, or Invalidate must be called to start afresh.
 */
#include "host/ScreenPainter.h"

#include <algorithm>

#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace {

struct AttributeCode {
    uint32 attribute;
    const char* code;
};

// clang-format off
const AttributeCode attribute_codes[] = {
    //  attribute           SGR
    {   TavPen::BOLD,       ";1"  },
    {   TavPen::FAINT,      ";2"  },
    {   TavPen::ITALIC,     ";3"  },
    {   TavPen::UNDERLINE,  ";4"  },
    {   TavPen::BLINK,      ";5"  },
    {   TavPen::INVERSE,    ";7"  },
    {   TavPen::INVISIBLE,  ";8"  },
    {   TavPen::STRIKE,     ";9"  },
    {   TavPen::OVERLINE,   ";53" },
};
// clang-format on

// A colour as SGR parameters: normal the first of the eight ANSI colours
// (30, 40), bright the first of their bright forms (90, 100), extended the
// 256-colour and direct forms' introducer (38, 48).
void appendColor(std::string& out, TavColor color, int normal, int bright, int extended)
{
    if (TavColorIsIndexed(color)) {
        uint32 index = color & 0xff;
        if (index < 8)
            out += ";" + std::to_string(normal + int(index));
        else if (index < 16)
            out += ";" + std::to_string(bright + int(index) - 8);
        else
            out += ";" + std::to_string(extended) + ";5;" + std::to_string(index);
    } else if (TavColorIsDirect(color)) {
        out += ";" + std::to_string(extended) + ";2;" + std::to_string(color >> 16 & 0xff) + ";" +
               std::to_string(color >> 8 & 0xff) + ";" + std::to_string(color & 0xff);
    }
}

bool blankCell(const TavScreen& screen, const TavCell& cell)
{
    // The whole pen must be the default one, so a blank with a background or an underline does not
    // count.
    return cell.ch == ' ' && screen.CellPen(cell) == TavPen{};
}

}  // namespace

std::string OuterRendition(const TavPen& pen, bool reverseScreen)
{
    std::string sgr = "\x1b[0";
    // An inverse cell on a reversed screen loses the bit and is drawn normally.
    uint32 attributes = pen.attributes ^ (reverseScreen ? uint32(TavPen::INVERSE) : 0u);
    for (const AttributeCode& row : attribute_codes)
        if (attributes & row.attribute)
            sgr += row.code;
    appendColor(sgr, pen.foreground, 30, 90, 38);
    appendColor(sgr, pen.background, 40, 100, 48);
    return sgr + "m";
}

void ScreenPainter::Invalidate()
{
    shown.clear();
    clearFirst = true;
}

const TavCell* ScreenPainter::viewRow(int32 r, int32 offset)
{
    // The view's first offset rows come from the history. With offset 3, row 0 is HistoryRow(-3),
    // row 2 is HistoryRow(-1) and row 3 is the screen's row 0.
    if (r >= offset)
        return screen.Row(r - offset);
    int32 cols = screen.Columns();
    History::Line line = screen.HistoryRow(r - offset);
    // A history line may differ in length from the screen's width: it is cut, or filled up with
    // its tail cell. The result lies in scratch and holds only until the next call that reads
    // history.
    scratch.assign(size_t(cols), line.tail);
    std::copy_n(line.cells, std::min(line.length, cols), scratch.begin());
    return scratch.data();
}

void ScreenPainter::drawRow(std::string& out, const TavCell* row, bool reverse) const
{
    int32 cols = screen.Columns();
    // Blanks of the default pen at the end are erased rather than written,
    // except in reverse video, which an erase would not show.
    int32 n = cols;
    while (!reverse && n > 0 && blankCell(screen, row[n - 1]))
        n--;
    TavPen current;
    bool penSet = false;
    for (int32 c = 0; c < n; c++) {
        const TavCell& cell = row[c];
        TavPen pen = screen.CellPen(cell);
        // penSet makes the first cell write its rendition even when its pen equals the initial
        // value of current.
        if (!penSet || pen != current) {
            out += OuterRendition(pen, reverse);
            current = pen;
            penSet = true;
        }
        int32 half = TavScreen::CellHalf(cell);
        if (half == 1) {
            screen.AppendCellText(out, cell);
        } else if (half == 2 && c + 1 < cols) {
            screen.AppendCellText(out, cell);
            c++;
            // The user's terminal may give the character another width:
            // the next column is set, so that the rest of the row stays in
            // place whatever it did.
            if (c + 1 < n)
                out += "\x1b[" + std::to_string(c + 2) + "G";
        } else {
            out += ' ';  // half of a wide character whose other half is gone
        }
    }
    // The reset comes before the erase, since many terminals erase with the current background. A
    // full row gets no erase, as the cursor may still stand on its last column and the character
    // there would be lost.
    out += "\x1b[0m";
    if (n < cols)
        out += "\x1b[K";
}

std::string ScreenPainter::Paint(int32 offset)
{
    int32 rows = screen.Rows();
    offset = std::clamp(offset, 0, screen.HistorySize());
    bool reverse = (screen.ModeFlags() & TavTerminalInterface::MODE_REVERSE_SCREEN) != 0;
    std::string out = "\x1b[?25l";
    if (clearFirst || shown.size() != size_t(rows)) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        // A drawn row ends with a reset at least and so is never empty; against these empty
        // strings each row counts as changed.
        shown.assign(size_t(rows), std::string());
        clearFirst = false;
    }
    std::string drawn;
    for (int32 r = 0; r < rows; r++) {
        drawn.clear();
        drawRow(drawn, viewRow(r, offset), reverse);
        if (r == 0 && offset > 0) {
            std::string marker = "[" + std::to_string(offset) + "/" + std::to_string(screen.HistorySize()) + "]";
            // The marker is right-aligned: [3/120] takes 7 columns and starts at column 74 of 80.
            // It is part of the string compared, so the first row is sent again when the numbers
            // change or the view returns to the bottom.
            if (marker.size() <= size_t(screen.Columns()))
                drawn += "\x1b[1;" + std::to_string(screen.Columns() - int32(marker.size()) + 1) + "H\x1b[0;7m" +
                         marker + "\x1b[0m";
        }
        if (drawn == shown[size_t(r)])
            continue;
        shown[size_t(r)] = drawn;
        out += "\x1b[" + std::to_string(r + 1) + ";1H";
        out += drawn;
    }
    if (screen.TitleChanges() != shownTitleChanges) {
        shownTitleChanges = screen.TitleChanges();
        // A BEL or ESC within the title would end this sequence early, so controls are removed
        // first.
        out += "\x1b]2;" + RemoveControls(screen.Title()) + "\x07";
    }
    // Several bells since the last paint sound as one.
    if (screen.Bells() != shownBells) {
        shownBells = screen.Bells();
        out += "\x07";
    }
    // The cursor is placed even when it stays hidden; it is shown again only at the bottom of the
    // history, where its position matches the rows in view.
    out += "\x1b[" + std::to_string(screen.CursorRow() + 1) + ";" + std::to_string(screen.CursorColumn() + 1) + "H";
    if (offset == 0 && (screen.ModeFlags() & TavTerminalInterface::MODE_CURSOR_HIDDEN) == 0)
        out += "\x1b[?25h";
    return out;
}
