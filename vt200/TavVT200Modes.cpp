#include <cstring>

#include "platform/Debug.h"
#include "vt200/TavVT200.h"

int32 TavVT200::find_mode(int32 flags, int32 value)
{
    return find_mode(flags, value, PROFILE_VT);
}

int32 TavVT200::find_mode(int32 flags, int32 value, int32 profile)
{
    const int32 known = profile == PROFILE_XTERM256 ? int32(MODE_COUNT) : int32(VT_MODE_COUNT);
    for (int32 i = 0; i < known; i++) {
        if (mode_table[i].flags == flags && mode_table[i].value == value)
            return i;
    }
    return -1;
}

void TavVT200::doMode(OperatingMode mode, ModeOperation operation)
{
    if (mode < 0 || mode >= MODE_COUNT)
        return;

    switch (operation) {
        case MODE_RESET:   modes[mode] = false;               break;
        case MODE_SET:     modes[mode] = true;                break;
        case MODE_SAVE:    saved_modes[mode] = modes[mode];   return;
        case MODE_RESTORE: modes[mode] = saved_modes[mode];   break;
        default:
            _debugPrintf("TavVT200: Unknown mode operation: %d\n", int(operation));
            break;
    }

    if (xterm256() && doXTermMode(mode, operation))
        return;

    switch (mode) {
        case DECOM:
            // Origin mode homes the cursor to the region's corner, or to the
            // screen's when it is switched off.
            if (modes[DECOM]) {
                int32 top = 0, left = 0;
                terminal->GetScrollRegion(&top, nullptr, &left, nullptr);
                terminal->SetCursor(top, left);
            } else {
                terminal->SetCursor(0, 0);
            }
            break;
        case DECLRMM:
            // Without left and right margins enabled they are the whole width.
            if (!modes[DECLRMM] && extension != nullptr) {
                int32 cols = 0;
                terminal->GetScreenSize(nullptr, &cols);
                extension->SetHorizontalMargins(0, cols - 1);
            }
            break;
        // The three mouse-report modes exclude one another when one is set.
        case MITMRM:
            if (operation == MODE_SET)
                modes[XTMMWM] = modes[XTMHMRM] = false;
            break;
        case XTMMWM:
            if (operation == MODE_SET)
                modes[MITMRM] = modes[XTMHMRM] = false;
            break;
        case XTMHMRM:
            if (operation == MODE_SET)
                modes[MITMRM] = modes[XTMMWM] = false;
            break;
        // The modes the host terminal holds itself.
        case LNM:
        case DECSCLM:
        case DECSCNM:
        case DECAWM:
        case DECTCEM:
            update_terminal_mode();
            break;
        default:
            break;
    }
}

void TavVT200::update_terminal_mode()
{
    uint32 flags = terminal->ModeFlags();
    flags &= ~uint32(TavTerminalInterface::MODE_SMOOTH_SCROLL | TavTerminalInterface::MODE_NO_AUTOWRAP |
                     TavTerminalInterface::MODE_REVERSE_SCREEN | TavTerminalInterface::MODE_CURSOR_HIDDEN);
    if (modes[DECSCLM])
        flags |= TavTerminalInterface::MODE_SMOOTH_SCROLL;
    if (!modes[DECAWM])
        flags |= TavTerminalInterface::MODE_NO_AUTOWRAP;
    if (modes[DECSCNM])
        flags |= TavTerminalInterface::MODE_REVERSE_SCREEN;
    if (!modes[DECTCEM])
        flags |= TavTerminalInterface::MODE_CURSOR_HIDDEN;
    terminal->SetModeFlags(flags);
    terminal->SetLinefeedString("\n");
    terminal->SetEnterString(modes[LNM] ? "\r\n" : "\r");
}

// The modes that xterm starts in a state of its own: send-receive set (no
// local echo), and the national character sets off.
constexpr struct {
    TavVT200::OperatingMode mode;
    bool initial;
} xterm_initial_modes[] = {
    {TavVT200::SRM, true},
    {TavVT200::DECNRCM, false},
};

void TavVT200::init_modes()
{
    for (int32 i = 0; i < MODE_COUNT; i++)
        modes[i] = saved_modes[i] = mode_table[i].initial;
    if (xterm256()) {
        for (const auto& row : xterm_initial_modes)
            modes[row.mode] = saved_modes[row.mode] = row.initial;
    }
}

void TavVT200::init_tabs()
{
    for (int32 i = 0; i < 512; i++)
        tab_stops[i] = i % 8 == 0;
}

void TavVT200::do_reset(bool hard, bool reset_terminal)
{
    init_modes();
    init_tabs();
    reset_state();
    esc_in_string = false;
    pending_backslash = false;
    insert_column = INSERT_ASK;
    // A hard reset returns the terminal to its state at power-up, and so
    // forgets the cursor that ESC 7 saved; a soft reset keeps it.
    if (hard) {
        saved_row = 0;
        saved_col = 0;
        saved_style = 0;
        // The terminal's hard reset drops the bytes it held back, too.
        last_written = 0;
    }

    if (reset_terminal) {
        TavEmulator::Reset(hard);
        update_terminal_mode();
    } else {
        // Take over what the terminal already shows.
        const uint32 flags = terminal->ModeFlags();
        modes[DECSCLM] = (flags & TavTerminalInterface::MODE_SMOOTH_SCROLL) != 0;
        modes[DECAWM] = (flags & TavTerminalInterface::MODE_NO_AUTOWRAP) == 0;
        modes[DECSCNM] = (flags & TavTerminalInterface::MODE_REVERSE_SCREEN) != 0;
        modes[DECTCEM] = (flags & TavTerminalInterface::MODE_CURSOR_HIDDEN) == 0;
        const char* linefeed = terminal->LinefeedString();
        bool newline = true;
        if (linefeed != nullptr && strcmp(linefeed, "\n") == 0) {
            const char* enter = terminal->EnterString();
            newline = enter == nullptr || strcmp(enter, "\r") != 0;
        }
        modes[LNM] = newline;
    }

    if (level <= 0) {
        level = LEVEL_XTERM;
        modes[DECANM] = true;
    } else if (level <= 2) {
        level = LEVEL_VT220;
        modes[DECANM] = true;
    } else if (level <= 4) {
        level = LEVEL_VT100;
        modes[DECANM] = true;
    } else {
        level = LEVEL_VT52;
        modes[DECANM] = false;
    }

    // The xterm-256color profile's pen, character sets, saved cursors,
    // margins and screen; then the modes that tell the screen shown, and the
    // report modes as the reset left them.
    if (xterm256()) {
        reset_screen_state(hard, reset_terminal);
        select_screen(on_alternate, false);
        if (reset_terminal)
            update_report_modes(true);
    }
}

void TavVT200::Reset(bool hard)
{
    do_reset(hard, true);
}
