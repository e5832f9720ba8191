// The user's own terminal while tavterm draws on it: raw mode, its
// alternate screen, and what tavterm asks of it (the keypad in application
// mode, bracketed paste, focus reports, mouse reports while they are wanted,
// the cursor's shape), all undone on leaving however tavterm ends, a fatal
// signal included.
//
// Mouse reports are asked for only while the program inside asks for them,
// or while the user views the history: otherwise the user's terminal keeps
// its mouse for its own selection, as with any program that does not track
// the mouse. Its wheel then is the user's terminal's too; xterm's
// alternate-scroll mode (1007) would turn it into cursor keys, which the
// program could not tell from the arrows, so it is not asked for.
#ifndef TAV_HOST_OUTER_TERMINAL_H
#define TAV_HOST_OUTER_TERMINAL_H

#include <string>

#include "platform/SupportDefs.h"

// The mouse tracking of the user's terminal: none, or one of xterm's modes
// (1000, 1002, 1003), always with reports in the SGR encoding (1006).
enum class MouseTracking : uint8 { None, Clicks, Drags, Motion };

// The tracking that serves the program's report modes (the REPORT_MOUSE_...
// bits of TavTerminalExtension), and while the history is viewed at least
// clicks, so that the wheel goes on moving the view; none when the user
// keeps the mouse (--no-mouse).
MouseTracking TrackingFor(uint32 reportModes, bool viewingHistory, bool mouseAllowed);

// What turns the user's terminal from one tracking to the other.
std::string TrackingChange(MouseTracking from, MouseTracking to);

// The size of the user's terminal; false when it does not tell.
bool UserTerminalSize(int32* rows, int32* cols);

class OuterTerminal {
public:
    OuterTerminal() = default;
    ~OuterTerminal() { Leave(); }
    OuterTerminal(const OuterTerminal&) = delete;
    OuterTerminal& operator=(const OuterTerminal&) = delete;

    // Raw mode, the alternate screen and the modes; false with *error set
    // when the terminal's settings cannot be changed.
    bool Enter(std::string* error);
    // Restores everything Enter and the calls below changed.
    void Leave();

    // Writes all of the bytes, waiting for a terminal that is slow to take
    // them.
    static void Write(const std::string& bytes);

    void SetTracking(MouseTracking wanted);
    MouseTracking Tracking() const { return tracking; }
    // The shape the program asked for (DECSCUSR's 0 to 6); the user's own
    // comes back on leaving.
    void SetCursorStyle(int32 style);

private:
    MouseTracking tracking = MouseTracking::None;
    int32 cursorStyle = 0;
};

#endif
