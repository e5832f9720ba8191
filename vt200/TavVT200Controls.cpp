// The controls, which act in every state: the C0 and C1 controls of the
// 8-bit terminals as the VT levels and the xterm level execute them, and
// xterm's controls in its UTF-8 mode for the xterm-256color profile.
#include <cstring>

#include "platform/Debug.h"
#include "vt200/Parameters.h"
#include "vt200/TavVT200.h"

namespace {

typedef TavTerminalInterface Terminal;
using tav_parameters::saturate;

const uchar ESC = 0x1b;
const uchar ST = 0x9c;

}  // namespace

[[gnu::always_inline]] inline void TavVT200::backspace()
{
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    if (col > 0)
        col--;
    terminal->SetCursor(row, col);
    insert_column = INSERT_ASK;
}

[[gnu::always_inline]] inline void TavVT200::horizontal_tab()
{
    int32 row = 0, col = 0, right = 0;
    terminal->GetCursor(&row, &col);
    // A terminal that reports a column left of the screen shows the cursor
    // in column 0; tabbing starts from there.
    if (col < 0)
        col = 0;
    const int32 start = col;
    col = saturate(int64(col) + 1);
    terminal->GetScrollRegion(nullptr, nullptr, nullptr, &right);
    if (col <= 511) {
        if (col > right) {
            col = right;
        } else {
            // The next stop up to the margin, or the column after the last
            // one looked at.
            const int32 last = right < 511 ? right : 511;
            const void* stop = memchr(&tab_stops[col], true, size_t(last - col + 1));
            col = stop != nullptr ? int32(static_cast<const bool*>(stop) - tab_stops) : last + 1;
        }
    }
    if (col > right)
        col = right;
    // xterm's tab leaves a cursor at the margin where it is, waiting to
    // wrap if it was, so that the next character goes to the next line.
    if (xterm256() && col == start)
        return;
    terminal->SetCursor(row, col);
    insert_column = INSERT_ASK;
}

bool TavVT200::control(uchar c)
{
    c1_controls += c >> 7;  // a C1 control as received

    // xterm ends a control string at any control character.
    bool esc_ends_string = false;
    if (level == LEVEL_XTERM && state == STATE_STRING) {
        esc_ends_string = c == ESC;
        string_end = c;  // an answer to the string ends as it did
        c = ST;
    }

    // At the xterm level the controls that move the cursor or change the
    // character set also abandon a sequence in progress; the VT terminals
    // execute them and carry on with the sequence.
    switch (c) {
        case 0x05:  // ENQ: answerback
        {
            const uchar ack = 0x06;
            terminal->SendToRemote(&ack, 1);
            return true;
        }
        case 0x08:  // BS
            backspace();
            break;
        case 0x09:  // HT
            horizontal_tab();
            break;
        case 0x0a:  // LF
        case 0x0b:  // VT
        case 0x0c:  // FF
            line_feed();
            return true;
        case 0x0e:  // SO: character sets are not switched
        case 0x0f:  // SI
            break;
        case 0x11:  // DC1 (XON): flow control is the host's
        case 0x13:  // DC3 (XOFF)
            return true;
        case 0x18:  // CAN
            reset_state();
            return true;
        case 0x1a:  // SUB: the cancelled sequence shows as an inverse ?
        {
            reset_state();
            const uchar mark = '?';
            terminal->SetStyle(uint16(terminal->CurrentStyle() ^ Terminal::STYLE_INVERSE));
            terminal->WriteDisplay(&mark, 1, Terminal::WRITE_MORE_FOLLOWS);
            terminal->SetStyle(uint16(terminal->CurrentStyle() ^ Terminal::STYLE_INVERSE));
            last_written = mark;
            insert_column = INSERT_ASK;
            return true;
        }
        case ESC:
            enter_escape();
            return true;
        default:
            if (c < 0x80)
                return false;  // NUL, BEL, CR and the rest are the terminal's to show
            // An 8-bit C1 control is its 7-bit ESC form. Between an ESC and
            // a backslash it parts the two: the backslash is then no string
            // terminator.
            esc_in_string = false;
            side_command.init();
            side_command.type = Command::TYPE_ESC;
            side_command.terminator = uchar(c - 0x40);
            doESC(side_command);
            if (esc_ends_string && state == STATE_GROUND)
                pending_backslash = true;
            return true;
    }
    if (level == LEVEL_XTERM)
        reset_state();
    return true;
}

// The controls of the xterm-256color profile, as xterm executes them in its
// UTF-8 mode. Inside an ESC or control sequence they act and the sequence
// goes on; inside a control string none acts.
bool TavVT200::xterm_control(uchar c)
{
    // ESC may begin the REP that repeats the character before it; after any
    // other control there is nothing to repeat.
    if (c != ESC)
        last_graphic_length = 0;
    if (state >= STATE_DCS_PARAMS && state <= STATE_STRING) {
        // BEL ends an OSC (and only an OSC), CAN and SUB cancel the string,
        // ESC may begin its terminator; xterm drops the other controls.
        switch (c) {
            case 0x07:  // BEL
                if (command.type == Command::TYPE_OSC) {
                    // An answer to the string ends as it did.
                    string_end = c;
                    if (state == STATE_STRING) {
                        side_command.init();
                        side_command.type = Command::TYPE_ESC;
                        side_command.terminator = '\\';
                        doESC(side_command);
                    } else {
                        reset_state();
                    }
                }
                return true;
            case 0x18:  // CAN
            case 0x1a:  // SUB
                reset_state();
                return true;
            case ESC:
                // The string stays, for the backslash of ST to end it.
                string_end = c;
                state = STATE_ESCAPE;
                esc_in_string = true;
                return true;
            default:
                return true;
        }
    }
    switch (c) {
        case 0x05:  // ENQ: xterm's answerback message is empty
        case 0x11:  // DC1 (XON): flow control is the host's
        case 0x13:  // DC3 (XOFF)
            return true;
        case 0x08:  // BS, as CUB 1 (vt200/XTermCsi.cpp)
            cursor_back(1);
            return true;
        case 0x09:  // HT
            horizontal_tab();
            return true;
        case 0x0a:  // LF
        case 0x0b:  // VT
        case 0x0c:  // FF
        {
            static const uchar lf = '\n';
            terminal->WriteDisplay(&lf, 1, Terminal::WRITE_MORE_FOLLOWS);
            insert_column = INSERT_ASK;
            return true;
        }
        case 0x0e:  // SO: G1 into GL
            lock_shift(1);
            return true;
        case 0x0f:  // SI: G0 into GL
            lock_shift(0);
            return true;
        case 0x18:  // CAN
        case 0x1a:  // SUB: the same in xterm, with nothing shown
            reset_state();
            return true;
        case ESC:
            // ESC begins a sequence afresh, except the terminator of a
            // string that an ESC before it began.
            if (state == STATE_ESCAPE && esc_in_string)
                return true;
            reset_state();
            state = STATE_ESCAPE;
            esc_in_string = false;
            return true;
        case 0x7f:  // DEL: nothing inside a sequence
            if (state == STATE_GROUND)
                xterm_delete();
            return true;
        default:
            return false;  // NUL, BEL, CR and the rest are the terminal's to show
    }
}
