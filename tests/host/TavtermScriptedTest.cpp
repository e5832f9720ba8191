// tavterm's scripted runs end to end: the default type and its names in
// any case, options that belong to other commands, standard input and key
// scripts typed to the program, and recordings replayed to the same screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "HostTestSupport.h"

using hosttest::Lines;
using hosttest::RunTavterm;

namespace {

// A file of the test's own, removed when the test ends.
class TempFile {
public:
    explicit TempFile(const std::string& suffix, const std::string& content = "")
    {
        std::string pattern = testing::TempDir() + "tavterm-XXXXXX" + suffix;
        int fd = mkstemps(pattern.data(), int(suffix.size()));
        EXPECT_GE(fd, 0);
        if (fd >= 0) {
            EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
            close(fd);
        }
        path = pattern;
    }
    ~TempFile() { unlink(path.c_str()); }
    std::string Read() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string path;
};

TEST(TavtermOptions, AnOptionOfAnotherCommandIsAUsageError)
{
    const struct {
        std::vector<std::string> args;
        const char* option;
        const char* command;
    } cases[] = {
        {{"replay", "--timeout", "5", "/dev/null"}, "--timeout", "replay"},
        {{"replay", "--keys", "k", "/dev/null"}, "--keys", "replay"},
        {{"replay", "--record", "r.cast"}, "--record", "replay"},
        {{"replay", "--locale", "C"}, "--locale", "replay"},
        {{"replay", "--no-mouse"}, "--no-mouse", "replay"},
        {{"types", "-t", "VT100"}, "-t", "types"},
        {{"--scrollback", "10", "types"}, "--scrollback", "types"},
        {{"types", "--format", "html"}, "--format", "types"},
        {{"types", "--answers"}, "--answers", "types"},
        {{"run", "--no-mouse", "--", "true"}, "--no-mouse", "run"},
        {{"--timeout", "1"}, "--timeout", "the interactive mode"},
        {{"--format", "text"}, "--format", "the interactive mode"},
        {{"--record", "x"}, "--record", "the interactive mode"},
    };
    for (const auto& c : cases) {
        hosttest::Result r = RunTavterm(c.args);
        EXPECT_EQ(r.err, std::string("tavterm: option ") + c.option + " does not apply to " + c.command +
                             "; see tavterm --help\n")
            << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
    const struct {
        std::vector<std::string> args;
        const char* error;
    } values[] = {
        {{"replay", "--scrollback", "-1"}, "tavterm: bad scrollback \"-1\": give a number of rows from 0 to 1000000\n"},
        {{"replay", "--scrollback", "1000001"},
         "tavterm: bad scrollback \"1000001\": give a number of rows from 0 to 1000000\n"},
        {{"replay", "--scrollback", "99999999999999999999"},
         "tavterm: bad scrollback \"99999999999999999999\": give a number of rows from 0 to 1000000\n"},
        {{"replay", "--scrollback", " 5"}, "tavterm: bad scrollback \" 5\": give a number of rows from 0 to 1000000\n"},
        {{"run", "--record", "-", "--", "true"}, "tavterm: --record needs the name of a file\n"},
        {{"run", "--keys", "/nonexistent/keys", "--", "true"},
         "tavterm: cannot read /nonexistent/keys: No such file or directory\n"},
        {{"run", "--record", "/nonexistent/dir/r.cast", "--", "true"},
         "tavterm: cannot write /nonexistent/dir/r.cast: No such file or directory\n"},
    };
    for (const auto& c : values) {
        hosttest::Result r = RunTavterm(c.args);
        EXPECT_EQ(r.err, c.error) << c.args[1];
        EXPECT_EQ(r.status, 2);
    }
    // The same options where they belong.
    hosttest::Result r = RunTavterm({"replay", "--scrollback", "0", "-s", "2x5"}, "a\r\nb\r\nc");
    EXPECT_EQ(r.out, "b\nc\ncursor 1 1\n") << r.err;
}

TEST(TavtermOptions, HelpDescribesTheDefaultTypeKeyScriptsAndRecordings)
{
    hosttest::Result r = RunTavterm({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* words : {"default XTERM-256COLOR", "--scrollback N", "--keys FILE", "--record FILE", "<C-c>",
                              "<S-Tab>", "<F1> to <F12>", "<sleep S>", "<lt>", "FILE:LINE:COLUMN", "asciicast v2",
                              "\\udc80 to \\udcff", "LC_ALL=C"})
        EXPECT_NE(r.out.find(words), std::string::npos) << words;
    // The 8-bit types are no longer offered a UTF-8 locale.
    EXPECT_EQ(r.out.find("--locale C.UTF-8"), std::string::npos);
}

TEST(TavtermTypes, TheDefaultIsXterm256ColorAndNamesMatchInAnyCase)
{
    // A wide character takes two cells only at the xterm-256color type.
    hosttest::Result r = RunTavterm({"replay", "-s", "1x10"}, "\xe4\xb8\xad|");
    EXPECT_EQ(r.out, "\xe4\xb8\xad|\ncursor 0 3\n") << r.err;
    const struct {
        const char* type;
        const char* line;
    } cases[] = {
        {nullptr, "xterm-256color C.UTF-8"},
        {"xterm-256color", "xterm-256color C.UTF-8"},
        {"Xterm-256Color", "xterm-256color C.UTF-8"},
        {"vt220", "vt220 C"},
        {"dec-VT100", "vt100 C"},
        {"Vt52", "vt52 C"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"run"};
        if (c.type != nullptr)
            args.insert(args.end(), {"-t", c.type});
        args.insert(args.end(), {"--", "sh", "-c", "echo $TERM $LC_ALL"});
        r = RunTavterm(args, "", {"TAV_ADDON", "LC_ALL", "LC_CTYPE", "LANG"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out)[0], c.line) << (c.type != nullptr ? c.type : "(default)");
    }
    r = RunTavterm({"replay", "-t", "vt100", "-s", "1x10"}, "\xe4\xb8\xad|");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out, "\xe4\xb8\xad|\ncursor 0 3\n");
}

TEST(TavtermRun, StandardInputIsTypedToTheProgram)
{
    // Typed as a user types, so the terminal echoes it and turns CR into
    // a line feed for the program; Control-D ends the program's input.
    hosttest::Result r =
        RunTavterm({"run", "--timeout", "20", "-s", "6x40", "--", "sh", "-c", "od -An -c"}, "ab\001\rc\n\004");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "ab^A");
    EXPECT_EQ(lines[1], "c");
    EXPECT_EQ(lines[2], "   a   b 001  \\n   c  \\n");
    // Much more than the terminal holds at once arrives whole.
    std::string many;
    for (int i = 0; i < 20000; i++)
        many += "line " + std::to_string(i) + "\n";
    r = RunTavterm({"run", "--timeout", "60", "--", "sh", "-c", "stty -echo; wc -l | tr -d ' '"}, many + "\004");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("20000\n"), std::string::npos) << r.out;
    // With a key script only the script is typed.
    TempFile keys(".keys", "<wait ready>keys<Enter><C-d>");
    r = RunTavterm({"run", "--timeout", "20", "--keys", keys.path, "--", "sh", "-c",
                    "stty -echo; printf 'ready\\r\\n'; cat"},
                   "stdin\n\004");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 12), "ready\nkeys\n\n") << r.out;
}

TEST(TavtermRun, AKeyScriptReachesTheProgramThroughTheEmulator)
{
    // The program says when its terminal is set; the keys wait for that.
    const std::string ready = "stty -echo; printf 'ready\\r\\n'; cat -v";
    const struct {
        const char* type;
        std::string program;
        const char* keys;
        const char* line;
    } cases[] = {
        {"XTERM-256COLOR", ready,
         "<wait ready>ab<lt>c<Up><C-Left><S-Right><F5><C-F5><S-Tab><M-x><C-a><Esc><Space>z<Enter><C-d>",
         "ab<c^[[A^[[1;5D^[[1;2C^[[15~^[[15;5~^[[Z^[x^A^[ z"},
        // Application cursor keys, as the program asked for them.
        {"XTERM-256COLOR", "stty -echo; printf '\\033[?1hready\\r\\n'; cat -v", "<wait ready><Up><Home><Enter><C-d>",
         "^[OA^[OH"},
        {"VT100", ready, "<wait ready><Down><Left><Enter><C-d>", "^[[B^[[D"},
        {"VT220", ready, "<wait ready><F6><Del><Enter><C-d>", "^[[17~^[[3~"},
        // A paste, bracketed once the program asks for that.
        {"XTERM-256COLOR", "stty -echo; printf '\\033[?2004hready\\r\\n'; cat -v",
         "<wait ready><paste a<gt>b><Enter><C-d>", "^[[200~a>b^[[201~"},
        // Text after a pause.
        {"XTERM-256COLOR", ready, "<wait ready><sleep 0.2>after<Enter><C-d>", "after"},
    };
    for (const auto& c : cases) {
        TempFile keys(".keys", c.keys);
        hosttest::Result r = RunTavterm(
            {"run", "-t", c.type, "--timeout", "20", "-s", "5x70", "--keys", keys.path, "--", "sh", "-c", c.program});
        EXPECT_EQ(r.status, 0) << c.keys << ": " << r.err;
        std::vector<std::string> lines = Lines(r.out);
        ASSERT_GE(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[1], c.line) << c.type << " " << c.keys;
    }
    // A script from standard input, whose line breaks are not typed.
    hosttest::Result r = RunTavterm({"run", "--timeout", "20", "--keys", "-", "--", "sh", "-c", ready},
                                    "<wait ready>one\ntwo<Enter>\n<C-d>");
    EXPECT_EQ(Lines(r.out)[1], "onetwo") << r.err;
}

TEST(TavtermRun, KeyScriptFaultsAndUnplayedKeysAreTold)
{
    TempFile bad(".keys", "ls<Enter>\n  <Upp>");
    hosttest::Result r = RunTavterm({"run", "--keys", bad.path, "--", "true"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavterm: " + bad.path + ":2:3: unknown key <Upp>\n");
    EXPECT_EQ(r.out, "");
    r = RunTavterm({"run", "--keys", "-", "--", "true"}, "<sleep x>");
    EXPECT_EQ(r.err, "tavterm: standard input:1:1: <sleep S> takes seconds from 0 to 3600\n");
    // The program ends while the script still waits.
    TempFile waits(".keys", "a\n<wait never shown>b");
    r = RunTavterm({"run", "--timeout", "20", "--keys", waits.path, "--", "sh", "-c", "echo bye"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tavterm: sh ended before line 2 of the key script\n");
}

// Output that tests a recording: text, colours, wide characters, an
// 8-bit control and bytes that are no UTF-8, a character split between
// two writes, the alternate screen and a scrolling region.
const char recorded_program[] =
    "printf '\\033[1;31mred\\033[0m \\344\\270\\255\\346\\226\\207 caf\\303\\251\\r\\n'; "
    "printf 'bad \\377\\200 bytes\\r\\nsplit \\342'; sleep 0.2; printf '\\224\\200|\\r\\n'; "
    "printf '\\033[38;5;208m256\\033[48;2;1;2;3mrgb\\033[0m\\033[?1049halt\\033[?1049l\\r\\n'; "
    "printf '\\033[2;4r\\033[4;1H1\\n2\\n3\\n4\\033[r\\033[6;1Hend'";

TEST(TavtermRecord, ARecordingReplaysToTheSameScreen)
{
    for (const char* suffix : {".raw", ".cast"}) {
        TempFile file(suffix);
        for (const char* type : {"XTERM-256COLOR", "XTERM", "VT220", "VT100"}) {
            hosttest::Result run = RunTavterm({"run", "-t", type, "--timeout", "20", "-s", "7x30", "--format", "attrs",
                                               "--record", file.path, "--", "sh", "-c", recorded_program});
            ASSERT_EQ(run.status, 0) << run.err;
            std::vector<std::string> args = {"replay", "--format", "attrs", file.path};
            // A raw recording has no size or type of its own; an asciicast
            // tells both.
            if (std::string(suffix) == ".raw")
                args.insert(args.begin() + 1, {"-s", "7x30", "-t", type});
            hosttest::Result replay = RunTavterm(args);
            EXPECT_EQ(replay.status, 0) << replay.err;
            EXPECT_EQ(replay.out, run.out) << suffix << " " << type;
        }
    }
    // The asciicast's header and events.
    TempFile cast(".cast");
    hosttest::Result run =
        RunTavterm({"run", "-s", "3x20", "--record", cast.path, "--", "printf", "caf\\303\\251 \\377"}, "",
                   {"LC_ALL", "LC_CTYPE", "LANG", "SHELL=/bin/sh"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::stringstream file(cast.Read());
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    std::string header = lines[0];
    size_t time = header.find("\"timestamp\": ");
    ASSERT_NE(time, std::string::npos) << header;
    header.erase(time + 13, header.find(',', time) - time - 13);
    EXPECT_EQ(header,
              "{\"version\": 2, \"width\": 20, \"height\": 3, \"timestamp\": , \"command\": \"printf "
              "'caf\\\\303\\\\251 \\\\377'\", \"env\": {\"TERM\": \"xterm-256color\", \"LC_ALL\": \"C.UTF-8\", \"SHELL\": \"/bin/sh\"}}");
    std::string data;
    for (size_t i = 1; i < lines.size(); i++) {
        std::string line = lines[i];
        ASSERT_EQ(line.rfind("[", 0), 0u) << line;
        size_t code = line.find(", \"o\", \"");
        ASSERT_NE(code, std::string::npos) << line;
        data += line.substr(code + 8, line.size() - code - 10);
    }
    EXPECT_EQ(data, "caf\xc3\xa9 \\udcff");
}

TEST(TavtermReplay, ReadsAsciicastsOfOtherRecorders)
{
    // Input, marker and unknown events change no screen; a resize does,
    // unless -s fixes the size.
    TempFile cast(".cast",
                  "{\"version\": 2, \"width\": 10, \"height\": 2, \"timestamp\": 1, \"env\": {\"TERM\": \"xterm\"}}\n"
                  "[0.1, \"o\", \"ab\\u001b[1mc\"]\n"
                  "\n"
                  "[0.2, \"i\", \"typed\"]\n"
                  "[0.3, \"m\", \"a marker\"]\n"
                  "[0.35, \"x\", \"later\"]\n"
                  "[0.4, \"r\", \"12x3\"]\n"
                  "[0.5, \"o\", \"\\r\\n\\ud842\\udfb7\\u00e9\\r\\nlast line!!\"]\n");
    hosttest::Result r = RunTavterm({"replay", cast.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "abc\n\xf0\xa0\xae\xb7\xc3\xa9\nlast line!!\ncursor 2 11\n");
    r = RunTavterm({"replay", "-s", "2x10", cast.path});
    EXPECT_EQ(r.out, "last line!\n!\ncursor 1 1\n");
    // From standard input too: the first line tells.
    r = RunTavterm({"replay", "-"}, "{\"version\": 2, \"width\": 4, \"height\": 1}\n[1, \"o\", \"hi\"]\n");
    EXPECT_EQ(r.out, "hi\ncursor 0 2\n") << r.err;

    const struct {
        std::string content;
        std::string error;
    } faults[] = {
        {"{\"version\": 1, \"width\": 4, \"height\": 1}\n", ":1: this is asciicast version 1; only version 2 is read"},
        {"{\"version\": 2, \"width\": 4, \"height\": 1}\n[1, \"o\", \"ok\"]\n[1, \"o\"]\n",
         ":3: a bad event: an event is [time, code, data]"},
        {"{\"version\": 2, \"width\": 4, \"height\": 1}\n[1, \"r\", \"4\"]\n",
         ":2: a bad resize event: its data is COLSxROWS, each from 1 to 2000"},
        {"plain bytes\n", ": not an asciicast file: its first line is no header"},
    };
    for (const auto& c : faults) {
        TempFile bad(".cast", c.content);
        r = RunTavterm({"replay", bad.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tavterm: " + bad.path + c.error + "\n") << c.content;
    }
    // Bytes that only begin like a header are replayed as bytes.
    TempFile raw(".log", "{not json}\r\nnext");
    r = RunTavterm({"replay", "-s", "2x12", raw.path});
    EXPECT_EQ(r.out, "{not json}\nnext\ncursor 1 4\n") << r.err;
}

TEST(TavtermExamples, TheRecordedSessionReplays)
{
    hosttest::Result r = RunTavterm({"replay", TAV_TEST_EXAMPLES "/session.cast"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream text(TAV_TEST_EXAMPLES "/session.txt");
    std::stringstream expected;
    expected << text.rdbuf();
    EXPECT_EQ(r.out, expected.str());
}

// The README's commands name files of the tree (examples/session.cast,
// ./check, bench/run.sh): each of them is there. A path counts when it
// begins with ./ or with a folder of the tree other than build/, which
// the commands make; what they write (my.cast, demo.html) has no folder.
TEST(TavtermExamples, EveryFileTheReadmeNamesExists)
{
    const std::string root = TAV_TEST_EXAMPLES "/..";
    std::ifstream file(root + "/README.md");
    std::stringstream readme;
    readme << file.rdbuf();
    ASSERT_FALSE(readme.str().empty());
    auto exists = [](const std::string& path, bool folder) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && (!folder || S_ISDIR(st.st_mode));
    };
    const std::regex pathLike("[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)+");
    const std::string text = readme.str();
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pathLike); it != std::sregex_iterator(); ++it) {
        std::string path = it->str();
        while (!path.empty() && path.back() == '.')
            path.pop_back();  // the end of a sentence
        const bool fromHere = path.rfind("./", 0) == 0;
        if (fromHere)
            path.erase(0, 2);
        const std::string first = path.substr(0, path.find('/'));
        if (fromHere || (first != "build" && first != "." && first != ".." && exists(root + "/" + first, true))) {
            named.insert(path);
            EXPECT_TRUE(exists(root + "/" + path, false)) << "README.md names " << path << ", which is not there";
        }
    }
    for (const char* path : {"check", "tavterm", "examples/session.cast", "examples/session.keys", "examples/demo.vt"})
        EXPECT_EQ(named.count(path), 1u) << path;
}

}  // namespace
