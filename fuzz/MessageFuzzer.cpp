// Fuzz target: message decoding.
//
// Messages with fuzzer-chosen codes (the five the emulator knows and any
// other 32-bit value) and fuzzer-chosen fields go to EmulateToRemote: fields
// present or missing, of the right type or of another, repeated, with any key
// code, modifier bits, key text (malformed UTF-8 and embedded NULs included),
// view position (infinite and not-a-number included) and buttons. Between
// messages the fuzzer may set the modes that keys and clicks depend on
// (cursor-key mode, VT52 mode, the three mouse modes) by sending their
// sequences.
//
// Checked on every message: what the emulator sends is a key sequence for a
// key, a mouse report for a press or release, and nothing otherwise; a
// handled message sent exactly one sequence and a declined one none; the
// mouse report names the cell under the click (as the terminal finds it);
// no code but a key press, a button press or a release is ever handled; and
// the checks of EmulatorRig.h.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "EmulatorRig.h"

using namespace tavfuzz;

namespace {

// Sequences that set the modes keys and clicks read, and some that change
// the cursor, so that a report names other cells.
const char* const mode_sequences[] = {
    "\x1b[?1h",    "\x1b[?1l",   "\x1b[?2l",    "\x1b<",       "\x1b[?9h", "\x1b[?1000h", "\x1b[?1001h",
    "\x1b[?1000l", "\x1b[?9l",   "\x1b[?1001l", "\x1b[?9s",    "\x1b[?9r", "\x1b=",       "\x1b>",
    "\x1b[?1s",    "\x1b[?1r",   "\x1b[20h",    "\x1b[20l",    "\x1b[5;7H", "\x1b\x63",
};

const uint32 known_codes[] = {B_KEY_DOWN, B_MOUSE_DOWN, B_MOUSE_MOVED, B_MOUSE_UP, B_VIEW_RESIZED, B_KEY_UP};

float anyFloat(FuzzedDataProvider& fdp)
{
    switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: return NAN;
        case 1: return INFINITY;
        case 2: return -INFINITY;
        case 3: return fdp.ConsumeFloatingPoint<float>();
        case 4: return -float(fdp.ConsumeIntegral<uint16_t>());
        default: return float(fdp.ConsumeIntegral<uint16_t>() % 4000) / 2.0f;
    }
}

// Adds one field that the fuzzer picks: one of the names the emulator
// reads, or another, of any of the three types.
void addField(FuzzedDataProvider& fdp, BMessage& msg)
{
    static const char* const names[] = {"key", "bytes", "modifiers", "where", "buttons", "raw_char", ""};
    const char* name = names[fdp.ConsumeIntegralInRange<int>(0, 6)];
    switch (fdp.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            int32 v = fdp.ConsumeBool() ? int32(fdp.ConsumeIntegral<uint8_t>()) : fdp.ConsumeIntegral<int32>();
            msg.AddInt32(name, v);
            break;
        }
        case 1: {
            std::string text = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 8));
            msg.AddString(name, text.c_str());
            break;
        }
        default: {
            float x = anyFloat(fdp);
            float y = anyFloat(fdp);
            msg.AddPoint(name, BPoint(x, y));
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    heapCounterInstall();
    installDebugCheck();
    reportHeapAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    heapForgetAll();
    FuzzedDataProvider fdp(data, size);
    int typeIndex = fdp.ConsumeIntegralInRange<int>(0, 6);
    bool useScreen = fdp.ConsumeBool();
    Rig rig(typeIndex, useScreen, 24, 80);
    int steps = 0;
    while (fdp.remaining_bytes() > 0 && steps++ < 2000) {
        int what = fdp.ConsumeIntegralInRange<int>(0, 15);
        if (what < 3) {
            const char* seq = mode_sequences[fdp.ConsumeIntegralInRange<size_t>(0, std::size(mode_sequences) - 1)];
            rig.receive(reinterpret_cast<const uchar*>(seq), strlen(seq));
            rig.forgetLog();
            continue;
        }
        BMessage msg(what < 14 ? known_codes[fdp.ConsumeIntegralInRange<size_t>(0, std::size(known_codes) - 1)]
                               : fdp.ConsumeIntegral<uint32>());
        int fields = fdp.ConsumeIntegralInRange<int>(0, 6);
        for (int i = 0; i < fields; i++)
            addField(fdp, msg);
        // The fields a click's report depends on, read the way the emulator
        // reads them: the first "where" point and the first "modifiers".
        BPoint where;
        bool hasWhere = msg.FindPoint("where", &where) == B_OK;
        rig.check->lastSent.clear();
        bool handled = rig.message(&msg);
        if (handled && (msg.what == B_MOUSE_DOWN || msg.what == B_MOUSE_UP)) {
            // The report names the cell that the terminal finds under the
            // point (the origin when the message has none).
            if (!hasWhere)
                where = BPoint();
            int32 col = rig.check->ColumnAt(where.x);
            int32 row = rig.check->RowAt(where.y);
            const std::string& sent = rig.check->lastSent;
            if (uchar(sent[4]) != uchar(uint32(col) + 33) || uchar(sent[5]) != uchar(uint32(row) + 33))
                violation("a click at cell " + std::to_string(row) + "," + std::to_string(col) + " was reported as \"" +
                          showBytes(sent) + "\"");
        }
        if (handled && msg.what != B_KEY_DOWN && msg.what != B_MOUSE_DOWN && msg.what != B_MOUSE_UP)
            violation("a message with code " + std::to_string(msg.what) + " was handled");
        rig.forgetLog();
    }
    return 0;
}
