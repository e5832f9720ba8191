// tavterm's interactive mode as a user meets it: run inside tmux, which is
// then the user's terminal. Keys go in with send-keys, pastes with
// paste-buffer, a resize with resize-window, and what the user sees comes
// back from capture-pane and tmux's own view of the pane's modes.
//
// Every test has a tmux server of its own (its own socket, in a directory
// of its own) that is killed at the end, and waits for what it expects by
// asking tmux again and again until a generous deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether a program of that name is on the PATH.
bool installed(const std::string& program)
{
    const char* path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
}

#define TAV_NEED_PROGRAM(program)                                                                          \
    do {                                                                                                   \
        if (!installed(program))                                                                           \
            GTEST_SKIP() << program " is not installed; the tests of tavterm inside tmux need it (Debian " \
                                    "package " program ")";                                                \
    } while (0)

// The tmux configuration: the shell tavterm starts is sh (tmux sets SHELL to
// its default shell), the pane stays when its program ends, so that a
// failure shows what was left on it, and tmux keeps no history of its own,
// so that rows above the pane cannot be mistaken for tavterm's.
const char tmux_conf[] =
    "set -g default-shell /bin/sh\n"
    "set -g remain-on-exit on\n"
    "set -g history-limit 0\n"
    "set -g status off\n";

// tavterm with the xterm-256color type, as the pane's program.
const std::vector<std::string> tavterm_command = {TAV_TEST_TAVTERM, "-t", "XTERM-256COLOR"};

// A tmux server with one pane of the given size, in which the command runs:
// tavterm, its shell being sh with the prompt "tav$ ".
class TmuxSession {
public:
    TmuxSession(int rows, int cols, const std::vector<std::string>& command = tavterm_command)
    {
        static std::atomic<int> sessions{0};
        char dirTemplate[] = "/tmp/tavtmux-XXXXXX";
        if (mkdtemp(dirTemplate) == nullptr) {
            ADD_FAILURE() << "mkdtemp: " << strerror(errno);
            return;
        }
        dir = dirTemplate;
        socket = "tav-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
        std::ofstream(dir + "/tmux.conf") << tmux_conf;
        std::string out;
        std::vector<std::string> args = {"-f", dir + "/tmux.conf", "new-session", "-d", "-x", std::to_string(cols),
                                         "-y", std::to_string(rows), "-c", dir, "--"};
        args.insert(args.end(), command.begin(), command.end());
        started = Tmux(args, &out) == 0;
        if (!started)
            ADD_FAILURE() << "tmux new-session failed: " << out;
    }

    ~TmuxSession()
    {
        if (started) {
            std::string out;
            Tmux({"kill-server"}, &out);
        }
        if (!dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

    // Runs a tmux command on this server; its exit status, with what it
    // printed in *out.
    int Tmux(const std::vector<std::string>& args, std::string* out)
    {
        std::vector<std::string> argv = {"tmux", "-u", "-L", socket};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return -1;
        pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeFds[1], 1);
            dup2(pipeFds[1], 2);
            // What the server starts with is what tavterm and its shell get:
            // a UTF-8 locale, a prompt to look for, a home of the test's own,
            // and both images from the build tree.
            setenv("TMUX_TMPDIR", dir.c_str(), 1);
            setenv("HOME", dir.c_str(), 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            setenv("PS1", "tav$ ", 1);
            setenv("INPUTRC", "/dev/null", 1);
            unsetenv("ENV");
            unsetenv("TMUX");
            unsetenv("TAV_ADDON");
            execvp("tmux", cargv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        out->clear();
        char buf[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                out->append(buf, size_t(n));
        close(pipeFds[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Keys as tmux names them ("Enter", "C-Left", "S-PPage") or text.
    void Keys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"send-keys"};
        args.insert(args.end(), keys.begin(), keys.end());
        std::string out;
        EXPECT_EQ(Tmux(args, &out), 0) << out;
    }
    // Bytes as they stand, as tmux writes a mouse report to the pane when
    // the user's own terminal sends one.
    void Bytes(const std::string& bytes)
    {
        std::vector<std::string> args = {"send-keys", "-H"};
        static const char digits[] = "0123456789abcdef";
        for (unsigned char b : bytes)
            args.push_back(std::string{digits[b >> 4], digits[b & 15]});
        std::string out;
        EXPECT_EQ(Tmux(args, &out), 0) << out;
    }
    // A command for the shell, typed once its prompt shows: typed sooner,
    // while the shell still writes what came before, the terminal would
    // echo it ahead of the prompt, and the command's output would follow
    // the prompt on its row.
    void Line(const std::string& text)
    {
        EXPECT_TRUE(WaitForPrompt()) << "no prompt for " << text << ":\n" << Text();
        std::string out;
        EXPECT_EQ(Tmux({"send-keys", "-l", text}, &out), 0) << out;
        Keys({"Enter"});
    }

    // What the pane shows, one string per row; with escapes, the rendition
    // as tmux's own sequences.
    std::vector<std::string> Screen(bool escapes = false)
    {
        std::string out;
        std::vector<std::string> args = {"capture-pane", "-p"};
        if (escapes)
            args.push_back("-e");
        Tmux(args, &out);
        std::vector<std::string> rows;
        size_t start = 0;
        while (start < out.size()) {
            size_t nl = out.find('\n', start);
            if (nl == std::string::npos)
                nl = out.size();
            rows.push_back(out.substr(start, nl - start));
            start = nl + 1;
        }
        return rows;
    }
    std::string Text(bool escapes = false)
    {
        std::string text;
        for (const std::string& row : Screen(escapes))
            text += row + "\n";
        return text;
    }
    // A tmux format about the pane, such as "#{cursor_x}".
    std::string Format(const std::string& format)
    {
        std::string out;
        Tmux({"display-message", "-p", format}, &out);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    // Asks again until the condition holds; false after a generous time.
    bool WaitFor(const std::function<bool()>& condition, int seconds = 30)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    bool WaitForRow(const std::string& row)
    {
        return WaitFor([&] {
            for (const std::string& r : Screen())
                if (r == row)
                    return true;
            return false;
        });
    }
    bool WaitForText(const std::string& part, bool escapes = false)
    {
        return WaitFor([&] { return contains(Text(escapes), part); });
    }
    // The last row that holds anything.
    std::string LastRow()
    {
        std::vector<std::string> rows = Screen();
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows.empty() ? "" : rows.back();
    }
    bool WaitForLastRow(const std::string& row)
    {
        return WaitFor([&] { return LastRow() == row; });
    }
    // The prompt as the last row, the shell waiting.
    bool WaitForPrompt() { return WaitForLastRow(prompt); }

    // Writes a file into the session's directory, the shell's working one.
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

    bool started = false;
    // The shell's prompt as capture-pane shows it, without its blank.
    std::string prompt = "tav$";

private:
    std::string dir;
    std::string socket;
};

#define TAV_START_SESSION(s)                                   \
    ASSERT_TRUE(s.started);                                    \
    ASSERT_TRUE(s.WaitForPrompt()) << "no prompt:\n" << s.Text()

TEST(Tmux, TheShellEchoesAndEveryColourIsDrawn)
{
    TAV_NEED_PROGRAM("tmux");
    TmuxSession s(24, 80);
    TAV_START_SESSION(s);
    s.Line("echo hel''lo");
    EXPECT_TRUE(s.WaitForRow("hello")) << s.Text();

    // The eight colours, the 256 and direct ones, and bold and underline
    // reach tmux as tavterm draws them.
    s.Line("printf '\\033[31mred\\033[0m \\033[38;5;208morange\\033[0m \\033[48;2;1;2;3mdirect\\033[0m "
           "\\033[1;4mstrong\\033[0m\\n'");
    EXPECT_TRUE(s.WaitForRow("red orange direct strong")) << s.Text();
    std::string drawn = s.Text(true);
    EXPECT_TRUE(contains(drawn, "\x1b[31mred")) << drawn;
    EXPECT_TRUE(contains(drawn, "\x1b[38;5;208morange")) << drawn;
    EXPECT_TRUE(contains(drawn, "\x1b[48;2;1;2;3mdirect")) << drawn;
    EXPECT_TRUE(contains(drawn, "\x1b[1;4mstrong")) << drawn;

    // The title goes on to tmux.
    s.Line("printf '\\033]2;a title\\007'");
    EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{pane_title}") == "a title"; })) << s.Format("#{pane_title}");
    s.Line("exit");
}

TEST(Tmux, KeysWithModifiersReachTheProgram)
{
    TAV_NEED_PROGRAM("tmux");
    TmuxSession s(24, 80);
    TAV_START_SESSION(s);
    // The keys as tmux sends them for the user's keyboard, read back as
    // the program gets them.
    s.Line("stty -echo; echo ready; cat -v; stty echo");
    ASSERT_TRUE(s.WaitForLastRow("ready")) << s.Text();
    s.Keys({"C-Left", "S-Up", "M-x", "S-F5", "C-Home", "C-PPage", "M-Right", "Enter"});
    EXPECT_TRUE(s.WaitForRow("^[[1;5D^[[1;2A^[x^[[15;2~^[[1;5H^[[5;5~^[[1;3C")) << s.Text();
    s.Keys({"C-d"});
    EXPECT_TRUE(s.WaitForPrompt()) << s.Text();
    s.Line("exit");
}

TEST(Tmux, VimShowsWideCharactersAndGivesBackTheScreen)
{
    TAV_NEED_PROGRAM("tmux");
    TAV_NEED_PROGRAM("vim");
    TmuxSession s(24, 80);
    s.WriteFile("wide.txt", "plain line\n中文 漢字|end\n");
    TAV_START_SESSION(s);
    s.Line("echo before vim");
    ASSERT_TRUE(s.WaitForRow("before vim")) << s.Text();
    s.Line("vim -u NONE -i NONE -n -N wide.txt");
    // vim's message about the file is the last it draws; the file's rows
    // may reach tmux in a paint of their own before it.
    std::vector<std::string> editing;
    ASSERT_TRUE(s.WaitFor([&] {
        editing = s.Screen();
        return editing.size() == 24 && editing[2] == "~" && s.LastRow().rfind("\"wide.txt\" 2L, 29B", 0) == 0;
    })) << s.Text();
    EXPECT_EQ(editing[0], "plain line");
    EXPECT_EQ(editing[1], "中文 漢字|end");
    EXPECT_EQ(editing[2], "~");
    // Each wide character takes two columns: the line's last character is
    // in column 12.
    s.Keys({"j", "$"});
    EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{cursor_y} #{cursor_x}") == "1 12"; }))
        << s.Format("#{cursor_y} #{cursor_x}");

    s.Keys({":q", "Enter"});
    ASSERT_TRUE(s.WaitForPrompt()) << s.Text();
    // The shell's screen is back as it was, with vim's text gone.
    std::vector<std::string> after = s.Screen();
    ASSERT_GE(after.size(), 5u);
    EXPECT_EQ(after[0], "tav$ echo before vim");
    EXPECT_EQ(after[1], "before vim");
    EXPECT_EQ(after[2], "tav$ vim -u NONE -i NONE -n -N wide.txt");
    EXPECT_EQ(after[3], "tav$");
    EXPECT_FALSE(contains(s.Text(), "中文")) << s.Text();
    s.Line("exit");
}

TEST(Tmux, ShiftPageUpShowsTheRowsThatScrolledAway)
{
    TAV_NEED_PROGRAM("tmux");
    TmuxSession s(24, 80);
    TAV_START_SESSION(s);
    s.Line("seq 1 100");
    ASSERT_TRUE(s.WaitFor([&] {
        std::vector<std::string> rows = s.Screen();
        return rows.size() == 24 && rows[22] == "100" && rows[23] == "tav$";
    })) << s.Text();
    EXPECT_EQ(s.Format("#{mouse_any_flag}"), "0");

    // The command, the numbers and two prompts are 102 rows, 78 of them in
    // the history; half a page back shows 66 at the top, marked.
    auto topIs = [&](const std::string& number, const std::string& marker) {
        return s.WaitFor([&] {
            std::string top = s.Screen()[0];
            return top.rfind(number + " ", 0) == 0 && top.size() == 80 && top.substr(80 - marker.size()) == marker;
        });
    };
    s.Keys({"S-PPage"});
    EXPECT_TRUE(topIs("66", "[12/78]")) << s.Text();
    // While the history shows, tmux's mouse goes to tavterm for the wheel,
    // and the cursor is hidden.
    EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{mouse_standard_flag} #{cursor_flag}") == "1 0"; }))
        << s.Format("#{mouse_standard_flag} #{cursor_flag}");
    // The wheel moves it five rows a step, up twice and down once.
    s.Bytes("\x1b[<64;10;5M\x1b[<64;10;5M");
    EXPECT_TRUE(topIs("56", "[22/78]")) << s.Text();
    s.Bytes("\x1b[<65;10;5M");
    EXPECT_TRUE(topIs("61", "[17/78]")) << s.Text();
    for (int i = 0; i < 8; i++)
        s.Keys({"S-PPage"});
    EXPECT_TRUE(topIs("tav$ seq 1 100", "[78/78]")) << s.Text();
    s.Keys({"S-NPage"});
    EXPECT_TRUE(topIs("12", "[66/78]")) << s.Text();

    // A key returns to the live screen and goes to the shell; tmux has its
    // mouse back.
    s.Keys({"x"});
    EXPECT_TRUE(s.WaitFor([&] {
        std::vector<std::string> rows = s.Screen();
        return rows.size() == 24 && rows[22] == "100" && rows[23] == "tav$ x";
    })) << s.Text();
    EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{mouse_any_flag} #{cursor_flag}") == "0 1"; }))
        << s.Format("#{mouse_any_flag} #{cursor_flag}");
    s.Keys({"C-u"});
    s.Line("exit");
}

TEST(Tmux, TheMouseIsTrackedOnlyWhileTheProgramAsks)
{
    TAV_NEED_PROGRAM("tmux");
    TmuxSession s(24, 80);
    TAV_START_SESSION(s);
    EXPECT_EQ(s.Format("#{mouse_any_flag}"), "0");
    const std::string flags = "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag}#{mouse_sgr_flag}";
    s.Line("printf '\\033[?1002h\\033[?1006h'");
    EXPECT_TRUE(s.WaitFor([&] { return s.Format(flags) == "0101"; })) << s.Format(flags);
    // The wheel is the program's while it tracks the mouse, in the
    // encoding it asked for.
    s.Line("stty -echo; echo ready; cat -v; stty echo");
    ASSERT_TRUE(s.WaitForLastRow("ready")) << s.Text();
    s.Bytes("\x1b[<64;10;5M\x1b[<1;3;2M\x1b[<1;3;2m");
    s.Keys({"Enter"});
    EXPECT_TRUE(s.WaitForRow("^[[<64;10;5M^[[<1;3;2M^[[<1;3;2m")) << s.Text();
    s.Keys({"C-d"});
    s.Line("printf '\\033[?1003h'");
    EXPECT_TRUE(s.WaitFor([&] { return s.Format(flags) == "0011"; })) << s.Format(flags);
    s.Line("printf '\\033[?1003l\\033[?1002l'");
    EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{mouse_any_flag}") == "0"; })) << s.Format(flags);
    s.Line("exit");
}

// A program that prints the terminal's size whenever it changes, as
// tmux tells tavterm of the change a little later than resize-window ends.
const char size_watcher[] = "sh -c \"trap 'stty size' WINCH; echo watching; while :; do sleep 0.1; done\"";

TEST(Tmux, AResizeReachesTheProgramAndTheScreen)
{
    TAV_NEED_PROGRAM("tmux");
    TmuxSession s(24, 80);
    TAV_START_SESSION(s);
    s.Line("echo kept");
    ASSERT_TRUE(s.WaitForRow("kept")) << s.Text();
    s.Line(size_watcher);
    ASSERT_TRUE(s.WaitForRow("watching")) << s.Text();
    std::string out;
    ASSERT_EQ(s.Tmux({"resize-window", "-x", "100", "-y", "30"}, &out), 0) << out;
    EXPECT_TRUE(s.WaitForRow("30 100")) << s.Text();
    s.Keys({"C-c"});
    ASSERT_TRUE(s.WaitForPrompt()) << s.Text();
    // A line of 100 characters fits one row now, and what was on the
    // screen before the resize is still there.
    s.Line("printf '%099d|\\n' 0");
    std::string wide = std::string(99, '0') + "|";
    EXPECT_TRUE(s.WaitForRow(wide)) << s.Text();
    std::vector<std::string> rows = s.Screen();
    EXPECT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[1], "kept");

    // Smaller again: the program is told, and the rows are cut to the
    // width.
    s.Line(size_watcher);
    ASSERT_TRUE(s.WaitForLastRow("watching")) << s.Text();
    ASSERT_EQ(s.Tmux({"resize-window", "-x", "40", "-y", "10"}, &out), 0) << out;
    EXPECT_TRUE(s.WaitForRow("10 40")) << s.Text();
    rows = s.Screen();
    EXPECT_EQ(rows.size(), 10u);
    for (const std::string& row : rows)
        EXPECT_LE(row.size(), 40u) << row;
    s.Keys({"C-c"});
    s.Line("exit");
}

TEST(Tmux, APasteReachesTheProgramBracketedWhenItAsked)
{
    TAV_NEED_PROGRAM("tmux");
    TmuxSession s(24, 80);
    TAV_START_SESSION(s);
    std::string out;
    ASSERT_EQ(s.Tmux({"set-buffer", "pasted 中文 text"}, &out), 0) << out;

    // A program that asked for bracketed paste gets the markers around it.
    s.Line("printf '\\033[?2004h'; stty -echo; echo ready; cat -v; stty echo; printf '\\033[?2004l'");
    ASSERT_TRUE(s.WaitForLastRow("ready")) << s.Text();
    ASSERT_EQ(s.Tmux({"paste-buffer", "-p"}, &out), 0) << out;
    s.Keys({"Enter"});
    EXPECT_TRUE(s.WaitForText("^[[200~pasted M-dM-8M--M-fM-^VM-^G text^[[201~")) << s.Text();
    s.Keys({"C-d"});
    ASSERT_TRUE(s.WaitForPrompt()) << s.Text();

    // One that did not gets the text alone.
    s.Line("printf '\\033[H\\033[2J'");
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen()[0] == "tav$"; })) << s.Text();
    s.Line("stty -echo; echo ready; cat; stty echo");
    ASSERT_TRUE(s.WaitForLastRow("ready")) << s.Text();
    ASSERT_EQ(s.Tmux({"paste-buffer", "-p"}, &out), 0) << out;
    s.Keys({"Enter"});
    EXPECT_TRUE(s.WaitForRow("pasted 中文 text")) << s.Text();
    s.Keys({"C-d"});
    ASSERT_TRUE(s.WaitForPrompt()) << s.Text();

    // bash takes a paste of two lines as text to edit: neither runs until
    // Enter, after which both do.
    if (installed("bash")) {
        // A prompt of its own, so that a paste cannot reach sh while bash
        // starts.
        s.Line("PS1='bash$ ' exec bash --norc --noprofile");
        s.prompt = "bash$";
        ASSERT_TRUE(s.WaitForPrompt()) << s.Text();
        ASSERT_EQ(s.Tmux({"set-buffer", "echo o''ne\necho t''wo"}, &out), 0) << out;
        ASSERT_EQ(s.Tmux({"paste-buffer", "-p"}, &out), 0) << out;
        ASSERT_TRUE(s.WaitForRow("echo t''wo")) << s.Text();
        // Had the first line run, its output would have come before the
        // second line was shown.
        EXPECT_FALSE(contains(s.Text(), "\none\n")) << s.Text();
        s.Keys({"Enter"});
        EXPECT_TRUE(s.WaitForRow("two")) << s.Text();
        EXPECT_TRUE(s.WaitForRow("one")) << s.Text();
    }
    s.Line("exit");
}

TEST(Tmux, TheExitStatusIsTheShellsAndTheTerminalIsGivenBack)
{
    TAV_NEED_PROGRAM("tmux");
    // tavterm from a shell that says how it ended and then reads what the
    // terminal sends, raw.
    TmuxSession s(24, 80,
                  {"/bin/sh", "-c", "\"$0\" -t XTERM-256COLOR; echo \"tavterm ended: $?\"; stty raw -echo; exec cat -v",
                   TAV_TEST_TAVTERM});
    TAV_START_SESSION(s);
    // tavterm draws on tmux's alternate screen, tracking no mouse.
    EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag}"), "1 0");
    s.Line("printf '\\033[?1000h\\033[?25l\\033[5 q'; echo set");
    ASSERT_TRUE(s.WaitForRow("set")) << s.Text();
    EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{mouse_any_flag} #{cursor_flag}") == "1 0"; }));
    s.Line("exit 7");
    EXPECT_TRUE(s.WaitForRow("tavterm ended: 7")) << s.Text();
    // The main screen is back, with nothing of the session on it, the
    // cursor shown and the keypad and mouse tmux's own again.
    EXPECT_TRUE(s.WaitFor([&] {
        return s.Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{keypad_flag}") == "0 0 1 0";
    })) << s.Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{keypad_flag}");
    EXPECT_FALSE(contains(s.Text(), "tav$")) << s.Text();
    // A paste is no longer bracketed.
    std::string out;
    ASSERT_EQ(s.Tmux({"set-buffer", "after"}, &out), 0) << out;
    ASSERT_EQ(s.Tmux({"paste-buffer", "-p"}, &out), 0) << out;
    EXPECT_TRUE(s.WaitForText("tavterm ended: 7\nafter\n")) << s.Text();
}

}  // namespace
