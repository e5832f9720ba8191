// The modes of the xterm-256color type: those only it knows, the report
// modes it tells the host of, one mouse mode at a time, xterm's alternate
// screen with the cursor saved for each screen, DECRQM answered as xterm
// answers, and what the resets do to the pen, the report modes and the
// screens.
#include <gtest/gtest.h>

#include <string>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::VT200Driver;
using tavtest::XTERM256;
using tavtest::XTERM256_BASE;

class XTermModeCase : public tavtest::SequenceTest {};

TEST_P(XTermModeCase, Run)
{
    tavtest::runSequence(GetParam());
}

SequenceCase modes(const std::string& label, const std::string& bytes, const std::string& calls,
                   const std::string& before = "", int32 level = XTERM256)
{
    return {.label = label, .level = level, .bytes = bytes, .calls = calls, .start = {.before = before}};
}

std::string told(const char* bits)
{
    return std::string("SetReportModes(0x") + bits + ")\n";
}

// The report modes: the bits after every change, and nothing when a mode
// is set again. A mouse mode names every event it reports.
// clang-format off
const SequenceCase report_cases[] = {
    modes("X10 mouse",                 "\e[?9h",            told("1")),
    modes("normal tracking",           "\e[?1000h",         told("1")),
    modes("highlight tracking",        "\e[?1001h",         told("1")),
    modes("button-event tracking",     "\e[?1002h",         told("3")),
    modes("any-event tracking",        "\e[?1003h",         told("7")),
    modes("SGR encoding",              "\e[?1006h",         told("8")),
    modes("focus events",              "\e[?1004h",         told("10")),
    modes("bracketed paste",           "\e[?2004h",         told("20")),
    modes("synchronized output",       "\e[?2026h",         told("40")),
    modes("application cursor keys",   "\e[?1h",            told("80")),
    modes("DECKPAM",                   "\e=",               told("100")),
    modes("DECKPNM",                   "\e>",               told("0"),      "\e="),
    modes("DECNKM",                    "\e[?66h",           told("100")),
    modes("several in one sequence",   "\e[?1002;1006;2004h", told("3") + told("b") + told("2b")),
    modes("reset",                     "\e[?2004l",         told("0"),      "\e[?2004h"),
    modes("set again",                 "\e[?2004h\e[?2004h", told("20")),
    modes("reset when not set",        "\e[?1004l",         ""),
    modes("restored",                  "\e[?2004l\e[?2004r", told("0") + told("20"), "\e[?2004h\e[?2004s"),
    modes("saved only",                "\e[?2004s",         "",             "\e[?2004h"),
    // One mouse mode at a time: setting one ends the others, and resetting
    // any ends mouse tracking.
    modes("1002 after 1000",           "\e[?1002h",         told("3"),      "\e[?1000h"),
    modes("9 after 1003",              "\e[?9h",            told("1"),      "\e[?1003h"),
    modes("1000 reset ends 1002",      "\e[?1000l",         told("0"),      "\e[?1002h"),
    modes("9 reset ends 1003",         "\e[?9l",            told("0"),      "\e[?1003h"),
    modes("the encoding stays",        "\e[?1000l",         told("8"),      "\e[?1000;1006h"),
    modes("restoring 1002 ends 1000",  "\e[?1000h\e[?1002r", told("1") + told("3"), "\e[?1002h\e[?1002s"),
    // Accepted and kept; they have no report bit.
    modes("cursor blink",              "\e[?12h",           ""),
    modes("meta and alt keys",         "\e[?1034;1036;1039h", ""),
    // Without the extension nothing is told.
    modes("without the extension",     "\e[?1000;1006;2004;1h\e=", "", "", XTERM256_BASE),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ReportModes, XTermModeCase, testing::ValuesIn(report_cases), tavtest::caseName);

TEST(XTermModes, OnlyTheProfileKnowsItsModes)
{
    // The first image's types report them as unknown, as before.
    VT200Driver vt(TavVT200::LEVEL_XTERM);
    vt.run("\e[?2004h\e[?1049h");
    EXPECT_EQ(vt.debug(),
              "TavVT200: Unknown Mode: 2004 (Flags=8, Op=1)\nTavVT200: Unknown Mode: 1049 (Flags=8, Op=1)\n");
    EXPECT_EQ(vt.run("\e[?1$p"), "");
    EXPECT_EQ(vt.debug(), "TavVT200: Unknown CSI: ESC [ ? 1 $ p\n");

    VT200Driver xterm(XTERM256);
    xterm.run("\e[?2004;1049;9999h");
    EXPECT_EQ(xterm.debug(), "TavVT200: Unknown Mode: 9999 (Flags=8, Op=1)\n");
    EXPECT_TRUE(xterm.emu().modes[TavVT200::XTMBPM]);
    EXPECT_EQ(TavVT200::find_mode(8, 2004, TavVT200::PROFILE_XTERM256), TavVT200::XTMBPM);
    EXPECT_EQ(TavVT200::find_mode(8, 2004, TavVT200::PROFILE_VT), -1);
}

TEST(XTermModes, KeypadModesAreOne)
{
    VT200Driver d(XTERM256);
    d.feed("\e=");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECNKM]);
    d.feed("\e[?66l");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECKPAM]);
}

// The alternate screen. The cursor is at row 2, column 4 when a case's
// bytes begin (and where its start moved it with CUP before saving it).
SequenceCase screen(const std::string& label, const std::string& bytes, const std::string& calls,
                    const std::string& before = "", int32 level = XTERM256)
{
    return {.label = label,
            .level = level,
            .bytes = bytes,
            .calls = calls,
            .start = {.before = before, .row = 2, .col = 4}};
}

const std::string to_alternate = "SelectAlternateScreen(true,false)\n";
const std::string to_cleared_alternate = "SelectAlternateScreen(true,true)\n";
const std::string to_normal = "SelectAlternateScreen(false,false)\n";
const std::string to_normal_cleared = "SelectAlternateScreen(false,true)\n";

// clang-format off
const SequenceCase screen_cases[] = {
    screen("47",                       "\e[?47h",           to_alternate),
    screen("47 back",                  "\e[?47l",           to_normal,               "\e[?47h"),
    screen("47 on the alternate screen", "\e[?47h",         "",                      "\e[?47h"),
    screen("47 back on the normal screen", "\e[?47l",       ""),
    screen("1047",                     "\e[?1047h",         to_alternate),
    // Leaving with 1047 blanks the alternate screen, however it was entered.
    screen("1047 back",                "\e[?1047l",         to_normal_cleared,       "\e[?1047h"),
    screen("1047 back after 47",       "\e[?1047l",         to_normal_cleared,       "\e[?47h"),
    screen("1047 back on the normal screen", "\e[?1047l",   ""),
    screen("47 back after 1049",       "\e[?47l",           to_normal,               "\e[?1049h"),
    // 1049: the cursor saved, then the alternate screen blanked; back, the
    // cursor restored with its pen.
    screen("1049",                     "\e[?1049h",         to_cleared_alternate),
    screen("1049 and back",            "\e[31m\e[?1049h\e[32m\e[9;9H\e[?1049l",
           "SetPen(fg1)\n" + to_cleared_alternate + "SetPen(fg2)\nSetCursor(8,8)\n" + to_normal +
           "SetPen(fg1)\nSetCursor(2,4)\n"),
    // Entered again, the alternate screen is blanked again and the cursor
    // saved for it; the normal screen's stays.
    screen("1049 twice",               "\e[9;1H\e[?1049h\e[?1049l",
           "SetCursor(8,0)\n" + to_cleared_alternate + to_normal + "SetCursor(2,4)\n", "\e[3;5H\e[?1049h"),
    // Back on the normal screen 1049 still restores the cursor.
    screen("1049 back on the normal screen", "\e[H\e[?1049l", "SetCursor(0,0)\nSetCursor(2,4)\n",
           "\e[3;5H\e[?1048h"),
    // 1048 saves and restores the cursor of the screen shown.
    screen("1048",                     "\e[H\e[?1048l",     "SetCursor(0,0)\nSetCursor(2,4)\n", "\e[3;5H\e[?1048h"),
    screen("1048 with its pen",        "\e[m\e[?1048l",     "SetPen(plain)\nSetPen(bold,fg1)\nSetCursor(2,4)\n", "\e[3;5H\e[1;31m\e[?1048h"),
    screen("1048 with nothing saved",  "\e[?1048l",         "SetPen(plain)\nSetCursor(0,0)\n", "\e[1m"),
    screen("1048 for each screen",     "\e[5;5H\e[?1048h\e[H\e[?47l\e[?1048l\e[?47h\e[?1048l",
           "SetCursor(4,4)\nSetCursor(0,0)\n" + to_normal + "SetCursor(2,4)\n" + to_alternate + "SetCursor(4,4)\n",
           "\e[3;5H\e[?1048h\e[?47h"),
    // A restore of the saved modes only switches screens.
    screen("restored to the normal screen", "\e[?1049h\e[?1049r", to_cleared_alternate + to_normal, "\e[?1049s"),
    screen("restored to the alternate screen", "\e[?47l\e[?47r", to_normal + to_alternate, "\e[?47h\e[?47s"),
    // Without the extension the screen stays, as in xterm with its alternate
    // screen disabled; 1049 saves no cursor, but 1048 does.
    screen("1049 without the extension", "\e[?1049h\e[H\e[?1049l", "SetCursor(0,0)\n", "", XTERM256_BASE),
    screen("47 and 1047 without the extension", "\e[?47h\e[?47l\e[?1047h\e[?1047l", "", "", XTERM256_BASE),
    screen("1048 without the extension", "\e[?1048h\e[H\e[1m\e[?1048l",
           "SetCursor(0,0)\nSetStyle(2)\nSetForeground(0)\nSetBackground(0)\nSetStyle(0)\nSetForeground(0)\n"
           "SetBackground(0)\nSetCursor(2,4)\n", "", XTERM256_BASE),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(AlternateScreen, XTermModeCase, testing::ValuesIn(screen_cases), tavtest::caseName);

// DECRQM: one answer per request, each with the number asked for.
SequenceCase rqm(const std::string& label, const std::string& bytes, const std::string& answers,
                 const std::string& before = "", int32 level = XTERM256)
{
    std::string calls;
    for (size_t from = 0; from < answers.size();) {
        size_t end = answers.find(' ', from);
        if (end == std::string::npos)
            end = answers.size();
        calls += "SendToRemote(\"\\e[" + answers.substr(from, end - from) + "$y\")\n";
        from = end + 1;
    }
    return {.label = label, .level = level, .bytes = bytes, .calls = calls, .start = {.before = before}};
}

// The answers of xterm 379 (tools/compare, cases rqmx.*).
// clang-format off
const SequenceCase rqm_cases[] = {
    rqm("ANSI modes",                  "\e[1$p\e[2$p\e[3$p\e[4$p\e[5$p\e[7$p\e[10$p\e[11$p\e[12$p\e[13$p\e[19$p\e[20$p\e[21$p\e[99$p",
        "1;4 2;2 3;2 4;2 5;4 7;4 10;4 11;4 12;1 13;4 19;4 20;2 21;0 99;0"),
    rqm("ANSI modes set",              "\e[2$p\e[4$p\e[12$p\e[20$p",  "2;1 4;1 12;2 20;1", "\e[2;4;20h\e[12l"),
    rqm("DEC modes",                   "\e[?1$p\e[?2$p\e[?3$p\e[?4$p\e[?5$p\e[?6$p\e[?7$p\e[?8$p\e[?9$p\e[?12$p\e[?18$p\e[?19$p\e[?25$p",
        "?1;2 ?2;1 ?3;2 ?4;2 ?5;2 ?6;2 ?7;1 ?8;4 ?9;2 ?12;2 ?18;2 ?19;1 ?25;1"),
    rqm("more DEC modes",              "\e[?38$p\e[?40$p\e[?41$p\e[?42$p\e[?44$p\e[?45$p\e[?46$p\e[?47$p\e[?66$p\e[?69$p\e[?95$p",
        "?38;2 ?40;2 ?41;2 ?42;2 ?44;2 ?45;2 ?46;4 ?47;2 ?66;2 ?69;2 ?95;0"),
    rqm("xterm's modes",               "\e[?1000$p\e[?1001$p\e[?1002$p\e[?1003$p\e[?1004$p\e[?1006$p\e[?1036$p\e[?1039$p\e[?1047$p\e[?1048$p\e[?1049$p\e[?2004$p\e[?9999$p",
        "?1000;2 ?1001;2 ?1002;2 ?1003;2 ?1004;2 ?1006;2 ?1036;2 ?1039;2 ?1047;2 ?1048;1 ?1049;2 ?2004;2 ?9999;0"),
    rqm("DEC modes set",               "\e[?1$p\e[?3$p\e[?5$p\e[?8$p\e[?12$p\e[?25$p\e[?45$p\e[?46$p",
        "?1;1 ?3;2 ?5;1 ?8;4 ?12;1 ?25;2 ?45;1 ?46;4", "\e[?1;3;5;8;12;45;46h\e[?25l"),
    rqm("xterm's modes set",           "\e[?1004$p\e[?1006$p\e[?1034$p\e[?1036$p\e[?1039$p\e[?2004$p\e[?2026$p",
        "?1004;1 ?1006;1 ?1034;1 ?1036;1 ?1039;1 ?2004;1 ?2026;1", "\e[?1004;1006;1034;1036;1039;2004;2026h"),
    rqm("one mouse mode",              "\e[?1000$p\e[?1002$p\e[?1003$p",  "?1000;2 ?1002;2 ?1003;1", "\e[?1000h\e[?1002h\e[?1003h"),
    // Where the answers are not xterm's: 1034 starts reset here (the keys
    // send Alt as an ESC prefix), 2026 is kept here and unknown to xterm
    // 379, and the 1005 and 1015 encodings are unknown here.
    rqm("not as xterm",                "\e[?1034$p\e[?2026$p\e[?1005$p\e[?1015$p", "?1034;2 ?2026;2 ?1005;0 ?1015;0"),
    rqm("mouse reset",                 "\e[?1002$p",   "?1002;2",   "\e[?1002h\e[?1000l"),
    rqm("the keypad",                  "\e[?66$p",     "?66;1",     "\e="),
    // 47, 1047 and 1049 all tell the screen shown.
    rqm("alternate screen",            "\e[?47$p\e[?1047$p\e[?1049$p", "?47;1 ?1047;1 ?1049;1", "\e[?47h"),
    rqm("alternate screen left",       "\e[?47$p\e[?1049$p", "?47;2 ?1049;2", "\e[?1049h\e[?47l"),
    rqm("no alternate screen without the extension", "\e[?47$p\e[?1049$p", "?47;2 ?1049;2", "\e[?1049h",
        XTERM256_BASE),
    rqm("without the extension",       "\e[?2004$p\e[4$p", "?2004;1 4;2", "\e[?2004h", XTERM256_BASE),
    // The first parameter is the mode; none, or one past xterm's largest,
    // is answered as 65535.
    rqm("the first parameter",         "\e[4;2$p",     "4;2"),
    rqm("no parameter",                "\e[$p\e[?$p",  "65535;0 ?65535;0"),
    rqm("a large parameter",           "\e[99999$p\e[?4294967295$p\e[?65535$p", "65535;0 ?65535;0 ?65535;0"),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Decrqm, XTermModeCase, testing::ValuesIn(rqm_cases), tavtest::caseName);

TEST(XTermModes, DecrqmOfOtherFormsIsUnknown)
{
    VT200Driver d(XTERM256);
    for (const char* request : {"\e[>1$p", "\e[=1$p", "\e[4 $p", "\e[?1;2$$p"}) {
        EXPECT_EQ(d.run(request), "") << request;
        EXPECT_EQ(d.debug().rfind("TavVT200: Unknown CSI: ", 0), 0u) << request;
    }
}

// The resets and the report modes. DECSTR resets the keys' modes, as
// xterm's does, and keeps mouse tracking and bracketed paste; a reset from
// the host or RIS resets them all. A hard reset leaves the alternate screen,
// DECSTR stays on it.
TEST(XTermModes, Resets)
{
    const std::string terminal_reset = "SetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n";
    VT200Driver d(XTERM256);
    d.feed("\e[31;1m\e[?1000;2004;1h\e=\e[5;5H\e[?1049h");
    EXPECT_EQ(d.run("\e[!p"), terminal_reset +
                                  "SetReportModes(0x121)\nSetReportModes(0x21)\n"
                                  "SetHorizontalMargins(0,79)\nSetScrollRegion(0,23)\nSetPen(plain)\n");
    EXPECT_TRUE(d.emu().modes[TavVT200::XTMASSM]);
    EXPECT_TRUE(d.emu().modes[TavVT200::XTMMWM]);
    EXPECT_TRUE(d.emu().modes[TavVT200::XTMBPM]);

    d.feed("\e[32m");
    EXPECT_EQ(d.run("\ec"), "ResetTerminal(true)\n" + terminal_reset + "SelectAlternateScreen(false,false)\n" +
                                "SetPen(plain)\nSetHorizontalMargins(0,79)\nSetReportModes(0x0)\n");
    EXPECT_FALSE(d.emu().modes[TavVT200::XTMASSM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::XTMMWM]);

    // The host's soft reset keeps the alternate screen and tells the report
    // modes, which it has reset.
    d.feed("\e[?2004h\e[?47h");
    d.clear();
    d.emu().Reset(false);
    EXPECT_EQ(d.term.calls(), "ResetTerminal(false)\n" + terminal_reset +
                                  "SetPen(plain)\nSetHorizontalMargins(0,79)\nSetReportModes(0x0)\n");
    EXPECT_TRUE(d.emu().modes[TavVT200::XTMASM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::XTMBPM]);
}

// The profile starts where xterm starts: send-receive set, the national
// character sets off. The first image's types keep the table's values.
TEST(XTermModes, InitialValues)
{
    VT200Driver xterm(XTERM256);
    VT200Driver vt(TavVT200::LEVEL_XTERM);
    EXPECT_TRUE(xterm.emu().modes[TavVT200::SRM]);
    EXPECT_FALSE(xterm.emu().modes[TavVT200::DECNRCM]);
    EXPECT_FALSE(vt.emu().modes[TavVT200::SRM]);
    EXPECT_TRUE(vt.emu().modes[TavVT200::DECNRCM]);
    xterm.emu().Reset(true);
    EXPECT_TRUE(xterm.emu().saved_modes[TavVT200::SRM]);
    // Made, the emulator tells the terminal nothing.
    tavtest::RecordingTerminal term;
    tavtest::VT200Probe emu(term, TavVT200::LEVEL_XTERM, TavVT200::PROFILE_XTERM256, &term);
    EXPECT_EQ(term.calls(), "UseExtension(2)\n");
}

}  // namespace
