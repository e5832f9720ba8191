// The index controls of the xterm-256color profile, as xterm executes them:
// they scroll only at the margin the cursor is on and from inside the left
// and right margins; and back and forward index, which move the columns
// between the margins. ESC 7 and 8 are the saved cursor's (SavedCursor.cpp),
// ESC # 8 the screen alignment's (Rectangles.cpp).
#include <cstdint>

#include "vt200/ScreenRegion.h"
#include "vt200/TavVT200.h"

using namespace tav_region;

// IND and NEL: at the bottom margin, between the left and right margins,
// the region scrolls up; elsewhere the cursor moves down, below the region
// as far as the screen's edge (where the terminal keeps it), inside it not
// past the bottom margin.
void TavVT200::xterm_index(bool newLine)
{
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    const Region region = scrollRegion(*terminal);
    int32 r = row;
    if (row == region.bottom) {
        if (region.hasColumn(col))
            terminal->ScrollRegion(-1);
    } else if (row < INT32_MAX) {
        r = row + 1;
    }
    terminal->SetCursor(r, newLine ? returnColumn(region, col, modes[DECOM]) : col);
}

// RI: the same upwards, at the top margin.
void TavVT200::xterm_reverse_index()
{
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    const Region region = scrollRegion(*terminal);
    int32 r = row;
    if (row == region.top) {
        if (region.hasColumn(col))
            terminal->ScrollRegion(1);
    } else if (row > INT32_MIN) {
        r = row - 1;
    }
    terminal->SetCursor(r, col);
}

// DECBI and DECFI: at the left (right) margin inside the region the columns
// between the margins move right (left) by one; elsewhere the cursor moves
// one column, not past the screen's edge.
void TavVT200::column_index(bool back)
{
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    const Region region = scrollRegion(*terminal);
    if (col == (back ? region.left : region.right)) {
        if (region.hasRow(row))
            shift_columns(row, region.left, 1, back);
        return;
    }
    int32 cols = 0;
    terminal->GetScreenSize(nullptr, &cols);
    if (back ? col > 0 : col < cols - 1)
        terminal->SetCursor(row, back ? col - 1 : col + 1);
}
