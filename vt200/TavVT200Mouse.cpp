// Mouse reporting in xterm's format: ESC [ M Cb Cx Cy, sent for presses
// while one of the three mouse modes is set and, except in the MIT mode, for
// releases too. Movement is not reported. The xterm-256color profile reports
// as xterm does today (XTermMouse.cpp).
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "vt200/TavVT200.h"

namespace {

// Button bytes: which button a report names depends only on the modifiers.
enum : uchar {
    BUTTON_PRESS = 0x20,
    BUTTON_CONTROL = 0x21,
    BUTTON_OPTION = 0x22,
    BUTTON_RELEASE = 0x23,
};

// Cells are numbered from 33 (the blank plus one) and sent as one byte; a
// position past the byte range wraps.
uchar cellByte(int32 cell)
{
    return uchar((uint32(cell) + 33u) & 0xffu);
}

}  // namespace

bool TavVT200::EmuTTYMouseDown(BMessage* msg, BPoint where, int32 buttons)
{
    return EmuTTYMouseGen(msg, where, buttons);
}

bool TavVT200::EmuTTYMouseUp(BMessage* msg, BPoint where, int32 buttons)
{
    return EmuTTYMouseGen(msg, where, buttons);
}

bool TavVT200::EmuTTYMouseGen(BMessage* msg, BPoint where, int32 buttons)
{
    if (xterm256())
        return xterm_mouse(msg, msg != nullptr && msg->what == B_MOUSE_UP ? MOUSE_RELEASE : MOUSE_PRESS, where, buttons, 1);

    int32 modifiers = 0;
    if (msg != nullptr)
        msg->FindInt32("modifiers", &modifiers);
    // Shift-click is left to the host, for selecting text.
    if ((modifiers & B_SHIFT_KEY) != 0)
        return false;
    if (!modes[MITMRM] && !modes[XTMMWM] && !modes[XTMHMRM])
        return false;

    uchar button = BUTTON_PRESS;
    if ((modifiers & B_OPTION_KEY) != 0)
        button = BUTTON_OPTION;
    else if ((modifiers & B_CONTROL_KEY) != 0)
        button = BUTTON_CONTROL;
    // The message code, not the operation that was called, tells a release.
    if (msg != nullptr && msg->what == B_MOUSE_UP) {
        if (modes[MITMRM])
            return false;  // the MIT mode reports presses only
        button = BUTTON_RELEASE;
    }

    const uchar column = cellByte(terminal->ColumnAt(where.x));
    const uchar row = cellByte(terminal->RowAt(where.y));

    Command report;
    report.setType(Command::TYPE_TEXT);
    const uchar bytes[] = {0x1b, '[', 'M', button, column, row};
    for (uchar b : bytes)
        report.addData(b);
    sendCommand(report);
    return true;
}

// DEC locator reports are not produced.
void TavVT200::build_lr(Command&, BMessage*) {}
