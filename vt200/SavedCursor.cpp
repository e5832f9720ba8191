// DECSC and DECRC (also ESC 7 and 8, CSI s and u, and modes 1048 and 1049)
// in the xterm-256color profile: the saved cursor of the screen in use.
#include "vt200/ScreenRegion.h"
#include "vt200/TavVT200.h"

void TavVT200::save_cursor()
{
    SavedCursor& sc = saved_cursor();
    terminal->GetCursor(&sc.row, &sc.col);
    sc.wrap_pending = extension_version >= 2 && extension->WrapPending();
    sc.pen = pen;
    sc.charsets = charsets;
    sc.origin = modes[DECOM];
    sc.saved = true;
}

void TavVT200::restore_cursor()
{
    const SavedCursor& sc = saved_cursor();
    // Before any save xterm resets the character sets and goes home with
    // the default pen.
    if (sc.saved) {
        // A single shift still waiting applies to the next character still:
        // xterm does not save it.
        const int8 shift = charsets.single_shift;
        charsets = sc.charsets;
        charsets.single_shift = shift;
    } else {
        reset_charsets();
    }
    modes[DECOM] = sc.origin;
    if (!(pen == sc.pen)) {
        pen = sc.pen;
        apply_pen();
    }
    // In origin mode the saved position stays within the margins as they
    // are now, which may have changed since the save.
    int32 row = sc.row, col = sc.col;
    if (sc.origin) {
        const tav_region::Region region = tav_region::scrollRegion(*terminal);
        if (row > region.bottom)
            row = region.bottom;
        if (col > region.right)
            col = region.right;
    }
    terminal->SetCursor(row, col);
    // xterm restores a saved due wrap as it was, whatever the screen did
    // since; the terminal takes it where the cursor stands on the right
    // margin or the last column, as a wrap can be due only there.
    if (sc.wrap_pending && extension_version >= 2)
        extension->SetWrapPending(true);
}
