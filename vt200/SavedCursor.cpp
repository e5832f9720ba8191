// DECSC and DECRC as the alternate-screen modes 1048 and 1049 use them: the
// saved cursor of the screen shown.
#include "vt200/TavVT200.h"

void TavVT200::save_cursor()
{
    SavedCursor& sc = saved_cursors[on_alternate ? 1 : 0];
    terminal->GetCursor(&sc.row, &sc.col);
    sc.pen = pen;
    sc.origin = modes[DECOM];
    sc.saved = true;
}

void TavVT200::restore_cursor()
{
    // Before any save xterm goes home with the default pen.
    const SavedCursor& sc = saved_cursors[on_alternate ? 1 : 0];
    modes[DECOM] = sc.origin;
    if (!(pen == sc.pen)) {
        pen = sc.pen;
        apply_pen();
    }
    terminal->SetCursor(sc.row, sc.col);
}
