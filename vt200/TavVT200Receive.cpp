#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "platform/Debug.h"
#include "vt200/ByteScan.h"

#include "platform/Simd.h"
#include "vt200/TavVT200.h"

namespace {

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

bool is_intermediate(uchar c) { return c >= 0x20 && c <= 0x2f; }
bool is_parameter(uchar c) { return c >= 0x30 && c <= 0x3f; }
bool is_high_graphic(uchar c) { return c >= 0xa0; }
// Finals of CSI and of the control-string introducers.
bool is_csi_final(uchar c) { return (c >= 0x40 && c <= 0x7e) || is_high_graphic(c); }
// Finals of an ESC sequence once the intermediates have been taken out.
bool is_esc_final(uchar c) { return (c >= 0x20 && c <= 0x7e) || is_high_graphic(c); }
bool is_string_text(uchar c) { return (c >= 0x20 && c <= 0x7e) || is_high_graphic(c); }

bool is_control(uchar c) { return c < 0x20 || c == 0x7f; }

inline const uchar* find_special(const uchar* p, const uchar* const end)
{
    // Every special byte is a control, DEL or a C1 code, so a stretch of
    // bytes in 0x20..0x7e holds none; only the other bytes are looked up.
#if TAV_SSE2
    // Thirty-two, then sixteen bytes at a time; only the candidates are
    // looked up.
    while (size_t(end - p) >= 32) {
        const uint32 others = ByteScan::Candidates(p) | ByteScan::Candidates(p + 16) << 16;
        for (uint32 rest = others; rest != 0; rest &= rest - 1) {
            const int i = __builtin_ctz(rest);
            if (TavVT200::char_flags[p[i]])
                return p + i;
        }
        p += 32;
    }
    while (size_t(end - p) >= 16) {
        uint32 others = ByteScan::Candidates(p);
        while (others != 0) {
            const int i = __builtin_ctz(others);
            if (TavVT200::char_flags[p[i]])
                return p + i;
            others &= others - 1;
        }
        p += 16;
    }
#endif
    // Eight bytes at a time: the high bit of a byte is set when it is
    // >= 0x80, becomes >= 0x80 plus one (0x7f), or borrows when 0x20 is
    // subtracted (< 0x20); a carry or borrow from a lower byte only adds
    // false alarms, which the table settles.
    constexpr uint64 ones = 0x0101010101010101ull;
    constexpr uint64 highs = 0x8080808080808080ull;
    while (size_t(end - p) >= 8) {
        uint64 w;
        memcpy(&w, p, 8);
        if (((w | (w + ones) | (w - 0x20 * ones)) & highs) != 0) {
            for (int i = 0; i < 8; i++) {
                if (TavVT200::char_flags[p[i]])
                    return p + i;
            }
        }
        p += 8;
    }
    for (; p < end; p++) {
        if (TavVT200::char_flags[*p])
            return p;
    }
    return end;
}


#if TAV_SSE2
// Text that mixes special C1 codes with other bytes of 0x80..0x9f, as UTF-8
// text does with its continuation bytes, holds candidates of both kinds in
// no order a branch could learn. For such text the specials of 64 bytes at a
// time are found at once, and each run takes the next bit of that mask. A
// mask is valid only within the block it was made from, so each pass over a
// block keeps its own.
struct SpecialWindow {
    const uchar* base = nullptr;  // none yet
    uint64 mask = 0;              // bit i: base[i] is special
};

// The specials among the candidates of a window, looked up without a branch
// on what the table says.
inline uint64 special_bits(const uchar* at, uint64 candidates)
{
    uint64 bits = 0;
    for (; candidates != 0; candidates &= candidates - 1) {
        const int i = __builtin_ctzll(candidates);
        bits |= uint64(TavVT200::char_flags[at[i]] != 0) << i;
    }
    return bits;
}

inline uint64 window_candidates(const uchar* at)
{
    return uint64(ByteScan::Candidates(at)) | uint64(ByteScan::Candidates(at + 16)) << 16 |
           uint64(ByteScan::Candidates(at + 32)) << 32 | uint64(ByteScan::Candidates(at + 48)) << 48;
}

// The first special byte in p..end-1, or end, as find_special answers; bytes
// from begin on may be read.
inline const uchar* find_special(const uchar* begin, const uchar* p, const uchar* const end, SpecialWindow& window)
{
    for (;;) {
        // p never moves back within a block.
        if (window.base != nullptr && size_t(p - window.base) < 64) {
            const uint64 rest = window.mask >> (p - window.base);
            if (rest != 0)
                return p + __builtin_ctzll(rest);
            p = window.base + 64;
            if (p >= end)
                return end;
        }
        if (size_t(end - p) >= 64) {
            window.base = p;
            window.mask = special_bits(p, window_candidates(p));
        } else if (size_t(end - begin) >= 64) {
            // The block's last 64 bytes, those before p left out.
            const uchar* const last = end - 64;
            const uint32 skip = uint32(p - last);
            window.base = last;
            window.mask = special_bits(last, window_candidates(last) >> skip << skip);
        } else {
            return find_special(p, end);
        }
    }
}
#else
// Without SSE2 every block takes the plain scan.
struct SpecialWindow {};

inline const uchar* find_special(const uchar*, const uchar* p, const uchar* const end, SpecialWindow&)
{
    return find_special(p, end);
}
#endif

// In insert mode a run also ends at a C0 control or DEL, which take no cell.
const ByteScan& specials_and_controls()
{
    static const ByteScan scan([](uchar c) { return TavVT200::char_flags[c] != 0 || is_control(c); });
    return scan;
}

const ByteScan& controls()
{
    static const ByteScan scan(is_control);
    return scan;
}

// The text of a control string ends at a C0 control, DEL or a C1 code.
const ByteScan& string_ends()
{
    static const ByteScan scan([](uchar c) { return !is_string_text(c); });
    return scan;
}

}  // namespace

void TavVT200::EmulateToTTY(const uchar* data, size_t n)
{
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

inline void TavVT200::show_text(const uchar* data, size_t len)
{
    if (modes[IRM]) {
        insert_text(data, len);
        return;
    }
    terminal->WriteDisplay(data, len, TavTerminalInterface::WRITE_MORE_FOLLOWS);
}

// Insert mode opens room for a run of text before writing it. A control
// character inside the run (CR, BEL, NUL and the like) takes no cell and may
// move the cursor, so the run is written piece by piece around them, each
// printing piece getting room where it lands; otherwise a CR inside the run
// would let the text after it overwrite what the room was opened for, and
// the screen would depend on where the blocks of received bytes happened
// to end.
void TavVT200::insert_text(const uchar* data, size_t len)
{
    const uchar* const begin = data;
    const uchar* const end = data + len;
    while (data != end) {
        if (is_control(*data)) {
            terminal->WriteDisplay(data, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
            data++;
        } else {
            const uchar* piece = data;
            data = controls().Find(begin, data, end);
            insert_piece(piece, size_t(data - piece));
        }
    }
}

inline void TavVT200::insert_piece(const uchar* data, size_t len)
{
    int32 col = 0;
    terminal->GetCursor(nullptr, &col);
    terminal->InsertChars(col, add_sat(col, int64(len > INT32_MAX ? INT32_MAX : len) - 1), ' ',
                          TavTerminalInterface::STYLE_INSERTED);
    terminal->WriteDisplay(data, len, TavTerminalInterface::WRITE_MORE_FOLLOWS);
}

// The same pieces as insert_text gives for the run that ends at the next
// special byte, with one scan that stops at specials and controls alike.
const uchar* TavVT200::insert_run(const uchar* begin, const uchar* p, const uchar* end)
{
    for (;;) {
        const uchar* q = specials_and_controls().Find(begin, p, end);
        if (q != p)
            insert_piece(p, size_t(q - p));
        if (q == end || char_flags[*q])
            return q;
        terminal->WriteDisplay(q, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
        p = q + 1;
    }
}

void TavVT200::receive_virtual(const uchar* data, size_t n)
{
    while (n > 0) {
        const uchar* end = EmuRemoteNextSpecial(data, n);
        // A derived scan that overshoots must not make the run pass the block.
        if (end > data + n)
            end = data + n;
        if (end > data) {
            const size_t len = size_t(end - data);
            show_text(data, len);
            data = end;
            n = len >= n ? 0 : n - len;
        }
        if (n == 0)
            break;
        if (EmuRemoteChar(*data))
            show_text(data, 1);
        data++;
        n--;
    }
}

[[gnu::always_inline]] inline const uchar* TavVT200::control_sequence(const uchar* p, const uchar* end)
{
    Command& cmd = command;
    while (p != end) {
        uchar c = *p;
        if (c >= '0' && c <= '9') {
            // The digits of one parameter; beyond the last slot they are dropped.
            const int32 i = cmd.param_count;
            if (i < Command::MAX_PARAMS) {
                uint32 value = uint32(cmd.params[i]) * 10u + uint32(c - '0');
                p++;
                // Most parameters have one or two digits, in no order a
                // branch could learn: the second is taken by arithmetic, of
                // which the compiler makes no branch. Without a second digit
                // p stays on a non-digit, and the loop for more does not start.
                if (p != end) {
                    const uint32 second = uint32(*p) - '0';
                    const uint32 two = second < 10 ? 1u : 0u;
                    value = value * (1u + 9u * two) + (second & (0u - two));
                    p += two;
                    while (p != end && (c = *p) >= '0' && c <= '9') {
                        value = value * 10u + uint32(c - '0');
                        p++;
                    }
                    if (p != end)
                        c = *p;
                }
                cmd.params[i] = int32(value);
                cmd.param_set[i] = true;
            } else {
                do
                    p++;
                while (p != end && (c = *p) >= '0' && c <= '9');
            }
            // c is now the byte after the digits, if there is one.
            if (p == end)
                break;
        }
        if (c == ';') {
            // The commonest byte after digits: the next parameter.
            cmd.parseParamChar(c);
            p++;
            continue;
        }
        if (is_csi_final(c)) {
            cmd.parseTermChar(c);
            doCSI(cmd);
            reset_state();
            return p + 1;
        }
        if (is_parameter(c)) {
            cmd.parseParamChar(c);
        } else if (is_intermediate(c)) {
            cmd.parseInterChar(c);
        } else {
            // Controls, DEL and C1 codes take the byte-at-a-time path.
            return p;
        }
        p++;
    }
    return p;
}

inline const uchar* TavVT200::string_text(const uchar* begin, const uchar* p, const uchar* end)
{
    const uchar* q = string_ends().Find(begin, p, end);
    const int32 have = command.data.Length();
    if (q != p && have < Command::MAX_DATA) {
        const size_t room = size_t(Command::MAX_DATA - have);
        const size_t len = size_t(q - p);
        command.data.Append(p, int32(len < room ? len : room));
    }
    return q;
}

void TavVT200::receive_direct(const uchar* data, size_t n)
{
    // A block after one that held a number of C1 controls is scanned by
    // mask: those come from text whose other bytes 0x80..0x9f are no
    // controls. Both ways find the same bytes.
    const bool by_mask = TAV_SSE2 && c1_controls >= 8;
    c1_controls = 0;
    if (by_mask)
        receive_loop<true>(data, n);
    else
        receive_loop<false>(data, n);
}

template <bool ByMask>
void TavVT200::receive_loop(const uchar* data, size_t n)
{
    const uchar* p = data;
    const uchar* const end = data + n;
    SpecialWindow window;
    while (p != end) {
        // The backslash after a string closed by ESC is decided byte by byte.
        if (pending_backslash) {
        } else if (state == 0) {
            // A run of text, then the byte that ended it.
            const uchar* q;
            if (!modes[IRM]) [[likely]] {
                q = ByMask ? find_special(data, p, end, window) : find_special(p, end);
                if (q != p)
                    terminal->WriteDisplay(p, size_t(q - p), TavTerminalInterface::WRITE_MORE_FOLLOWS);
            } else {
                q = insert_run(data, p, end);
            }
            if (q != p) {
                p = q;
                if (p == end)
                    return;
                // A terminal that feeds bytes back while it writes may have
                // moved the state on.
                if (state != 0 || pending_backslash) [[unlikely]]
                    continue;
            }
            if (*p == '\n') {
                // A line feed, which at the xterm level also abandons whatever
                // sequence a terminal that feeds bytes back may have begun.
                const uchar lf = '\n';
                terminal->WriteDisplay(&lf, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
                if (level == LEVEL_XTERM)
                    reset_state();
                p++;
                continue;
            }
            if (*p == 0x1b) {
                // ESC in ground state starts a sequence and closes no string.
                esc_in_string = false;
                state = 1;
                if (++p == end)
                    return;
                if (*p == '[') {
                    // Every way back to ground state empties the record, so
                    // a control sequence opened from there starts on it as
                    // it is, as it does for the 8-bit CSI.
                    command.type = Command::TYPE_CSI;
                    state = 2;
                    if (++p == end)
                        return;
                    p = control_sequence(p, end);
                    if (p == end)
                        return;
                    if (state != 2)
                        continue;
                }
            }
        } else if (state == 2) {
            // Parameters, intermediates and the final byte.
            p = control_sequence(p, end);
            if (p == end)
                return;
            if (state != 2)
                continue;
        } else if (state == 1) {
            // ESC [ opens a control sequence, whatever came before.
            if (*p == '[' && command.inter_count == 0) {
                command.init();
                command.type = Command::TYPE_CSI;
                state = 2;
                p++;
                continue;
            }
        } else if (state == 7) {
            // The text of a control string.
            p = string_text(data, p, end);
            if (p == end)
                return;
        }
        if (TavVT200::EmuRemoteChar(*p))
            show_text(p, 1);
        p++;
    }
}

const uchar* TavVT200::EmuRemoteNextSpecial(const uchar* data, size_t n)
{
    if (state != 0 || n == 0 || pending_backslash)
        return data;
    return find_special(data, data + n);
}

void TavVT200::reset_state()
{
    if (state != 0)
        command.init();
    state = 0;
}

bool TavVT200::EmuRemoteChar(uchar c)
{
    // The backslash of an ESC \ that closed a string at the xterm level
    // belongs to the terminator and is not shown; any other byte goes on.
    if (pending_backslash) {
        pending_backslash = false;
        if (c == '\\' && state == 0)
            return false;
        if (state == 0 && char_flags[c] == 0)
            return true;
    }

    // Only the C0 and C1 controls act before the state's own rules.
    if (c < 0x20 || (c >= 0x80 && c <= 0x9f)) {
        c1_controls += c >> 7;  // a C1 control as received

        // xterm ends a control string at any control character.
        bool esc_ends_string = false;
        if (level == LEVEL_XTERM && state == 7) {
            esc_ends_string = c == 0x1b;
            string_bel = c == 0x07;  // an answer to the string ends as it did
            c = ST;
        }

        // Controls act in every state. At the xterm level most of them also
        // abandon a sequence in progress; the VT terminals execute them and
        // carry on with the sequence.
        bool abort_in_xterm = false;
        switch (c) {
            case 0x05:  // ENQ: answerback
            {
                const uchar ack = 0x06;
                terminal->SendToRemote(&ack, 1);
                return false;
            }
            case 0x08:  // BS
            {
                int32 row = 0, col = 0;
                terminal->GetCursor(&row, &col);
                if (col > 0)
                    col--;
                terminal->SetCursor(row, col);
                abort_in_xterm = true;
                break;
            }
            case 0x09:  // HT
            {
                int32 row = 0, col = 0, right = 0;
                terminal->GetCursor(&row, &col);
                // A terminal that reports a column left of the screen
                // shows the cursor in column 0; tabbing starts from there.
                if (col < 0)
                    col = 0;
                col = add_sat(col, 1);
                terminal->GetScrollRegion(nullptr, nullptr, nullptr, &right);
                if (col <= 511) {
                    if (col > right) {
                        col = right;
                    } else {
                        // The next stop up to the margin, or the column
                        // after the last one looked at.
                        const int32 last = right < 511 ? right : 511;
                        const void* stop = memchr(&tab_stops[col], true, size_t(last - col + 1));
                        col = stop != nullptr ? int32(static_cast<const bool*>(stop) - tab_stops) : last + 1;
                    }
                }
                if (col > right)
                    col = right;
                terminal->SetCursor(row, col);
                abort_in_xterm = true;
                break;
            }
            case 0x0a:  // LF
            case 0x0b:  // VT
            case 0x0c:  // FF
            {
                const uchar lf = '\n';
                terminal->WriteDisplay(&lf, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
                abort_in_xterm = true;
                break;
            }
            case 0x0e:  // SO: character sets are not switched
            case 0x0f:  // SI
                abort_in_xterm = true;
                break;
            case 0x11:  // DC1 (XON): flow control is the host's
            case 0x13:  // DC3 (XOFF)
                return false;
            case 0x18:  // CAN
                reset_state();
                return false;
            case 0x1a:  // SUB: the cancelled sequence shows as an inverse ?
            {
                reset_state();
                const uchar mark = '?';
                terminal->SetStyle(uint16(terminal->CurrentStyle() ^ TavTerminalInterface::STYLE_INVERSE));
                terminal->WriteDisplay(&mark, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
                terminal->SetStyle(uint16(terminal->CurrentStyle() ^ TavTerminalInterface::STYLE_INVERSE));
                return false;
            }
            case 0x1b:  // ESC
                esc_in_string = state == 7;
                state = 1;
                return false;
            default:
                break;
        }
        if (abort_in_xterm) {
            if (level == LEVEL_XTERM)
                reset_state();
            return false;
        }

        // An 8-bit C1 control is its 7-bit ESC form.
        if (c >= 0x80 && c <= 0x9f) {
            // A C1 control between an ESC and a backslash parts the two: the
            // backslash is then no string terminator.
            esc_in_string = false;
            side_command.init();
            side_command.type = Command::TYPE_ESC;
            side_command.terminator = uchar(c - 0x40);
            doESC(side_command);
            if (esc_ends_string && state == 0)
                pending_backslash = true;
            return false;
        }
    }

    switch (state) {
        case 0:  // ground
            return true;

        case 1:  // after ESC
            if (c == '\\') {
                // ESC \ closes an open string exactly as the 8-bit ST does.
                if (esc_in_string)
                    state = 7;
                esc_in_string = false;
                side_command.init();
                side_command.type = Command::TYPE_ESC;
                side_command.terminator = '\\';
                doESC(side_command);
                if (state == 1)
                    reset_state();
                return false;
            }
            // In VT52 mode there are no intermediates: 0x20..0x2f are finals.
            if (is_intermediate(c) && modes[DECANM]) {
                // ESC, an intermediate and '\' is no string terminator.
                esc_in_string = false;
                command.parseInterChar(c);
                return false;
            }
            if (is_esc_final(c)) {
                command.parseTermChar(c);
                command.type = Command::TYPE_ESC;
                doESC(command);
                if (state == 1)
                    reset_state();
                return false;
            }
            return true;

        case 2:  // control sequence
            if (is_parameter(c)) {
                command.parseParamChar(c);
                return false;
            }
            if (is_intermediate(c)) {
                command.parseInterChar(c);
                return false;
            }
            if (is_csi_final(c)) {
                command.parseTermChar(c);
                doCSI(command);
                reset_state();
                return false;
            }
            return true;

        case 3:  // DCS, OSC, PM, APC parameters
        case 4:
        case 5:
        case 6:
            if (level == LEVEL_XTERM) {
                // xterm takes only a number; the first other byte (usually
                // ';') ends it.
                if (c >= '0' && c <= '9')
                    command.parseParamChar(c);
                else {
                    command.parseTermChar(c);
                    state = 7;
                }
                return false;
            }
            if (is_parameter(c)) {
                command.parseParamChar(c);
                return false;
            }
            if (is_intermediate(c)) {
                command.parseInterChar(c);
                return false;
            }
            if (is_csi_final(c)) {
                command.parseTermChar(c);
                state = 7;
                return false;
            }
            return true;

        case 7:  // string text; Command bounds its length
            if (is_string_text(c)) {
                command.addData(c);
                return false;
            }
            return true;

        case 8:  // VT52 ESC Y: row
            vt52_row = int32(c) - 32;
            state = 9;
            return false;

        case 9:  // VT52 ESC Y: column
            terminal->SetCursor(vt52_row, int32(c) - 32);
            reset_state();
            return false;

        default:
            state = 0;
            _debugPrintf("TavVT200: Unknown emulator state!\n");
            return false;
    }
}
