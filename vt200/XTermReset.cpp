// The resets of the xterm-256color profile: DECSTR, xterm's soft reset, and
// what a reset (RIS, or the host's) also returns to its start here.
#include "vt200/TavVT200.h"

void TavVT200::soft_reset()
{
    // xterm's DECSTR: the cursor shown, replacement, autowrap, no origin
    // mode, the cursor keys and keypad in their normal modes, the margins
    // the whole screen (and left and right margins off), the default pen
    // and character sets, no protection, and the saved cursor home. The
    // cursor stays where it is; tab stops, the other modes and the screen
    // are kept.
    modes[DECTCEM] = true;
    modes[IRM] = false;
    modes[DECOM] = false;  // without the cursor move of switching it
    modes[DECAWM] = true;
    update_terminal_mode();
    doMode(DECCKM, MODE_RESET);
    doMode(DECKPAM, MODE_RESET);
    doMode(DECLRMM, MODE_RESET);
    int32 rows = 0;
    terminal->GetScreenSize(&rows, nullptr);
    terminal->SetScrollRegion(0, rows - 1);
    if (!(pen == TavPen{})) {
        pen = TavPen{};
        apply_pen();
    }
    reset_charsets();
    protection_armed = false;
    protection_guarded = false;
    saved_cursor() = SavedCursor{};
    reset_cursor_style();
}

void TavVT200::reset_screen_state(bool hard, bool reset_terminal)
{
    pen = TavPen{};
    reset_charsets();
    protection_armed = false;
    protection_guarded = false;
    // A soft reset from the host keeps the saved cursors, as the other
    // profiles keep theirs.
    if (hard) {
        saved_cursors[0] = SavedCursor{};
        saved_cursors[1] = SavedCursor{};
    }
    if (hard)
        reset_cursor_style();
    if (!reset_terminal)
        return;
    // The terminal has been reset; what it is told here is what this
    // profile depends on whatever its reset did.
    if (hard && on_alternate) {
        if (extension != nullptr)
            extension->SelectAlternateScreen(false, false);
        on_alternate = false;
    }
    apply_pen();
    if (extension != nullptr) {
        int32 cols = 0;
        terminal->GetScreenSize(nullptr, &cols);
        extension->SetHorizontalMargins(0, cols - 1);
    }
}

void TavVT200::reset_cursor_style()
{
    // Both resets give the cursor its default shape again, as xterm's do.
    if (cursor_style == 0)
        return;
    cursor_style = 0;
    if (extension != nullptr)
        extension->SetCursorStyle(0);
}
