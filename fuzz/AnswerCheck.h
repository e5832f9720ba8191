// What the emulator may send to the remote computer.
//
// The emulator answers status and identification requests, and turns keys
// and mouse clicks into sequences. Each answer goes out in one SendToRemote
// call, and it is always one of a small set of fixed forms: whatever the
// remote computer sent, it never comes back (a terminal that echoes received
// bytes lets a hostile program type commands into the user's shell). These
// functions accept exactly those forms; the fuzz targets abort on anything
// else.
//
// The seven types of the first image give the answers of their levels. The
// xterm-256color type gives xterm's: its device attributes and status
// reports, the mode and setting reports (DECRQM, DECRQSS), colours only as
// the host told them, its version string (one fixed text), and xterm's keys,
// mouse reports (X10 and SGR encodings), focus reports and bracketed pastes.
#ifndef TAV_FUZZ_ANSWER_CHECK_H
#define TAV_FUZZ_ANSWER_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SupportDefs.h"

namespace tavfuzz {

// The context in which the emulator sent something.
enum class SendContext {
    Receive,    // while it handled received bytes (EmulateToTTY)
    Key,        // a key message
    MouseDown,  // a mouse-button press message
    MouseUp,    // a mouse-button release message
    MouseMove,  // a pointer motion message
    Wheel,      // a wheel message
    Focus,      // the window gained or lost the focus
    Paste,      // text pasted by the user
    Other,      // resize, reset, any other message: nothing may be sent
};

// The colours the host told the emulator (GetColor), by the extension's
// numbers: 0 to 255 indexed, 256 foreground, 257 background, 258 cursor.
struct ToldColors {
    static constexpr int32 count = 259;
    bool told[count] = {};
    uint32 rgb[count] = {};
};

// Limits that the caller knows: the emulation level (0 xterm, 1 VT220, 3
// VT100, 5 VT52) and profile, for a cursor position report the largest row
// and column it may name (0: no limit beyond 2^31 - 1), and what the message
// being handled carries.
struct AnswerLimits {
    int32 level = 0;
    bool xterm256 = false;
    int64_t maxRow = 0;
    int64_t maxCol = 0;
    // The text of the key (its "bytes") or of the paste.
    std::string text;
    // The cell under the pointer, as the terminal gives it, and the screen
    // size, for a mouse report.
    int64_t pointerRow = 0;
    int64_t pointerCol = 0;
    int64_t screenRows = 0;
    int64_t screenCols = 0;
    const ToldColors* colors = nullptr;
};

// What is wrong with an answer: nothing when `why` is empty. A fault with a
// `rule` breaks a rule that a known, waived fault may still break (see
// knownFault in CheckingTerminal.h); the rest always abort.
struct AnswerVerdict {
    std::string why;
    const char* rule = nullptr;
    bool ok() const { return why.empty(); }
};

// Whether `bytes` is an answer the emulator may give in that context.
AnswerVerdict checkAnswer(const std::string& bytes, SendContext context, const AnswerLimits& limits);

// The readable form of bytes for failure reports: printable ASCII as is,
// \e for ESC and \xNN for the rest.
std::string showBytes(const std::string& bytes);

}  // namespace tavfuzz

#endif
