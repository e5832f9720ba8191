// Control sequences: cursor motion and editing, modes, margins, tabs, the
// requests that are answered and the ones that are reported. Each case is
// bytes in, the terminal calls out (the closing FlushDisplay left out).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "VT200Driver.h"

using tavtest::escapeBytes;
using tavtest::SequenceCase;
using tavtest::VT200Driver;

namespace {

// Each case starts with the cursor at row 10, column 20.
const tavtest::Start csi_start = {.row = 10, .col = 20};

class CsiCase : public tavtest::SequenceTest {};

TEST_P(CsiCase, Run)
{
    tavtest::runSequence(GetParam(), csi_start);
}

// clang-format off
const SequenceCase cursor_and_editing_cases[] = {
    // The count rule: absent, 0 and negative all mean one.
    {.bytes = "\e[A",      .calls = "SetCursor(9,20)\n"},
    {.bytes = "\e[0A",     .calls = "SetCursor(9,20)\n"},
    {.bytes = "\e[5A",     .calls = "SetCursor(5,20)\n"},
    {.bytes = "\e[A",      .calls = "SetCursor(-1,0)\n", .start = {.row = 0, .col = 0}},
    {.bytes = "\e[3B",     .calls = "SetCursor(13,20)\n"},
    {.bytes = "\e[C",      .calls = "SetCursor(10,21)\n"},
    {.bytes = "\e[4D",     .calls = "SetCursor(10,16)\n"},
    {.bytes = "\e[@",      .calls = "InsertChars(20,20,' ',0)\n"},
    {.bytes = "\e[3@",     .calls = "InsertChars(20,22,' ',0)\n"},
    {.bytes = "\e[4P",     .calls = "DeleteChars(10,13,' ',0)\n", .start = {.col = 10}},
    {.bytes = "\e[0P",     .calls = "DeleteChars(10,10,' ',0)\n", .start = {.col = 10}},
    {.bytes = "\e[X",      .calls = "EraseChars(20,20,' ',0)\n"},
    {.bytes = "\e[7X",     .calls = "EraseChars(20,26,' ',0)\n"},
    // Next and preceding line scroll the region at its margins.
    {.bytes = "\e[E",      .calls = "SetCursor(11,0)\n"},
    {.bytes = "\e[3E",     .calls = "ScrollRegion(-1)\nSetCursor(23,0)\n", .start = {.row = 21}},
    {.bytes = "\e[F",      .calls = "SetCursor(9,0)\n"},
    {.bytes = "\e[2F",     .calls = "ScrollRegion(1)\nSetCursor(5,0)\n", .start = {.row = 6, .top = 5}},
    // Cursor position: each coordinate only when given.
    {.bytes = "\e[H",      .calls = "SetCursor(0,0)\n"},
    {.bytes = "\e[5H",     .calls = "SetCursor(4,20)\n"},
    {.bytes = "\e[;5H",    .calls = "SetCursor(10,4)\n"},
    {.bytes = "\e[5;H",    .calls = "SetCursor(4,-1)\n"},
    {.bytes = "\e[0;0H",   .calls = "SetCursor(-1,-1)\n"},
    {.bytes = "\e[10;20f", .calls = "SetCursor(9,19)\n"},
    {.bytes = "\e[H",      .calls = "SetCursor(5,3)\n", .start = {.top = 5, .bottom = 10, .left = 3, .origin = true}},
    {.bytes = "\e[20;5H",  .calls = "SetCursor(10,4)\n", .start = {.top = 5, .bottom = 10, .origin = true}},
    {.bytes = "\e[3;60f",  .calls = "SetCursor(7,50)\n", .start = {.top = 5, .bottom = 10, .left = 2, .right = 50, .origin = true}},
    {.bytes = "\e[;0H",    .calls = "SetCursor(10,1)\n", .start = {.top = 5, .bottom = 10, .left = 2, .right = 50, .origin = true}},
    // Forward tabulation over the stops every eight columns.
    {.bytes = "\e[2I",     .calls = "SetCursor(10,16)\n", .start = {.col = 3}},
    {.bytes = "\e[2I",     .calls = "SetCursor(10,24)\n", .start = {.col = 8}},
    {.bytes = "\e[I",      .calls = "SetCursor(10,79)\n", .start = {.col = 75}},
    {.bytes = "\e[I",      .calls = "SetCursor(10,79)\n", .start = {.col = 79}},
    {.bytes = "\e[I",      .calls = "SetCursor(10,30)\n", .start = {.col = 90, .right = 30}},
    {.bytes = "\e[I",      .calls = "SetCursor(10,511)\n", .start = {.col = 505, .right = 1000}},
    {.bytes = "\e[3I",     .calls = "SetCursor(10,16)\n", .start = {.col = -50}},
    // Erasing in display and line; 2 J scrolls the region empty.
    {.bytes = "\e[J",      .calls = "EraseToScreenEnd(' ',5)\n", .start = {.style = 5}},
    {.bytes = "\e[0J",     .calls = "EraseToScreenEnd(' ',0)\n"},
    {.bytes = "\e[1J",     .calls = "EraseToScreenStart(' ',0)\n"},
    {.bytes = "\e[2J",     .calls = "ScrollRegion(-6)\n", .start = {.top = 5, .bottom = 10}},
    {.bytes = "\e[3J",     .calls = ""},
    {.bytes = "\e[K",      .calls = "EraseToLineEnd(' ',9)\n", .start = {.style = 9}},
    {.bytes = "\e[1K",     .calls = "EraseToLineStart(' ',0)\n"},
    {.bytes = "\e[2K",     .calls = "EraseLine(' ',0)\n"},
    {.bytes = "\e[3K",     .calls = ""},
    // Lines: a given 0 stays 0.
    {.bytes = "\e[L",      .calls = "ScrollLines(10,23,1)\n"},
    {.bytes = "\e[0L",     .calls = "ScrollLines(10,23,0)\n"},
    {.bytes = "\e[4L",     .calls = "ScrollLines(10,15,4)\n", .start = {.bottom = 15}},
    {.bytes = "\e[L",      .calls = "ScrollLines(0,23,1)\n", .start = {.row = -3}},
    {.bytes = "\e[M",      .calls = "ScrollLines(10,23,-1)\n"},
    {.bytes = "\e[0M",     .calls = "ScrollLines(10,23,0)\n"},
    {.bytes = "\e[3M",     .calls = "ScrollLines(10,23,-3)\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(CursorMotionAndEditing, CsiCase, testing::ValuesIn(cursor_and_editing_cases),
                         tavtest::caseName);

// Huge parameters give saturated positions, never a signed overflow; the
// terminal then keeps the cursor on its screen.
// clang-format off
const SequenceCase saturating_cases[] = {
    {.bytes = "\e[2147483647A",            .calls = "SetCursor(-2147483637,20)\n"},
    {.bytes = "\e[2147483647A",            .calls = "SetCursor(-2147483648,20)\n", .start = {.row = -10}},
    {.bytes = "\e[2147483647B",            .calls = "SetCursor(2147483647,20)\n"},
    {.bytes = "\e[2147483647C",            .calls = "SetCursor(10,2147483647)\n"},
    {.bytes = "\e[2147483647D",            .calls = "SetCursor(10,-2147483648)\n", .start = {.col = -10}},
    {.bytes = "\e[2147483647@",            .calls = "InsertChars(20,2147483647,' ',0)\n"},
    {.bytes = "\e[2147483647P",            .calls = "DeleteChars(20,2147483647,' ',0)\n"},
    {.bytes = "\e[2147483647X",            .calls = "EraseChars(20,2147483647,' ',0)\n"},
    {.bytes = "\e[2147483647E",            .calls = "ScrollRegion(-2147483634)\nSetCursor(23,0)\n"},
    {.bytes = "\e[2147483647E",            .calls = "ScrollRegion(-2147483648)\nSetCursor(-5,0)\n", .start = {.row = 10, .bottom = -5}},
    {.bytes = "\e[2147483647F",            .calls = "ScrollRegion(2147483647)\nSetCursor(5,0)\n", .start = {.row = -10, .top = 5}},
    // Digits that pass 2^31 wrap in the record: 2^31 reads as -2^31, 2^32-1 as -1.
    {.bytes = "\e[4294967295A",            .calls = "SetCursor(9,20)\n"},
    {.bytes = "\e[2147483648;2147483648H", .calls = "SetCursor(-2147483648,-2147483648)\n"},
    {.bytes = "\e[2147483647;2147483647H", .calls = "SetCursor(10,79)\n", .start = {.top = 5, .bottom = 10, .origin = true}},
    {.bytes = "\e[2147483647;2147483647H", .calls = "SetCursor(2147483646,2147483646)\n"},
    {.bytes = "\e[2147483647I",            .calls = "SetCursor(10,79)\n"},
    {.bytes = "\e[2J",                     .calls = "ScrollRegion(-2147483648)\n", .start = {.top = INT_MIN, .bottom = INT_MAX}},
    {.bytes = "\e[2147483647L",            .calls = "ScrollLines(10,23,2147483647)\n"},
    {.bytes = "\e[2147483648M",            .calls = "ScrollLines(10,23,2147483647)\n"},
    {.bytes = "\e[2147483647M",            .calls = "ScrollLines(10,23,-2147483647)\n"},
    {.bytes = "\e[2147483648;2147483647r", .calls = "SetScrollRegion(-2147483648,2147483646)\nSetCursor(0,0)\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(PositionsSaturate, CsiCase, testing::ValuesIn(saturating_cases), tavtest::caseName);

TEST(Csi, ModeOperations)
{
    VT200Driver d;
    d.feed("\e[?1;999h");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECCKM]);
    EXPECT_EQ(d.debug(), "TavVT200: Unknown Mode: 999 (Flags=8, Op=1)\n");

    d.clear();
    d.feed("\e[4h");
    EXPECT_TRUE(d.emu().modes[TavVT200::IRM]);
    d.feed("\e[4l\e[2h");
    EXPECT_FALSE(d.emu().modes[TavVT200::IRM]);
    EXPECT_TRUE(d.emu().modes[TavVT200::KAM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::DECKPAM]);
    EXPECT_EQ(d.debug(), "");

    d.clear();
    EXPECT_EQ(d.run("\e[?4h"), "SetModeFlags(0x1)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECSCLM]);
    d.feed("\e[>4h");
    EXPECT_EQ(d.debug(), "TavVT200: Unknown Mode: 4 (Flags=4, Op=1)\n");

    // Save, change and restore; a parameter that is not given counts as 0.
    d.clear();
    d.feed("\e[?7s\e[?7l");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECAWM]);
    d.feed("\e[?7r");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECAWM]);
    d.feed("\e[?;7l");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECAWM]);
    EXPECT_EQ(d.debug(), "TavVT200: Unknown Mode: 0 (Flags=8, Op=0)\n");

    // Without parameters nothing happens; intermediates are not looked at.
    d.clear();
    EXPECT_EQ(d.run("\e[h\e[?l\e[?s\e[?r"), "");
    d.feed("\e[?1$l");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECCKM]);
    EXPECT_EQ(d.debug(), "");

    // 's' and 'r' are mode operations only with exactly the '?' marker.
    d.feed("\e[>1s\e[<?1r");
    EXPECT_EQ(d.debug(), "TavVT200: Unknown CSI: ESC [ > 1 s\nTavVT200: Unknown CSI: ESC [ < ? 1 r\n");
}

// clang-format off
const SequenceCase request_cases[] = {
    {.bytes = "\e[c",      .calls = "SendToRemote(\"\\e[?62c\")\n"},
    {.bytes = "\e[0c",     .calls = "SendToRemote(\"\\e[?62c\")\n"},
    {.bytes = "\e[1c",     .calls = "", .debug = "TavVT200: Unknown DA: ESC [ 1 c\n"},
    {.bytes = "\e[0;0c",   .calls = "", .debug = "TavVT200: Unknown DA: ESC [ 0 ; 0 c\n"},
    {.bytes = "\e[>c",     .calls = "SendToRemote(\"\\e[>1;10;0c\")\n"},
    {.bytes = "\e[>0c",    .calls = "SendToRemote(\"\\e[>1;10;0c\")\n"},
    {.bytes = "\e[>1c",    .calls = "", .debug = "TavVT200: Unknown DA: ESC [ > 1 c\n"},
    {.bytes = "\e[=c",     .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ = c\n"},
    {.bytes = "\e[5n",     .calls = "SendToRemote(\"\\e[0n\")\n"},
    {.bytes = "\e[6;99n",  .calls = "SendToRemote(\"\\e[11;21R\")\n"},
    {.bytes = "\e[?15n",   .calls = "SendToRemote(\"\\e[?13n\")\n"},
    {.bytes = "\e[?25n",   .calls = "SendToRemote(\"\\e[?21n\")\n"},
    {.bytes = "\e[?5$n",   .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ ? 5 $ n\n"},
    {.bytes = "\e[>5n",    .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ > 5 n\n"},
    {.bytes = "\e[x",      .calls = "SendToRemote(\"\\e[2;1;1;120;120;1;0x\")\n"},
    {.bytes = "\e[1x",     .calls = "SendToRemote(\"\\e[2;1;1;120;120;1;0x\")\n"},
    {.bytes = "\e[1q",     .calls = ""},
    {.bytes = "\e[q",      .calls = ""},
    // DECSTBM passes the margins on unchecked and homes the cursor.
    {.bytes = "\e[5;20r",  .calls = "SetScrollRegion(4,19)\nSetCursor(0,0)\n"},
    {.bytes = "\e[r",      .calls = "SetScrollRegion(0,23)\nSetCursor(0,0)\n"},
    {.bytes = "\e[0r",     .calls = "SetScrollRegion(-1,23)\nSetCursor(0,0)\n"},
    {.bytes = "\e[;9r",    .calls = "SetScrollRegion(0,8)\nSetCursor(0,0)\n"},
    {.bytes = "\e[5;20r",  .calls = "SetScrollRegion(4,19)\nSetCursor(4,6)\n", .start = {.left = 6, .origin = true}},
    // The primary answer tells a 132-column screen; xterm answers as a VT102.
    {.bytes = "\e[c",      .calls = "SendToRemote(\"\\e[?62;1c\")\n", .start = {.cols = 132}},
    {.level = TavVT200::LEVEL_XTERM, .bytes = "\e[c", .calls = "SendToRemote(\"\\e[?6c\")\n"},
    // DECTST: only the power-up test is run, as a hard reset.
    {.bytes = "\e[4;0y",   .calls = ""},
    {.bytes = "\e[2y",     .calls = ""},
    {.bytes = "\e[2;0;0y", .calls = ""},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(RequestsAndReports, CsiCase, testing::ValuesIn(request_cases), tavtest::caseName);

TEST(Csi, ResetsDropTheSequenceAndResetTheTerminal)
{
    const char* hard = "ResetTerminal(true)\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n";
    const char* soft = "ResetTerminal(false)\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n";
    for (const char* bytes : {"\e[2;0y", "\e[2;y"}) {
        VT200Driver d;
        d.feed("\e[?1h\e[4h");
        EXPECT_EQ(d.run(bytes), hard) << escapeBytes(bytes);
        EXPECT_FALSE(d.emu().modes[TavVT200::DECCKM]);
        EXPECT_FALSE(d.emu().modes[TavVT200::IRM]);
        EXPECT_EQ(d.emu().state, 0);
    }
    for (const char* bytes : {"\e[!p", "\e[2!p", "\e[1;2;3!p"}) {
        VT200Driver d;
        d.feed("\e[?1h");
        EXPECT_EQ(d.run(bytes), soft) << escapeBytes(bytes);
        EXPECT_FALSE(d.emu().modes[TavVT200::DECCKM]);
        EXPECT_EQ(d.emu().state, 0);
    }
    // With a marker it is another sequence.
    VT200Driver d;
    EXPECT_EQ(d.run("\e[?!p"), "");
    EXPECT_EQ(d.debug(), "TavVT200: Unknown CSI: ESC [ ? ! p\n");
}

TEST(Csi, TabClear)
{
    VT200Driver d;
    d.term.cursorCol = 16;
    d.feed("\e[g");
    EXPECT_FALSE(d.emu().tab_stops[16]);
    EXPECT_TRUE(d.emu().tab_stops[8]);
    EXPECT_TRUE(d.emu().tab_stops[24]);
    d.feed("\e[1g\e[2g");
    EXPECT_TRUE(d.emu().tab_stops[8]);
    for (int32 col : {-1, 512, 600, INT_MIN, INT_MAX}) {
        d.term.cursorCol = col;
        d.feed("\e[0g");
    }
    EXPECT_TRUE(d.emu().tab_stops[504]);
    d.feed("\e[3g");
    for (bool stop : d.emu().tab_stops)
        EXPECT_FALSE(stop);
    // With no stops left, HT goes to the right margin.
    d.term.cursorCol = 0;
    EXPECT_EQ(d.run("\t"), "SetCursor(0,79)\n");
    EXPECT_EQ(d.debug(), "");
}

TEST(Csi, UnrecognisedFinalsAreReported)
{
    for (char final : std::string("sGNOSTZdeit`abjkouvwz{|}~")) {
        const std::string bytes = std::string("\e[") + final;
        tavtest::runSequence({.bytes = bytes, .debug = "TavVT200: Unknown CSI: ESC [ " + std::string(1, final) + "\n"});
    }
}

// clang-format off
const SequenceCase unrecognised_cases[] = {
    {.bytes = "\e[1$p",     .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ 1 $ p\n"},
    {.bytes = "\e[>1;2m",   .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ > 1 ; 2 m\n"},
    {.bytes = "\e[ q",      .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ [] q\n"},
    {.bytes = "\e[!!p",     .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ ! ! p\n"},
    {.bytes = "\e[?5W",     .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ ? 5 W\n"},
    {.bytes = "\e[;;X\e[Y", .calls = "EraseChars(20,20,' ',0)\n", .debug = "TavVT200: Unknown CSI: ESC [ Y\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(UnrecognisedSequencesAreReported, CsiCase, testing::ValuesIn(unrecognised_cases),
                         tavtest::caseName);

// Every final byte with every set of private markers, several intermediates
// and parameter lists that are absent, zero, huge, negative or 64 long: each
// gives a defined action or one report line, and the parser is back in
// ground state. Meant to be run under the sanitizers.
TEST(Csi, EveryFinalWithEveryMarkerSet)
{
    static const char* const intermediates[] = {"", "!", "$", " ", "\"", "!$"};
    std::string many;
    for (int i = 0; i < 64; i++)
        many += std::to_string(i * 37) + ";";
    many += "2147483647";
    static const std::string params[] = {"", "0", "2147483647", "4294967295", "2147483648;2147483648", "2;0", many};
    static const char markers[] = "<=>?";

    VT200Driver d(TavVT200::LEVEL_VT220);
    d.term.cursorRow = 10;
    d.term.cursorCol = 20;
    int32 reports = 0;
    for (int final = 0x40; final <= 0x7e; final++) {
        for (int flags = 0; flags < 16; flags++) {
            std::string marked;
            for (int bit = 0; bit < 4; bit++)
                if (flags & (1 << bit))
                    marked += markers[bit];
            for (const char* inter : intermediates) {
                for (const std::string& p : params) {
                    const std::string bytes = "\e[" + marked + p + inter + char(final);
                    d.clear();
                    d.feed(bytes);
                    ASSERT_EQ(d.emu().state, 0) << escapeBytes(bytes);
                    const std::string& text = d.debug();
                    // At most one diagnostic line, and a whole one.
                    if (!text.empty()) {
                        ASSERT_EQ(text.rfind("TavVT200: ", 0), 0u) << escapeBytes(bytes) << ": " << text;
                        ASSERT_EQ(text.back(), '\n') << escapeBytes(bytes);
                        if (final != 'h' && final != 'l' && final != 's' && final != 'r') {
                            ASSERT_EQ(text.find('\n'), text.size() - 1) << escapeBytes(bytes) << ": " << text;
                        }
                        reports++;
                    }
                    // Keep the cursor and region sane for the next case.
                    d.term.setSize(24, 80);
                    d.term.cursorRow = 10;
                    d.term.cursorCol = 20;
                }
            }
        }
    }
    EXPECT_GT(reports, 0);
}

// The same through doCSI with records built directly, including values that
// the parser cannot produce (negative parameters, parameters not given in
// the middle).
TEST(Csi, BuiltRecordsWithOddParameters)
{
    VT200Driver d;
    for (int final = 0x20; final <= 0xff; final++) {
        for (int flags = 0; flags < 16; flags++) {
            for (int variant = 0; variant < 5; variant++) {
                Command cmd;
                cmd.setType(Command::TYPE_CSI);
                switch (variant) {
                    case 0: break;
                    case 1: cmd.addParam(INT_MIN, flags); break;
                    case 2:
                        cmd.skipParam();
                        cmd.addParam(INT_MAX, flags);
                        break;
                    case 3:
                        while (cmd.addParam(-1, flags)) {
                        }
                        break;
                    case 4:
                        cmd.addParam(2, flags);
                        cmd.skipParam();
                        cmd.parseInterChar('!');
                        break;
                }
                cmd.flags = flags;
                cmd.setTerminator(uchar(final));
                d.clear();
                d.emu().doCSI(cmd);
                d.term.setSize(24, 80);
                d.term.cursorRow = 10;
                d.term.cursorCol = 20;
            }
        }
    }
    SUCCEED();
}

// A control sequence split anywhere over several blocks acts as in one block.
TEST(Csi, SplitAnywhere)
{
    for (const char* bytes : {"\e[10;20H", "\e[?1;999h", "\e[1;31;42m", "\e[5;20r\e[3E", "\e[2147483648M",
                              "\e[>c\e[6n", "\e[!p", "\e[2;0y", "\e[1$p"})
        EXPECT_EQ(tavtest::splitMismatch(TavVT200::LEVEL_VT220, bytes), "");
}

}  // namespace
