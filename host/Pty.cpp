/*
 * Runs a program on a pseudo-terminal and carries bytes both ways over the master descriptor.
 * Start makes that descriptor non-blocking, which Read and WriteSome rely on. Queue appends to
 * output and WriteSome advances written through it, noting in lastTaken when bytes were last
 * accepted; Stalled judges by that backlog and time. Reap collects the exit status once and keeps
 * it for later calls.
 */
#include "host/Pty.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Pty::~Pty()
{
    // The master goes first, so that the terminal is hung up before the wait below. That wait has
    // no limit: a program that ignores SIGHUP holds the destructor until it ends.
    if (master >= 0)
        close(master);
    if (child > 0 && !reaped) {
        kill(child, SIGHUP);
        int status;
        Reap(true, &status);
    }
}

bool Pty::Start(const std::vector<std::string>& argv, int32 rows, int32 cols,
                const std::vector<std::string>& environment, std::string* error)
{
    if (argv.empty()) {
        *error = "no program to run";
        return false;
    }
    struct winsize size = {};
    size.ws_row = (unsigned short)rows;
    size.ws_col = (unsigned short)cols;
    // A pipe that is closed on exec tells the parent whether exec worked.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        *error = std::string("cannot create a pipe: ") + strerror(errno);
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        *error = std::string("cannot open a pseudo-terminal: ") + strerror(errno);
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (pid == 0) {
        close(status[0]);
        for (const std::string& e : environment) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
        // Exec resets caught signals but leaves ignored ones ignored, so the program would inherit
        // whatever the host ignores.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        signal(SIGWINCH, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        execvp(args[0], args.data());
        int e = errno;
        ssize_t ignored = write(status[1], &e, sizeof e);
        (void)ignored;
        // _exit runs no exit handlers and flushes no stdio buffers, since both are copies of the
        // parent's.
        _exit(127);
    }
    // If the parent kept this end open, the read below would never see end of file after a
    // successful exec and would hang.
    close(status[1]);
    child = pid;
    int childErrno = 0;
    ssize_t n;
    do {
        n = read(status[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    close(status[0]);
    if (n == sizeof childErrno) {
        *error = "cannot run " + argv[0] + ": " + strerror(childErrno);
        int ignored;
        Reap(true, &ignored);
        return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

void Pty::Resize(int32 rows, int32 cols)
{
    struct winsize size = {};
    size.ws_row = (unsigned short)rows;
    size.ws_col = (unsigned short)cols;
    if (master >= 0)
        ioctl(master, TIOCSWINSZ, &size);
}

void Pty::Queue(const uchar* data, size_t len)
{
    // The min keeps the subtraction from wrapping. With 1048000 bytes waiting, 576 more fit, and a
    // call with 577 is dropped.
    if (len <= kMaxQueued - std::min(Queued(), kMaxQueued))
        output.append(reinterpret_cast<const char*>(data), len);
}

void Pty::WriteSome()
{
    while (written < output.size() && master >= 0) {
        ssize_t n = write(master, output.data() + written, output.size() - written);
        if (n > 0) {
            written += size_t(n);
            lastTaken = std::chrono::steady_clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        written = output.size();  // the program is gone; nobody will read it
    }
    // What is gone leaves the front once it is the larger part, so that a
    // terminal taking a little at a time does not move the rest each time.
    if (written == output.size()) {
        output.clear();
        written = 0;
    } else if (written >= output.size() - written) {
        // Of 100 bytes, 40 written stay in place (40 < 60) but 50 are erased, so an erase never
        // moves more bytes than it removes.
        output.erase(0, written);
        written = 0;
    }
}

bool Pty::Stalled() const
{
    if (Queued() <= kStallQueued || std::chrono::steady_clock::now() - lastTaken >= kStallPatience)
        return false;
    // The master's settings are those of the program's side.
    struct termios settings;
    return tcgetattr(master, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}

ssize_t Pty::Read(uchar* buffer, size_t size)
{
    for (;;) {
        ssize_t n = read(master, buffer, size);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return -1;  // EIO: every descriptor of the program's side is closed
    }
}

bool Pty::Reap(bool wait, int* status)
{
    if (!reaped && child > 0) {
        int raw = 0;
        pid_t r;
        do {
            r = waitpid(child, &raw, wait ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == child) {
            reaped = true;
            // An exit with 3 gives 3, death by signal 9 gives 137. If wait is false and the
            // program still runs, r is 0 and neither branch is taken.
            exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
        } else if (r < 0) {
            // A failed waitpid counts as the end, or a caller polling for it would never stop.
            reaped = true;
            exitStatus = 1;
        }
    }
    if (reaped)
        *status = exitStatus;
    return reaped;
}

void Pty::Kill(int signal)
{
    // Once reaped, the pid may belong to another process, and a pid of -1 would signal every
    // process the host may signal.
    if (child > 0 && !reaped)
        kill(child, signal);
}
