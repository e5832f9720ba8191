// Fuzz target: message decoding.
//
// Messages with fuzzer-chosen codes (the eight the emulators know and any
// other 32-bit value) and fuzzer-chosen fields go to EmulateToRemote: fields
// present or missing, of the right type or of another, repeated, with any key
// code, modifier bits, key or paste text (malformed UTF-8 and embedded NULs
// included), view position (infinite and not-a-number included), buttons,
// wheel turns and focus. Between messages the fuzzer may set the modes that
// keys and clicks depend on (cursor-key mode, VT52 mode, the mouse modes and
// their encodings, the keypad, focus reports, bracketed paste) by sending
// their sequences. Any of the eight types, the xterm-256color one with the
// terminal extension or without.
//
// Checked on every message: what the emulator sends is a key sequence for a
// key, a mouse report for a press, release, motion or wheel, a focus report,
// the pasted text, and nothing otherwise (AnswerCheck.h); a handled key or
// click sent exactly one sequence, another message one at most, and a
// declined one none; for the seven types of the first image the sequence is
// exactly the one the key map, the modifiers and the modes call for (the
// key's translation and the mouse report worked out independently from the
// message's fields and the emulator's modes) and no code but a key press, a
// button press or a release is ever handled; and the checks of
// EmulatorRig.h.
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
// clang-format off
const char* const mode_sequences[] = {
    "\x1b[?1h",    "\x1b[?1l",   "\x1b[?2l",    "\x1b<",       "\x1b[?9h", "\x1b[?1000h", "\x1b[?1001h",
    "\x1b[?1000l", "\x1b[?9l",   "\x1b[?1001l", "\x1b[?9s",    "\x1b[?9r", "\x1b=",       "\x1b>",
    "\x1b[?1s",    "\x1b[?1r",   "\x1b[20h",    "\x1b[20l",    "\x1b[5;7H", "\x1b\x63",
    // The modes of the xterm-256color type.
    "\x1b[?1002h", "\x1b[?1003h", "\x1b[?1006h", "\x1b[?1006l", "\x1b[?1004h", "\x1b[?2004h", "\x1b[?2004l",
    "\x1b[?1049h", "\x1b[?1049l", "\x1b[?1003l", "\x1b[?66h",  "\x1b[?1036h", "\x1b[?1007h", "\x1b[24;250H",
};
// clang-format on

const uint32 known_codes[] = {B_KEY_DOWN, B_MOUSE_DOWN,          B_MOUSE_MOVED,      B_MOUSE_UP, B_VIEW_RESIZED,
                              B_KEY_UP,   B_MOUSE_WHEEL_CHANGED, B_WINDOW_ACTIVATED, B_PASTE};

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
    static const char* const names[] = {"key",  "bytes",  "modifiers",        "where",    "buttons",
                                        "text", "active", "be:wheel_delta_y", "raw_char", ""};
    const char* name = names[fdp.ConsumeIntegralInRange<size_t>(0, std::size(names) - 1)];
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

// The emulator's modes, read through a pointer to the protected member.
struct ModeReader : TavVT200 {
    static bool mode(TavEmulatorInterface* e, int32 index)
    {
        TavVT200* v = dynamic_cast<TavVT200*>(e);
        if (v == nullptr)
            violation("the add-on made an emulator that is not a TavVT200");
        bool (TavVT200::*modes)[MODE_COUNT] = &ModeReader::modes;
        return (v->*modes)[index];
    }
};

// What a key message must send, worked out from the message's fields, the
// key map and the modes, in the order the translation is documented; "" for
// a key the emulator declines.
std::string expectedKey(const BMessage& msg, TavEmulatorInterface* e)
{
    int32 key = 0;
    int32 modifiers = 0;
    msg.FindInt32("key", &key);
    msg.FindInt32("modifiers", &modifiers);
    int32 special = key >= 0 && key < 128 ? TavEmulator::keymap[key] : 0;
    // A character (whatever the key text) is never translated.
    if (special == 0)
        return "";
    int32 value = special;
    int32 mods = modifiers;
    if (special & TavEmulator::KEY_KEYPAD) {
        value = special & ~TavEmulator::KEY_KEYPAD;
        if (modifiers & B_CONTROL_KEY) {
            mods = modifiers & ~(B_CONTROL_KEY | B_LEFT_CONTROL_KEY | B_RIGHT_CONTROL_KEY);
        } else {
            bool numLock = (modifiers & B_NUM_LOCK) != 0;
            bool shift = (modifiers & B_SHIFT_KEY) != 0;
            if (numLock != shift)
                return "";  // the key's character
            mods = modifiers & ~(B_SHIFT_KEY | B_LEFT_SHIFT_KEY | B_RIGHT_SHIFT_KEY);
        }
    }
    const bool held = (mods & (B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY)) != 0;
    const std::string esc = "\x1b";
    switch (value) {
        case TavEmulator::KEY_UP:
        case TavEmulator::KEY_DOWN:
        case TavEmulator::KEY_RIGHT:
        case TavEmulator::KEY_LEFT: {
            if (held)
                return "";
            char final = value == TavEmulator::KEY_UP     ? 'A'
                         : value == TavEmulator::KEY_DOWN ? 'B'
                         : value == TavEmulator::KEY_RIGHT ? 'C'
                                                           : 'D';
            if (!ModeReader::mode(e, TavVT200::DECANM))
                return esc + final;
            return esc + (ModeReader::mode(e, TavVT200::DECCKM) ? "O" : "[") + final;
        }
        case TavEmulator::KEY_PAGE_UP: return held ? "" : esc + "[5~";
        case TavEmulator::KEY_PAGE_DOWN: return held ? "" : esc + "[6~";
        default: break;
    }
    if (value >= TavEmulator::KEY_F1 && value <= TavEmulator::KEY_F12) {
        static const int base[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
        int n = base[value - TavEmulator::KEY_F1];
        if (value <= TavEmulator::KEY_F10 && (mods & B_SHIFT_KEY))
            n += 10;
        return esc + "[" + std::to_string(n) + "~";
    }
    return "";
}

// What a press or release must send: a report while a mouse mode is on and
// shift is not held; "" otherwise.
std::string expectedClick(const BMessage& msg, TavEmulatorInterface* e, CheckingTerminal& terminal)
{
    int32 modifiers = 0;
    msg.FindInt32("modifiers", &modifiers);
    BPoint where;
    msg.FindPoint("where", &where);
    bool mit = ModeReader::mode(e, TavVT200::MITMRM);
    bool any = mit || ModeReader::mode(e, TavVT200::XTMMWM) || ModeReader::mode(e, TavVT200::XTMHMRM);
    if ((modifiers & B_SHIFT_KEY) || !any)
        return "";
    char cb = (modifiers & B_OPTION_KEY) ? 0x22 : (modifiers & B_CONTROL_KEY) ? 0x21 : 0x20;
    if (msg.what == B_MOUSE_UP) {
        if (mit)
            return "";
        cb = 0x23;
    }
    bool saved = terminal.logging;
    int32 col = terminal.ColumnAt(where.x);
    int32 row = terminal.RowAt(where.y);
    terminal.logging = saved;
    std::string report = "\x1b[M";
    report += cb;
    report += char(uchar(uint32(col) + 33));
    report += char(uchar(uint32(row) + 33));
    return report;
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
    int typeIndex = fdp.ConsumeIntegralInRange<int>(0, type_count - 1);
    bool useScreen = fdp.ConsumeBool();
    HostChoice host;
    if (typeIndex == xterm256_type)
        host.extension = fdp.ConsumeBool();
    Rig rig(typeIndex, useScreen, 24, 80, false, host);
    const bool exact = !rig.xterm256();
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
        // What the message must send, from its fields and the modes before
        // it (the message changes no mode).
        std::string expected;
        if (exact && msg.what == B_KEY_DOWN)
            expected = expectedKey(msg, rig.emulator.get());
        else if (exact && (msg.what == B_MOUSE_DOWN || msg.what == B_MOUSE_UP))
            expected = expectedClick(msg, rig.emulator.get(), *rig.check);
        rig.check->lastSent.clear();
        bool handled = rig.message(&msg);
        std::string sent = handled ? rig.check->lastSent : std::string();
        if (exact && sent != expected)
            violation("a message with code " + std::to_string(msg.what) + " sent \"" + showBytes(sent) +
                      "\" where \"" + showBytes(expected) + "\" was expected");
        // The xterm-256color type also takes motion, the wheel, the focus
        // and pastes, each when a mode asks for it.
        bool takes = msg.what == B_KEY_DOWN || msg.what == B_MOUSE_DOWN || msg.what == B_MOUSE_UP;
        if (!exact)
            takes = takes || msg.what == B_MOUSE_MOVED || msg.what == B_MOUSE_WHEEL_CHANGED ||
                    msg.what == B_WINDOW_ACTIVATED || msg.what == B_PASTE;
        if (handled && !takes)
            violation("a message with code " + std::to_string(msg.what) + " was handled");
        rig.forgetLog();
    }
    return 0;
}
