// The interactive mode driven from a script: tavterm runs on a
// pseudo-terminal of the test's, keys go in, and what it draws is read back
// through an emulator of the image, as the user's own terminal would show it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "HostTestSupport.h"
#include "fixtures/DebugCapture.h"
#include "platform/Message.h"

using hosttest::Emulated;

namespace {

class Session {
public:
    Session(int32 rows, int32 cols) : user("XTERM", rows, cols)
    {
        struct winsize size = {};
        size.ws_row = (unsigned short)rows;
        size.ws_col = (unsigned short)cols;
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            setenv("TAV_ADDON", TAV_TEST_ADDON, 1);
            setenv("SHELL", "/bin/sh", 1);
            setenv("PS1", "$ ", 1);
            unsetenv("ENV");
            execl(TAV_TEST_TAVTERM, "tavterm", "--no-mouse", static_cast<char*>(nullptr));
            _exit(127);
        }
        fcntl(master, F_SETFL, O_NONBLOCK);
    }

    ~Session()
    {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }

    void Type(const std::string& keys)
    {
        ssize_t n = write(master, keys.data(), keys.size());
        ASSERT_EQ(n, ssize_t(keys.size()));
    }

    // Reads what tavterm draws until the condition holds on the screen it
    // shows; false after a generous time.
    bool WaitFor(const std::function<bool(const std::string&)>& condition, int seconds = 30)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            Pump(100);
            if (condition(user.Text()))
                return true;
            if (std::chrono::steady_clock::now() >= deadline || ended)
                return condition(user.Text());
        }
    }

    bool WaitForLine(const std::string& line)
    {
        return WaitFor([&](const std::string& text) {
            for (const std::string& l : hosttest::Lines(text))
                if (l == line)
                    return true;
            return false;
        });
    }

    // Waits for tavterm to end; its exit status, or -1.
    int WaitForExit(int seconds = 30)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            Pump(50);
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        Pump(0);
        return ended ? exitStatus : -1;
    }

    void Pump(int milliseconds)
    {
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0)
            return;
        char buf[8192];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) {
            drawn.append(buf, size_t(n));
            user.Feed(std::string(buf, size_t(n)));
        }
    }

    int master = -1;
    pid_t pid = -1;
    bool ended = false;
    int exitStatus = -1;
    tavtest::DebugCapture quiet;  // the user's terminal's own diagnostics are not the test's
    Emulated user;                // the user's own terminal
    std::string drawn;  // everything tavterm wrote to it
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Interactive, RunsTheShellThroughTheEmulator)
{
    Session s(24, 80);
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();

    s.Type("echo hel''lo\r");
    EXPECT_TRUE(s.WaitForLine("hello")) << s.user.Text();

    // F5 is translated by the emulator, Home is declined and sent by the
    // host as its text; the shell reads both back.
    s.Type("read -r x; printf '%s' \"$x\" | od -An -c\r");
    s.Type("\x1b[15~\x1b[H\r");
    EXPECT_TRUE(s.WaitFor([](const std::string& t) { return contains(t, "033   [   1   5   ~ 033   [   1   ~"); }))
        << s.user.Text();

    // The title reaches the user's terminal.
    s.Type("printf '\\033]2;a title\\007'\r");
    EXPECT_TRUE(s.WaitFor([&](const std::string&) { return s.user.screen.Title() == "a title"; }))
        << s.user.screen.Title();

    // A resize of the user's terminal reaches the program.
    struct winsize size = {};
    size.ws_row = 30;
    size.ws_col = 100;
    s.user.screen.Resize(30, 100);
    ioctl(s.master, TIOCSWINSZ, &size);
    s.Type("stty size\r");
    EXPECT_TRUE(s.WaitForLine("30 100")) << s.user.Text();

    s.Type("exit 5\r");
    EXPECT_EQ(s.WaitForExit(), 5);
    // The user's terminal is as it was: the main screen back, cooked mode.
    EXPECT_TRUE(contains(s.drawn, "\x1b[?1049l"));
    struct termios t;
    ASSERT_EQ(tcgetattr(s.master, &t), 0);
    EXPECT_NE(t.c_lflag & ICANON, 0u);
    EXPECT_NE(t.c_lflag & ECHO, 0u);
}

TEST(Interactive, MouseClicksReachAProgramThatAsksForThem)
{
    Session s(24, 80);
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    // The program turns on mouse reports, then reads one report raw.
    s.Type("printf '\\033[?1000h'; stty raw -echo; echo RE''ADY; r=$(dd bs=1 count=6 2>/dev/null); stty sane; "
           "printf '%s' \"$r\" | od -An -c\r");
    ASSERT_TRUE(s.WaitFor([](const std::string& t) { return contains(t, "READY"); })) << s.user.Text();
    s.Type("\x1b[<0;3;2M");  // the user clicks column 3, row 2 of their terminal
    EXPECT_TRUE(s.WaitFor([](const std::string& t) { return contains(t, " 033   [   M       #   \""); }))
        << s.user.Text();
    s.Type("exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(Interactive, RedrawsOnlyTheRowsThatChanged)
{
    Session s(24, 80);
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    s.Pump(200);
    s.drawn.clear();
    s.Type("x");
    ASSERT_TRUE(s.WaitFor([](const std::string& t) { return contains(t, "$ x"); })) << s.user.Text();
    // One row moves into place and is drawn; no other row is addressed.
    size_t rows = 0;
    for (size_t at = s.drawn.find(";1H"); at != std::string::npos; at = s.drawn.find(";1H", at + 1))
        rows++;
    EXPECT_EQ(rows, 1u) << hosttest::Lines(s.user.Text())[0];
    s.Type("\x15" "exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(Interactive, ASignalRestoresTheTerminal)
{
    Session s(24, 80);
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    struct termios raw;
    ASSERT_EQ(tcgetattr(s.master, &raw), 0);
    EXPECT_EQ(raw.c_lflag & ICANON, 0u);  // raw while it runs
    kill(s.pid, SIGTERM);
    EXPECT_NE(s.WaitForExit(), -1);
    EXPECT_TRUE(contains(s.drawn, "\x1b[?1049l"));
    struct termios t;
    ASSERT_EQ(tcgetattr(s.master, &t), 0);
    EXPECT_NE(t.c_lflag & ICANON, 0u);
}

}  // namespace
