// Key scripts: what a script parses into, the faults it is refused for,
// and the player that types it in time and waits for the screen.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/KeyScript.h"
#include "platform/InterfaceDefs.h"

namespace {

std::string visible(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (uchar(c) < 0x20 || c == 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", uchar(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// One step a line: "3 key 0x57 mods 0x1 text \x1b[A", "1 text ab", ...
std::string describe(const std::vector<KeyStep>& steps)
{
    std::string out;
    for (const KeyStep& step : steps) {
        char line[200];
        switch (step.kind) {
            case KeyStep::Key:
                snprintf(line, sizeof line, "%d key 0x%02x mods 0x%x text %s%s\n", int(step.line),
                         unsigned(step.key.key), unsigned(step.key.modifiers), visible(step.key.text).c_str(),
                         step.key.enter ? " enter" : "");
                break;
            case KeyStep::Text: snprintf(line, sizeof line, "%d text %s\n", int(step.line), visible(step.text).c_str()); break;
            case KeyStep::Paste: snprintf(line, sizeof line, "%d paste %s\n", int(step.line), visible(step.text).c_str()); break;
            case KeyStep::Wait: snprintf(line, sizeof line, "%d wait %s\n", int(step.line), visible(step.text).c_str()); break;
            case KeyStep::Sleep: snprintf(line, sizeof line, "%d sleep %g\n", int(step.line), step.seconds); break;
        }
        out += line;
    }
    return out;
}

TEST(KeyScript, ParsesTextTagsAndKeys)
{
    const struct {
        const char* script;
        std::string steps;
    } cases[] = {
        // Line breaks of the file are not typed; text runs join across them.
        {"ls -l\r\n-a", "1 text ls -l-a\n"},
        {"a<lt>b<LT>c", "1 text a<b<c\n"},
        {"a<# not typed>b", "1 text ab\n"},
        {"a<# a comment\nof two lines>b\n<Esc>", "1 text ab\n3 key 0x01 mods 0x0 text \\x1b\n"},
        {"x<sleep 0.25>y<SLEEP 2>", "1 text x\n1 sleep 0.25\n1 text y\n1 sleep 2\n"},
        {"<wait $ ><paste 1 <gt> 0\nand <lt>>", "1 wait $ \n1 paste 1 > 0\\x0aand <\n"},
        // A multi-line paste counts its lines for the steps after it.
        {"<paste a\nb\nc>\n\n<Esc>", "1 paste a\\x0ab\\x0ac\n5 key 0x01 mods 0x0 text \\x1b\n"},
        {"<Enter><cr><Return>",
         "1 key 0x47 mods 0x0 text \\x0d enter\n1 key 0x47 mods 0x0 text \\x0d enter\n"
         "1 key 0x47 mods 0x0 text \\x0d enter\n"},
        // The modifiers as the platform's bits: Shift 0x101, Control 0x1004,
        // Alt (Option) 0x4040.
        {"<Up><S-Up><C-S-Left><M-Right>",
         "1 key 0x57 mods 0x0 text \\x1b[A\n1 key 0x57 mods 0x101 text \\x1b[A\n"
         "1 key 0x61 mods 0x1105 text \\x1b[D\n1 key 0x63 mods 0x4040 text \\x1b[C\n"},
        {"<F1><F5><c-F12><PageUp><Del>",
         "1 key 0x02 mods 0x0 text \\x1b[11~\n1 key 0x06 mods 0x0 text \\x1b[15~\n"
         "1 key 0x0d mods 0x1004 text \\x1b[24~\n1 key 0x21 mods 0x0 text \\x1b[5~\n"
         "1 key 0x34 mods 0x0 text \\x1b[3~\n"},
        {"<Tab><S-Tab><BS><C-BS>",
         "1 key 0x26 mods 0x0 text \\x09\n1 key 0x26 mods 0x101 text \\x1b[Z\n"
         "1 key 0x1e mods 0x0 text \\x7f\n1 key 0x1e mods 0x1004 text \\x08\n"},
        {"<C-c><C-[><M-x><S-a><M-lt>",
         "1 key 0x4e mods 0x1004 text \\x03\n1 key 0x01 mods 0x0 text \\x1b\n"
         "1 key 0x4d mods 0x4040 text \\x1bx\n1 key 0x3c mods 0x101 text A\n"
         "1 key 0x53 mods 0x4141 text \\x1b<\n"},
        // The keypad's keys, which the emulator translates in application
        // keypad mode and otherwise declines for their characters.
        {"<k5><kEnter>", "1 key 0x49 mods 0x0 text 5\n1 key 0x5b mods 0x0 text  enter\n"},
        // The '-' key itself, and a character past ASCII.
        {"<->", "1 key 0x1c mods 0x0 text -\n"},
        {"<é>", "1 key 0x80 mods 0x0 text é\n"},
    };
    for (const auto& c : cases) {
        std::vector<KeyStep> steps;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(c.script, &steps, &error)) << c.script << ": " << error;
        EXPECT_EQ(describe(steps), c.steps) << c.script;
    }
}

TEST(KeyScript, AFaultIsToldAtItsTagsLineAndColumn)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"ab<bogus>", "1:3: unknown key <bogus>"},
        {"one\ntwo <", "2:5: a '<' without its '>' (a '<' of the text is <lt>)"},
        {"a < b\n", "1:3: a '<' without its '>' (a '<' of the text is <lt>)"},
        {"<Up\n>", "1:1: a '<' without its '>' (a '<' of the text is <lt>)"},
        // Columns count characters, not bytes.
        {"\xc3\xa9\xc3\xa9<>", "1:3: <> names no key"},
        {"<sleep>", "1:1: <sleep S> takes seconds from 0 to 3600"},
        {"x\n <sleep -1>", "2:2: <sleep S> takes seconds from 0 to 3600"},
        {"<sleep 3601>", "1:1: <sleep S> takes seconds from 0 to 3600"},
        {"<sleep 1s>", "1:1: <sleep S> takes seconds from 0 to 3600"},
        {"<wait >", "1:1: <wait> waits for nothing"},
        {"<paste >", "1:1: <paste> pastes nothing"},
        {"<wait a\nb>", "1:1: a tag without its '>' on its line"},
        {"<paste abc", "1:1: a tag without its '>'"},
        {"x\n<# open\ncomment", "2:1: a tag without its '>'"},
        {"<C-1>", "1:1: <C-1>: Control gives no character with this key"},
        {"<S-1>", "1:1: <S-1>: Shift goes with letters and named keys; write the shifted character"},
        {"<C-Enter>", "1:1: <C-Enter>: xterm sends Enter the same with Control"},
        {"<S-Esc>", "1:1: <S-Esc>: xterm sends Esc the same with Shift"},
        {"<C-k5>", "1:1: <C-k5>: the keypad's keys take no modifiers here"},
        {"<\xff>", "1:1: unknown key <\xff>"},
        {"<ab>", "1:1: unknown key <ab>"},
    };
    for (const auto& c : cases) {
        std::vector<KeyStep> steps;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.script, &steps, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

// Records what the player does, and shows a text once it is told to.
class Recorder : public KeyScriptTarget {
public:
    void Key(const InputEvent& key) override { log += "key " + visible(key.text) + ";"; }
    void Type(const std::string& bytes) override { log += "type " + bytes + ";"; }
    void Paste(const std::string& text) override { log += "paste " + text + ";"; }
    bool Shows(const std::string& text) override { return text == showing; }

    std::string log;
    std::string showing;
};

TEST(KeyScript, ThePlayerSleepsAndWaitsForTheScreen)
{
    std::vector<KeyStep> steps;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("a<sleep 0.5>b<wait ready><Esc>c\n<paste p>", &steps, &error)) << error;
    KeyScriptPlayer player(std::move(steps));
    Recorder target;
    KeyScriptPlayer::Clock::time_point t0{};
    using std::chrono::milliseconds;
    EXPECT_EQ(player.Play(t0, target), 500);
    EXPECT_EQ(target.log, "type a;");
    EXPECT_EQ(player.Play(t0 + milliseconds(200), target), 300);
    EXPECT_EQ(target.log, "type a;");
    // Past the sleep: on to the wait, which holds until the text shows.
    EXPECT_EQ(player.Play(t0 + milliseconds(500), target), -1);
    EXPECT_EQ(target.log, "type a;type b;");
    EXPECT_FALSE(player.Done());
    EXPECT_EQ(player.Line(), 1);
    EXPECT_EQ(player.Play(t0 + milliseconds(900), target), -1);
    EXPECT_EQ(target.log, "type a;type b;");
    target.showing = "ready";
    EXPECT_EQ(player.Play(t0 + milliseconds(1000), target), -1);
    EXPECT_EQ(target.log, "type a;type b;key \\x1b;type c;paste p;");
    EXPECT_TRUE(player.Done());
}

}  // namespace

namespace {

// Scripts made of the pieces that tags are made of, in any order: each
// parses or is refused with a position, and never reads past its end.
TEST(KeyScript, ArbitraryScriptsParseOrAreRefused)
{
    const char* pieces[] = {"<", ">", "<lt>", "<gt>", "\n", "\r", "a", "\xc3", "\xa9", "<wait ", "<paste ", "<sleep ",
                            "0.01", "-", "C-", "S-", "M-", "Up", "F5", "<#", " ", "\xff", "lt", "Tab", "<C-"};
    uint32 state = 12345;
    for (int round = 0; round < 3000; round++) {
        std::string script;
        int count = int(state % 12);
        for (int i = 0; i < count; i++) {
            state = state * 1103515245u + 12345u;
            script += pieces[(state >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        state = state * 1103515245u + 12345u;
        std::vector<KeyStep> steps;
        std::string error;
        if (!ParseKeyScript(script, &steps, &error)) {
            EXPECT_NE(error.find(':'), std::string::npos) << visible(script);
            EXPECT_GE(error[0], '1') << visible(script);
        }
    }
}

}  // namespace
