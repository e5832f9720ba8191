// Keyboard translation of the xterm-256color profile: the keys as xterm
// sends them on a PC keyboard with its default resources (TERM
// xterm-256color). Keys whose text the host can send as it is (characters,
// Control-letters, Escape, Tab, the keypad's digits) are declined; what
// needs a sequence, a prefix or another byte than the platform's text is
// sent here.
//
// The platform's modifiers stand for xterm's: Shift for Shift, Option for
// Alt, Control for Control and Command for Meta. Modified keys carry xterm's
// parameter, 1 plus 1 for Shift, 2 for Alt, 4 for Control and 8 for Meta
// (Control-Left is CSI 1 ; 5 D, Shift-F5 CSI 15 ; 2 ~).
//
// Alt and Meta put an ESC before what a key types, always, whatever 1034,
// 1036 and 1039 say. With its default resources in a UTF-8 locale xterm
// sends Alt-a as U+00E1 (the eighth bit set, then encoded), which no program
// can tell from the letter, and with 1034 reset drops Alt altogether; the
// ESC prefix is what those who use Alt turn xterm's resources to, and what
// every program reads as Alt.
#include <cstring>

#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "vt200/ReplyBuffer.h"
#include "vt200/TavVT200.h"

namespace {

struct ModifierBit {
    int32 platform;
    int32 value;
};

// clang-format off
const ModifierBit modifier_bits[] = {
    //  platform         xterm
    {   B_SHIFT_KEY,     1 },
    {   B_OPTION_KEY,    2 },  // Alt
    {   B_CONTROL_KEY,   4 },
    {   B_COMMAND_KEY,   8 },  // Meta
};
// clang-format on

// xterm's modifier parameter; 1 when no modifier is held.
int32 modifierParam(int32 modifiers)
{
    int32 param = 1;
    for (const ModifierBit& bit : modifier_bits)
        if ((modifiers & bit.platform) != 0)
            param += bit.value;
    return param;
}

// Alt or Meta: an ESC before what the key types.
bool escapePrefix(int32 modifiers)
{
    return (modifiers & (B_OPTION_KEY | B_COMMAND_KEY)) != 0;
}

// How a function key is sent.
enum KeyForm : uchar {
    // CSI final, SS3 final in cursor-key mode; modified CSI 1 ; m final.
    FORM_CURSOR,
    // SS3 final (F1 to F4, the VT100's PF keys); modified CSI 1 ; m final.
    FORM_PF,
    // CSI n ~; modified CSI n ; m ~.
    FORM_TILDE,
};

struct FunctionKey {
    int32 key;
    KeyForm form;
    uchar final;
    int32 number;       // n of CSI n ~
    bool shiftForHost;  // with Shift the key is the host's, as in xterm
};

// Keypad 5 with Num Lock off, xterm's Begin; no key map value names it, and
// this value lies beyond the ones the key map gives.
constexpr int32 KEY_BEGIN = TavEmulator::KEY_NONE + 1;

// clang-format off
const FunctionKey function_keys[] = {
    //  key                         form         final  n   Shift is the host's
    {   TavEmulator::KEY_UP,        FORM_CURSOR, 'A',   0,  false },
    {   TavEmulator::KEY_DOWN,      FORM_CURSOR, 'B',   0,  false },
    {   TavEmulator::KEY_RIGHT,     FORM_CURSOR, 'C',   0,  false },
    {   TavEmulator::KEY_LEFT,      FORM_CURSOR, 'D',   0,  false },
    {   KEY_BEGIN,                  FORM_CURSOR, 'E',   0,  false },
    {   TavEmulator::KEY_HOME,      FORM_CURSOR, 'H',   0,  false },
    {   TavEmulator::KEY_END,       FORM_CURSOR, 'F',   0,  false },
    {   TavEmulator::KEY_INSERT,    FORM_TILDE,  '~',   2,  true  },  // Shift-Insert pastes
    {   TavEmulator::KEY_DELETE,    FORM_TILDE,  '~',   3,  false },
    {   TavEmulator::KEY_PAGE_UP,   FORM_TILDE,  '~',   5,  true  },  // Shift-Page Up scrolls the history
    {   TavEmulator::KEY_PAGE_DOWN, FORM_TILDE,  '~',   6,  true  },
    {   TavEmulator::KEY_F1,        FORM_PF,     'P',   0,  false },
    {   TavEmulator::KEY_F2,        FORM_PF,     'Q',   0,  false },
    {   TavEmulator::KEY_F3,        FORM_PF,     'R',   0,  false },
    {   TavEmulator::KEY_F4,        FORM_PF,     'S',   0,  false },
    {   TavEmulator::KEY_F5,        FORM_TILDE,  '~',  15,  false },
    {   TavEmulator::KEY_F6,        FORM_TILDE,  '~',  17,  false },
    {   TavEmulator::KEY_F7,        FORM_TILDE,  '~',  18,  false },
    {   TavEmulator::KEY_F8,        FORM_TILDE,  '~',  19,  false },
    {   TavEmulator::KEY_F9,        FORM_TILDE,  '~',  20,  false },
    {   TavEmulator::KEY_F10,       FORM_TILDE,  '~',  21,  false },
    {   TavEmulator::KEY_F11,       FORM_TILDE,  '~',  23,  false },
    {   TavEmulator::KEY_F12,       FORM_TILDE,  '~',  24,  false },
};
// clang-format on

const FunctionKey* findFunction(int32 key)
{
    for (const FunctionKey& row : function_keys)
        if (row.key == key)
            return &row;
    return nullptr;
}

// The keypad by raw key code. With Num Lock on (or Shift with it off) a
// digit key types its digit; otherwise it is the editing or cursor key
// printed on it. In application keypad mode with Num Lock off, Enter and
// the operators send SS3 and a letter; Num Lock overrides the mode, as in
// xterm.
struct PadKey {
    int32 raw;
    int32 function;     // the key with Num Lock off; 0 for the operators
    uchar application;  // SS3's final byte in application mode; 0 for the digit keys
};

// clang-format off
constexpr PadKey pad_keys[] = {
    //  raw    key          function                    application
    {   0x23, /* /      */  0,                          'o' },
    {   0x24, /* *      */  0,                          'j' },
    {   0x25, /* -      */  0,                          'm' },
    {   0x3a, /* +      */  0,                          'k' },
    {   0x5b, /* Enter  */  TavEmulator::KEY_PAD_ENTER, 'M' },
    {   0x37, /* 7      */  TavEmulator::KEY_HOME,      0   },
    {   0x38, /* 8      */  TavEmulator::KEY_UP,        0   },
    {   0x39, /* 9      */  TavEmulator::KEY_PAGE_UP,   0   },
    {   0x48, /* 4      */  TavEmulator::KEY_LEFT,      0   },
    {   0x49, /* 5      */  KEY_BEGIN,                  0   },
    {   0x4a, /* 6      */  TavEmulator::KEY_RIGHT,     0   },
    {   0x58, /* 1      */  TavEmulator::KEY_END,       0   },
    {   0x59, /* 2      */  TavEmulator::KEY_DOWN,      0   },
    {   0x5a, /* 3      */  TavEmulator::KEY_PAGE_DOWN, 0   },
    {   0x64, /* 0      */  TavEmulator::KEY_INSERT,    0   },
    {   0x65, /* .      */  TavEmulator::KEY_DELETE,    0   },
};
// clang-format on

constexpr const PadKey* findPad(int32 raw)
{
    for (const PadKey& row : pad_keys)
        if (row.raw == raw)
            return &row;
    return nullptr;
}

constexpr const PadKey* pad_enter = findPad(0x5b);
static_assert(pad_enter->function == TavEmulator::KEY_PAD_ENTER, "the keypad's Enter has its row");

// What one key types: an ESC and the key's text, which must fit.
using KeyBytes = ReplyBuffer<64>;

// The UTF-8 form of a character below U+10000 (no surrogate).
void addCharacter(KeyBytes& out, int32 c)
{
    const uint32 u = uint32(c);
    if (u < 0x80) {
        out.add(uchar(u));
    } else if (u < 0x800) {
        out.add(uchar(0xc0 | u >> 6));
        out.add(uchar(0x80 | (u & 0x3f)));
    } else {
        out.add(uchar(0xe0 | u >> 12));
        out.add(uchar(0x80 | (u >> 6 & 0x3f)));
        out.add(uchar(0x80 | (u & 0x3f)));
    }
}

}  // namespace

bool TavVT200::xterm_key(BMessage* msg, int32 key, int32 modifiers)
{
    const bool vt52 = !modes[DECANM];

    // Sends a function key's sequence; false when the key is the host's
    // (xterm's own uses of Shift are bound to the dedicated keys, not to the
    // keypad's).
    auto sendFunction = [&](const FunctionKey& row, int32 held, bool keypad) {
        if (row.shiftForHost && !keypad && (held & B_SHIFT_KEY) != 0)
            return false;
        // A VT52 knows no modifiers, and its cursor and PF keys are ESC
        // and a letter.
        const int32 param = vt52 ? 1 : modifierParam(held);
        Command sequence;
        if (row.form == FORM_TILDE) {
            sequence.setType(Command::TYPE_CSI);
            sequence.addParam(row.number);
            if (param != 1)
                sequence.addParam(param);
        } else if (vt52) {
            sequence.setType(Command::TYPE_ESC);
        } else if (param != 1) {
            sequence.setType(Command::TYPE_CSI);
            sequence.addParam(1);
            sequence.addParam(param);
        } else if (row.form == FORM_PF || modes[DECCKM]) {
            sequence.setType(Command::TYPE_ESC);
            sequence.parseInterChar('O');  // SS3 in its 7-bit form
        } else {
            sequence.setType(Command::TYPE_CSI);
        }
        sequence.setTerminator(row.final);
        sendCommand(sequence);
        return true;
    };

    // Sends the bytes a key types, after an ESC with Alt or Meta.
    auto sendTyped = [&](const char* bytes, size_t length, int32 held) {
        KeyBytes out;
        if (escapePrefix(held))
            out.add(0x1b);
        for (size_t i = 0; i < length; i++)
            out.add(uchar(bytes[i]));
        out.sendTo(*terminal);
        return true;
    };

    // Enter: CR, or CR LF in linefeed mode.
    auto sendEnter = [&](int32 held) { return modes[LNM] ? sendTyped("\r\n", 2, held) : sendTyped("\r", 1, held); };

    // Enter and the operators of the application keypad, with Num Lock off:
    // SS3 and a letter, SS3 m and the letter when modified.
    auto sendPadApplication = [&](const PadKey& pad, int32 held) {
        KeyBytes out;
        out.add(0x1b);
        if (vt52) {
            out.add('?');
        } else {
            out.add('O');
            const int32 param = modifierParam(held);
            if (param != 1)
                out.addDecimal(uint32(param));
        }
        out.add(pad.application);
        out.sendTo(*terminal);
        return true;
    };

    auto sendPad = [&](const PadKey& pad, int32 held) {
        const bool numLock = (held & B_NUM_LOCK) != 0;
        if (pad.application != 0) {
            if (modes[DECKPAM] && !numLock)
                return sendPadApplication(pad, held);
            // Keypad Enter is Enter; the operators type their character.
            return pad.function == KEY_PAD_ENTER ? sendEnter(held) : false;
        }
        // Shift turns Num Lock's digits back into keys, and stays a modifier
        // of the key (Shift-8 is CSI 1 ; 2 A).
        const bool shift = (held & B_SHIFT_KEY) != 0;
        if (numLock != shift)
            return false;  // the digit, typed as the host has it
        return sendFunction(*findFunction(pad.function), held, true);
    };

    // The key map folds the keypad into the dedicated keys (and takes
    // Control off them), so its keys are read from the message itself.
    if (msg != nullptr && msg->what == B_KEY_DOWN) {
        int32 raw = 0;
        msg->FindInt32("key", &raw);
        if (const PadKey* pad = findPad(raw)) {
            int32 held = 0;
            msg->FindInt32("modifiers", &held);
            return sendPad(*pad, held);
        }
    }

    switch (key) {
        case KEY_ENTER: return sendEnter(modifiers);
        case KEY_PAD_ENTER: return sendPad(*pad_enter, modifiers);
        case KEY_BACKSPACE:
            // DEL, as xterm's Backspace sends; Control makes it BS.
            return (modifiers & B_CONTROL_KEY) != 0 ? sendTyped("\b", 1, modifiers) : sendTyped("\x7f", 1, modifiers);
        case KEY_TAB:
            if ((modifiers & B_SHIFT_KEY) != 0) {
                Command backTab;
                backTab.setType(Command::TYPE_CSI);
                backTab.setTerminator('Z');
                sendCommand(backTab);
                return true;
            }
            return escapePrefix(modifiers) && sendTyped("\t", 1, modifiers);
        case KEY_SPACE:
            // Control-Space is NUL.
            if ((modifiers & B_CONTROL_KEY) != 0)
                return sendTyped("", 1, modifiers);
            return escapePrefix(modifiers) && sendTyped(" ", 1, modifiers);
        default: break;
    }

    if (key >= KEY_UP && key < KEY_NONE) {
        const FunctionKey* row = findFunction(key);
        return row != nullptr && sendFunction(*row, modifiers, false);
    }

    // A character: the host types it, unless Alt or Meta puts an ESC
    // before it. The key's own text is sent when the message has it, so
    // that a character beyond the Basic Multilingual Plane goes out as the
    // platform typed it; a text too long for any key is left to the host.
    const bool surrogate = key >= 0xd800 && key <= 0xdfff;
    if (key <= 0 || key >= KEY_UP || surrogate || !escapePrefix(modifiers))
        return false;
    const char* bytes = nullptr;
    if (msg != nullptr && msg->FindString("bytes", &bytes) == B_OK && bytes != nullptr && *bytes != '\0') {
        const size_t length = strnlen(bytes, sizeof(KeyBytes::bytes));
        return length < sizeof(KeyBytes::bytes) && sendTyped(bytes, length, modifiers);
    }
    KeyBytes out;
    out.add(0x1b);
    addCharacter(out, key);
    out.sendTo(*terminal);
    return true;
}
