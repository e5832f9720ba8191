// Keyboard translation: key values and modifiers in, the bytes sent to the
// remote computer out, first through EmuTTYKeyPress, then end to end from a
// key message through EmulateToRemote.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "VT200Driver.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using tavtest::escapeBytes;
using tavtest::VT200Driver;

namespace {

// Checks that an accepted key gives one exact byte sequence and that a declined key returns false
// and sends nothing. The tables hold rows of key, modifiers, mode and expected bytes, and checkKey
// runs each row on a new emulator, so no row depends on the one before. The enum names the three
// states between which the cursor keys differ, and setMode turns it into two emulator flags. The
// last test takes the longer way, from raw key codes in a BMessage, with received bytes instead of
// setMode choosing the mode.
enum KeyMode { ANSI, CURSOR_KEYS, VT52 };

// Writes both flags for every mode, so the result does not depend on the state the emulator
// started in. ANSI gives DECCKM off and DECANM on, CURSOR_KEYS gives both on, VT52 gives both off;
// KEY_UP then sends ESC [ A, ESC O A and ESC A in that order.
void setMode(VT200Driver& d, KeyMode mode)
{
    d.emu().modes[TavVT200::DECCKM] = mode == CURSOR_KEYS;
    // DECCKM on together with VT52 cannot be made here; the VT52 rows of KeyMessagesEndToEnd cover
    // it with ESC [ ? 1 h.
    d.emu().modes[TavVT200::DECANM] = mode != VT52;
}

// A null sent is not the same as an empty one: "" would demand a handled key and one empty answer.
struct KeyCase {
    int32 key;
    int32 modifiers;
    KeyMode mode;
    const char* sent;  // nullptr: declined
};

void checkKey(const KeyCase& c)
{
    VT200Driver d;
    setMode(d, c.mode);
    // Construction already queries the terminal, and allCalls counts queries too, so without this
    // the declined rows would never see an empty log.
    d.clear();
    const bool handled = d.emu().EmuTTYKeyPress(nullptr, c.key, c.modifiers);
    SCOPED_TRACE("key 0x" + std::to_string(c.key) + " modifiers " + std::to_string(c.modifiers) + " mode " +
                 std::to_string(c.mode));
    if (c.sent == nullptr) {
        EXPECT_FALSE(handled);
        // Stricter than checking the bytes sent: a declined key may not even query the terminal.
        EXPECT_EQ(d.term.allCalls(), "");
    } else {
        EXPECT_TRUE(handled);
        // One SendToRemote call with the whole sequence.
        ASSERT_EQ(d.term.answers.size(), 1u);
        // The assertion above leaves checkKey when the count is not one, so index 0 exists here.
        EXPECT_EQ(escapeBytes(d.term.answers[0]), escapeBytes(c.sent));
    }
}

// Typed as int32 so that they can stand beside plain integers in the braced list DeclinedKeys
// loops over, whose elements must share one type.
const int32 SHIFT = B_SHIFT_KEY, CONTROL = B_CONTROL_KEY, OPTION = B_OPTION_KEY;

}  // namespace

// Shift, Control or Option makes the emulator decline cursor and page keys, whatever the mode. The
// page keys have a single form: Page Down sends ESC [ 6 ~ even in VT52 mode, where the cursor keys
// change theirs.
TEST(Keys, CursorKeysByMode)
{
    // clang-format off
    const KeyCase cases[] = {
        {TavEmulator::KEY_UP,    0,        ANSI,        "\e[A"},
        {TavEmulator::KEY_DOWN,  0,        ANSI,        "\e[B"},
        {TavEmulator::KEY_RIGHT, 0,        ANSI,        "\e[C"},
        {TavEmulator::KEY_LEFT,  0,        ANSI,        "\e[D"},
        {TavEmulator::KEY_UP,    0,        CURSOR_KEYS, "\eOA"},
        {TavEmulator::KEY_LEFT,  0,        CURSOR_KEYS, "\eOD"},
        {TavEmulator::KEY_UP,    0,        VT52,        "\eA"},
        {TavEmulator::KEY_RIGHT, 0,        VT52,        "\eC"},
        {TavEmulator::KEY_UP,    SHIFT,    ANSI,        nullptr},
        {TavEmulator::KEY_DOWN,  CONTROL,  CURSOR_KEYS, nullptr},
        {TavEmulator::KEY_LEFT,  OPTION,   VT52,        nullptr},
        // Modifier bits other than shift, control and option do not matter.
        {TavEmulator::KEY_UP,    B_NUM_LOCK | B_CAPS_LOCK | B_COMMAND_KEY | INT_MIN, ANSI, "\e[A"},
        {TavEmulator::KEY_PAGE_UP,   0,    ANSI,        "\e[5~"},
        {TavEmulator::KEY_PAGE_DOWN, 0,    VT52,        "\e[6~"},
        {TavEmulator::KEY_PAGE_UP,   SHIFT,   ANSI,     nullptr},
        {TavEmulator::KEY_PAGE_DOWN, CONTROL, ANSI,     nullptr},
        {TavEmulator::KEY_PAGE_DOWN, OPTION,  ANSI,     nullptr},
    };
    // clang-format on
    for (const KeyCase& c : cases)
        checkKey(c);
}

// Shift adds ten to the number for F1 to F10 and nothing for F11 and F12. The sequences therefore
// overlap: shifted F1 and plain F10 both send 21, shifted F3 and F11 both send 23. The numbers
// also have gaps, such as 15 for F5 and 17 for F6, so they cannot be counted up from the key.
TEST(Keys, FunctionKeys)
{
    // clang-format off
    struct { int32 key; const char* plain; const char* shifted; } keys[] = {
        {TavEmulator::KEY_F1,  "\e[11~", "\e[21~"},
        {TavEmulator::KEY_F2,  "\e[12~", "\e[22~"},
        {TavEmulator::KEY_F3,  "\e[13~", "\e[23~"},
        {TavEmulator::KEY_F4,  "\e[14~", "\e[24~"},
        {TavEmulator::KEY_F5,  "\e[15~", "\e[25~"},
        {TavEmulator::KEY_F6,  "\e[17~", "\e[27~"},
        {TavEmulator::KEY_F7,  "\e[18~", "\e[28~"},
        {TavEmulator::KEY_F8,  "\e[19~", "\e[29~"},
        {TavEmulator::KEY_F9,  "\e[20~", "\e[30~"},
        {TavEmulator::KEY_F10, "\e[21~", "\e[31~"},
        {TavEmulator::KEY_F11, "\e[23~", "\e[23~"},
        {TavEmulator::KEY_F12, "\e[24~", "\e[24~"},
    };
    // clang-format on
    for (const auto& k : keys) {
        // Unlike the cursor keys, the function keys send the same bytes in all three modes, VT52
        // included.
        for (KeyMode mode : {ANSI, CURSOR_KEYS, VT52}) {
            checkKey({k.key, 0, mode, k.plain});
            checkKey({k.key, CONTROL, mode, k.plain});
            checkKey({k.key, OPTION | CONTROL, mode, k.plain});
            // Shift alone selects the second column; Control and Option neither change the choice
            // nor cause a refusal.
            checkKey({k.key, SHIFT, mode, k.shifted});
            checkKey({k.key, SHIFT | CONTROL | OPTION, mode, k.shifted});
        }
    }
}

TEST(Keys, DeclinedKeys)
{
    // The whole key value has to match: KEY_UP alone is sent, but KEY_KEYPAD | KEY_UP is declined.
    // Characters and control codes are declined as well, and the extreme values check that no
    // range is assumed for the key.
    const int32 declined[] = {
        TavEmulator::KEY_HOME, TavEmulator::KEY_END,       TavEmulator::KEY_INSERT, TavEmulator::KEY_PRINT,
        TavEmulator::KEY_ENTER, TavEmulator::KEY_BACKSPACE, TavEmulator::KEY_TAB,    TavEmulator::KEY_DELETE,
        TavEmulator::KEY_SPACE, TavEmulator::KEY_NONE,      TavEmulator::KEY_KEYPAD, TavEmulator::KEY_KEYPAD | TavEmulator::KEY_UP,
        'a', '\r', '\b', '\t', 0x7f, 0xe9, 0, -1, 0xffff, 0x10015, 0x1ffff, INT_MIN, INT_MAX,
    };
    // The modifier value -1 sets every bit, so no modifier can turn a declined key into an
    // accepted one. With 25 keys, 5 modifier values and 3 modes this makes 375 runs.
    for (int32 key : declined)
        for (int32 modifiers : {0, SHIFT, CONTROL, OPTION, -1})
            for (KeyMode mode : {ANSI, CURSOR_KEYS, VT52})
                checkKey({key, modifiers, mode, nullptr});
}

// The keypad mode is recorded by the emulator but has no part in the translation of cursor and
// function keys.
TEST(Keys, KeypadModeChangesNothing)
{
    VT200Driver d;
    d.feed("\e=");
    // Without this the test would also pass if ESC = were ignored.
    ASSERT_TRUE(d.emu().modes[TavVT200::DECKPAM]);
    d.clear();
    EXPECT_TRUE(d.emu().EmuTTYKeyPress(nullptr, TavEmulator::KEY_UP, 0));
    EXPECT_TRUE(d.emu().EmuTTYKeyPress(nullptr, TavEmulator::KEY_F1, 0));
    // The sent text gathers the answers of both key presses, in the order of the calls.
    EXPECT_EQ(d.term.sent, "\e[A\e[11~");
}

// End to end: a key message from the host, through the base emulator's
// dispatch and key map, to the bytes for the remote computer. The modes are
// set the way a remote program sets them.
namespace {

// The level is given to the emulator at construction and the setup bytes follow, so a row can
// start at one level and still switch modes.
struct MessageCase {
    int32 level;
    const char* setup;  // bytes received first
    int32 raw;          // the platform's raw key code
    int32 modifiers;
    const char* text;   // the key's "bytes"
    const char* sent;   // nullptr: declined
};

}  // namespace

// Covers what checkKey leaves out: the step from raw codes to key values and the mode changes by
// escape sequence. Keypad 8 with Control still sends ESC [ A, although KEY_DOWN with Control is
// declined in CursorKeysByMode, so modifiers count differently for keypad and cursor keys.
TEST(Keys, KeyMessagesEndToEnd)
{
    const int32 L = TavVT200::LEVEL_VT220, X = TavVT200::LEVEL_XTERM, V = TavVT200::LEVEL_VT52;
    // clang-format off
    const MessageCase cases[] = {
        //  level setup       raw   modifiers             text      sent
        {   L,    "",         0x57, 0,                    "",       "\e[A"  },  // cursor up
        {   L,    "",         0x62, 0,                    "",       "\e[B"  },
        {   L,    "",         0x63, 0,                    "",       "\e[C"  },
        {   L,    "",         0x61, 0,                    "",       "\e[D"  },
        {   L,    "\e[?1h",   0x57, 0,                    "",       "\eOA"  },  // cursor-key mode
        {   X,    "\e[?1h",   0x61, 0,                    "",       "\eOD"  },
        {   L,    "\e[?1h\e[?1l", 0x57, 0,                "",       "\e[A"  },
        {   V,    "",         0x57, 0,                    "",       "\eA"   },  // VT52 level
        {   V,    "\e[?1h",   0x62, 0,                    "",       "\eB"   },
        {   L,    "\e[?2l",   0x63, 0,                    "",       "\eC"   },  // VT52 mode, then back
        {   L,    "\e[?2l\e<", 0x63, 0,                   "",       "\e[C"  },
        {   L,    "",         0x57, B_SHIFT_KEY,          "",       nullptr },
        {   L,    "",         0x21, 0,                    "",       "\e[5~" },  // Page Up
        {   L,    "",         0x36, 0,                    "",       "\e[6~" },  // Page Down
        {   L,    "",         0x36, B_CONTROL_KEY,        "",       nullptr },
        {   L,    "",         0x02, 0,                    "",       "\e[11~"},  // F1
        {   L,    "",         0x02, B_SHIFT_KEY,          "",       "\e[21~"},
        {   L,    "",         0x07, 0,                    "",       "\e[17~"},  // F6
        {   L,    "",         0x0d, B_SHIFT_KEY,          "",       "\e[24~"},  // F12
        {   V,    "",         0x0b, B_SHIFT_KEY,          "",       "\e[31~"},  // F10 in VT52 mode
        {   L,    "",         0x20, 0,                    "",       nullptr },  // Home
        {   L,    "",         0x1f, 0,                    "",       nullptr },  // Insert
        // Keypad 8: Num Lock and Shift choose between cursor up and the digit.
        {   L,    "",         0x38, 0,                    "8",      "\e[A"  },
        {   L,    "",         0x38, B_NUM_LOCK | B_SHIFT_KEY, "8",  "\e[A"  },
        {   L,    "",         0x38, B_NUM_LOCK,           "8",      nullptr },
        {   L,    "",         0x38, B_CONTROL_KEY,        "8",      "\e[A"  },
        {   L,    "\e[?1h",   0x59, B_NUM_LOCK | B_LEFT_SHIFT_KEY | B_SHIFT_KEY, "2", "\eOB" },
        {   L,    "",         0x59, B_LEFT_SHIFT_KEY | B_SHIFT_KEY, "2", nullptr },
        // Characters and keys without a map entry go to the host.
        {   L,    "",         0x3c, 0,                    "a",      nullptr },
        {   L,    "",         0x47, 0,                    "\n",     nullptr },  // Enter
        {   L,    "",         0x1e, 0,                    "\b",     nullptr },  // Backspace
        {   L,    "",         0x26, 0,                    "\t",     nullptr },  // Tab
        {   L,    "",         0x34, 0,                    "\x7f",   nullptr },  // Delete
        {   L,    "",         200,  0,                    "",       nullptr },
        {   L,    "",         -1,   -1,                   "",       nullptr },
        {   L,    "",         INT_MIN, INT_MAX,           "\xc3\xa9", nullptr },
    };
    // clang-format on
    for (const MessageCase& c : cases) {
        VT200Driver d(c.level);
        d.feed(c.setup);
        // Drops whatever the setup bytes caused, so that only the key message is measured.
        d.clear();
        BMessage msg(B_KEY_DOWN);
        msg.AddInt32("key", c.raw);
        msg.AddInt32("modifiers", c.modifiers);
        // Keypad rows carry their digit here even when a cursor sequence is expected, so the text
        // alone must not decide the outcome.
        msg.AddString("bytes", c.text);
        const bool handled = d.emu().EmulateToRemote(&msg);
        SCOPED_TRACE("raw " + std::to_string(c.raw) + " setup " + escapeBytes(c.setup));
        EXPECT_EQ(handled, c.sent != nullptr);
        // A declined key must also send nothing. The null pointer is replaced by an empty string
        // because a string cannot be built from null.
        EXPECT_EQ(escapeBytes(d.term.sent), escapeBytes(c.sent ? c.sent : ""));
        // Together with the comparison above this means a sequence leaves in one piece, not byte
        // by byte.
        EXPECT_LE(d.term.answers.size(), 1u);
    }
}
