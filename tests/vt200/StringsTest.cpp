// Control strings: how they are collected and ended at each level, the
// xterm title, the bound on their text, and the reports of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::VT200Driver;

const int32 XTERM = TavVT200::LEVEL_XTERM;
const int32 VT220 = TavVT200::LEVEL_VT220;
const int32 VT100 = TavVT200::LEVEL_VT100;
const int32 VT52 = TavVT200::LEVEL_VT52;

class StringCase : public tavtest::SequenceTest {};

// After the string the record is empty again, ready for the next one.
TEST_P(StringCase, Run)
{
    const auto d = tavtest::runSequence(GetParam());
    EXPECT_EQ(d->emu().command.type, 0);
    EXPECT_EQ(d->emu().command.data.Length(), 0);
}

const SequenceCase title_cases[] = {
    {"OSC 0 BEL", XTERM, "\x1b]0;hello\x07", "SetTitle(\"hello\")\n"},
    {"OSC 2 BEL", XTERM, "\x1b]2;hello\x07", "SetTitle(\"hello\")\n"},
    {"OSC 2 C1", XTERM, "\x9d" "2;hello\x9c", "SetTitle(\"hello\")\n"},
    {"OSC 2 CR", XTERM, "\x1b]2;hello\rX", "SetTitle(\"hello\")\nWriteDisplay(\"X\",2)\n"},
    {"empty title", XTERM, "\x1b]2;\x07", "SetTitle(\"\")\n"},
    {"high bytes", XTERM, "\x1b]2;caf\xc3\xa9\x07", "SetTitle(\"caf\\xc3\\xa9\")\n"},
    {"OSC 1 ignored", XTERM, "\x1b]1;icon\x07", ""},
    {"OSC 4 ignored", XTERM, "\x1b]4;1;rgb:00/00/00\x07", ""},
    {"OSC without number", XTERM, "\x1b];abc\x07", ""},
    // The first non-digit ends the number, whatever it is.
    {"OSC 2 with a colon", XTERM, "\x1b]2:abc\x07", "SetTitle(\"abc\")\n"},
    {"OSC text keeps blanks", XTERM, "\x1b]0;a b;c\x07", "SetTitle(\"a b;c\")\n"},
};
INSTANTIATE_TEST_SUITE_P(XtermTitle, StringCase, testing::ValuesIn(title_cases), tavtest::caseName);

const SequenceCase reported_cases[] = {
    {"OSC at VT220", VT220, "\x1b]2;hello\x9c", "", "TavVT200: Unknown OSC: ESC ] 2 ; 0 h e l l o ESC \\\n"},
    // BEL is text inside a string at the VT levels; the string goes on.
    {"BEL in OSC at VT100", VT100, "\x1b]0;abc\x07" "d\x9c", "WriteDisplay(\"\\x07\",2)\n",
     "TavVT200: Unknown OSC: ESC ] 0 ; 0 a b c d ESC \\\n"},
    {"DCS at VT100", VT100, "\x1bP1$qm\x9c", "", "TavVT200: Unknown DCS: ESC P 1 $ q m ESC \\\n"},
    {"DCS with text", VT100, "\x90" "1$qab cd\x9c", "", "TavVT200: Unknown DCS: ESC P 1 $ q a b [] c d ESC \\\n"},
    {"PM", VT220, "\x1b^hi\x9c", "", "TavVT200: Unknown PM: ESC ^ h i ESC \\\n"},
    {"APC", VT220, "\x9f" "0;x\x9c", "", "TavVT200: Unknown APC: ESC _ 0 ; 0 x\n"},
    {"DCS at xterm", XTERM, "\x1bP1$qm\x1b\\", "", "TavVT200: Unknown DCS: ESC P 1 $ q m ESC \\\n"},
    {"PM at xterm", XTERM, "\x1b^x\x07", "", "TavVT200: Unknown PM: ESC ^ x\n"},
    {"APC in VT52 mode", VT52, "\x1b_x\x9c" "x", "WriteDisplay(\"x\",2)\nWriteDisplay(\"x\",2)\n",
     "TavVT200: String terminator outside of string.\n"},
    // A string that ends in its parameter part has no string to close.
    {"ST in parameters", VT220, "\x1bP1\x9c\x18", "", "TavVT200: String terminator outside of string.\n"},
};
INSTANTIATE_TEST_SUITE_P(VtLevelsReportEveryString, StringCase, testing::ValuesIn(reported_cases), tavtest::caseName);

// ESC \ closes a control string at every level just as 0x9c does: the
// string reaches its handler, the parser is back in ground state, and
// nothing is reported or shown for the terminator.
std::vector<SequenceCase> terminated_cases()
{
    const SequenceCase strings[] = {
        {"OSC at xterm", XTERM, "\x1b]2;hello", "SetTitle(\"hello\")\n"},
        {"DCS at xterm", XTERM, "\x1bP1$qab", "", "TavVT200: Unknown DCS: ESC P 1 $ q a b ESC \\\n"},
        {"DCS at VT220", VT220, "\x1bP1$qab", "", "TavVT200: Unknown DCS: ESC P 1 $ q a b ESC \\\n"},
        {"OSC at VT220", VT220, "\x1b]2;hello", "", "TavVT200: Unknown OSC: ESC ] 2 ; 0 h e l l o ESC \\\n"},
        {"PM at VT100", VT100, "\x1b^pm", "", "TavVT200: Unknown PM: ESC ^ p m ESC \\\n"},
        {"PM at VT52", VT52, "\x1b^pm", "", "TavVT200: Unknown PM: ESC ^ p m ESC \\\n"},
    };
    std::vector<SequenceCase> cases;
    for (const SequenceCase& string : strings) {
        for (const auto& [name, st] : {std::pair{" closed by ST", "\x9c"}, {" closed by ESC backslash", "\x1b\\"}}) {
            SequenceCase c = string;
            c.label += name;
            c.bytes += std::string(st) + "z";
            c.calls += "WriteDisplay(\"z\",2)\n";
            cases.push_back(c);
        }
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(SevenBitTerminatorClosesTheString, StringCase, testing::ValuesIn(terminated_cases()),
                         tavtest::caseName);

const SequenceCase esc_inside_cases[] = {
    // At the xterm level the ESC itself ends the string; what follows
    // arrives in ground state.
    {"xterm ESC then text", XTERM, "\x1b]2;a\x1b" "Xy", "SetTitle(\"a\")\nWriteDisplay(\"X\",2)\nWriteDisplay(\"y\",2)\n"},
    {"xterm ESC then ESC", XTERM, "\x1b]2;a\x1b\x1b" "D", "SetTitle(\"a\")\nSetCursor(1,0)\n"},
    {"xterm ESC then C1", XTERM, "\x1b]2;a\x1b\x85", "SetTitle(\"a\")\nSetCursor(1,0)\n"},
    {"xterm ESC then unlisted C1", XTERM, "\x1b]2;a\x1b\x80", "SetTitle(\"a\")\nWriteDisplay(\"\\x80\",2)\n"},
    {"xterm ESC then CAN", XTERM, "\x1b]2;a\x1b\x18\\", "SetTitle(\"a\")\nWriteDisplay(\"\\\\\",2)\n"},
    {"xterm ESC backslash backslash", XTERM, "\x1b]2;a\x1b\\\\", "SetTitle(\"a\")\nWriteDisplay(\"\\\\\",2)\n"},
    // At the VT levels ESC starts an ESC sequence; the string is dropped.
    {"VT ESC D", VT220, "\x1bPab\x1b" "D", "SetCursor(1,0)\n"},
    {"VT ESC [", VT220, "\x1bPab\x1b[2J", "ScrollRegion(-24)\n"},
    {"VT ESC ESC backslash", VT220, "\x1bPab\x1b\x1b\\", "", "TavVT200: String terminator outside of string.\n"},
    {"VT ESC CAN backslash", VT220, "\x1bPab\x1b\x18\\", "WriteDisplay(\"\\\\\",2)\n"},
    // A control the VT terminals execute inside a sequence keeps ESC \ together.
    {"VT ESC CR backslash", VT220, "\x1bPab\x1b\r\\", "WriteDisplay(\"\\r\",2)\n", "TavVT200: Unknown DCS: ESC P a b ESC \\\n"},
    {"VT ESC blank backslash", VT220, "\x1bPab\x1b \\", "", "TavVT200: String terminator outside of string.\n"},
    // A C1 control between them parts ESC and backslash.
    {"VT ESC ST backslash", VT220, "\x1bPab\x1b\x9c\\", "",
     "TavVT200: String terminator outside of string.\nTavVT200: String terminator outside of string.\n"},
    {"VT ESC IND backslash", VT220, "\x1bPab\x1b\x84\\", "SetCursor(1,0)\n",
     "TavVT200: String terminator outside of string.\n"},
};
INSTANTIATE_TEST_SUITE_P(EscFollowedByAnythingElse, StringCase, testing::ValuesIn(esc_inside_cases), tavtest::caseName);

TEST(Strings, TextIsBounded)
{
    const std::string longText(3 * Command::MAX_DATA, 'x');
    VT200Driver d(XTERM);
    EXPECT_EQ(d.run("\x1b]2;" + longText + "\x07"), "SetTitle(\"" + std::string(Command::MAX_DATA, 'x') + "\")\n");
    EXPECT_EQ(d.emu().state, 0);

    VT200Driver vt(VT220);
    vt.feed("\x1bP" + longText);
    EXPECT_EQ(vt.emu().command.data.Length(), Command::MAX_DATA);
    vt.feed(longText + "\x9c");
    std::string names;
    for (int i = 0; i < Command::MAX_DATA; i++)
        names += " x";
    EXPECT_EQ(vt.debug(), "TavVT200: Unknown DCS: ESC P x" + names + " ESC \\\n");
    // The next string starts from a cleared record, which keeps its room.
    const int32 capacity = vt.emu().command.data.Capacity();
    EXPECT_GE(capacity, Command::MAX_DATA);
    vt.clear();
    vt.feed("\x1bPab\x9c");
    EXPECT_EQ(vt.debug(), "TavVT200: Unknown DCS: ESC P a b ESC \\\n");
    EXPECT_EQ(vt.emu().command.data.Capacity(), capacity);
}

}  // namespace
