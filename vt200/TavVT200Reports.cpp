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
    if (which == DA_SECONDARY) {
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
