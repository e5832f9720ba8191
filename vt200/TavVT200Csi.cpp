// Control sequences (CSI ... final): cursor motion, editing, the mode
// operations, rendition, margins, tabs and the requests that are answered.
//
// Rows and columns are 0-based here, 1-based on the wire. Positions computed
// from parameters are summed in 64 bits and saturated to 32 bits: a remote
// computer that sends CSI 2147483647 A gets an extreme but defined position,
// which the terminal then limits to its screen.
#include <cstdint>

#include "platform/Debug.h"
#include "vt200/Diagnostics.h"
#include "vt200/Parameters.h"
#include "vt200/Sgr.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_parameters;
typedef TavTerminalInterface Terminal;

void reportUnknownDA(const Command& cmd)
{
    ReportSequence("TavVT200: Unknown DA: ", cmd, "\n");
}

// The executions of doVTCSI's cases stay out of line: it reaches each with
// a jump, so that the dispatch itself saves no registers.

// CUP and HVP. Each coordinate is replaced only when its parameter is given;
// in origin mode they count from the region's corner and stop at its bottom
// and right edges.
[[gnu::noinline]] void cursorPosition(Terminal& terminal, const Command& cmd, bool origin)
{
    // Only what the parameters leave open is asked of the terminal: most
    // programs give both coordinates outside origin mode.
    const bool has_row = given(cmd, 0);
    const bool has_col = given(cmd, 1);
    int32 row = 0, col = 0, top = 0, bottom = 0, left = 0, right = 0;
    if (cmd.param_count != 0 && !(has_row && has_col))
        terminal.GetCursor(&row, &col);
    if (origin)
        terminal.GetScrollRegion(&top, &bottom, &left, &right);
    int64 r = row, c = col;
    if (cmd.param_count == 0) {
        r = top;
        c = left;
    } else {
        if (has_row)
            r = int64(cmd.params[0]) - 1 + top;
        if (has_col)
            c = int64(cmd.params[1]) - 1 + left;
    }
    if (origin) {
        if (r > bottom)
            r = bottom;
        if (c > right)
            c = right;
    }
    terminal.SetCursor(saturate(r), saturate(c));
}

// CUU, CUD, CUF and CUB: n rows or columns from the cursor, unlimited.
[[gnu::noinline]] void moveCursor(Terminal& terminal, const Command& cmd, uchar final)
{
    const int64 n = countRule(cmd);
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    int64 r = row, c = col;
    if (final == 'A')
        r -= n;
    else if (final == 'B')
        r += n;
    else if (final == 'C')
        c += n;
    else
        c -= n;
    terminal.SetCursor(saturate(r), saturate(c));
}

// EL: from the cursor on, up to it, or the whole line, in the current style.
[[gnu::noinline]] void eraseInLine(Terminal& terminal, const Command& cmd)
{
    switch (selectorRule(cmd)) {
        case 0: terminal.EraseToLineEnd(' ', terminal.CurrentStyle()); break;
        case 1: terminal.EraseToLineStart(' ', terminal.CurrentStyle()); break;
        case 2: terminal.EraseLine(' ', terminal.CurrentStyle()); break;
        default: break;
    }
}

// CHT: forward n tab stops, never past the right margin.
[[gnu::noinline]] void forwardTab(Terminal& terminal, const bool (&tab_stops)[512], int64 n)
{
    int32 row = 0, col = 0, right = 0;
    terminal.GetCursor(&row, &col);
    terminal.GetScrollRegion(nullptr, nullptr, nullptr, &right);
    const int32 last = int32(sizeof tab_stops / sizeof tab_stops[0]) - 1;
    if (right > last)
        right = last;
    int32 target = right;
    if (col < right) {
        // Columns left of 0 hold no stops, so the scan can start at 0.
        int64 count = 0;
        for (int64 c = col < 0 ? 0 : int64(col) + 1; c <= right; c++) {
            if (tab_stops[c] && ++count == n) {
                target = int32(c);
                break;
            }
        }
    }
    terminal.SetCursor(row, target);
}

// DECSTBM: the region is passed on as asked (the terminal validates it), and
// the cursor goes home.
[[gnu::noinline]] void setMargins(Terminal& terminal, const Command& cmd, bool origin)
{
    // The screen's height is asked for only when the bottom is not given.
    int32 rows = 0;
    if (!given(cmd, 1))
        terminal.GetScreenSize(&rows, nullptr);
    const int64 top = given(cmd, 0) ? int64(cmd.params[0]) - 1 : 0;
    const int64 bottom = given(cmd, 1) ? int64(cmd.params[1]) - 1 : int64(rows) - 1;
    terminal.SetScrollRegion(saturate(top), saturate(bottom));
    if (origin) {
        int32 t = 0, l = 0;
        terminal.GetScrollRegion(&t, nullptr, &l, nullptr);
        terminal.SetCursor(t, l);
    } else {
        terminal.SetCursor(0, 0);
    }
}

// ICH: room for n blanks at the cursor.
[[gnu::noinline]] void insertChars(Terminal& terminal, const Command& cmd)
{
    const int64 n = countRule(cmd);
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    terminal.InsertChars(col, saturate(col + n - 1), ' ', 0);
}

// CNL: n rows down to column 0; at the bottom margin the region scrolls up
// instead.
[[gnu::noinline]] void nextLine(Terminal& terminal, const Command& cmd)
{
    const int64 n = countRule(cmd);
    int32 row = 0, bottom = 0;
    terminal.GetCursor(&row, nullptr);
    int64 r = int64(row) + n;
    terminal.GetScrollRegion(nullptr, &bottom, nullptr, nullptr);
    if (r > bottom) {
        terminal.ScrollRegion(saturate(bottom - r));
        r = bottom;
    }
    terminal.SetCursor(saturate(r), 0);
}

// CPL: n rows up to column 0; at the top margin the region scrolls down
// instead.
[[gnu::noinline]] void previousLine(Terminal& terminal, const Command& cmd)
{
    const int64 n = countRule(cmd);
    int32 row = 0, top = 0;
    terminal.GetCursor(&row, nullptr);
    int64 r = int64(row) - n;
    terminal.GetScrollRegion(&top, nullptr, nullptr, nullptr);
    if (r < top) {
        terminal.ScrollRegion(saturate(top - r));
        r = top;
    }
    terminal.SetCursor(saturate(r), 0);
}

// ED: from the cursor on, up to it, or all of it; erasing all of it scrolls
// the region's content away.
[[gnu::noinline]] void eraseInDisplay(Terminal& terminal, const Command& cmd)
{
    int32 top = 0, bottom = 0;
    switch (selectorRule(cmd)) {
        case 0: terminal.EraseToScreenEnd(' ', terminal.CurrentStyle()); break;
        case 1: terminal.EraseToScreenStart(' ', terminal.CurrentStyle()); break;
        case 2:
            terminal.GetScrollRegion(&top, &bottom, nullptr, nullptr);
            terminal.ScrollRegion(saturate(-(int64(bottom) - top + 1)));
            break;
        default: break;
    }
}

// IL: n blank lines at the cursor's row, down to the bottom margin.
[[gnu::noinline]] void insertLines(Terminal& terminal, const Command& cmd)
{
    const int64 n = lineRule(cmd);
    int32 row = 0, bottom = 0;
    terminal.GetCursor(&row, nullptr);
    if (row < 0)
        row = 0;
    terminal.GetScrollRegion(nullptr, &bottom, nullptr, nullptr);
    terminal.ScrollLines(row, bottom, saturate(n));
}

// DL: n lines from the cursor's row, down to the bottom margin.
[[gnu::noinline]] void deleteLines(Terminal& terminal, const Command& cmd)
{
    const int64 n = lineRule(cmd);
    int32 row = 0, bottom = 0;
    terminal.GetCursor(&row, nullptr);
    terminal.GetScrollRegion(nullptr, &bottom, nullptr, nullptr);
    terminal.ScrollLines(row, bottom, saturate(-n));
}

// DCH: n characters from the cursor on.
[[gnu::noinline]] void deleteChars(Terminal& terminal, const Command& cmd)
{
    const int64 n = countRule(cmd);
    int32 col = 0;
    terminal.GetCursor(nullptr, &col);
    terminal.DeleteChars(col, saturate(col + n - 1), ' ', 0);
}

// ECH: n characters from the cursor on, blanked in place.
[[gnu::noinline]] void eraseChars(Terminal& terminal, const Command& cmd)
{
    const int64 n = countRule(cmd);
    int32 col = 0;
    terminal.GetCursor(nullptr, &col);
    terminal.EraseChars(col, saturate(col + n - 1), ' ', 0);
}

}  // namespace


void TavVT200::sequence_checked(TavVT200& emulator, Command& cmd)
{
    // Every control sequence but SGR may move the cursor, which ends insert
    // mode's count of its columns and its due wrap. What the sequence does
    // may start a count again (REP), so the plain path is chosen before it.
    if (emulator.insert_column != INSERT_ASK && cmd.terminator != 'm')
        emulator.insert_column = INSERT_ASK;
    if (emulator.insert_column == INSERT_ASK)
        emulator.sequence_final = emulator.profile == PROFILE_VT ? &sequence_plain : &sequence_xterm;
    emulator.doCSI(cmd);
}

void TavVT200::doCSI(Command& cmd)
{
    // The xterm-256color profile's own sequences come first.
    if (profile != PROFILE_VT) {
        doXTermCSI(cmd);
        return;
    }
    sequence_plain(*this, cmd);
}

void TavVT200::sequence_plain(TavVT200& emulator, Command& cmd)
{
    emulator.doVTCSI(cmd);
}

[[gnu::always_inline]] inline void TavVT200::doVTCSI(Command& cmd)
{
    // Sequences without markers or intermediates are nearly all that
    // programs send. They are told apart by one jump on the final byte,
    // each case one call in tail position, because in a stream that mixes
    // them freely that jump is the one a processor cannot foresee; the rest
    // go on to doCSIGeneral.
    if (cmd.flags != 0 || cmd.inter_count != 0) {
        doCSIGeneral(cmd);
        return;
    }
    Terminal& term = *terminal;
    switch (cmd.terminator) {
        case '@': insertChars(term, cmd); return;  // ICH
        case 'A':                                  // CUU
        case 'B':                                  // CUD
        case 'C':                                  // CUF
        case 'D':                                  // CUB
            moveCursor(term, cmd, cmd.terminator);
            return;
        case 'E': nextLine(term, cmd); return;      // CNL
        case 'F': previousLine(term, cmd); return;  // CPL
        case 'H':                                   // CUP
        case 'f':                                   // HVP
            cursorPosition(term, cmd, modes[DECOM]);
            return;
        case 'I': forwardTab(term, tab_stops, countRule(cmd)); return;  // CHT
        case 'J': eraseInDisplay(term, cmd); return;                    // ED
        case 'K': eraseInLine(term, cmd); return;                       // EL
        case 'L': insertLines(term, cmd); return;                       // IL
        case 'M': deleteLines(term, cmd); return;                       // DL
        case 'P': deleteChars(term, cmd); return;                       // DCH
        case 'X': eraseChars(term, cmd); return;                        // ECH
        case 'm': doSGR(cmd); return;                                   // SGR
        case 'n': doDSR(cmd); return;                                   // DSR
        case 'q': return;  // DECLL: there are no LEDs to light
        case 'r': setMargins(term, cmd, modes[DECOM]); return;  // DECSTBM
        default: doCSIGeneral(cmd); return;
    }
}

// The modes, the sequences with markers or intermediates, and the rare
// plain ones: the answers, tab clearing and the resets.
void TavVT200::doCSIGeneral(Command& cmd)
{
    Terminal& term = *terminal;
    const uchar final = cmd.terminator;

    // Set, reset, save and restore of modes, one parameter at a time.
    if (final == 'h' || final == 'l' || ((final == 's' || final == 'r') && cmd.flags == Command::MARK_QUES)) {
        ModeOperation operation = final == 'h'   ? MODE_SET
                                  : final == 'l' ? MODE_RESET
                                  : final == 's' ? MODE_SAVE
                                                 : MODE_RESTORE;
        const int32 count = paramCount(cmd);
        for (int32 i = 0; i < count; i++) {
            const int32 number = value(cmd, i);
            const int32 mode = find_mode(cmd.flags, number, profile);
            if (mode >= 0 && mode < MODE_COUNT)
                doMode(OperatingMode(mode), operation);
            else if (_debug_enabled())
                _debugPrintf("TavVT200: Unknown Mode: %d (Flags=%d, Op=%d)\n", number, cmd.flags, int(operation));
        }
        return;
    }

    // The requests the xterm-256color profile answers as xterm does.
    if (xterm256() && xterm_request(cmd))
        return;

    // The few sequences with private markers or intermediates that a VT220 knows.
    if (cmd.flags != 0 || cmd.inter_count != 0) {
        if (cmd.flags == Command::MARK_QUES && cmd.inter_count == 0 && final == 'n') {
            doDSR(cmd);
        } else if (cmd.flags == Command::MARK_GT && cmd.inter_count == 0 && final == 'c') {
            if (noneOrZero(cmd))
                sendDA(DA_SECONDARY);
            else
                reportUnknownDA(cmd);
        } else if (cmd.flags == 0 && cmd.inter_count == 1 && cmd.intermediates[0] == '!' && final == 'p') {
            // DECSTR, the soft reset; its parameters mean nothing.
            reset_state();
            Reset(false);
        } else {
            ReportUnknownCSI(cmd);
        }
        return;
    }

    int32 col = 0;
    switch (final) {
        case 'c':  // DA
            if (noneOrZero(cmd))
                sendDA(DA_PRIMARY);
            else
                reportUnknownDA(cmd);
            break;
        case 'g':  // TBC
            switch (value(cmd, 0)) {
                case 0:
                    term.GetCursor(nullptr, &col);
                    if (col >= 0 && col < int32(sizeof tab_stops / sizeof tab_stops[0]))
                        tab_stops[col] = false;
                    break;
                case 3:
                    for (bool& stop : tab_stops)
                        stop = false;
                    break;
                default: break;
            }
            break;
        case 'x': {  // DECREQTPARM: no parity, 8 bits, 19200 baud both ways, x1 clock
            Command answer;
            answer.setType(Command::TYPE_CSI);
            static const int32 parameters[] = {2, 1, 1, 120, 120, 1, 0};
            for (int32 p : parameters)
                answer.addParam(p);
            answer.setTerminator('x');
            sendCommand(answer);
            break;
        }
        case 'y':  // DECTST: only the power-up test, which resets the terminal
            if (cmd.param_count == 2 && value(cmd, 0) == 2 && value(cmd, 1) == 0) {
                reset_state();
                Reset(true);
            }
            break;
        default:
            ReportUnknownCSI(cmd);
            break;
    }
}
