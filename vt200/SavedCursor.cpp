// The saved cursor of DECSC and DECRC as the alternate-screen modes use it:
// one for each screen, as xterm keeps them.
#include "vt200/TavVT200.h"

void TavVT200::save_cursor()
{
    SavedCursor& slot = saved_cursors[alternate_screen ? 1 : 0];
    terminal->GetCursor(&slot.row, &slot.col);
    slot.pen = pen;
    slot.saved = true;
}

void TavVT200::restore_cursor()
{
    const SavedCursor& slot = saved_cursors[alternate_screen ? 1 : 0];
    if (slot.saved) {
        terminal->SetCursor(slot.row, slot.col);
        pen = slot.pen;
    } else {
        terminal->SetCursor(0, 0);
        pen = TavPen{};
    }
    apply_pen();
}
