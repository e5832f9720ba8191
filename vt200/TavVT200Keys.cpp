// Keyboard translation: the cursor keys, Page Up, Page Down and the function
// keys send the sequences of a DEC terminal; every other key is declined and
// goes out as the platform typed it. The xterm-256color profile sends xterm's
// keys instead (XTermKeys.cpp).
#include "platform/InterfaceDefs.h"
#include "vt200/TavVT200.h"

namespace {

// Shift, control and option: any of them makes a cursor or page key the
// host's business.
const int32 any_modifier = B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;

// The keys that send CSI n ~. Shift adds 10 to F1..F10, so shift+F1 sends
// what F10 does; a VT220 has no F11/F12 shift layer. Page keys are declined
// with any modifier, the function keys ignore control and option.
struct TildeKey {
    int32 key;
    int32 param;
    int32 shifted;     // the parameter with shift held
    bool modifiable;   // false: declined when shift, control or option is held
};

// clang-format off
const TildeKey tilde_keys[] = {
    //  key                          param  shifted  modifiable
    {   TavEmulator::KEY_PAGE_UP,      5,      5,     false },
    {   TavEmulator::KEY_PAGE_DOWN,    6,      6,     false },
    {   TavEmulator::KEY_F1,          11,     21,     true  },
    {   TavEmulator::KEY_F2,          12,     22,     true  },
    {   TavEmulator::KEY_F3,          13,     23,     true  },
    {   TavEmulator::KEY_F4,          14,     24,     true  },
    {   TavEmulator::KEY_F5,          15,     25,     true  },
    {   TavEmulator::KEY_F6,          17,     27,     true  },
    {   TavEmulator::KEY_F7,          18,     28,     true  },
    {   TavEmulator::KEY_F8,          19,     29,     true  },
    {   TavEmulator::KEY_F9,          20,     30,     true  },
    {   TavEmulator::KEY_F10,         21,     31,     true  },
    {   TavEmulator::KEY_F11,         23,     23,     true  },
    {   TavEmulator::KEY_F12,         24,     24,     true  },
};
// clang-format on

// The final byte of each cursor key, in the order of the key values.
uchar cursorFinal(int32 key)
{
    switch (key) {
        case TavEmulator::KEY_UP: return 'A';
        case TavEmulator::KEY_DOWN: return 'B';
        case TavEmulator::KEY_RIGHT: return 'C';
        case TavEmulator::KEY_LEFT: return 'D';
        default: return 0;
    }
}

}  // namespace

bool TavVT200::EmuTTYKeyPress(BMessage* msg, int32 key, int32 modifiers)
{
    if (xterm256())
        return xterm_key(msg, key, modifiers);

    Command sequence;

    if (const uchar final = cursorFinal(key)) {
        if ((modifiers & any_modifier) != 0)
            return false;
        if (!modes[DECANM]) {
            // A VT52 knows only ESC A..D, whatever cursor-key mode says.
            sequence.setType(Command::TYPE_ESC);
        } else if (modes[DECCKM]) {
            sequence.setType(Command::TYPE_ESC);
            sequence.parseInterChar('O');  // SS3 in its 7-bit form
        } else {
            sequence.setType(Command::TYPE_CSI);
        }
        sequence.setTerminator(final);
        sendCommand(sequence);
        return true;
    }

    for (const TildeKey& entry : tilde_keys) {
        if (entry.key != key)
            continue;
        if (!entry.modifiable && (modifiers & any_modifier) != 0)
            return false;
        sequence.setType(Command::TYPE_CSI);
        sequence.addParam((modifiers & B_SHIFT_KEY) != 0 ? entry.shifted : entry.param);
        sequence.setTerminator('~');
        sendCommand(sequence);
        return true;
    }

    // Home, End, Insert, every other special key and every character.
    return false;
}
