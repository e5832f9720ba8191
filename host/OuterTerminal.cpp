#include "host/OuterTerminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/TavTerminalExtension.h"

namespace {

// On entry: the title saved, the alternate screen, the keypad in
// application mode (so that its keys can be told from the others),
// bracketed paste and focus reports.
const char enter_sequence[] = "\x1b[22;0t\x1b[?1049h\x1b=\x1b[?2004h\x1b[?1004h\x1b[H\x1b[2J";
// On leaving, every mode that tavterm may have set is reset, whether it
// did or not, so that a signal handler needs to know nothing.
const char leave_sequence[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1004l\x1b[?2004l"
                              "\x1b[0m\x1b[?25h\x1b>\x1b[?1049l\x1b[23;0t";
// The user's cursor shape, sent only when the program changed it, since a
// terminal that knows no DECSCUSR may show it.
const char cursor_default[] = "\x1b[0 q";

// Kept where a signal handler can reach them.
struct termios saved_termios;
volatile sig_atomic_t terminal_raw = 0;
volatile sig_atomic_t cursor_shaped = 0;

void writeFully(int fd, const char* data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n > 0) {
            data += n;
            len -= size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

// Async-signal-safe: write and tcsetattr only.
void restoreTerminal()
{
    if (!terminal_raw)
        return;
    terminal_raw = 0;
    if (cursor_shaped)
        writeFully(STDOUT_FILENO, cursor_default, sizeof cursor_default - 1);
    cursor_shaped = 0;
    writeFully(STDOUT_FILENO, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
}

void onFatalSignal(int sig)
{
    restoreTerminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

// xterm's number of each tracking.
const char* const tracking_modes[] = {nullptr, "1000", "1002", "1003"};

}  // namespace

MouseTracking TrackingFor(uint32 reportModes, bool viewingHistory, bool mouseAllowed)
{
    if (!mouseAllowed)
        return MouseTracking::None;
    if (reportModes & TavTerminalExtension::REPORT_MOUSE_MOTION)
        return MouseTracking::Motion;
    if (reportModes & TavTerminalExtension::REPORT_MOUSE_DRAGS)
        return MouseTracking::Drags;
    if ((reportModes & TavTerminalExtension::REPORT_MOUSE_CLICKS) || viewingHistory)
        return MouseTracking::Clicks;
    return MouseTracking::None;
}

std::string TrackingChange(MouseTracking from, MouseTracking to)
{
    if (from == to)
        return "";
    std::string out;
    if (from != MouseTracking::None)
        out += std::string("\x1b[?") + tracking_modes[size_t(from)] + "l";
    if (to == MouseTracking::None)
        return out + "\x1b[?1006l";
    return out + "\x1b[?1006h\x1b[?" + tracking_modes[size_t(to)] + "h";
}

bool UserTerminalSize(int32* rows, int32* cols)
{
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    *rows = size.ws_row;
    *cols = size.ws_col;
    return true;
}

bool OuterTerminal::Enter(std::string* error)
{
    if (tcgetattr(STDIN_FILENO, &saved_termios) != 0) {
        *error = std::string("cannot read the terminal's settings: ") + strerror(errno);
        return false;
    }
    struct termios raw = saved_termios;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        *error = std::string("cannot set the terminal to raw mode: ") + strerror(errno);
        return false;
    }
    terminal_raw = 1;
    static const int fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    for (int sig : fatal)
        signal(sig, onFatalSignal);
    writeFully(STDOUT_FILENO, enter_sequence, sizeof enter_sequence - 1);
    return true;
}

void OuterTerminal::Leave()
{
    tracking = MouseTracking::None;
    cursorStyle = 0;
    restoreTerminal();
}

void OuterTerminal::Write(const std::string& bytes)
{
    writeFully(STDOUT_FILENO, bytes.data(), bytes.size());
}

void OuterTerminal::SetTracking(MouseTracking wanted)
{
    if (!terminal_raw)
        return;
    Write(TrackingChange(tracking, wanted));
    tracking = wanted;
}

void OuterTerminal::SetCursorStyle(int32 style)
{
    if (!terminal_raw || style == cursorStyle || style < 0 || style > 6)
        return;
    cursorStyle = style;
    cursor_shaped = 1;
    Write("\x1b[" + std::to_string(style) + " q");
}
