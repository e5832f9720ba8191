// tavterm end to end: the command line, its error paths, replay and run.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "HostTestSupport.h"
#include "host/TermChoice.h"

using hosttest::Lines;
using hosttest::RunTavterm;

namespace {

// Passing this path with --addon limits tavterm to the one image and its seven types, which is
// what the unknown-type messages below list. Runs without --addon and without TAV_ADDON also offer
// XTERM-256COLOR.
const std::string addon = TAV_TEST_ADDON;

TEST(TavtermErrors, EachGivesOneLineAndStatus2)
{
    // The sizes probe the edges of the range: "24x2001" is one column too many, "0x80" is zero
    // rows by 80 columns rather than a hexadecimal number, and "24x80x" has text left over after a
    // good size. "DEC VT100" is the description that the types command prints, not the name
    // DEC-VT100 that -t takes.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--addon", "/nonexistent/libTavVT200.so", "types"},
         "tavterm: cannot load the add-on /nonexistent/libTavVT200.so: /nonexistent/libTavVT200.so: cannot open "
         "shared object file: No such file or directory\n"},
        {{"--addon", TAV_TEST_NO_ENTRY_ADDON, "types"},
         "tavterm: the add-on " TAV_TEST_NO_ENTRY_ADDON " has no GetEmulatorAddon function\n"},
        {{"--addon", TAV_TEST_WRONG_VERSION_ADDON, "types"},
         "tavterm: the add-on " TAV_TEST_WRONG_VERSION_ADDON " has interface version 3, this host needs version 1 or 2\n"},
        {{"--addon", TAV_TEST_NULL_RECORD_ADDON, "types"},
         "tavterm: the add-on " TAV_TEST_NULL_RECORD_ADDON " returned no add-on record\n"},
        {{"--addon", TAV_TEST_NO_FUNCTIONS_ADDON, "replay"},
         "tavterm: the add-on " TAV_TEST_NO_FUNCTIONS_ADDON " lacks the functions of its record\n"},
        {{"--addon", addon, "replay", "-t", "vt101", "/dev/null"},
         "tavterm: unknown emulation type \"vt101\"; the types are: XTERM, DEC-VT220, VT220, DEC-VT100, VT100, "
         "DEC-VT52, VT52\n"},
        {{"--addon", addon, "run", "-t", "DEC VT100", "--", "true"},
         "tavterm: unknown emulation type \"DEC VT100\"; the types are: XTERM, DEC-VT220, VT220, DEC-VT100, VT100, "
         "DEC-VT52, VT52\n"},
        {{"frobnicate"}, "tavterm: unknown command \"frobnicate\"; the commands are types, replay and run\n"},
        {{"replay", "--bogus"}, "tavterm: unknown option \"--bogus\"; see tavterm --help\n"},
        {{"replay", "-t"}, "tavterm: option -t needs a value\n"},
        {{"replay", "--addon"}, "tavterm: option --addon needs a value\n"},
        {{"replay", "-s", "24"}, "tavterm: bad screen size \"24\": give ROWSxCOLS, each from 1 to 2000\n"},
        {{"replay", "-s", "0x80"}, "tavterm: bad screen size \"0x80\": give ROWSxCOLS, each from 1 to 2000\n"},
        {{"replay", "-s", "24x2001"}, "tavterm: bad screen size \"24x2001\": give ROWSxCOLS, each from 1 to 2000\n"},
        {{"replay", "-s", "24x80x"}, "tavterm: bad screen size \"24x80x\": give ROWSxCOLS, each from 1 to 2000\n"},
        {{"replay", "--format", "pdf"}, "tavterm: unknown format \"pdf\"; the formats are: text, attrs, ansi, html, svg\n"},
        {{"replay", "a", "b"}, "tavterm: unexpected argument \"b\"; see tavterm --help\n"},
        {{"--addon", addon, "replay", "/nonexistent/stream"},
         "tavterm: cannot read /nonexistent/stream: No such file or directory\n"},
        {{"--addon", addon, "replay", "/"}, "tavterm: cannot read /: Is a directory\n"},
        {{"run"}, "tavterm: run needs a command: tavterm run [OPTIONS] -- CMD [ARGS...]\n"},
        {{"run", "--"}, "tavterm: run needs a command: tavterm run [OPTIONS] -- CMD [ARGS...]\n"},
        {{"run", "ls"}, "tavterm: run takes its command after \"--\": tavterm run -- ls\n"},
        {{"run", "--timeout", "soon", "--", "true"},
         "tavterm: bad timeout \"soon\": give a number of seconds above 0\n"},
        {{"run", "--timeout", "-1", "--", "true"}, "tavterm: bad timeout \"-1\": give a number of seconds above 0\n"},
        {{"replay", "--", "x"}, "tavterm: \"--\" belongs to run: tavterm run [OPTIONS] -- CMD [ARGS...]\n"},
        {{"--addon", addon, "run", "--", "/nonexistent/program"},
         "tavterm: cannot run /nonexistent/program: No such file or directory\n"},
        {{"--addon", addon}, "tavterm: not on a terminal; use tavterm replay or tavterm run (see tavterm --help)\n"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // The arguments joined by blanks label a failure, since the cases share the same three
        // checks.
        for (const std::string& a : c.args)
            joined += a + " ";
        // Cases without --addon must not pick up a TAV_ADDON from the environment of whoever runs
        // the tests.
        hosttest::Result r = RunTavterm(c.args, "", {"TAV_ADDON"});
        // The whole of standard error is compared, so a second line or an extra warning fails the
        // case as much as a changed wording does.
        EXPECT_EQ(r.err, c.line) << joined;
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
    }
}

TEST(TavtermErrors, TheEnvironmentNamesTheAddon)
{
    hosttest::Result r = RunTavterm({"types"}, "", {"TAV_ADDON=/nonexistent/env.so"});
    EXPECT_EQ(r.status, 2);
    // rfind with position 0 can match only at the start, so this is a prefix test. The reason
    // after the colon is left out of the comparison and printed if the test fails.
    EXPECT_EQ(r.err.rfind("tavterm: cannot load the add-on /nonexistent/env.so: ", 0), 0u) << r.err;
    // --addon wins over the environment.
    r = RunTavterm({"--addon", addon, "types"}, "", {"TAV_ADDON=/nonexistent/env.so"});
    // The path in the environment cannot be loaded, so status 0 is possible only if --addon was
    // used in its place.
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Tavterm, HelpExplainsTheCommandsAndTheLocale)
{
    hosttest::Result r = RunTavterm({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: tavterm", 0), 0u);
    // Only key words are looked up, so the help can be reworded freely as long as it still names
    // these commands, options and the byte range.
    for (const char* word : {"types", "replay", "run", "--format", "--trace", "--answers", "--timeout", "0x80 to 0x9F"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(Tavterm, TypesListsTheAddonAndItsSevenTypes)
{
    // The default image is the one of the build tree.
    hosttest::Result r = RunTavterm({"types"}, "", {"TAV_ADDON"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The add-on's name must open the output. The later checks search inside it instead, because
    // the second image's part is printed as well.
    EXPECT_EQ(r.out.rfind("VT200/XTerm Emulator, version 6\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("This emulator implements the basic protocol used by DEC VT200, VT100, VT52 emulators."),
              std::string::npos);
    // Matching the block as one string fixes the order of the types, the column widths and the
    // note that ties each short name to its DEC- name.
    EXPECT_NE(r.out.find("Types:\n"
                         "  XTERM      X Terminal\n"
                         "  DEC-VT220  DEC VT220\n"
                         "  VT220      DEC VT220 (another name for DEC-VT220)\n"
                         "  DEC-VT100  DEC VT100\n"
                         "  VT100      DEC VT100 (another name for DEC-VT100)\n"
                         "  DEC-VT52   DEC VT52\n"
                         "  VT52       DEC VT52 (another name for DEC-VT52)\n"),
              std::string::npos)
        << r.out;
}

TEST(TavtermReplay, FeedsTheStreamAndPrintsTheScreen)
{
    // The size is rows by columns. The last sequence goes to row 3, column 5 counted from 1, so
    // the star follows four blanks; the cursor line counts from 0 and gives row 2, column 5, just
    // past the star.
    hosttest::Result r = RunTavterm({"replay", "-t", "XTERM", "-s", "3x12", "-"}, "hello\r\n\x1b[1;31mworld\x1b[0m\x1b[3;5H*");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "hello\nworld\n    *\ncursor 2 5\n");
    EXPECT_EQ(r.err, "");
    r = RunTavterm({"replay", "-t", "XTERM", "-s", "3x12", "--format", "attrs"}, "hello\r\n\x1b[1;31mworld");
    // Without a file argument the stream still comes from standard input. The line under "world"
    // says that five cells from column 0 are bold with the colour set by 31, and the empty line is
    // the unused third row.
    EXPECT_EQ(r.out, "hello\nworld\n\t~ 0+5:b,fg2\n\ncursor 1 5\n");
}

TEST(TavtermReplay, TraceAndAnswersGoToStandardError)
{
    // A cursor position request, a sequence the emulator does not know and a device attributes
    // request: the first and last draw an answer, the middle one a trace line.
    const std::string stream = "\x1b[6n\x1b[99z\x1b[c";
    hosttest::Result quiet = RunTavterm({"replay", "-t", "VT100", "-s", "2x10"}, stream);
    EXPECT_EQ(quiet.err, "");
    hosttest::Result loud = RunTavterm({"replay", "-t", "VT100", "-s", "2x10", "--trace", "--answers"}, stream);
    // Answers and trace lines share one stream and must keep the order of the sequences that
    // caused them.
    EXPECT_EQ(loud.err, "answer \"\\e[1;1R\"\n"
                        "TavVT200: Unknown CSI: ESC [ 9 9 z\n"
                        "answer \"\\e[?6c\"\n");
    // The two options may add to standard error but must leave the printed screen as it was.
    EXPECT_EQ(loud.out, quiet.out);
}

TEST(TavtermReplay, BlocksSplitSequencesLikeAPseudoTerminal)
{
    // 4095 letters put the ESC of the sequence at the end of the first
    // block of 4096; the rest arrives with the next block.
    std::string stream(4095, 'x');
    stream += "\x1b[1;1HA\xc3\xa9";
    hosttest::Result r = RunTavterm({"replay", "-t", "XTERM", "-s", "1x10"}, stream);
    // Five letters remain on the single row after the scrolling; the A and the accented letter
    // replace the first two, which leaves three and puts the cursor in column 2.
    EXPECT_EQ(r.out, "A\xc3\xa9xxx\ncursor 0 2\n");  // 4095 = 409 full rows and five
    stream = std::string(4095, 'y') + "\xc3\xa9";  // a character split between the blocks
    r = RunTavterm({"replay", "-t", "XTERM", "-s", "1x10"}, stream);
    // The two bytes of the split character must come out as one cell: five letters and one
    // character put the cursor in column 6, not 7.
    EXPECT_EQ(r.out, "yyyyy\xc3\xa9\ncursor 0 6\n");
}

// The screen's part of new-line mode and of margins reset by zeros holds
// at the types of both images, which reach the screen by their own paths.
TEST(TavtermReplay, NewLineModeAndZeroMarginsAtEveryImage)
{
    // With mode 20 set, line feed, vertical tab and form feed also return to column 0; once it is
    // reset, "ef" starts under column 2. In the last case the zeros must restore full-screen
    // margins: the line feed on row 5 then scrolls A away, while margins still at 2 and 3 would
    // leave A in place. The literal is split after \x0b because the e and f that follow would be
    // read as hexadecimal digits.
    const struct {
        const char* stream;
        const char* screen;
    } cases[] = {
        {"\x1b[20hab\ncd\x0b" "ef\x0cgh", "ab\ncd\nef\ngh\n\ncursor 3 2\n"},
        {"\x1b[20hab\ncd\x1b[20l\nef", "ab\ncd\n  ef\n\n\ncursor 2 4\n"},
        {"A\r\nB\r\nC\r\nD\r\nE\x1b[2;3r\x1b[0;0r\x1b[5;1H\nX", "B\nC\nD\nE\nX\ncursor 4 1\n"},
    };
    for (const char* type : {"XTERM-256COLOR", "XTERM", "VT220"})
        for (const auto& c : cases) {
            hosttest::Result r = RunTavterm({"replay", "-t", type, "-s", "5x10"}, c.stream);
            EXPECT_EQ(r.out, c.screen) << type << " " << c.stream << r.err;
        }
}

TEST(TavtermReplay, TheExampleMatchesItsPage)
{
    hosttest::Result r = RunTavterm({"replay", "-t", "XTERM", "--format", "html", TAV_TEST_EXAMPLES "/demo.vt"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream page(TAV_TEST_EXAMPLES "/demo.html");
    std::stringstream expected;
    expected << page.rdbuf();
    // The page is compared byte for byte, so a deliberate change to the HTML format or to the
    // default screen size means renewing demo.html too.
    EXPECT_EQ(r.out, expected.str());
}

TEST(TavtermRun, DrawsWithCursorAddressing)
{
    hosttest::Result r = RunTavterm(
        {"run", "-t", "XTERM", "-s", "6x30", "--", "sh", "-c",
         "printf '\\033[2J\\033[1;1Htop\\033[3;10Hmiddle\\033[6;25Hend\\033[2;1H'; tput cup 4 2; printf tput"});
    EXPECT_EQ(r.status, 0) << r.err;
    // tput counts from 0, so "cup 4 2" is the fifth row, third column, and its four letters leave
    // the cursor at 4 6. The other positions are written from 1: column 25 gives 24 blanks before
    // "end".
    EXPECT_EQ(r.out, "top\n\n         middle\n\n  tput\n                        end\ncursor 4 6\n");
}

// Raw mode is needed because the answer has no newline, so a terminal in line mode would hold it
// back, and echo is off to keep it from the screen. The count of 6 is the exact length of the
// answer: ESC, [, 4, ;, 7 and R.
TEST(TavtermRun, AnswersTheCursorPositionRequest)
{
    // The program asks where the cursor is and prints what it read back.
    hosttest::Result r = RunTavterm(
        {"run", "-t", "XTERM", "-s", "10x40", "--", "sh", "-c",
         "stty raw -echo; printf '\\033[4;7H\\033[6n'; a=$(dd bs=1 count=6 2>/dev/null); stty sane;"
         " printf '\\033[1;1H'; printf '%s' \"$a\" | od -An -c"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(Lines(r.out).empty()) << r.out;
    EXPECT_EQ(Lines(r.out)[0], " 033   [   4   ;   7   R");
}

TEST(TavtermRun, TheProgramSeesTermSizeAndLocale)
{
    // The size must come from the terminal itself, which stty reads. The LINES=99 given here must
    // not reach the program, since many programs prefer that variable to the real size.
    hosttest::Result r = RunTavterm({"run", "-t", "VT100", "-s", "7x33", "--", "sh", "-c",
                                     "echo $TERM $LC_ALL; stty size; echo ${LINES:-none}"},
                                    "", {"LINES=99", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The VT100 type runs its program in the C locale even though the caller's locale is UTF-8;
    // only --locale, tried below, changes that.
    EXPECT_EQ(Lines(r.out)[0], "vt100 C");
    EXPECT_EQ(Lines(r.out)[1], "7 33");
    EXPECT_EQ(Lines(r.out)[2], "none");
    r = RunTavterm({"run", "-t", "XTERM", "--locale", "C.UTF-8", "--", "sh", "-c", "echo $TERM $LC_ALL"});
    // The expected name is computed because the entry chosen for XTERM can be either of two.
    EXPECT_EQ(Lines(r.out)[0], ChooseTerm("XTERM") + " C.UTF-8");
}

// The xterm-256color type comes from the second image beside the first:
// its program reads UTF-8 (the user's UTF-8 locale, else C.UTF-8).
TEST(TavtermRun, TheXtermTypeLoadsTheSecondImageWithAUtf8Locale)
{
    const std::string show = "echo $TERM $LC_ALL";
    // LC_ALL outranks LANG, so in the last case POSIX hides the UTF-8 LANG and the fallback
    // C.UTF-8 is used. The spelling "utf8" counts as UTF-8 too and is handed on unchanged.
    const struct {
        std::vector<std::string> env;
        std::string line;
    } cases[] = {
        {{"TAV_ADDON", "LC_ALL", "LC_CTYPE", "LANG=C"}, "xterm-256color C.UTF-8"},
        {{"TAV_ADDON", "LC_ALL", "LC_CTYPE", "LANG=en_US.UTF-8"}, "xterm-256color en_US.UTF-8"},
        {{"TAV_ADDON", "LC_ALL=de_DE.utf8"}, "xterm-256color de_DE.utf8"},
        {{"TAV_ADDON", "LC_ALL=POSIX", "LANG=en_US.UTF-8"}, "xterm-256color C.UTF-8"},
    };
    for (const auto& c : cases) {
        hosttest::Result r = RunTavterm({"run", "-t", "XTERM-256COLOR", "--", "sh", "-c", show}, "", c.env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out)[0], c.line) << c.env.back();
    }
    hosttest::Result r = RunTavterm({"types"}, "", {"TAV_ADDON"});
    EXPECT_NE(r.out.find("\nXTerm Emulator, version 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  XTERM-256COLOR XTerm (UTF-8, 256 colours)\n"), std::string::npos) << r.out;
    r = RunTavterm({"replay", "-t", "XTERM-256COLOR", "-s", "2x10"}, "ab\r\ncd", {"TAV_ADDON"});
    EXPECT_EQ(r.out, "ab\ncd\ncursor 1 2\n") << r.err;
    r = RunTavterm({"replay", "-t", "NOPE", "/dev/null"}, "", {"TAV_ADDON"});
    // With both images loaded the message lists the second one's type after the seven of the
    // first.
    EXPECT_EQ(r.err, "tavterm: unknown emulation type \"NOPE\"; the types are: XTERM, DEC-VT220, VT220, DEC-VT100, "
                     "VT100, DEC-VT52, VT52, XTERM-256COLOR\n");
}

TEST(TavtermRun, ExitStatusIsTheProgramsAndTimeoutStopsIt)
{
    hosttest::Result r = RunTavterm({"run", "-t", "XTERM", "--", "sh", "-c", "echo bye; exit 7"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(Lines(r.out)[0], "bye");
    r = RunTavterm({"run", "-t", "XTERM", "--", "sh", "-c", "kill -TERM $$"});
    // A program killed by a signal gives 128 plus the signal's number, as shells report it;
    // SIGTERM is 15.
    EXPECT_EQ(r.status, 128 + 15);
    r = RunTavterm({"run", "-t", "XTERM", "--timeout", "2", "--", "sh", "-c", "echo waiting; exec sleep 30"});
    EXPECT_EQ(r.status, 124);
    // The message names the command as it was given, sh, although exec has made the process a
    // sleep by then. The screen drawn before the timeout is still printed.
    EXPECT_EQ(r.err, "tavterm: sh did not end within 2 seconds\n");
    EXPECT_EQ(Lines(r.out)[0], "waiting");
}

TEST(TermChoice, PicksEntriesThatAskForNothingTheEmulatorLacks)
{
    EXPECT_EQ(ChooseTerm("VT220"), "vt220");
    EXPECT_EQ(ChooseTerm("DEC-VT100"), "vt100");
    EXPECT_EQ(ChooseTerm("VT52"), "vt52");
    std::string xterm = ChooseTerm("XTERM");
    // Either entry suits the type.
    EXPECT_TRUE(xterm == "xterm-8color" || xterm == "xterm-color") << xterm;
    EXPECT_EQ(TermUnsuitable("xterm-color"), "");
    EXPECT_EQ(TermUnsuitable("xterm"), "smcup uses mode ?1049");
    // TermUnsuitable gives the reason against an entry, or an empty string for a good one. This
    // reason does not keep the XTERM-256COLOR type from getting the entry, as the last check
    // shows.
    EXPECT_EQ(TermUnsuitable("xterm-256color"), "256 colours");
    EXPECT_EQ(TermUnsuitable("no-such-terminal"), "not installed");
    EXPECT_EQ(ChooseTerm("XTERM-256COLOR"), "xterm-256color");
}

// A recording's TERM back to the type: the type that tries the entry
// first, whichever other types fall back to it.
TEST(TermChoice, TheTypeOfARecordedTerm)
{
    // The lookup is case-sensitive, so "VT100" finds nothing, and an unknown or empty name gives
    // an empty string. The DEC types come back under their DEC- names.
    const struct {
        const char* term;
        const char* type;
    } cases[] = {
        {"xterm-256color", "XTERM-256COLOR"}, {"xterm", "XTERM-256COLOR"}, {"xterm-color", "XTERM"},
        {"xterm-8color", "XTERM"},            {"vt220", "DEC-VT220"},      {"vt200", "DEC-VT220"},
        {"vt100", "DEC-VT100"},               {"vt102", "DEC-VT100"},      {"vt52", "DEC-VT52"},
        {"screen", ""},                       {"VT100", ""},               {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeForTerm(c.term), c.type) << c.term;
    // What run gives each type comes back as the type, or as its other name.
    for (const char* type : {"XTERM-256COLOR", "XTERM", "VT220", "VT100", "VT52"}) {
        // For instance VT220 runs with vt220, which maps back to DEC-VT220, so the comparison also
        // accepts the type with DEC- in front.
        std::string back = TypeForTerm(ChooseTerm(type));
        EXPECT_TRUE(back == type || back == std::string("DEC-") + type) << type << " " << back;
    }
}

}  // namespace

namespace {

TEST(TavtermRun, AProgramThatClosesTheTerminalIsStillWaitedFor)
{
    // The redirections close the program's last descriptors on the terminal while it still has 0.3
    // seconds to run. Status 4 can be had only by waiting for the program after its output has
    // ended.
    hosttest::Result r = RunTavterm({"run", "-t", "XTERM", "--", "sh", "-c", "echo before; exec >/dev/null 2>&1 </dev/null; sleep 0.3; exit 4"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(Lines(r.out)[0], "before");
    r = RunTavterm({"run", "-t", "XTERM", "--timeout", "0.5", "--", "sh", "-c", "exec >/dev/null 2>&1 </dev/null; exec sleep 30"});
    // The timeout must keep counting after the terminal is closed, or this run would last the full
    // 30 seconds.
    EXPECT_EQ(r.status, 124);
}

TEST(TavtermRun, AProgramThatNeverReadsItsAnswersIsSurvived)
{
    // Thousands of cursor position requests and no reads: the answers that
    // the terminal cannot take are dropped past a bound, not kept forever.
    hosttest::Result r = RunTavterm(
        {"run", "-t", "XTERM", "--", "sh", "-c", "stty -echo; i=0; while [ $i -lt 3000 ]; do printf '\\033[6n\\033[c\\033[c\\033[c'; i=$((i+1)); done; echo done"});
    // If the host blocked while writing answers that nobody reads, it would stop taking output,
    // the program would stall in printf, and neither side could go on.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("done"), std::string::npos);
}

TEST(TavtermRun, ManyAnswersArriveWholeAndInOrder)
{
    // Twenty thousand cursor position requests, each at another place, make
    // some 170 KB of answers: more than the terminal takes at once, so they
    // wait in the host's queue and go out in pieces. The program keeps what
    // it reads in a file, reading while it asks or only after it has asked
    // everything.
    char dir[] = "/tmp/tavterm-answers-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template has to be a writable array.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string requestsPath = std::string(dir) + "/requests";
    const std::string answersPath = std::string(dir) + "/answers";
    std::string requests, expected;
    for (int i = 0; i < 20000; i++) {
        // Rows run from 1 to 24 and columns from 1 to 80: i = 0 gives 1;1, i = 25 gives 2;2, and i
        // = 1920 starts over at 1;1. Neighbouring answers differ, so a lost or swapped one shows.
        std::string at = std::to_string(1 + i % 24) + ";" + std::to_string(1 + i / 24 % 80);
        requests += "\x1b[" + at + "H\x1b[6n";
        expected += "\x1b[" + at + "R";
    }
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the program reads it.
    std::ofstream(requestsPath, std::ios::binary) << requests;
    const std::string count = std::to_string(expected.size());
    // Each head stops after exactly the expected number of bytes, so a missing answer makes it
    // wait until the timeout. The first script reads /dev/tty by name because a shell without job
    // control gives a background command /dev/null as its input.
    const struct {
        const char* how;
        std::string script;
    } cases[] = {
        {"while asking",
         "stty raw -echo; head -c " + count + " </dev/tty >" + answersPath + " & cat " + requestsPath + "; wait"},
        {"after asking", "stty raw -echo; cat " + requestsPath + "; head -c " + count + " >" + answersPath},
    };
    for (const auto& c : cases) {
        // Answers left by the first case must not pass for those of the second.
        unlink(answersPath.c_str());
        hosttest::Result r = RunTavterm({"run", "-t", "XTERM", "--timeout", "30", "--", "sh", "-c", c.script});
        EXPECT_EQ(r.status, 0) << c.how << ": " << r.err;
        std::ifstream file(answersPath, std::ios::binary);
        std::stringstream answers;
        answers << file.rdbuf();
        EXPECT_EQ(answers.str().size(), expected.size()) << c.how;
        EXPECT_TRUE(answers.str() == expected) << c.how;  // not printed: 170 KB
    }
    // rmdir removes only an empty directory, so both files go first. The checks in the loop are
    // EXPECTs, which let a failing case still reach this cleanup.
    unlink(requestsPath.c_str());
    unlink(answersPath.c_str());
    rmdir(dir);
}

}  // namespace
