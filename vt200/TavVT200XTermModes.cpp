// The effects that the xterm-256color profile gives its modes: one mouse
// mode at a time, xterm's alternate screen and the cursor saved with it,
// and the report modes the host is told of.
#include "vt200/TavVT200.h"

namespace {

typedef TavTerminalExtension Extension;

// The mouse-tracking modes, of which xterm keeps one: X10, normal,
// highlight, button-event and any-event tracking.
constexpr TavVT200::OperatingMode mouse_modes[] = {
    TavVT200::MITMRM, TavVT200::XTMMWM, TavVT200::XTMHMRM, TavVT200::XTMBEM, TavVT200::XTMAEM,
};

// What each mode asks the host to report or to do while it is set. Each
// mouse mode names all the events it reports, so that button-event tracking
// asks for clicks and drags.
// clang-format off
constexpr struct {
    TavVT200::OperatingMode mode;
    uint32 bits;
} report_mode_rows[] = {
    {TavVT200::MITMRM,  Extension::REPORT_MOUSE_CLICKS},
    {TavVT200::XTMMWM,  Extension::REPORT_MOUSE_CLICKS},
    {TavVT200::XTMHMRM, Extension::REPORT_MOUSE_CLICKS},
    {TavVT200::XTMBEM,  Extension::REPORT_MOUSE_CLICKS | Extension::REPORT_MOUSE_DRAGS},
    {TavVT200::XTMAEM,  Extension::REPORT_MOUSE_CLICKS | Extension::REPORT_MOUSE_DRAGS | Extension::REPORT_MOUSE_MOTION},
    {TavVT200::XTMSGRM, Extension::REPORT_MOUSE_SGR},
    {TavVT200::XTMFEM,  Extension::REPORT_FOCUS},
    {TavVT200::XTMBPM,  Extension::REPORT_BRACKETED_PASTE},
    {TavVT200::XTMSOM,  Extension::SYNCHRONIZED_OUTPUT},
    {TavVT200::DECCKM,  Extension::APPLICATION_CURSOR_KEYS},
    {TavVT200::DECKPAM, Extension::APPLICATION_KEYPAD},
};
// clang-format on

}  // namespace

bool TavVT200::doXTermMode(OperatingMode mode, ModeOperation operation)
{
    switch (mode) {
        case MITMRM:
        case XTMMWM:
        case XTMHMRM:
        case XTMBEM:
        case XTMAEM: {
            // Setting one ends the others; resetting any ends mouse tracking,
            // whichever mode it was in.
            const bool on = modes[mode];
            for (OperatingMode m : mouse_modes)
                modes[m] = false;
            modes[mode] = on;
            break;
        }
        // ESC = and ESC > choose the keypad's mode, and so does DECNKM.
        case DECKPAM: modes[DECNKM] = modes[DECKPAM]; break;
        case DECNKM: modes[DECKPAM] = modes[DECNKM]; break;
        case DECCKM:
        case XTMFEM:
        case XTMSGRM:
        case XTMBPM:
        case XTMSOM: break;
        // The screen keeps its width, as xterm's does while switching to 132
        // columns is not allowed.
        case DECCOLM: modes[DECCOLM] = false; return true;
        // 47 switches screens, 1047 also blanks the alternate screen before
        // it is left, and 1049 saves the cursor and blanks the alternate
        // screen on the way in, and restores the cursor on the way back. A
        // restore of their saved state only switches.
        case XTMASM: select_screen(modes[mode], false); return true;
        case XTMASCM: select_screen(modes[mode], operation == MODE_RESET); return true;
        case XTMASSM:
            // Without an alternate screen xterm does not save the cursor either.
            if (extension != nullptr && operation == MODE_SET)
                save_cursor();
            select_screen(modes[mode], operation == MODE_SET);
            if (extension != nullptr && operation == MODE_RESET)
                restore_cursor();
            return true;
        // 1048 is DECSC and DECRC, on either screen and with or without the
        // alternate one.
        case XTMSCM:
            if (operation == MODE_SET)
                save_cursor();
            else if (operation == MODE_RESET)
                restore_cursor();
            return true;
        default: return false;
    }
    update_report_modes(false);
    return true;
}

void TavVT200::select_screen(bool alternate, bool clear)
{
    // A blank is sent only where there is an alternate screen to blank: on
    // the way in, while on it, or on the way out of it.
    if (extension != nullptr && (alternate != on_alternate || (clear && alternate))) {
        extension->SelectAlternateScreen(alternate, clear);
        on_alternate = alternate;
    }
    // The three modes tell the one screen shown, as xterm answers for them.
    modes[XTMASM] = modes[XTMASCM] = modes[XTMASSM] = on_alternate;
}

uint32 TavVT200::report_mode_bits() const
{
    uint32 bits = 0;
    for (const auto& row : report_mode_rows) {
        if (modes[row.mode])
            bits |= row.bits;
    }
    return bits;
}

void TavVT200::update_report_modes(bool force)
{
    if (extension == nullptr)
        return;
    const uint32 bits = report_mode_bits();
    if (bits == report_modes && !force)
        return;
    report_modes = bits;
    extension->SetReportModes(bits);
}
