// The VT420 rectangle and column operations of the xterm-256color profile:
// DECFRA, DECERA, DECSERA, DECCRA, DECIC and DECDC (which DECBI and DECFI
// use at the margins), and DECALN, which fills the whole screen.
//
// With the host's extension each is one or two rectangle operations.
// Without it the fills and erases are done row by row with the base
// operations, the cursor put back afterwards, and a copy, which the base
// operations cannot make, is dropped.
#include <cstddef>
#include <cstdint>

#include "vt200/Parameters.h"
#include "vt200/ScreenRegion.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_parameters;
using namespace tav_region;
typedef TavTerminalInterface Terminal;

struct Rect {
    int32 top;
    int32 left;
    int32 bottom;
    int32 right;
};

// The rectangle of four parameters from `first` on: top, left, bottom and
// right, 1-based, in origin mode from the region's corner. An edge that is
// absent or 0 is the screen's (the region's in origin mode), and the far
// edges stop there. False when nothing is left of it. `bounds` is where it
// counts from.
bool parseRect(Terminal& terminal, const Command& cmd, int32 first, bool origin, Rect& rect, Region& bounds)
{
    int32 rows = 0, cols = 0;
    terminal.GetScreenSize(&rows, &cols);
    bounds = {0, rows - 1, 0, cols - 1};
    if (origin)
        bounds = scrollRegion(terminal);
    auto edge = [&](int32 i, int32 from, int32 otherwise) -> int64 {
        const int32 v = value(cmd, first + i);
        return v > 0 ? int64(from) + v - 1 : otherwise;
    };
    const int64 top = edge(0, bounds.top, bounds.top);
    const int64 left = edge(1, bounds.left, bounds.left);
    const int64 bottom = atMost(edge(2, bounds.top, bounds.bottom), bounds.bottom);
    const int64 right = atMost(edge(3, bounds.left, bounds.right), bounds.right);
    if (top > bottom || left > right)
        return false;
    rect = {int32(top), int32(left), int32(bottom), int32(right)};
    return true;
}

// The characters DECFRA may fill with, as xterm takes them: a graphic
// character of ASCII, Latin-1 or beyond (as a Unicode code point, not
// translated by the character sets), never a control.
bool isFillCharacter(int64 ch)
{
    return (ch >= 0x20 && ch < 0x7f) || (ch >= 0xa0 && ch <= 0x10ffff && !(ch >= 0xd800 && ch <= 0xdfff));
}

// Writes `count` copies of ch from the cursor on, in pieces of a buffer on
// the stack.
void writeRepeated(Terminal& terminal, uchar ch, int64 count)
{
    uchar buffer[64];
    for (uchar& b : buffer)
        b = ch;
    while (count > 0) {
        const size_t n = count < int64(sizeof buffer) ? size_t(count) : sizeof buffer;
        terminal.WriteDisplay(buffer, n, TavTerminalInterface::WRITE_MORE_FOLLOWS);
        count -= int64(n);
    }
}

}  // namespace

void TavVT200::fill_rectangle(const Command& cmd)
{
    const int64 ch = value(cmd, 0);
    Rect rect;
    Region bounds;
    if (!isFillCharacter(ch) || !parseRect(*terminal, cmd, 1, modes[DECOM], rect, bounds))
        return;
    if (extension != nullptr) {
        extension->FillRect(rect.top, rect.left, rect.bottom, rect.right, uint32(ch));
        return;
    }
    // A terminal without the extension is sure to take only ASCII one cell
    // a byte.
    if (ch >= 0x7f)
        return;
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    for (int64 r = rect.top; r <= rect.bottom; r++) {
        terminal->SetCursor(int32(r), rect.left);
        writeRepeated(*terminal, uchar(ch), int64(rect.right) - rect.left + 1);
    }
    terminal->SetCursor(row, col);
}

void TavVT200::erase_rectangle(const Command& cmd, bool selective)
{
    Rect rect;
    Region bounds;
    if (!parseRect(*terminal, cmd, 0, modes[DECOM], rect, bounds))
        return;
    if (extension != nullptr) {
        // Before any DECSCA xterm spares no cell.
        extension->EraseRect(rect.top, rect.left, rect.bottom, rect.right, selective && protection_armed);
        return;
    }
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    for (int64 r = rect.top; r <= rect.bottom; r++) {
        terminal->SetCursor(int32(r), rect.left);
        terminal->EraseChars(rect.left, rect.right, ' ', 0);
    }
    terminal->SetCursor(row, col);
}

void TavVT200::copy_rectangle(const Command& cmd)
{
    // The source's page (the fifth parameter) and the destination's (the
    // eighth) are ignored: there is one page.
    Rect rect;
    Region bounds;
    if (extension == nullptr || !parseRect(*terminal, cmd, 0, modes[DECOM], rect, bounds))
        return;
    const int64 top = int64(bounds.top) + (value(cmd, 5) > 0 ? value(cmd, 5) : 1) - 1;
    const int64 left = int64(bounds.left) + (value(cmd, 6) > 0 ? value(cmd, 6) : 1) - 1;
    extension->CopyRect(rect.top, rect.left, rect.bottom, rect.right, saturate(top), saturate(left));
}

void TavVT200::shift_columns(int32 row, int32 col, int64 n, bool insert)
{
    const Region region = scrollRegion(*terminal);
    if (!region.hasRow(row) || !region.hasColumn(col))
        return;
    if (extension != nullptr) {
        const int64 width = int64(region.right) - col + 1;
        const int32 top = region.top, bottom = region.bottom, right = region.right;
        if (n >= width) {
            extension->EraseRect(top, col, bottom, right, false);
        } else if (insert) {
            extension->CopyRect(top, col, bottom, int32(right - n), top, int32(col + n));
            extension->EraseRect(top, col, bottom, int32(col + n - 1), false);
        } else {
            extension->CopyRect(top, int32(col + n), bottom, right, top, col);
            extension->EraseRect(top, int32(right - n + 1), bottom, right, false);
        }
        return;
    }
    // Without the extension the margins are the whole width, so inserting
    // and deleting characters row by row does the same.
    int32 cursorRow = 0, cursorCol = 0;
    terminal->GetCursor(&cursorRow, &cursorCol);
    const int32 to = saturate(int64(col) + n - 1);
    for (int64 r = region.top; r <= region.bottom; r++) {
        terminal->SetCursor(int32(r), col);
        if (insert)
            terminal->InsertChars(col, to, ' ', 0);
        else
            terminal->DeleteChars(col, to, ' ', 0);
    }
    terminal->SetCursor(cursorRow, cursorCol);
}

void TavVT200::screen_alignment()
{
    // xterm resets all four margins and origin mode, homes the cursor and
    // fills the screen with E in the plain rendition.
    int32 rows = 0, cols = 0;
    terminal->GetScreenSize(&rows, &cols);
    terminal->SetScrollRegion(0, rows - 1);
    if (extension != nullptr)
        extension->SetHorizontalMargins(0, cols - 1);
    modes[DECOM] = false;
    const TavPen kept = pen;
    const bool plain = kept == TavPen{};
    if (!plain) {
        pen = TavPen{};
        apply_pen();
    }
    if (extension != nullptr) {
        extension->FillRect(0, 0, rows - 1, cols - 1, 'E');
    } else {
        for (int32 r = 0; r < rows; r++) {
            terminal->SetCursor(r, 0);
            writeRepeated(*terminal, 'E', cols);
        }
    }
    if (!plain) {
        pen = kept;
        apply_pen();
    }
    terminal->SetCursor(0, 0);
}
