// What the emulator may send to the remote computer.
//
// The emulator answers status and identification requests, and turns keys
// and mouse clicks into sequences. Each answer goes out in one SendToRemote
// call, and it is always one of a small set of fixed forms: whatever the
// remote computer sent, it never comes back (a terminal that echoes received
// bytes lets a hostile program type commands into the user's shell). These
// functions accept exactly those forms; the fuzz targets abort on anything
// else.
#ifndef TAV_FUZZ_ANSWER_CHECK_H
#define TAV_FUZZ_ANSWER_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SupportDefs.h"

namespace tavfuzz {

// The context in which the emulator sent something.
enum class SendContext {
    Receive,   // while it handled received bytes (EmulateToTTY)
    Key,       // a key message
    MouseDown, // a mouse-button press message
    MouseUp,   // a mouse-button release message
    Other,     // resize, reset, any other message: nothing may be sent
};

// Limits that the caller knows: the emulation level (0 xterm, 1 VT220, 3
// VT100, 5 VT52), and for a cursor position report the largest row and
// column it may name (0: no limit beyond 2^31 - 1).
struct AnswerLimits {
    int32 level = 0;
    int64_t maxRow = 0;
    int64_t maxCol = 0;
};

// Empty when `bytes` is an answer the emulator may give in that context;
// otherwise the reason it is not.
std::string checkAnswer(const std::string& bytes, SendContext context, const AnswerLimits& limits);

// The readable form of bytes for failure reports: printable ASCII as is,
// \e for ESC and \xNN for the rest.
std::string showBytes(const std::string& bytes);

}  // namespace tavfuzz

#endif
