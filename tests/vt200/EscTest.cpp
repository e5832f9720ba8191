// ESC sequences in ANSI and VT52 mode, the introducers, the string
// terminator and RIS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::VT200Driver;

const int32 VT220 = TavVT200::LEVEL_VT220;
const int32 VT52 = TavVT200::LEVEL_VT52;

// Each case starts with the cursor at row 5, column 7 of a 24 x 80 screen
// whose scroll region is rows 5 to 10.
const tavtest::Start esc_start = {.row = 5, .col = 7, .top = 5, .bottom = 10};

class EscCase : public tavtest::SequenceTest {};

TEST_P(EscCase, Run)
{
    tavtest::runSequence(GetParam(), esc_start);
}

const SequenceCase ansi_cases[] = {
    {"ESC A", VT220, "\x1b" "A", "SetCursor(4,7)\n"},
    {"ESC B", VT220, "\x1b" "B", "SetCursor(6,7)\n"},
    {"ESC C", VT220, "\x1b" "C", "SetCursor(5,8)\n"},
    {"IND on the bottom margin", VT220, "\x1b[11;8H\x1b" "D", "SetCursor(10,7)\nScrollRegion(-1)\nSetCursor(10,7)\n"},
    {"IND above it", VT220, "\x1b[10;8H\x1b" "D", "SetCursor(9,7)\nSetCursor(10,7)\n"},
    {"IND below it", VT220, "\x1b[20;8H\x1b" "D", "SetCursor(19,7)\nScrollRegion(-1)\nSetCursor(19,7)\n"},
    {"NEL", VT220, "\x1b" "E", "SetCursor(6,0)\n"},
    {"RI on the top margin", VT220, "\x1b" "M", "ScrollRegion(1)\nSetCursor(5,7)\n"},
    {"RI below it", VT220, "\x1b[7;8H\x1b" "M", "SetCursor(6,7)\nSetCursor(5,7)\n"},
    {"ESC J", VT220, "\x1b" "J", "EraseToScreenEnd(' ',0)\n"},
    {"ESC H sets a stop", VT220, "\x1b" "H", ""},
    {"ESC I and ESC K do nothing", VT220, "\x1b" "I\x1b" "K", ""},
    {"ESC Y addresses", VT220, "\x1bY  ", "SetCursor(0,0)\n"},
    {"ESC Z identifies", VT220, "\x1bZ", "SendToRemote(\"\\e[?62c\")\n"},
    {"ESC Z at VT100", TavVT200::LEVEL_VT100, "\x1bZ", "SendToRemote(\"\\e/Z\")\n"},
    {"ignored finals", VT220, "\x1bL\x1bN\x1bO\x1bV\x1bW\x1bX", ""},
    // A blank after ESC is an intermediate in ANSI mode.
    {"ESC blank L", VT220, "\x1b L", "", "TavVT200: Unknown ESC \"ESC [] L\"\n"},
    {"double size lines", VT220, "\x1b#3\x1b#4\x1b#5\x1b#6", ""},
    {"ESC # 8", VT220, "\x1b#8", "", "TavVT200: Unknown ESC \"ESC # 8\"\n"},
    {"ESC ( B", VT220, "\x1b(B", "", "TavVT200: Unknown ESC \"ESC ( B\"\n"},
    {"two intermediates", VT220, "\x1b##6", "", "TavVT200: Unknown ESC \"ESC # # 6\"\n"},
    {"unknown final", VT220, "\x1bQ", "", "TavVT200: Unknown ESC \"ESC Q\"\n"},
    {"high final", VT220, "\x1b\xe9", "", "TavVT200: Unknown ESC \"ESC \xe9\"\n"},
    {"C1 without meaning", VT220, "\x9a", "WriteDisplay(\"\\x9a\",2)\n"},
    // 0x9a is ESC Z, the identify request, wherever it stands.
    {"DECID inside CSI", VT220, "\x1b[\x9aJ", "SendToRemote(\"\\e[?62c\")\nEraseToScreenEnd(' ',0)\n"},
};
INSTANTIATE_TEST_SUITE_P(AnsiMode, EscCase, testing::ValuesIn(ansi_cases), tavtest::caseName);

const SequenceCase vt52_cases[] = {
    {"ESC D moves left", VT52, "\x1b" "D", "SetCursor(5,6)\n"},
    {"ESC D at column 0", VT52, "\x1bY%\x20\x1b" "D", "SetCursor(5,0)\nSetCursor(5,0)\n"},
    {"ESC H homes", VT52, "\x1bH", "SetCursor(0,0)\n"},
    {"ESC I on the top margin", VT52, "\x1bI", "ScrollRegion(1)\nSetCursor(5,7)\n"},
    {"ESC K", VT52, "\x1bK", "EraseToLineEnd(' ',0)\n"},
    {"ESC ] and ESC _ ignored", VT52, "\x1b]\x1b_x", "WriteDisplay(\"x\",2)\n"},
    {"ESC A", VT52, "\x1b" "A", "SetCursor(4,7)\n"},
    {"ignored finals", VT52, "\x1b \x1bL\x1bN\x1bO\x1bV\x1bW\x1bX", ""},
    {"ESC Z", VT52, "\x1bZ", "SendToRemote(\"\\e/Z\")\n"},
    // An ESC sequence carries no intermediates here.
    {"ESC #", VT52, "\x1b#8", "WriteDisplay(\"8\",2)\n", "TavVT200: Unknown ESC \"ESC #\"\n"},
    {"ESC < then IND", VT52, "\x1b<\x1b" "D", "SetCursor(6,7)\n"},
    {"PM opens", VT52, "\x1b^1x\x9c", "", "TavVT200: Unknown PM: ESC ^ 1 x\n"},
};
INSTANTIATE_TEST_SUITE_P(Vt52Mode, EscCase, testing::ValuesIn(vt52_cases), tavtest::caseName);

TEST(Esc, SaveAndRestoreCursor)
{
    VT200Driver d(VT220);
    // Before any save the cursor goes home with style 0.
    EXPECT_EQ(d.run("\x1b" "8"), "SetCursor(0,0)\nSetStyle(0)\n");
    d.term.cursorRow = 3;
    d.term.cursorCol = 9;
    d.term.style = 10;
    d.feed("\x1b" "7\x1b[20;30H\x1b[0;5;31m");
    EXPECT_EQ(d.emu().saved_row, 3);
    EXPECT_EQ(d.emu().saved_col, 9);
    EXPECT_EQ(d.emu().saved_style, 10);
    // The colours are not restored.
    EXPECT_EQ(d.run("\x1b" "8"), "SetCursor(3,9)\nSetStyle(10)\n");
    EXPECT_EQ(d.term.foreground, 2);
    // A soft reset keeps the saved cursor; a hard one forgets it, so that
    // ESC 8 then acts as on a new emulator.
    d.feed("\x1b[!p");
    EXPECT_EQ(d.emu().saved_row, 3);
    EXPECT_EQ(d.emu().saved_col, 9);
    EXPECT_EQ(d.emu().saved_style, 10);
    d.feed("\x1b" "c");
    EXPECT_EQ(d.run("\x1b" "8"), "SetCursor(0,0)\nSetStyle(0)\n");
}

TEST(Esc, TabStopsAndEdges)
{
    VT200Driver d(VT220);
    d.term.cursorCol = 3;
    d.feed("\x1bH");
    EXPECT_TRUE(d.emu().tab_stops[3]);
    d.term.cursorCol = 511;
    d.feed("\x88");
    EXPECT_TRUE(d.emu().tab_stops[511]);
    // Beyond the table (and before the screen) nothing changes.
    bool before[512];
    for (int i = 0; i < 512; i++)
        before[i] = d.emu().tab_stops[i];
    for (int32 col : {512, 600, -1}) {
        d.term.cursorCol = col;
        d.feed("\x1bH");
    }
    for (int i = 0; i < 512; i++)
        EXPECT_EQ(d.emu().tab_stops[i], before[i]) << i;

    // One-step moves stop at the screen's edges.
    d.term.cursorRow = 0;
    d.term.cursorCol = 79;
    EXPECT_EQ(d.run("\x1b" "A\x1b" "C"), "SetCursor(0,79)\nSetCursor(0,79)\n");
    d.term.cursorRow = 23;
    EXPECT_EQ(d.run("\x1b" "B"), "SetCursor(23,79)\n");

    // A terminal that reports a nonsensical size gets no wrapped position.
    d.term.rows = INT32_MIN;
    d.term.cols = INT32_MIN;
    EXPECT_EQ(d.run("\x1b" "B\x1b" "C"), "SetCursor(-2147483648,79)\nSetCursor(-2147483648,-2147483648)\n");
}

TEST(Esc, Introducers)
{
    struct Intro {
        std::string bytes;
        int32 state, type;
    } cases[] = {
        {"\x1b[", 2, Command::TYPE_CSI},  {"\x9b", 2, Command::TYPE_CSI},
        {"\x1bP", 3, Command::TYPE_DCS},  {"\x90", 3, Command::TYPE_DCS},
        {"\x1b]", 4, Command::TYPE_OSC},  {"\x9d", 4, Command::TYPE_OSC},
        {"\x1b^", 5, Command::TYPE_PM},   {"\x9e", 5, Command::TYPE_PM},
        {"\x1b_", 6, Command::TYPE_APC},  {"\x9f", 6, Command::TYPE_APC},
        // A sequence in progress is dropped.
        {"\x1b[12;4\x1bP", 3, Command::TYPE_DCS},
        {"\x1bP12;4\x9b", 2, Command::TYPE_CSI},
    };
    for (const Intro& c : cases) {
        VT200Driver d(VT220);
        d.feed(c.bytes);
        EXPECT_EQ(d.emu().state, c.state);
        EXPECT_EQ(d.emu().command.type, c.type);
        EXPECT_EQ(d.emu().command.param_count, 0);
        EXPECT_EQ(d.emu().command.terminator, 0);
    }
}

TEST(Esc, StringTerminator)
{
    // 0x9c closes the string and hands it on.
    VT200Driver d(VT220);
    EXPECT_EQ(d.run("\x1bP1$qab\x9c"), "");
    EXPECT_EQ(d.debug(), "TavVT200: Unknown DCS: ESC P 1 $ q a b ESC \\\n");
    EXPECT_EQ(d.emu().state, 0);
    EXPECT_EQ(d.emu().command.type, 0);
    EXPECT_EQ(d.emu().command.data.Length(), 0);

    // Outside a string it is reported and changes nothing.
    d.clear();
    d.feed("\x1bP1");
    d.feed("\x9c");
    EXPECT_EQ(d.debug(), "TavVT200: String terminator outside of string.\n");
    EXPECT_EQ(d.emu().state, 3);

    // A string state without a string type.
    VT200Driver odd(VT220);
    odd.emu().state = 7;
    odd.feed("\x9c");
    EXPECT_EQ(odd.debug(), "TavVT200: Unknown state at string terminator.\n");
    EXPECT_EQ(odd.emu().state, 0);
}

TEST(Esc, ResetToInitialState)
{
    VT200Driver d(VT220);
    d.term.modeFlags = 0x40;
    d.feed("\x1b[?7l\x1b[4h");
    EXPECT_EQ(d.run("\x1b" "c"),
              "ResetTerminal(true)\nSetModeFlags(0x40)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECAWM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::IRM]);
    EXPECT_EQ(d.emu().state, 0);
    EXPECT_EQ(d.emu().command.type, 0);
    // A VT52 goes back to VT52 mode.
    VT200Driver vt52(VT52);
    vt52.feed("\x1b<");
    EXPECT_TRUE(vt52.emu().modes[TavVT200::DECANM]);
    vt52.feed("\x1b" "c");
    EXPECT_FALSE(vt52.emu().modes[TavVT200::DECANM]);
}

}  // namespace
