#include "host/Interactive.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
#include "host/OuterTerminal.h"
#include "host/Pty.h"
#include "host/ScreenPainter.h"
#include "host/ScrollbackView.h"
#include "host/TavScreen.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

int signal_pipe[2] = {-1, -1};

void onSignal(int sig)
{
    int saved = errno;
    uchar b = uchar(sig);
    ssize_t ignored = write(signal_pipe[1], &b, 1);
    (void)ignored;
    errno = saved;
}

class PtyRemote : public TavScreen::Remote {
public:
    explicit PtyRemote(Pty& pty) : pty(pty) {}
    void Send(const uchar* data, size_t len) override { pty.Queue(data, len); }

private:
    Pty& pty;
};

}  // namespace

namespace {

constexpr int32 kShiftOnly = B_SHIFT_KEY;
constexpr int32 kOtherModifiers = B_CONTROL_KEY | B_OPTION_KEY | B_COMMAND_KEY;

// Shift-Page Up or Down with no other modifier: the host's keys for the
// history, as in xterm.
bool historyKey(const InputEvent& e)
{
    return e.kind == InputEvent::Key && (e.key == RAW_PAGE_UP || e.key == RAW_PAGE_DOWN) &&
           (e.modifiers & kShiftOnly) != 0 && (e.modifiers & kOtherModifiers) == 0;
}

// Where each event of the user's terminal goes: to the history view, to the
// emulator, or as text to the program when the emulator declines it.
class Router {
public:
    Router(TavEmulatorInterface& emulator, const TavScreen& screen, Pty& pty, ScrollbackView& view)
        : emulator(emulator), screen(screen), pty(pty), view(view)
    {
    }

    // Says whether the view moved.
    bool Route(const InputEvent& e)
    {
        bool moved = false;
        switch (e.kind) {
            case InputEvent::Key:
                if (historyKey(e)) {
                    if (view.Available())
                        return e.key == RAW_PAGE_UP ? view.PageUp() : view.PageDown();
                    // Without a history to view (on the alternate screen)
                    // the program may have a use for them, in xterm's form.
                    const char* text = e.key == RAW_PAGE_UP ? "\x1b[5;2~" : "\x1b[6;2~";
                    if (!toEmulator(e))
                        pty.Queue(reinterpret_cast<const uchar*>(text), strlen(text));
                    return false;
                }
                moved = view.ReturnToLive();
                if (!toEmulator(e)) {
                    std::string text = e.text;
                    if (e.enter)
                        text = ((e.modifiers & B_OPTION_KEY) ? "\x1b" : "") + std::string(screen.EnterString());
                    pty.Queue(reinterpret_cast<const uchar*>(text.data()), text.size());
                }
                return moved;
            case InputEvent::Paste:
                moved = view.ReturnToLive();
                if (!toEmulator(e))
                    pty.Queue(reinterpret_cast<const uchar*>(e.text.data()), e.text.size());
                return moved;
            case InputEvent::Wheel:
                // The wheel moves the view while it is scrolled, and goes to
                // a program that tracks the mouse otherwise; one the program
                // does not take (no tracking, or Shift held) is the host's.
                if (view.Scrolled() || !toEmulator(e))
                    return view.Wheel(e.wheel);
                return false;
            case InputEvent::MouseDown:
            case InputEvent::MouseUp:
            case InputEvent::MouseMoved:
                // A click on rows of the history means nothing to the
                // program.
                if (!view.Scrolled())
                    toEmulator(e);
                return false;
            case InputEvent::Focus: toEmulator(e); return false;
        }
        return false;
    }

private:
    bool toEmulator(const InputEvent& e)
    {
        e.ToMessage(&message);
        return emulator.EmulateToRemote(&message);
    }

    TavEmulatorInterface& emulator;
    const TavScreen& screen;
    Pty& pty;
    ScrollbackView& view;
    BMessage message;
};

}  // namespace

int RunInteractive(const AddonLoader& loader, const Options& options)
{
    int32 rows = 24;
    int32 cols = 80;
    UserTerminalSize(&rows, &cols);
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
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        fprintf(stderr, "tavterm: cannot create a pipe: %s\n", strerror(errno));
        return 2;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    static const int handled[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGCHLD};
    for (int sig : handled)
        sigaction(sig, &action, nullptr);

    const char* shell = getenv("SHELL");
    std::vector<std::string> argv = {shell != nullptr && *shell != '\0' ? shell : "/bin/sh"};
    if (!pty.Start(argv, rows, cols, ChildEnvironment(options), &error)) {
        fprintf(stderr, "tavterm: %s\n", error.c_str());
        return 2;
    }

    OuterTerminal outer;
    if (!outer.Enter(&error)) {
        fprintf(stderr, "tavterm: %s\n", error.c_str());
        return 2;
    }
    ScrollbackView view(screen);
    ScreenPainter painter(screen);
    Router router(*emulator, screen, pty, view);
    OuterTerminal::Write(painter.Paint(0));

    KeyDecoder decoder;
    std::vector<InputEvent> events;
    uchar block[4096];
    int status = 0;
    bool stop = false;
    bool closed = false;
    while (!stop && !closed) {
        bool reading = !pty.Stalled();
        // The user's input waits in their terminal while the program takes
        // none of what is queued for it, so that a long paste is held there
        // rather than here.
        struct pollfd fds[3] = {
            {reading ? STDIN_FILENO : -1, POLLIN, 0},
            {pty.MasterFd(), short((reading ? POLLIN : 0) | (pty.HasQueued() ? POLLOUT : 0)), 0},
            {signal_pipe[0], POLLIN, 0},
        };
        // A lone ESC is the Escape key unless more follows at once; a paste
        // whose end does not come in a second has none.
        int timeout = decoder.HasPartial() ? 30 : 1000;
        int r = poll(fds, 3, reading ? timeout : 100);
        if (r < 0 && errno != EINTR)
            break;
        bool changed = false;
        if (r == 0 && reading && (decoder.HasPartial() || decoder.InPaste()))
            decoder.Flush(events);
        if (fds[2].revents & POLLIN) {
            uchar sig;
            while (read(signal_pipe[0], &sig, 1) == 1) {
                if (sig == SIGWINCH && !fixedSize && UserTerminalSize(&rows, &cols)) {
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
            stop = true;
        }
        for (const InputEvent& e : events)
            changed |= router.Route(e);
        events.clear();
        bool output = false;
        if (fds[1].revents & (reading ? POLLIN | POLLHUP | POLLERR : POLLHUP | POLLERR)) {
            // Read what is there now, a bounded amount before drawing again;
            // the answers to each block go out together.
            for (int i = 0; i < 16; i++) {
                ssize_t n = pty.Read(block, sizeof block);
                if (n > 0) {
                    emulator->EmulateToTTY(block, size_t(n));
                    pty.WriteSome();
                    output = true;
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
        if (output || changed) {
            view.Follow();
            outer.SetTracking(TrackingFor(screen.ReportModes(), view.Scrolled(), options.mouse));
            outer.SetCursorStyle(screen.CursorStyle());
            OuterTerminal::Write(painter.Paint(view.Offset()));
        }
        if (pty.Reap(false, &status)) {
            // Show what the shell wrote last, then end.
            ssize_t n;
            while ((n = pty.Read(block, sizeof block)) > 0)
                emulator->EmulateToTTY(block, size_t(n));
            closed = true;
        }
    }
    if (stop)
        pty.Kill(SIGHUP);
    emulator.reset();
    outer.Leave();
    pty.Reap(true, &status);
    return status;
}
