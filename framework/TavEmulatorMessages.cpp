// The dispatch of the host's user-interface messages: key presses become a
// special key value or the key's character, mouse messages a position and
// buttons, a turn of the wheel a position and a number of steps, a resize
// the terminal's new size, a change of focus which way it went, a paste its
// text. A derived emulator takes part through the typed Emu... calls; the
// base class handles none of them, so the host acts on every message itself.
#include "framework/TavEmulator.h"

#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

constexpr int32 shift_bits = B_SHIFT_KEY | B_LEFT_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
constexpr int32 control_bits = B_CONTROL_KEY | B_LEFT_CONTROL_KEY | B_RIGHT_CONTROL_KEY;

// UTF-8 forms by their lead byte. C0 and C1 could only begin overlong forms
// of ASCII, and F5 upwards would pass U+10FFFF, so they lead nothing.
struct Utf8Form {
    uchar first, last;  // range of lead bytes
    int32 trailing;     // continuation bytes that follow
    uchar payload;      // bits of the lead byte that belong to the value
    uint32 smallest;    // values below this are overlong in this form
};

constexpr Utf8Form utf8_forms[] = {
    // first  last   trailing  payload  smallest
    {  0xc2,  0xdf,  1,        0x1f,    0x80    },
    {  0xe0,  0xef,  2,        0x0f,    0x800   },
    {  0xf0,  0xf4,  3,        0x07,    0x10000 },
};

// The key's character: the first character of its text. Characters that a
// key cannot stand for on its own here (beyond the Basic Multilingual Plane,
// whose values the special keys occupy) and text that is not well-formed
// UTF-8 come out as REPLACEMENT_CHARACTER. The text is read no further than
// its first NUL.
int32 keyCharacter(const char* text)
{
    if (text == nullptr)
        return 0;
    const uchar* bytes = reinterpret_cast<const uchar*>(text);
    uchar lead = bytes[0];
    if (lead < 0x80)
        return lead;

    const Utf8Form* form = nullptr;
    for (const Utf8Form& f : utf8_forms)
        if (lead >= f.first && lead <= f.last)
            form = &f;
    if (form == nullptr)
        return TavEmulator::REPLACEMENT_CHARACTER;

    uint32 value = lead & form->payload;
    for (int32 i = 1; i <= form->trailing; i++) {
        // A NUL is no continuation byte, so a text cut short ends here.
        uchar next = bytes[i];
        if ((next & 0xc0) != 0x80)
            return TavEmulator::REPLACEMENT_CHARACTER;
        value = (value << 6) | (next & 0x3f);
    }
    bool surrogate = value >= 0xd800 && value <= 0xdfff;
    if (value < form->smallest || surrogate || value >= 0x10000)
        return TavEmulator::REPLACEMENT_CHARACTER;
    return int32(value);
}

}  // namespace

bool TavEmulator::EmuTTYMessage(BMessage* msg)
{
    if (msg == nullptr)
        return false;
    switch (msg->what) {
        case B_KEY_DOWN: {
            int32 key = 0;
            const char* bytes = nullptr;
            int32 modifiers = 0;
            msg->FindInt32("key", &key);
            msg->FindString("bytes", &bytes);
            msg->FindInt32("modifiers", &modifiers);

            int32 c = keyCharacter(bytes);
            int32 special = key >= 0 && key < 128 ? keymap[key] : 0;
            if (special == 0)
                return EmuTTYKeyPress(msg, c, modifiers);
            if ((special & KEY_KEYPAD) == 0)
                return EmuTTYKeyPress(msg, special, modifiers);

            // A keypad key is a cursor or editing key when Num Lock and
            // Shift agree and types its digit when exactly one is on;
            // Control always makes it the cursor key.
            special &= ~KEY_KEYPAD;
            if (modifiers & B_CONTROL_KEY)
                return EmuTTYKeyPress(msg, special, modifiers & ~control_bits);
            bool numLock = (modifiers & B_NUM_LOCK) != 0;
            bool shift = (modifiers & B_SHIFT_KEY) != 0;
            return EmuTTYKeyPress(msg, numLock == shift ? special : c, modifiers & ~shift_bits);
        }
        case B_MOUSE_DOWN:
        case B_MOUSE_MOVED:
        case B_MOUSE_UP: {
            BPoint where;
            int32 buttons = 0;
            msg->FindPoint("where", &where);
            msg->FindInt32("buttons", &buttons);
            if (msg->what == B_MOUSE_DOWN)
                return EmuTTYMouseDown(msg, where, buttons);
            if (msg->what == B_MOUSE_MOVED)
                return EmuTTYMouseMove(msg, where, buttons);
            return EmuTTYMouseUp(msg, where, buttons);
        }
        case B_VIEW_RESIZED: {
            int32 rows = 0;
            int32 columns = 0;
            terminal->GetScreenSize(&rows, &columns);
            return EmuTTYResize(columns, rows);
        }
        case B_MOUSE_WHEEL_CHANGED: {
            BPoint where;
            int32 delta = 0;
            msg->FindPoint("where", &where);
            msg->FindInt32("be:wheel_delta_y", &delta);
            return EmuTTYMouseWheel(msg, where, delta);
        }
        case B_WINDOW_ACTIVATED: {
            // A message that does not say which way the focus went tells
            // nothing.
            int32 active = 0;
            if (msg->FindInt32("active", &active) != B_OK)
                return false;
            return EmuTTYFocus(msg, active != 0);
        }
        case B_PASTE: {
            const char* text = "";
            msg->FindString("text", &text);
            return EmuTTYPaste(msg, text != nullptr ? text : "");
        }
        default:
            return false;
    }
}

bool TavEmulator::EmuTTYKeyPress(BMessage*, int32, int32)
{
    return false;
}

bool TavEmulator::EmuTTYMouseDown(BMessage*, BPoint, int32)
{
    return false;
}

bool TavEmulator::EmuTTYMouseMove(BMessage*, BPoint, int32)
{
    return false;
}

bool TavEmulator::EmuTTYMouseUp(BMessage*, BPoint, int32)
{
    return false;
}

bool TavEmulator::EmuTTYResize(int32, int32)
{
    return false;
}

bool TavEmulator::EmuTTYMouseWheel(BMessage*, BPoint, int32)
{
    return false;
}

bool TavEmulator::EmuTTYFocus(BMessage*, bool)
{
    return false;
}

bool TavEmulator::EmuTTYPaste(BMessage*, const char*)
{
    return false;
}
