// The receive path: the pump that hands runs of text to the terminal, and
// the state machine that executes the controls and collects escape
// sequences, control sequences and control strings.
//
//   GROUND --ESC--> ESCAPE --final--> (doESC) --> GROUND
//                     |-- [ ------> CSI --final--> (doCSI) --> GROUND
//                     |-- P ] ^ _ --> DCS/OSC/PM/APC_PARAMS --final--> STRING --ST--> (doDCS...) --> GROUND
//                     '-- Y ------> VT52_ROW --> VT52_COLUMN --> GROUND
//
// The controls act in every state (control): ESC enters ESCAPE from
// anywhere, CAN and SUB go back to GROUND, and each C1 control is its 7-bit
// ESC form, so that 0x9b opens a control sequence as ESC [ does. What a
// state does with the other bytes is in state_bytes, state by state.
//
// The xterm-256color profile runs the same machine on another class table:
// its bytes from 0x80 up are UTF-8 text, C1 controls exist only as ESC
// sequences, and its controls are xterm's (xterm_control). Its text goes
// through xterm_text, which checks it and hands the rest to XTermText.cpp:
// what is held, replaced or translated.
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "platform/Debug.h"
#include "vt200/ByteScan.h"
#include "vt200/TavVT200.h"
#include "vt200/Utf8.h"

namespace {

typedef TavTerminalInterface Terminal;

const uchar ESC = 0x1b;
const uchar ST = 0x9c;

// Cursor arithmetic on positions the terminal reports: never overflows.
int32 add_sat(int32 a, int64 b)
{
    const int64 sum = int64(a) + b;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return int32(sum);
}

bool is_digit(uchar c) { return uint32(c) - '0' < 10u; }

// The columns of a piece of text without controls, as insert mode counts
// them: one a byte on the 8-bit terminals, one a character in UTF-8 (whose
// width the terminal alone knows).
template <bool Utf8>
size_t piece_columns(const uchar* data, size_t len)
{
    if constexpr (!Utf8) {
        (void)data;
        return len;
    }
    size_t columns = 0;
    for (size_t i = 0; i < len; i++)
        columns += !utf8::is_continuation(data[i]);
    return columns;
}

// The bytes of the first `columns` columns of such a piece.
template <bool Utf8>
size_t piece_bytes(const uchar* data, size_t len, size_t columns)
{
    if constexpr (!Utf8) {
        (void)data;
        return columns < len ? columns : len;
    }
    size_t i = 0;
    for (; i < len; i++) {
        if (!utf8::is_continuation(data[i]) && columns-- == 0)
            break;
    }
    return i;
}

// The classes of the 8-bit table, where the two tables agree or the
// profile's bytes from 0x80 up were taken out before (state_bytes).
uchar classes_of(uchar c) { return TavVT200::byte_classes.of[c]; }

// BYTE_FINAL by its range, for the run of a control sequence, where a lookup
// would put a load on the path of every sequence: the ASCII finals, and for
// the 8-bit terminals the graphics of the upper half too.
constexpr bool is_ascii_final(uint32 c) { return c - 0x40 <= 0x7eu - 0x40; }
constexpr bool is_upper_final(uint32 c) { return c >= 0xa0; }

constexpr bool tables_agree()
{
    const ByteClasses& eight = TavVT200::byte_classes;
    const ByteClasses& utf8 = TavVT200::xterm_byte_classes;
    for (uint32 c = 0; c < 256; c++) {
        if ((is_ascii_final(c) || is_upper_final(c)) != ((eight.of[c] & BYTE_FINAL) != 0))
            return false;
        if (is_ascii_final(c) != ((utf8.of[c] & BYTE_FINAL) != 0))
            return false;
        // The parts of a sequence, which are looked up in the 8-bit table.
        const uchar parts = BYTE_PARAMETER | BYTE_INTERMEDIATE;
        if ((eight.of[c] & parts) != (utf8.of[c] & parts))
            return false;
        if (c < 0x80 && (eight.of[c] & BYTE_ESC_FINAL) != (utf8.of[c] & BYTE_ESC_FINAL))
            return false;
    }
    return true;
}
static_assert(tables_agree());

}  // namespace

void TavVT200::EmulateToTTY(const uchar* data, size_t n)
{
    // A column carried over from the last block holds only for text that
    // goes on at the start of this one.
    if (insert_column >= 0 && n != 0 &&
        (state != STATE_GROUND || pending_backslash || (byte_table->of[*data] & (BYTE_SPECIAL | BYTE_NO_CELL)) != 0))
        insert_column = INSERT_ASK;

    // A TavVT200 itself runs the receive steps with direct calls; an emulator
    // derived from it goes through the virtual operations, so that its own
    // EmuRemoteNextSpecial and EmuRemoteChar take part. Both do the same for
    // the same operations.
    if (typeid(*this) == typeid(TavVT200))
        receive_direct(data, n);
    else
        receive_virtual(data, n);
    terminal->FlushDisplay();
}

void TavVT200::receive_virtual(const uchar* data, size_t n)
{
    TextBlock block{data + n, 0, false};
    while (n > 0) {
        const uchar* end = EmuRemoteNextSpecial(data, n);
        // A derived scan that overshoots must not make the run pass the block.
        if (end > data + n)
            end = data + n;
        if (end > data) {
            const size_t len = size_t(end - data);
            show_text(data, len, block);
            data = end;
            n = len >= n ? 0 : n - len;
        }
        if (n == 0)
            break;
        // Anything but text ends a character that text left unfinished.
        if (utf8_pending() && state == STATE_GROUND && (byte_table->of[*data] & BYTE_SPECIAL) != 0)
            end_character(block);
        if (EmuRemoteChar(*data))
            show_text(data, 1, block);
        data++;
        n--;
    }
}

void TavVT200::receive_direct(const uchar* data, size_t n)
{
    if (xterm256()) {
        receive_loop(data, n, Utf8Scan());
        return;
    }
    // A block after one in which several C1 controls were executed is most
    // likely UTF-8 as an 8-bit terminal sees it, whose specials a window
    // finds faster; other text is faster without one. Both find the same
    // bytes, and the loop is made for each so that neither pays for the other.
    // Measured at the 8-bit type without a screen: UTF-8 text 8-10% faster
    // with the window, wide UTF-8 text 5% (fewer mispredicted branches per
    // byte, a few more instructions); text without C1 controls never takes it.
    const bool by_window = TAV_SSE2 && c1_controls >= 8;
    c1_controls = 0;
    if (by_window) {
        receive_loop(data, n, ClassWindow());
    } else {
        receive_loop(data, n, ClassScan());
    }
}

template <class Scan>
void TavVT200::receive_loop(const uchar* data, size_t n, Scan specials)
{
    // The profile's table for UTF-8 text, the 8-bit terminals' otherwise.
    const ByteClasses& classes = Scan::utf8 ? xterm_byte_classes : byte_classes;
    const uchar* p = data;
    const uchar* const end = data + n;
    TextBlock block{end, 0, false};
    while (p != end) {
        // Ground state, with no backslash of an ESC \ pending, in one test.
        if ((uint32(state) | uint32(pending_backslash)) == 0) {
            // A run of text, then the byte that ended it. A terminal that
            // feeds bytes back while it writes may move the state on.
            if (Scan::utf8 || !modes[IRM]) [[likely]] {
                const uchar* q = specials.find(classes, BYTE_SPECIAL, data, p, end);
                if (q != p) {
                    if constexpr (Scan::utf8) {
                        xterm_text(p, q, block);
                    } else {
                        terminal->WriteDisplay(p, size_t(q - p), Terminal::WRITE_MORE_FOLLOWS);
                        last_written = q[-1];
                    }
                    p = q;
                    if (p == end)
                        return;
                    if ((uint32(state) | uint32(pending_backslash)) != 0) [[unlikely]]
                        continue;
                }
            } else {
                p = insert_text(data, p, end, BYTE_SPECIAL, block);
                if (p == end)
                    return;
                if ((uint32(state) | uint32(pending_backslash)) != 0) [[unlikely]]
                    continue;
            }
            if constexpr (Scan::utf8) {
                // A character that the text left unfinished ends here.
                if (utf8_pending()) [[unlikely]] {
                    end_character(block);
                    if (state != STATE_GROUND) [[unlikely]]
                        continue;
                }
            }
            // The commonest specials are taken here, without a call per byte.
            if (*p == '\n') {
                if constexpr (Scan::utf8) {
                    // xterm_control's line feed, without a call.
                    static const uchar lf = '\n';
                    last_graphic_length = 0;
                    terminal->WriteDisplay(&lf, 1, Terminal::WRITE_MORE_FOLLOWS);
                    insert_column = INSERT_ASK;
                } else {
                    line_feed();
                }
                p++;
                continue;
            }
            if (*p == ESC) {
                if (end - p > 2 && p[1] == '[') {
                    // ESC [ and more opens the control sequence at once; the
                    // record is empty in ground state, so nothing is discarded.
                    open_sequence(STATE_CSI, Command::TYPE_CSI);
                    p = sequence_bytes(p + 2, end);
                } else {
                    enter_escape();
                    p++;
                }
                continue;
            }
        }
        // The byte after an ESC that closed a string and the controls go one
        // at a time, a state's own bytes in runs.
        if (pending_backslash) [[unlikely]] {
            if (TavVT200::EmuRemoteChar(*p))
                show_text(p, 1, block);
            p++;
            continue;
        }
        if ((classes.of[*p] & BYTE_CONTROL) != 0 && (Scan::utf8 ? xterm_control(*p) : control(*p))) {
            p++;
            continue;
        }
        const uchar* q = state_bytes(data, p, end);
        if (q == p) {
            show_text(p, 1, block);
            q++;
        }
        p = q;
    }
}

const uchar* TavVT200::EmuRemoteNextSpecial(const uchar* data, size_t n)
{
    if (state != STATE_GROUND || n == 0 || pending_backslash)
        return data;
    return find_class(*byte_table, BYTE_SPECIAL, data, data, data + n);
}

inline void TavVT200::enter_escape()
{
    // ESC inside a control string may begin its 7-bit terminator ESC \.
    esc_in_string = state == STATE_STRING;
    state = STATE_ESCAPE;
}

// How many bytes a terminal that decodes UTF-8 may still hold back after
// the emulator's last text: the lead byte of a character alone, or up to
// three with continuation bytes after it; more rather than fewer.
inline uint32 TavVT200::held_back() const
{
    // The profile hands the terminal whole characters only.
    if (last_written < 0x80 || xterm256())
        return 0;
    if (last_written < 0xc0)
        return 3;
    return last_written >= 0xc2 && last_written <= 0xf4 ? 1 : 0;
}

inline void TavVT200::line_feed()
{
    // LF, VT and FF are all a line feed to the terminal; xterm also abandons
    // the sequence in progress.
    static const uchar lf = '\n';
    terminal->WriteDisplay(&lf, 1, Terminal::WRITE_MORE_FOLLOWS);
    last_written = lf;
    insert_column = INSERT_ASK;
    if (level == LEVEL_XTERM)
        reset_state();
}

bool TavVT200::EmuRemoteChar(uchar c)
{
    // The backslash of an ESC \ that closed a string at the xterm level
    // belongs to the terminator and is not shown; any other byte goes on.
    if (pending_backslash) {
        pending_backslash = false;
        if (c == '\\' && state == STATE_GROUND)
            return false;
        if (state == STATE_GROUND && (classes_of(c) & BYTE_SPECIAL) == 0)
            return true;
    }
    const uchar classes = byte_table->of[c];
    if (xterm256()) [[unlikely]] {
        if ((classes & BYTE_CONTROL) != 0 && xterm_control(c))
            return false;
    } else if ((classes & BYTE_CONTROL) != 0 && control(c)) {
        return false;
    }
    return state_bytes(&c, &c, &c + 1) == &c;
}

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
    col = add_sat(col, 1);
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

// A byte from 0x80 up inside an ESC or control sequence of the profile: a
// character there ends the sequence as xterm ends it, unrecognised and with
// no effect, unless it is an encoded C1 control, which xterm drops and the
// sequence goes on. The 0xc2 that may begin one waits for the next byte.
const uchar* TavVT200::sequence_character(const uchar* p)
{
    const uchar c = *p;
    if (c == 0xc2) {
        c2_state = state;
        state = STATE_SEQUENCE_C2;
        return p + 1;
    }
    end_sequence(c);
    // The rest of the character is part of what ended the sequence.
    if (state == STATE_GROUND)
        utf8_skip = uint8(utf8::form_continuations(c));
    return p + 1;
}

const uchar* TavVT200::sequence_c2(const uchar* begin, const uchar* p, const uchar* end)
{
    const uchar c = *p;
    state = c2_state;
    if (c - 0x80u < 0x20u)
        return p + 1;  // an encoded C1 control: dropped
    end_sequence(0xc2);
    // U+00A0..U+00BF ended the sequence; any other byte comes after it.
    if (state == STATE_GROUND && utf8::is_continuation(c))
        return p + 1;
    return state_bytes(begin, p, end);
}

void TavVT200::end_sequence(uchar final)
{
    last_graphic_length = 0;
    if (state == STATE_CSI) {
        command.parseTermChar(final);
        insert_column = INSERT_ASK;
        doCSI(command);
        reset_state();
    } else if (state == STATE_ESCAPE) {
        command.parseTermChar(final);
        command.type = Command::TYPE_ESC;
        doESC(command);
        if (state == STATE_ESCAPE)
            reset_state();
    } else {
        reset_state();
    }
}

[[gnu::always_inline]] inline const uchar* TavVT200::state_bytes(const uchar* begin, const uchar* p,
                                                                  const uchar* end)
{
    // A string's text comes in runs between the bytes of the other states,
    // so it is taken before the jump on the state, which a processor
    // foresees badly where the states take turns.
    if (state == STATE_STRING)
        return string_text(begin, p, end);
    const uchar c = *p;
    const uchar classes = classes_of(c);
    switch (state) {
        case STATE_GROUND:
            // Text, for the caller to show.
            return p;

        case STATE_ESCAPE:
            if (c == '\\') {
                // ST: ESC \ closes an open string exactly as the 8-bit ST does.
                if (esc_in_string)
                    state = STATE_STRING;
                esc_in_string = false;
                side_command.init();
                side_command.type = Command::TYPE_ESC;
                side_command.terminator = '\\';
                doESC(side_command);
                if (state == STATE_ESCAPE)
                    reset_state();
                return p + 1;
            }
            if (c == '[' && command.inter_count == 0) {
                // What doESC does for the commonest final, without the table.
                open_sequence(STATE_CSI, Command::TYPE_CSI);
                return p + 1;
            }
            if (c >= 0x80 && xterm256()) [[unlikely]]
                return sequence_character(p);
            // In VT52 mode there are no intermediates: 0x20..0x2f are finals.
            if ((classes & BYTE_INTERMEDIATE) != 0 && modes[DECANM]) {
                // ESC, an intermediate and '\' is no string terminator.
                esc_in_string = false;
                command.parseInterChar(c);
                return p + 1;
            }
            if ((classes & BYTE_ESC_FINAL) != 0) {
                command.parseTermChar(c);
                command.type = Command::TYPE_ESC;
                doESC(command);
                // Nothing is left for REP to repeat after an ESC sequence.
                last_graphic_length = 0;
                if (state == STATE_ESCAPE)
                    reset_state();
                return p + 1;
            }
            return p;  // shown, and the sequence goes on

        case STATE_CSI:
        {
            const uchar* q = sequence_bytes(p, end);
            if (q == p && c >= 0x80 && xterm256()) [[unlikely]]
                return sequence_character(p);
            return q;
        }

        case STATE_DCS_PARAMS:
        case STATE_OSC_PARAMS:
        case STATE_PM_PARAMS:
        case STATE_APC_PARAMS:
            if (level == LEVEL_XTERM) {
                // xterm takes only a number; the first other byte (usually
                // ';') ends it.
                if (is_digit(c)) {
                    command.parseParamChar(c);
                } else {
                    command.parseTermChar(c);
                    state = STATE_STRING;
                }
                return p + 1;
            }
            if ((classes & BYTE_PARAMETER) != 0) {
                command.parseParamChar(c);
                return p + 1;
            }
            if ((classes & BYTE_INTERMEDIATE) != 0) {
                command.parseInterChar(c);
                return p + 1;
            }
            if ((classes & BYTE_FINAL) != 0) {
                command.parseTermChar(c);
                state = STATE_STRING;
                return p + 1;
            }
            return p;

        case STATE_STRING:
            return string_text(begin, p, end);

        case STATE_VT52_ROW:
            vt52_row = int32(c) - 32;
            state = STATE_VT52_COLUMN;
            return p + 1;

        case STATE_VT52_COLUMN:
            terminal->SetCursor(vt52_row, int32(c) - 32);
            reset_state();
            return p + 1;

        case STATE_SEQUENCE_C2:
            return sequence_c2(begin, p, end);

        default:
            reset_state();
            _debugPrintf("TavVT200: Unknown emulator state!\n");
            return p + 1;
    }
}

[[gnu::always_inline]] inline const uchar* TavVT200::sequence_bytes(const uchar* p, const uchar* end)
{
    Command& cmd = command;
    do {
        uint32 c = *p;
        if (c - '0' < 10u) {
            const int32 next = cmd.parseDigits(p, end);
            if (next < 0)
                break;
            c = uint32(next);
        }
        // The commonest byte after digits, so it is taken before the rest.
        if (c == ';') {
            cmd.parseParamChar(uchar(c));
            p++;
            continue;
        }
        // Then the final byte, which ends every sequence; the graphics of
        // the upper half end it only on the 8-bit terminals, UTF-8 being text.
        if (is_ascii_final(c) || (is_upper_final(c) && !xterm256())) {
            cmd.parseTermChar(uchar(c));
            sequence_final(*this, cmd);
            // Whatever state the sequence left, the record is emptied: one
            // that went back to ground state left it empty already.
            cmd.init();
            state = STATE_GROUND;
            return p + 1;
        }
        const uchar classes = byte_classes.of[c];
        if ((classes & BYTE_PARAMETER) != 0)
            cmd.parseParamChar(uchar(c));
        else if ((classes & BYTE_INTERMEDIATE) != 0)
            cmd.parseInterChar(uchar(c));
        else
            return p;  // controls, DEL and C1 codes take the byte-at-a-time path
        p++;
    } while (p != end);
    return p;
}

inline const uchar* TavVT200::string_text(const uchar* begin, const uchar* p, const uchar* end)
{
    const uchar* q = find_class(*byte_table, BYTE_STRING_END, begin, p, end);
    // Command bounds the text's length.
    const int32 have = command.data.Length();
    if (q != p && have < Command::MAX_DATA) {
        const size_t room = size_t(Command::MAX_DATA - have);
        const size_t len = size_t(q - p);
        command.data.Append(p, int32(len < room ? len : room));
    }
    return q;
}

inline void TavVT200::show_text(const uchar* data, size_t len, TextBlock& block)
{
    if (xterm256()) [[unlikely]] {
        xterm_text(data, data + len, block);
        return;
    }
    if (modes[IRM]) [[unlikely]] {
        insert_text(data, data, data + len, 0, block);
        return;
    }
    terminal->WriteDisplay(data, len, Terminal::WRITE_MORE_FOLLOWS);
    last_written = data[len - 1];
}

// The profile's text as most of it comes: US ASCII in GL, no single shift,
// well-formed UTF-8 (or a character cut at the end), to the terminal as it
// is after one scan.
[[gnu::always_inline]] inline void TavVT200::xterm_text(const uchar* p, const uchar* q, TextBlock& block)
{
    if (utf8_pending()) [[unlikely]] {
        p = resume_text(p, q, block);
        if (p == q)
            return;
    }
    if (charsets_translate()) [[unlikely]] {
        xterm_text_slowly(p, q, true, block);
        return;
    }
    // The bytes after the text, up to the block's end, may be read too.
    const uchar* clean = utf8::clean_end(p, q, q <= block.end ? block.end : q);
    if (clean != q) [[unlikely]] {
        unclean_text(p, clean, q, block);
        return;
    }
    remember_graphic(p, q);
    if (modes[IRM]) [[unlikely]] {
        insert_text<true>(p, p, q, 0, block);
        return;
    }
    terminal->WriteDisplay(p, size_t(q - p), Terminal::WRITE_MORE_FOLLOWS);
}

void TavVT200::emit_text(const uchar* data, size_t len, TextBlock& block)
{
    if (modes[IRM]) [[unlikely]] {
        insert_text<true>(data, data, data + len, 0, block);
        return;
    }
    terminal->WriteDisplay(data, len, Terminal::WRITE_MORE_FOLLOWS);
}

void TavVT200::show_made_text(const uchar* data, size_t len)
{
    if (len == 0)
        return;
    TextBlock block{data + len, 0, false};
    // The profile's text is made of characters already translated.
    if (xterm256()) {
        emit_text(data, len, block);
        return;
    }
    show_text(data, len, block);
}

// A control character inside a run (CR, BEL, NUL and the like) takes no cell
// and may move the cursor, so the run is written piece by piece around them,
// each printing piece getting room where it lands; otherwise a CR inside the
// run would let the text after it overwrite what the room was opened for,
// and the screen would depend on where the blocks of received bytes
// happened to end.
template <bool Utf8>
[[gnu::always_inline]] inline const uchar* TavVT200::insert_text(const uchar* begin, const uchar* p,
                                                                  const uchar* end, uchar stop, TextBlock& block)
{
    for (;;) {
        const uchar* q = find_class(byte_classes, uchar(stop | BYTE_NO_CELL), begin, p, end);
        if (q != p)
            insert_piece<Utf8>(p, size_t(q - p), block);
        if (q == end || (classes_of(*q) & stop) != 0)
            return q;
        // CR goes to column 0, which ends a deferred wrap on the terminal too.
        if (*q == '\r')
            insert_column = INSERT_ASK;
        terminal->WriteDisplay(q, 1, Terminal::WRITE_MORE_FOLLOWS);
        last_written = *q;
        p = q + 1;
    }
}

// Insert mode opens room for each character where it lands, as a terminal
// inserting character by character does: at the terminal's cursor, which
// the terminal is asked for. Where the right margin falls the emulator
// counts itself, a column for each byte, since the terminal does not tell
// where its deferred wrap falls.
template <bool Utf8>
inline void TavVT200::insert_piece(const uchar* data, size_t len, TextBlock& block)
{
    // A full line wraps (or not) before the piece, where the cursor is not
    // asked for.
    const int32 column = insert_column;
    int32 at = 0;
    if (column != INSERT_FULL) [[likely]]
        terminal->GetCursor(nullptr, &at);
    if (!block.have_right) {
        terminal->GetScrollRegion(nullptr, nullptr, nullptr, &block.right);
        block.have_right = true;
    }
    // The count never falls behind the terminal's cursor, which may be short
    // of bytes the terminal holds back: ahead of it, the count finds blanks
    // of the room opened for them (and past the margin, a full line).
    const int64 counted = column >= 0 ? column : int64(at) + held_back();
    const size_t columns = piece_columns<Utf8>(data, len);
    const int64 last = counted + int64(columns) - 1;
    if (column != INSERT_FULL && last < block.right) [[likely]] {
        // Most pieces end before the margin.
        const int64 to = int64(at) + int64(columns) - 1;
        terminal->InsertChars(at, to < INT32_MAX ? int32(to) : INT32_MAX, ' ', Terminal::STYLE_INSERTED);
        terminal->WriteDisplay(data, len, Terminal::WRITE_MORE_FOLLOWS);
        last_written = data[len - 1];
        if (data + len == block.end)
            count_column(int32(last + 1));
        else
            insert_column = INSERT_ASK;
        return;
    }
    insert_lines<Utf8>(data, len, data + len == block.end, at, counted, block.right);
}

// A piece on a full line, or one that reaches the margin or starts right of
// it. Once a piece has filled the line, the next character wraps first with
// autowrap on; without autowrap it replaces the last column, where the
// terminal writes it, and needs no room.
template <bool Utf8>
void TavVT200::insert_lines(const uchar* data, size_t len, bool ends_block, int32 at, int64 counted, int32 right)
{
    // The terminal's own wrap is CR LF: column 0 of the next line, the
    // region scrolling at its bottom margin (LNM changes only what Return
    // sends).
    auto wrap_line = [this] {
        static const uchar crlf[] = {'\r', '\n'};
        terminal->WriteDisplay(crlf, sizeof crlf, Terminal::WRITE_MORE_FOLLOWS);
        last_written = '\n';
    };
    if (insert_column == INSERT_ASK && at <= right && counted > right)
        count_column(INSERT_FULL);
    if (insert_column == INSERT_FULL) {
        if (!modes[DECAWM]) {
            terminal->WriteDisplay(data, len, Terminal::WRITE_MORE_FOLLOWS);
            last_written = data[len - 1];
            return;
        }
        wrap_line();
        at = 0;
        counted = 0;
    }
    for (;;) {
        const size_t columns = piece_columns<Utf8>(data, len);
        if (at > right) {
            // Right of the margin the terminal alone knows where text goes:
            // the piece gets its room where it starts.
            terminal->InsertChars(at, add_sat(at, int64(columns > INT32_MAX ? INT32_MAX : columns) - 1), ' ',
                                  Terminal::STYLE_INSERTED);
            terminal->WriteDisplay(data, len, Terminal::WRITE_MORE_FOLLOWS);
            last_written = data[len - 1];
            insert_column = INSERT_ASK;
            return;
        }
        const size_t room = size_t(int64(right) - counted + 1);
        const size_t n = columns < room ? columns : room;
        terminal->InsertChars(at, add_sat(at, int64(n) - 1), ' ', Terminal::STYLE_INSERTED);
        // Without autowrap what passes the margin replaces the last column.
        const size_t written = modes[DECAWM] ? piece_bytes<Utf8>(data, len, n) : len;
        terminal->WriteDisplay(data, written, Terminal::WRITE_MORE_FOLLOWS);
        if (n < room) {
            last_written = data[written - 1];
            if (ends_block)
                count_column(int32(counted + int64(n)));
            else
                insert_column = INSERT_ASK;
            return;
        }
        count_column(INSERT_FULL);
        if (written == len) {
            last_written = data[written - 1];
            return;
        }
        data += written;
        len -= written;
        wrap_line();
        at = 0;
        counted = 0;
    }
}
