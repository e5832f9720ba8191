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
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "fixtures/DebugCapture.h"
#include "platform/Message.h"

using hosttest::Emulated;

namespace {

// tavterm with the xterm-256color type on a terminal of that type, the
// user's; the options after the type.
class Session {
public:
    Session(int32 rows, int32 cols, std::vector<std::string> options = {"--no-mouse"})
        : user("XTERM-256COLOR", rows, cols)
    {
        struct winsize size = {};
        size.ws_row = (unsigned short)rows;
        size.ws_col = (unsigned short)cols;
        std::vector<std::string> args = {"tavterm", "-t", "XTERM-256COLOR"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            // Both images, from the build tree.
            unsetenv("TAV_ADDON");
            setenv("SHELL", "/bin/sh", 1);
            setenv("PS1", "$ ", 1);
            unsetenv("ENV");
            execv(TAV_TEST_TAVTERM, argv.data());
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

    // The shell's prompt as the last line that holds anything: it has run
    // what came before, so that what is typed now is echoed after the
    // prompt rather than before it.
    bool WaitForPrompt()
    {
        return WaitFor([](const std::string& text) {
            std::vector<std::string> lines = hosttest::Lines(text);
            while (!lines.empty() && lines.back().empty())
                lines.pop_back();
            return !lines.empty() && lines.back() == "$";
        });
    }

    // A command for the shell, typed once the prompt shows.
    void Command(const std::string& line)
    {
        EXPECT_TRUE(WaitForPrompt()) << "no prompt for " << line << ":\n" << user.Text();
        Type(line + "\r");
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

    s.Command("echo hel''lo");
    EXPECT_TRUE(s.WaitForLine("hello")) << s.user.Text();

    // F5 and Home are translated by the emulator, Tab is declined and sent
    // by the host as its text; the shell reads them back.
    s.Command("read -r x; printf '%s' \"$x\" | od -An -c");
    s.Type("\x1b[15~\t\x1b[H\r");
    EXPECT_TRUE(s.WaitFor([](const std::string& t) { return contains(t, "033   [   1   5   ~  \\t 033   [   H"); }))
        << s.user.Text();

    // The title reaches the user's terminal without the DEL in it.
    s.Command("printf '\\033]2;a\\177 title\\007'");
    EXPECT_TRUE(s.WaitFor([&](const std::string&) { return s.user.screen.Title() == "a title"; }))
        << s.user.screen.Title();
    EXPECT_TRUE(contains(s.drawn, "\x1b]2;a title\x07"));

    // A resize of the user's terminal reaches the program. tavterm clears
    // the user's terminal and draws every row once it has resized the
    // program's terminal; a command typed before that could run at the old
    // size.
    ASSERT_TRUE(s.WaitForPrompt()) << s.user.Text();
    struct winsize size = {};
    size.ws_row = 30;
    size.ws_col = 100;
    s.user.screen.Resize(30, 100);
    size_t before = s.drawn.size();
    ioctl(s.master, TIOCSWINSZ, &size);
    ASSERT_TRUE(s.WaitFor([&](const std::string&) { return s.drawn.find("\x1b[2J", before) != std::string::npos; }))
        << "not drawn again after the resize";
    s.Command("stty size");
    EXPECT_TRUE(s.WaitForLine("30 100")) << s.user.Text();

    s.Command("exit 5");
    EXPECT_EQ(s.WaitForExit(), 5);
    // The user's terminal is as it was: the main screen back, cooked mode.
    EXPECT_TRUE(contains(s.drawn, "\x1b[?1049l"));
    struct termios t;
    ASSERT_EQ(tcgetattr(s.master, &t), 0);
    EXPECT_NE(t.c_lflag & ICANON, 0u);
    EXPECT_NE(t.c_lflag & ECHO, 0u);
}

// What the shell reads of a line typed as keys after the setup command has
// run, as od -c shows it, without its blanks.
std::string readBack(Session& s, const std::string& setup, const std::string& keys)
{
    s.Type(setup + "; echo RE''ADY; IFS= read -r x; printf 'go''t:'; printf '%s' \"$x\" | od -An -c | tr -d ' \\n'; "
                   "echo ':e''nd'\r");
    if (!s.WaitForLine("READY"))
        return "no READY: " + s.user.Text();
    s.Type(keys + "\r");
    std::string got;
    s.WaitFor([&](const std::string& text) {
        for (const std::string& l : hosttest::Lines(text))
            if (l.rfind("got:", 0) == 0 && l.size() >= 8 && l.substr(l.size() - 4) == ":end")
                got = l.substr(0, l.size() - 4);
        return !got.empty();
    });
    s.Type("clear\r");
    s.WaitFor([](const std::string& text) { return hosttest::Lines(text)[0] == "$"; });
    return got;
}

TEST(Interactive, KeysReachTheProgramWithTheirModifiers)
{
    Session s(24, 80);
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    // Control-Left, Shift-Up, Shift-F5, Alt-x and Shift-F1 in the form of
    // some terminals, sent on as xterm sends them.
    EXPECT_EQ(readBack(s, "true", "\x1b[1;5D\x1b[1;2A\x1b[15;2~\x1bx\x1bO2P"),
              "got:033[1;5D033[1;2A033[15;2~033x033[1;2P");
    s.Type("exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(Interactive, PastesAndFocusReachTheProgramAsItAsked)
{
    Session s(24, 80);
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    // The user's terminal brackets its pastes and reports the focus while
    // tavterm runs.
    EXPECT_EQ(s.user.screen.ReportModes() & (TavTerminalExtension::REPORT_BRACKETED_PASTE | TavTerminalExtension::REPORT_FOCUS),
              uint32(TavTerminalExtension::REPORT_BRACKETED_PASTE | TavTerminalExtension::REPORT_FOCUS));
    const std::string keys = "\x1b[I\x1b[200~pasted \x1b[201~text\x1b[201~\x1b[O";
    EXPECT_EQ(readBack(s, "printf '\\033[?2004h\\033[?1004h'", keys),
              "got:033[I033[200~pasted033[201~text033[O");
    EXPECT_EQ(readBack(s, "printf '\\033[?2004l\\033[?1004l'", keys), "got:pastedtext");
    s.Type("exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.user.screen.ReportModes(), 0u);
}

constexpr uint32 kMouseModes = TavTerminalExtension::REPORT_MOUSE_CLICKS | TavTerminalExtension::REPORT_MOUSE_DRAGS |
                               TavTerminalExtension::REPORT_MOUSE_MOTION | TavTerminalExtension::REPORT_MOUSE_SGR;

TEST(Interactive, TheUsersMouseIsTrackedOnlyWhileTheProgramAsks)
{
    Session s(24, 80, {});
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    EXPECT_EQ(s.user.screen.ReportModes() & kMouseModes, 0u);
    s.Type("printf '\\033[?1002h'\r");
    EXPECT_TRUE(s.WaitFor([&](const std::string&) {
        uint32 modes = s.user.screen.ReportModes();
        return (modes & TavTerminalExtension::REPORT_MOUSE_DRAGS) != 0 &&
               (modes & TavTerminalExtension::REPORT_MOUSE_MOTION) == 0 &&
               (modes & TavTerminalExtension::REPORT_MOUSE_SGR) != 0;
    })) << s.user.screen.ReportModes();
    s.Type("printf '\\033[?1002l'\r");
    EXPECT_TRUE(s.WaitFor([&](const std::string&) { return (s.user.screen.ReportModes() & kMouseModes) == 0; }))
        << s.user.screen.ReportModes();
    s.Type("printf '\\033[?1003h'\r");
    EXPECT_TRUE(s.WaitFor([&](const std::string&) {
        return (s.user.screen.ReportModes() & TavTerminalExtension::REPORT_MOUSE_MOTION) != 0;
    })) << s.user.screen.ReportModes();
    s.Type("exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.user.screen.ReportModes(), 0u);
    EXPECT_FALSE(s.user.screen.OnAlternateScreen());

    // --no-mouse: never.
    Session kept(24, 80, {"--no-mouse"});
    ASSERT_TRUE(kept.WaitForLine("$")) << kept.user.Text();
    kept.Type("printf '\\033[?1000h'; echo RE''ADY\r");
    ASSERT_TRUE(kept.WaitForLine("READY")) << kept.user.Text();
    kept.Pump(100);
    EXPECT_EQ(kept.user.screen.ReportModes() & kMouseModes, 0u);
    kept.Type("exit\r");
    EXPECT_EQ(kept.WaitForExit(), 0);
}

TEST(Interactive, ShiftPageUpAndTheWheelShowTheHistory)
{
    Session s(24, 80, {});
    ASSERT_TRUE(s.WaitForLine("$")) << s.user.Text();
    s.Type("seq 1 100\r");
    ASSERT_TRUE(s.WaitFor([](const std::string& t) {
        std::vector<std::string> lines = hosttest::Lines(t);
        return lines[22] == "100" && lines[23] == "$";
    })) << s.user.Text();
    auto topIs = [&](const std::string& number, const std::string& marker) {
        return s.WaitFor([&](const std::string& t) {
            std::string top = hosttest::Lines(t)[0];
            return top.rfind(number + " ", 0) == 0 && top.size() == 80 && top.substr(80 - marker.size()) == marker;
        });
    };
    // Half a page back: the command, the numbers and a prompt are 102 rows,
    // 78 of them in the history.
    s.Type("\x1b[5;2~");
    EXPECT_TRUE(topIs("66", "[12/78]")) << s.user.Text();
    // The wheel goes on from there: the user's terminal reports it now.
    EXPECT_TRUE(s.WaitFor([&](const std::string&) {
        return (s.user.screen.ReportModes() & TavTerminalExtension::REPORT_MOUSE_CLICKS) != 0;
    }));
    s.Type("\x1b[<64;1;1M\x1b[<64;1;1M");
    EXPECT_TRUE(topIs("56", "[22/78]")) << s.user.Text();
    s.Type("\x1b[<65;1;1M\x1b[6;2~");
    EXPECT_TRUE(topIs("73", "[5/78]")) << s.user.Text();
    // Back to the oldest, and no further.
    for (int i = 0; i < 8; i++)
        s.Type("\x1b[5;2~");
    EXPECT_TRUE(topIs("$ seq 1 100", "[78/78]")) << s.user.Text();
    // A key returns to the live screen, and goes to the shell.
    s.Type("x");
    EXPECT_TRUE(s.WaitFor([](const std::string& t) {
        std::vector<std::string> lines = hosttest::Lines(t);
        return lines[22] == "100" && lines[23] == "$ x";
    })) << s.user.Text();
    EXPECT_TRUE(s.WaitFor([&](const std::string&) { return (s.user.screen.ReportModes() & kMouseModes) == 0; }));
    s.Type("\x15" "exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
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
