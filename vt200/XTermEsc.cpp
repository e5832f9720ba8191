// The ESC sequences that the xterm-256color profile executes as xterm does
// where that differs from the 8-bit terminals: the saved cursor, the index
// controls that scroll only at a margin the cursor is on and inside, back
// and forward index, and the screen alignment pattern.
#include <cstdint>

#include "vt200/ScreenRegion.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_region;

// IND and NEL: at the bottom margin, between the left and right margins,
// the region scrolls up; elsewhere the cursor moves down, below the region
// as far as the screen's edge (where the terminal keeps it), inside it not
// past the bottom margin.
void index(TavTerminalInterface& terminal, bool newLine, bool origin)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    const Region region = scrollRegion(terminal);
    int32 r = row;
    if (row == region.bottom) {
        if (region.hasColumn(col))
            terminal.ScrollRegion(-1);
    } else if (row < INT32_MAX) {
        r = row + 1;
    }
    terminal.SetCursor(r, newLine ? returnColumn(region, col, origin) : col);
}

// RI: the same upwards, at the top margin.
void reverseIndex(TavTerminalInterface& terminal)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    const Region region = scrollRegion(terminal);
    int32 r = row;
    if (row == region.top) {
        if (region.hasColumn(col))
            terminal.ScrollRegion(1);
    } else if (row > INT32_MIN) {
        r = row - 1;
    }
    terminal.SetCursor(r, col);
}

}  // namespace

bool TavVT200::doXTermESC(const Command& cmd)
{
    if (cmd.inter_count == 1 && cmd.intermediates[0] == '#' && cmd.terminator == '8') {
        screen_alignment();  // DECALN
        return true;
    }
    if (cmd.inter_count != 0)
        return false;
    switch (cmd.terminator) {
        case '7': save_cursor(); return true;     // DECSC
        case '8': restore_cursor(); return true;  // DECRC
        default: break;
    }
    // In VT52 mode the other finals have their VT52 meanings.
    if (!modes[DECANM])
        return false;
    int32 row = 0, col = 0;
    switch (cmd.terminator) {
        case 'D': index(*terminal, false, modes[DECOM]); return true;  // IND
        case 'E': index(*terminal, true, modes[DECOM]); return true;   // NEL
        case 'M': reverseIndex(*terminal); return true;                // RI
        case '6':                                                      // DECBI
        case '9': {                                                    // DECFI
            // At the left (right) margin inside the region, the columns
            // between the margins move right (left) by one; elsewhere the
            // cursor moves one column, not past the screen's edge.
            const bool back = cmd.terminator == '6';
            terminal->GetCursor(&row, &col);
            const Region region = scrollRegion(*terminal);
            if (col == (back ? region.left : region.right)) {
                if (region.hasRow(row))
                    shift_columns(row, region.left, 1, back);
                return true;
            }
            int32 cols = 0;
            terminal->GetScreenSize(nullptr, &cols);
            if (back ? col > 0 : col < cols - 1)
                terminal->SetCursor(row, back ? col - 1 : col + 1);
            return true;
        }
        default: return false;
    }
}
