/*
 * Runs a shell on a pty and shows its emulated screen inside the user's own terminal. One poll
 * loop joins three sources: keys and mouse reports from stdin, output from the pty, and signals,
 * which their handler turns into bytes in a pipe. Input is decoded into events and offered to the
 * emulator, whose answers are queued on the pty; output goes through the emulator into the screen,
 * which Painter then draws. The terminal's saved settings and the raw flag are globals, because
 * the fatal signal handler and the normal way out share restoreTerminal.
 */
#include "host/Interactive.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/AddonLoader.h"
#include "host/KeyDecoder.h"
#include "host/Pty.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

// What the user's terminal is given on entry and on leaving: its title
// saved, the alternate screen, the keypad in application mode (so that its
// keys can be told from the others), and mouse reports in xterm's SGR form.
const char enter_sequence[] = "\x1b[22;0t\x1b[?1049h\x1b=\x1b[H\x1b[2J";
const char mouse_on[] = "\x1b[?1000h\x1b[?1006h";
// Turns the mouse modes off even when mouse_on was not sent, since resetting a mode that is off
// changes nothing, and shows the cursor again, which Paint may have left hidden.
const char leave_sequence[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b>\x1b[?1049l\x1b[23;0t";

// Kept where a signal handler can reach them.
struct termios saved_termios;
volatile sig_atomic_t terminal_raw = 0;
int signal_pipe[2] = {-1, -1};

// Goes on after a short write from where it stopped. On a non-blocking descriptor that is full it
// waits up to 100 ms for room and tries again; after any other error the rest is dropped without a
// report.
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
    // Cleared before the work, so that the fatal signal handler, RunInteractive and the destructor
    // of RawTerminal can all call this and only the first call acts.
    terminal_raw = 0;
    writeFully(STDOUT_FILENO, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
}

// Only passes the signal's number on as a byte, so that the loop does the real work outside the
// handler. errno is put back because the interrupted code may be about to read it.
void onSignal(int sig)
{
    int saved = errno;
    uchar b = uchar(sig);
    ssize_t ignored = write(signal_pipe[1], &b, 1);
    (void)ignored;
    errno = saved;
}

// With the default action back in place, raising the signal again ends the process by that same
// signal, so its parent still sees the true cause.
void onFatalSignal(int sig)
{
    restoreTerminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Restores the user's terminal when the interactive mode ends, however it
// ends.
class RawTerminal {
public:
    // On false terminal_raw is still 0, so the destructor leaves the terminal alone. The settings
    // must be saved before they are changed, as restoreTerminal puts back exactly that copy.
    bool Enter(bool mouse, std::string* error)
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
        // Set before the enter sequence is written, so that a fatal signal in the middle of it
        // already leads to a restore.
        terminal_raw = 1;
        static const int fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
        for (int sig : fatal)
            signal(sig, onFatalSignal);
        writeFully(STDOUT_FILENO, enter_sequence, sizeof enter_sequence - 1);
        if (mouse)
            writeFully(STDOUT_FILENO, mouse_on, sizeof mouse_on - 1);
        return true;
    }
    ~RawTerminal() { restoreTerminal(); }
};

// On false, which includes a size reported as zero, rows and cols keep their values; the caller
// relies on that for its 24 by 80 default.
bool userTerminalSize(int32* rows, int32* cols)
{
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    *rows = size.ws_row;
    *cols = size.ws_col;
    return true;
}

// Draws the emulated screen on the user's terminal, only the rows that
// changed since the last time.
class Painter {
public:
    explicit Painter(const TavScreen& screen) : screen(screen) {}

    // Needed when the user's terminal no longer shows what the shadow says, as after a resize. The
    // empty shadow fails the size test in Paint, which then draws all rows.
    void Invalidate()
    {
        shadow.clear();
        clearFirst = true;
    }

    void Paint()
    {
        std::string out;
        int32 rows = screen.Rows();
        int32 cols = screen.Columns();
        bool reverse = (screen.ModeFlags() & TavTerminalInterface::MODE_REVERSE_SCREEN) != 0;
        // A change of reverse mode alters how cells look but not the cells themselves, so
        // comparing rows would miss it; the whole shadow is discarded instead.
        if (reverse != shownReverse || shadow.size() != size_t(rows) * size_t(cols)) {
            shadow.assign(size_t(rows) * size_t(cols), TavCell{0, 0, 0, 0, 0});  // matches no cell
            shownReverse = reverse;
        }
        // The cursor stays hidden while rows are drawn, so it is not seen jumping about, and is
        // shown at the end only if the emulated screen shows its own.
        out += "\x1b[?25l";
        if (clearFirst) {
            out += "\x1b[0m\x1b[H\x1b[2J";
            clearFirst = false;
        }
        for (int32 r = 0; r < rows; r++) {
            const TavCell* row = screen.Row(r);
            TavCell* seen = &shadow[size_t(r) * size_t(cols)];
            if (memcmp(row, seen, sizeof(TavCell) * size_t(cols)) == 0)
                continue;
            memcpy(seen, row, sizeof(TavCell) * size_t(cols));
            out += "\x1b[" + std::to_string(r + 1) + ";1H";
            // Null at the start of each row, so the first cell writes its rendition whatever the
            // row drawn before it left set.
            const TavCell* current = nullptr;
            for (int32 c = 0; c < cols; c++) {
                if (current == nullptr || current->style != row[c].style || current->fg != row[c].fg ||
                    current->bg != row[c].bg) {
                    current = &row[c];
                    out += AnsiRendition(row[c], reverse);
                }
                AppendUtf8(out, row[c].ch);
            }
        }
        out += "\x1b[0m";
        if (screen.TitleChanges() != shownTitleChanges) {
            shownTitleChanges = screen.TitleChanges();
            // The title is the remote computer's text: only what is left
            // once every control character is gone reaches the terminal.
            out += "\x1b]2;" + RemoveControls(screen.Title()) + "\x07";
        }
        // Compares counts, so several bells since the last paint sound once.
        if (screen.Bells() != shownBells) {
            shownBells = screen.Bells();
            out += "\x07";
        }
        out += "\x1b[" + std::to_string(screen.CursorRow() + 1) + ";" + std::to_string(screen.CursorColumn() + 1) + "H";
        if ((screen.ModeFlags() & TavTerminalInterface::MODE_CURSOR_HIDDEN) == 0)
            out += "\x1b[?25h";
        writeFully(STDOUT_FILENO, out.data(), out.size());
    }

private:
    const TavScreen& screen;
    std::vector<TavCell> shadow;
    bool clearFirst = true;
    bool shownReverse = false;
    uint32 shownTitleChanges = 0;
    uint32 shownBells = 0;
};

// What the screen sends to the remote computer only joins the pty's queue here; the main loop
// writes it out. The Pty is held by reference and must outlive this object.
class PtyRemote : public TavScreen::Remote {
public:
    explicit PtyRemote(Pty& pty) : pty(pty) {}
    void Send(const uchar* data, size_t len) override { pty.Queue(data, len); }

private:
    Pty& pty;
};

}  // namespace

// Returns 2 when the setup fails, otherwise the status that Reap reports for the shell. The
// terminal is made raw last, so the error messages before that are printed on a terminal in its
// usual state.
int RunInteractive(const AddonLoader& loader, const Options& options)
{
    int32 rows = 24;
    int32 cols = 80;
    userTerminalSize(&rows, &cols);
    bool fixedSize = options.rows > 0;
    if (fixedSize) {
        rows = options.rows;
        cols = options.cols;
    }
    TavScreen screen(rows, cols);
    screen.SetHistoryLimit(options.scrollback);
    Pty pty;
    PtyRemote remote(pty);
    screen.SetRemote(&remote);
    std::string error;
    std::unique_ptr<TavEmulatorInterface> emulator(loader.Create(options.type, screen, &screen, &error));
    if (!emulator) {
        fprintf(stderr, "tavterm: %s\n", error.c_str());
        return 2;
    }
    // Created before the handlers are installed, since they write to it. Being non-blocking, a
    // full pipe cannot hang a handler, and the loop below can read until it is empty.
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        fprintf(stderr, "tavterm: cannot create a pipe: %s\n", strerror(errno));
        return 2;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Installed before the shell starts, so that even a shell that ends at once wakes the loop
    // with its SIGCHLD.
    static const int handled[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGCHLD};
    for (int sig : handled)
        sigaction(sig, &action, nullptr);

    const char* shell = getenv("SHELL");
    std::vector<std::string> argv = {shell != nullptr && *shell != '\0' ? shell : "/bin/sh"};
    if (!pty.Start(argv, rows, cols, ChildEnvironment(options), &error)) {
        fprintf(stderr, "tavterm: %s\n", error.c_str());
        return 2;
    }

    RawTerminal terminal;
    if (!terminal.Enter(options.mouse, &error)) {
        fprintf(stderr, "tavterm: %s\n", error.c_str());
        return 2;
    }
    Painter painter(screen);
    painter.Paint();

    KeyDecoder decoder;
    std::vector<InputEvent> events;
    BMessage message;
    uchar block[4096];
    int status = 0;
    bool stop = false;
    bool closed = false;
    while (!stop && !closed) {
        // While the pty is stalled its output is not polled for, so the shell has to wait until
        // the queue moves again; writing goes on.
        bool reading = !pty.Stalled();
        struct pollfd fds[3] = {
            {STDIN_FILENO, POLLIN, 0},
            {pty.MasterFd(), short((reading ? POLLIN : 0) | (pty.HasQueued() ? POLLOUT : 0)), 0},
            {signal_pipe[0], POLLIN, 0},
        };
        // A lone ESC is the Escape key unless more follows at once.
        int r = poll(fds, 3, decoder.HasPartial() ? 30 : 1000);
        // An interrupted poll is no failure: the signal's byte is in the pipe, and the next poll
        // finds it.
        if (r < 0 && errno != EINTR)
            break;
        bool changed = false;
        if (r == 0 && decoder.HasPartial())
            decoder.Flush(events);
        if (fds[2].revents & POLLIN) {
            uchar sig;
            // SIGCHLD matches neither branch; its byte serves to end the poll, so that Reap below
            // runs without waiting for the timeout.
            while (read(signal_pipe[0], &sig, 1) == 1) {
                if (sig == SIGWINCH && !fixedSize && userTerminalSize(&rows, &cols)) {
                    screen.Resize(rows, cols);
                    pty.Resize(rows, cols);
                    BMessage resized(B_VIEW_RESIZED);
                    emulator->EmulateToRemote(&resized);
                    painter.Invalidate();
                    changed = true;
                } else if (sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT) {
                    stop = true;
                }
            }
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(STDIN_FILENO, block, sizeof block);
            if (n > 0)
                decoder.Feed(block, size_t(n), events);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                stop = true;  // the user's terminal is gone
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Reached only when no input is waiting, so keys typed before the hangup are still
            // read first.
            stop = true;
        }
        for (const InputEvent& e : events) {
            e.ToMessage(&message);
            if (emulator->EmulateToRemote(&message) || e.kind != InputEvent::Key)
                continue;
            // A key the emulator did not take is sent as its plain text. For Enter that is the
            // screen's own string, with ESC before it when Option is held: "\r" becomes "\x1b\r".
            std::string text = e.text;
            if (e.enter)
                text = ((e.modifiers & B_OPTION_KEY) ? "\x1b" : "") + std::string(screen.EnterString());
            pty.Queue(reinterpret_cast<const uchar*>(text.data()), text.size());
        }
        // The vector is reused on every pass; without this the same keys would be sent again.
        events.clear();
        if (fds[1].revents & (reading ? POLLIN | POLLHUP | POLLERR : POLLHUP | POLLERR)) {
            // Read what is there now, a bounded amount before drawing again;
            // the answers to each block go out together.
            for (int i = 0; i < 16; i++) {
                // At most 16 blocks of 4096 bytes, 65536 in all, are taken in one pass. Zero means
                // nothing more for now, a negative result that the pty is closed.
                ssize_t n = pty.Read(block, sizeof block);
                if (n > 0) {
                    emulator->EmulateToTTY(block, size_t(n));
                    pty.WriteSome();
                    changed = true;
                    if (pty.Stalled())
                        break;
                    continue;
                }
                if (n < 0)
                    closed = true;
                break;
            }
        }
        if (pty.HasQueued())
            pty.WriteSome();
        if (changed)
            painter.Paint();
        if (pty.Reap(false, &status)) {
            // Show what the shell wrote last, then end.
            ssize_t n;
            while ((n = pty.Read(block, sizeof block)) > 0)
                emulator->EmulateToTTY(block, size_t(n));
            closed = true;
        }
    }
    // When the user's side ended first, the shell is sent SIGHUP, as when a terminal closes,
    // before its status is collected below.
    if (stop)
        pty.Kill(SIGHUP);
    emulator.reset();
    // Done before the last Reap, so the user has the terminal back while that waits; the
    // destructor then finds nothing left to do.
    restoreTerminal();
    pty.Reap(true, &status);
    return status;
}
