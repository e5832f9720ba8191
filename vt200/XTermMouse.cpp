// Mouse reports of the xterm-256color profile, as xterm makes them: which
// events a tracking mode reports, the button code, and the two encodings,
// X10's (CSI M and three bytes) and SGR's (CSI < b ; x ; y M, or m for a
// release).
//
// Button codes: 0 left, 1 middle, 2 right; 3 a release in the X10 encoding
// (the SGR encoding names the button and ends in m); 32 added for motion
// (with 3 when no button is held); 64 and 65 the wheel turned up and down.
// Alt or Meta (Option, Command) add 8, Control 16. Shift belongs to the host,
// for selecting text and scrolling its history, as it does in xterm: no
// event with Shift held is reported, and so the code never holds xterm's 4.
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "vt200/ReplyBuffer.h"
#include "vt200/TavVT200.h"

namespace {

// What the tracking modes report, each mode reporting what those before it
// in this order report and more.
enum Tracking : int32 {
    TRACK_NONE,
    TRACK_X10,     // presses alone, without modifiers
    TRACK_CLICKS,  // presses, releases and the wheel
    TRACK_DRAGS,   // and motion while a button is held
    TRACK_MOTION,  // and all motion
};

struct TrackingMode {
    TavVT200::OperatingMode mode;
    Tracking tracking;
};

// One of these is set at a time; should a restore leave more than one set,
// the one that reports most wins.
// clang-format off
const TrackingMode tracking_modes[] = {
    //  mode               reports
    {   TavVT200::XTMAEM,  TRACK_MOTION },  // 1003
    {   TavVT200::XTMBEM,  TRACK_DRAGS  },  // 1002
    {   TavVT200::XTMMWM,  TRACK_CLICKS },  // 1000
    {   TavVT200::XTMHMRM, TRACK_CLICKS },  // 1001, reported as 1000
    {   TavVT200::MITMRM,  TRACK_X10    },  // 9
};
// clang-format on

Tracking trackingOf(const bool* modes)
{
    for (const TrackingMode& row : tracking_modes)
        if (modes[row.mode])
            return row.tracking;
    return TRACK_NONE;
}

struct MouseButton {
    int32 bit;  // the platform's
    int32 code;
};

// In xterm's order: with several buttons held, motion names the first.
// clang-format off
const MouseButton button_order[] = {
    //  platform                    xterm
    {   B_PRIMARY_MOUSE_BUTTON,     0 },  // left
    {   B_TERTIARY_MOUSE_BUTTON,    1 },  // middle
    {   B_SECONDARY_MOUSE_BUTTON,   2 },  // right
};
// clang-format on

constexpr int32 all_buttons = B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON;

// The first of the buttons, or null.
const MouseButton* firstButton(int32 bits)
{
    for (const MouseButton& button : button_order)
        if ((bits & button.bit) != 0)
            return &button;
    return nullptr;
}

enum : uint32 {
    CODE_RELEASE = 3,
    CODE_MOTION = 32,
    CODE_WHEEL = 64,
    CODE_META = 8,
    CODE_CONTROL = 16,
};

// Cells from this one on cannot be told apart in the X10 encoding: xterm
// sends each of them as the byte 0, the one just past the last that 32 plus
// the 1-based number can reach.
constexpr int32 x10_limit = 223;

// A fast turn of the wheel sends at most this many reports at once.
constexpr uint32 max_wheel_steps = 8;

// A cell on the screen, as xterm keeps the pointer's to its screen.
int32 clampCell(int32 cell, int32 count)
{
    if (cell >= count)
        cell = count - 1;
    return cell < 0 ? 0 : cell;
}

// The longest SGR report: CSI <, a code of two digits, two numbers of ten
// digits, their separators and the final byte.
constexpr size_t max_report = 3 + 2 + 1 + 10 + 1 + 10 + 1;
using MouseReports = ReplyBuffer<max_report * max_wheel_steps>;

}  // namespace

bool TavVT200::EmuTTYMouseMove(BMessage* msg, BPoint where, int32 buttons)
{
    if (!xterm256())
        return TavEmulator::EmuTTYMouseMove(msg, where, buttons);
    return xterm_mouse(msg, MOUSE_MOTION, where, buttons, 1);
}

bool TavVT200::EmuTTYMouseWheel(BMessage* msg, BPoint where, int32 delta)
{
    if (!xterm256() || delta == 0)
        return TavEmulator::EmuTTYMouseWheel(msg, where, delta);
    uint32 steps = delta < 0 ? 0u - uint32(delta) : uint32(delta);
    if (steps > max_wheel_steps)
        steps = max_wheel_steps;
    return xterm_mouse(msg, delta < 0 ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN, where, 0, steps);
}

bool TavVT200::xterm_mouse(BMessage* msg, MouseEvent event, BPoint where, int32 buttons, uint32 count)
{
    int32 modifiers = 0;
    if (msg != nullptr)
        msg->FindInt32("modifiers", &modifiers);

    // The buttons held, followed whatever the modes: "buttons" holds those
    // down after the event. A press names the button that went down, a
    // release the one that came up (the first held, when the message
    // does not tell).
    const int32 held = buttons & all_buttons;
    const MouseButton* button = nullptr;
    switch (event) {
        case MOUSE_PRESS: {
            const int32 pressed = held & ~mouse_buttons;
            button = firstButton(pressed != 0 ? pressed : held);
            if (button == nullptr)
                button = &button_order[0];
            mouse_buttons |= held | button->bit;
            break;
        }
        case MOUSE_RELEASE: {
            const int32 released = mouse_buttons & ~held;
            button = firstButton(released != 0 ? released : mouse_buttons);
            if (button == nullptr)
                button = &button_order[0];
            mouse_buttons = held & ~button->bit;
            break;
        }
        case MOUSE_MOTION: mouse_buttons = held; break;
        default: break;
    }

    const Tracking tracking = trackingOf(modes);
    if (tracking == TRACK_NONE || (modifiers & B_SHIFT_KEY) != 0)
        return false;

    const bool sgr = modes[XTMSGRM];
    uint32 code = 0;
    bool release = false;
    switch (event) {
        case MOUSE_PRESS: code = uint32(button->code); break;
        case MOUSE_RELEASE:
            if (tracking == TRACK_X10)
                return false;
            release = true;
            code = sgr ? uint32(button->code) : CODE_RELEASE;
            break;
        case MOUSE_MOTION: {
            if (tracking < TRACK_DRAGS)
                return false;
            const MouseButton* first = firstButton(mouse_buttons);
            if (first == nullptr && tracking < TRACK_MOTION)
                return false;
            code = CODE_MOTION + (first != nullptr ? uint32(first->code) : CODE_RELEASE);
            break;
        }
        case MOUSE_WHEEL_UP:
        case MOUSE_WHEEL_DOWN:
            if (tracking == TRACK_X10)
                return false;
            code = CODE_WHEEL + (event == MOUSE_WHEEL_DOWN ? 1u : 0u);
            break;
    }
    if (tracking != TRACK_X10) {
        if ((modifiers & (B_OPTION_KEY | B_COMMAND_KEY)) != 0)
            code += CODE_META;
        if ((modifiers & B_CONTROL_KEY) != 0)
            code += CODE_CONTROL;
    }

    int32 rows = 0, columns = 0;
    terminal->GetScreenSize(&rows, &columns);
    int32 col = clampCell(terminal->ColumnAt(where.x), columns);
    int32 row = clampCell(terminal->RowAt(where.y), rows);
    if (!sgr) {
        col = col < x10_limit ? col : x10_limit;
        row = row < x10_limit ? row : x10_limit;
    }
    if (event == MOUSE_MOTION && row == mouse_row && col == mouse_col)
        return false;
    mouse_row = row;
    mouse_col = col;

    MouseReports out;
    for (uint32 i = 0; i < count; i++) {
        if (sgr) {
            out.add("\x1b[<");
            out.addDecimal(code);
            out.add(';');
            out.addDecimal(uint32(col) + 1u);
            out.add(';');
            out.addDecimal(uint32(row) + 1u);
            out.add(release ? 'm' : 'M');
        } else {
            out.add("\x1b[M");
            out.add(uchar(32u + code));
            out.add(col < x10_limit ? uchar(33 + col) : uchar(0));
            out.add(row < x10_limit ? uchar(33 + row) : uchar(0));
        }
    }
    out.sendTo(*terminal);
    return true;
}
