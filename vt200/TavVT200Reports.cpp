#include <cstdint>

#include "platform/Debug.h"
#include "vt200/Diagnostics.h"
#include "vt200/TavVT200.h"

namespace {

// One coordinate of a cursor report: 1-based and never below 1.
int32 report_position(int32 position, int32 origin)
{
    int64 value = int64(position) - int64(origin) + 1;
    if (value < 1)
        value = 1;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return int32(value);
}

// The attributes xterm 379 gives at its default VT420 level, which the
// xterm-256color profile answers with: DA1 CSI ? 64 ; 1 ; 2 ; 6 ; 9 ; 15 ;
// 16 ; 17 ; 18 ; 21 ; 22 ; 28 c (a VT420 with 132 columns, printer,
// selective erase, national replacement character sets, technical
// characters, locator port, terminal state interrogation, user windows,
// horizontal scrolling, ANSI colour and rectangular editing), DA2
// CSI > 41 ; 379 ; 0 c (xterm, patch 379). ESC Z is answered as DA1,
// whatever the width.
const int32 xterm_primary_attributes[] = {64, 1, 2, 6, 9, 15, 16, 17, 18, 21, 22, 28};
const int32 xterm_secondary_attributes[] = {41, 379, 0};

void xtermAttributes(Command& answer, TavVT200::DeviceAttribute which)
{
    answer.type = Command::TYPE_CSI;
    if (which == TavVT200::DA_SECONDARY) {
        answer.flags = Command::MARK_GT;
        for (int32 p : xterm_secondary_attributes)
            answer.addParam(p);
    } else {
        answer.flags = Command::MARK_QUES;
        for (int32 p : xterm_primary_attributes)
            answer.addParam(p);
    }
    answer.setTerminator('c');
}

// The cursor as CPR and DECXCPR report it: 1-based, from the region's
// corner in origin mode.
void cursorReport(const TavTerminalInterface& terminal, bool origin, Command& answer)
{
    int32 row = 0, col = 0, top = 0, left = 0;
    terminal.GetCursor(&row, &col);
    if (origin)
        terminal.GetScrollRegion(&top, nullptr, &left, nullptr);
    answer.type = Command::TYPE_CSI;
    answer.addParam(report_position(row, top));
    answer.addParam(report_position(col, left));
    answer.setTerminator('R');
}

}  // namespace

void TavVT200::sendCommand(const Command& answer)
{
    if (answer.type != Command::TYPE_TEXT && answer.data.Length() == 0) {
        // The answers to requests, keys and mouse reports are short
        // sequences without text: gathered on the stack, where they also
        // stay intact should the terminal feed something back into this
        // emulator before it returns.
        char bytes[Command::HEAD_CAPACITY];
        const size_t n = answer.sequenceHead(bytes);
        terminal->SendToRemote(reinterpret_cast<const uchar*>(bytes), n);
        return;
    }
    if (reply_bytes.Length() != 0)
        reply_bytes.SetLength(0);
    answer.appendSequence(reply_bytes);
    // A second holder keeps these bytes intact should the terminal feed
    // something back into this emulator before it returns.
    const TavString bytes = reply_bytes;
    terminal->SendToRemote(static_cast<const uchar*>(bytes), size_t(bytes.Length()));
}

void TavVT200::sendString(const Command& answer, bool bel)
{
    // A string answer ends with its terminator even when it has no text
    // (DCS 0 $ r ST), which the record's own bytes leave out.
    char head[Command::HEAD_CAPACITY];
    const size_t n = answer.sequenceHead(head);
    if (reply_bytes.Length() != 0)
        reply_bytes.SetLength(0);
    reply_bytes.Append(reinterpret_cast<const uchar*>(head), int32(n));
    if (answer.data.Length() != 0)
        reply_bytes += answer.data;
    if (bel)
        reply_bytes += uchar(0x07);
    else
        reply_bytes += "\x1b\\";
    const TavString bytes = reply_bytes;
    terminal->SendToRemote(static_cast<const uchar*>(bytes), size_t(bytes.Length()));
}

bool TavVT200::doDSR(Command& request)
{
    Command answer;
    bool known = false;
    if (request.param_count > 0 && request.inter_count == 0) {
        const int32 what = request.params[0];
        if (request.flags == 0) {
            if (what == 6) {
                // Cursor position report, relative to the region's corner
                // in origin mode.
                int32 row = 0, col = 0, top = 0, left = 0;
                terminal->GetCursor(&row, &col);
                if (modes[DECOM])
                    terminal->GetScrollRegion(&top, nullptr, &left, nullptr);
                answer.type = Command::TYPE_CSI;
                answer.addParam(report_position(row, top));
                answer.addParam(report_position(col, left));
                answer.setTerminator('R');
                known = true;
            } else if (what == 5) {
                // Status report: ready, no malfunction.
                answer.type = Command::TYPE_CSI;
                answer.addParam(0);
                answer.setTerminator('n');
                known = true;
            }
        } else if (request.flags == Command::MARK_QUES) {
            if (what == 15) {
                // Printer status: no printer.
                answer.type = Command::TYPE_CSI;
                answer.addParam(13, Command::MARK_QUES);
                answer.setTerminator('n');
                known = true;
            } else if (what == 25) {
                // User-defined keys: locked.
                answer.type = Command::TYPE_CSI;
                answer.addParam(21, Command::MARK_QUES);
                answer.setTerminator('n');
                known = true;
            }
        }
    }
    // The xterm-256color profile answers these as xterm does too, and more.
    if (!known && xterm256())
        known = xterm_status(request, answer);
    if (!known) {
        ReportSequence("TavVT200: Unknown DSR: ", request, "\n");
        return false;
    }
    sendCommand(answer);
    return true;
}

bool TavVT200::sendDA(DeviceAttribute which)
{
    Command answer;
    if (xterm256()) {
        xtermAttributes(answer, which);
    } else if (which == DA_SECONDARY) {
        // A VT220, firmware version 10, no options.
        answer.type = Command::TYPE_CSI;
        answer.addParam(1, Command::MARK_GT);
        answer.addParam(10);
        answer.addParam(0);
        answer.setTerminator('c');
    } else if (level == LEVEL_VT220) {
        // A VT220; with a 132-column screen it reports that option too.
        int32 cols = 0;
        terminal->GetScreenSize(nullptr, &cols);
        answer.type = Command::TYPE_CSI;
        answer.addParam(62, Command::MARK_QUES);
        if (cols > 131)
            answer.addParam(1);
        answer.setTerminator('c');
    } else if (which == DA_IDENTIFY) {
        // The VT52 identify answer, which the other levels also give to ESC Z.
        answer.type = Command::TYPE_ESC;
        answer.parseInterChar('/');
        answer.setTerminator('Z');
    } else {
        // A VT102.
        answer.type = Command::TYPE_CSI;
        answer.addParam(6, Command::MARK_QUES);
        answer.setTerminator('c');
    }
    sendCommand(answer);
    return true;
}

// The device status requests of the xterm-256color profile beyond those
// the VT levels answer. xterm 379 answers those alike: CSI 5 n with CSI 0 n,
// CSI 6 n with the cursor, CSI ? 15 n with "no printer" (CSI ? 13 n); to
// CSI ? 25 n it says its user-defined keys are unlocked (CSI ? 20 n), where
// the answer stays CSI ? 21 n, locked, since DECUDK is not taken here. Of the
// others, CSI ? 6 n gives the cursor and page 1 (CSI ? r ; c ; 1 R) and
// CSI ? 26 n a North American keyboard, ready, an LK201
// (CSI ? 27 ; 1 ; 0 ; 0 n), as from xterm. There is no DEC locator, which
// xterm has (it answers CSI ? 53 n and CSI ? 55 n with CSI ? 53 n): the
// answer is CSI ? 50 n, and CSI ? 56 n gets xterm's answer for no locator,
// CSI ? 57 ; 0 n. Data integrity (CSI ? 75 n) and sessions (CSI ? 85 n) get
// xterm's CSI ? 70 n and CSI ? 83 n; macro space and memory checksums, which
// there are none of, are reported as unknown.
bool TavVT200::xterm_status(const Command& request, Command& answer)
{
    if (request.param_count == 0 || request.inter_count != 0 || request.flags != Command::MARK_QUES)
        return false;
    const int32 what = request.params[0];
    if (what == 6) {
        cursorReport(*terminal, modes[DECOM], answer);
        answer.flags = Command::MARK_QUES;
        answer.addParam(1);
        return true;
    }
    // clang-format off
    static const struct {
        int32 request;
        int32 answer[4];
        int32 count;
    } status_answers[] = {
        // request  answer            count
        {  26,      {27, 1, 0, 0},    4  },  // keyboard: North American, ready, LK201
        {  53,      {50},             1  },  // locator: none
        {  55,      {50},             1  },
        {  56,      {57, 0},          2  },  // locator type: none to tell
        {  75,      {70},             1  },  // data integrity: no errors
        {  85,      {83},             1  },  // sessions: a single one
    };
    // clang-format on
    for (const auto& row : status_answers) {
        if (row.request != what)
            continue;
        answer.type = Command::TYPE_CSI;
        answer.flags = Command::MARK_QUES;
        for (int32 i = 0; i < row.count; i++)
            answer.addParam(row.answer[i]);
        answer.setTerminator('n');
        return true;
    }
    return false;
}

// Only fixed texts and numbers of this emulator's own are sent here. xterm
// 379 answers DA3 (CSI = c) with DCS ! | 00000000 ST and XTVERSION (CSI > q)
// with DCS > | XTerm(379) ST, each only when the first parameter is 0 or
// absent. The window operations that would send text back (the title and
// icon name reports, CSI 21 t and CSI 20 t) or change the window are
// refused and go on to be reported as unknown, and of the reports only the
// size of the text area in characters (CSI 18 t, answered CSI 8 ; rows ;
// columns t, as xterm answers it when window operations are allowed) is
// given, which programs also learn from the pseudo-terminal.
bool TavVT200::xterm_request(const Command& cmd)
{
    if (cmd.inter_count != 0)
        return false;
    const uchar final = cmd.terminator;
    // xterm answers every attribute request whose first parameter is 0 or
    // absent, whatever follows.
    const bool first_zero = cmd.param_count == 0 || (cmd.param_set[0] ? cmd.params[0] : 0) == 0;
    Command answer;
    if (final == 'c' && first_zero) {
        if (cmd.flags == 0) {
            sendDA(DA_PRIMARY);
            return true;
        }
        if (cmd.flags == Command::MARK_GT) {
            sendDA(DA_SECONDARY);
            return true;
        }
        if (cmd.flags == Command::MARK_EQ) {
            // DA3, the unit identity: xterm's, zeros, DCS ! | 00000000 ST.
            reply_text.SetLength(0);
            reply_text += "00000000";
            answer.type = Command::TYPE_DCS;
            answer.parseInterChar('!');
            answer.setTerminator('|');
            answer.data = reply_text;
            sendString(answer, false);
            return true;
        }
        return false;
    }
    if (final == 'q' && cmd.flags == Command::MARK_GT && first_zero) {
        // XTVERSION: the name and version xterm gives, DCS > | XTerm(379) ST,
        // since the profile answers DA2 as that xterm too and programs that
        // know the name then expect what the profile does.
        reply_text.SetLength(0);
        reply_text += "XTerm(379)";
        answer.type = Command::TYPE_DCS;
        answer.flags = Command::MARK_GT;
        answer.setTerminator('|');
        answer.data = reply_text;
        sendString(answer, false);
        return true;
    }
    if (final == 't' && cmd.flags == 0 && cmd.param_count > 0 && cmd.param_set[0] && cmd.params[0] == 18) {
        int32 rows = 0, cols = 0;
        terminal->GetScreenSize(&rows, &cols);
        answer.type = Command::TYPE_CSI;
        answer.addParam(8);
        answer.addParam(rows);
        answer.addParam(cols);
        answer.setTerminator('t');
        sendCommand(answer);
        return true;
    }
    return false;
}
