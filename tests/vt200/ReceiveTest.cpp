// The receive pump and state machine: runs of text, control characters in
// every state, the differences between the levels, and sequences split
// across blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "VT200Driver.h"
#include "fixtures/StringAllocations.h"

namespace {

using tavtest::SequenceCase;
using tavtest::splitMismatch;
using tavtest::VT200Driver;

const int32 XTERM = TavVT200::LEVEL_XTERM;
const int32 VT220 = TavVT200::LEVEL_VT220;
const int32 VT100 = TavVT200::LEVEL_VT100;
const int32 VT52 = TavVT200::LEVEL_VT52;
const int32 all_levels[] = {XTERM, VT220, VT100, VT52};

class ReceiveCase : public tavtest::SequenceTest {};

TEST_P(ReceiveCase, Run)
{
    tavtest::runSequence(GetParam());
}

const SequenceCase text_cases[] = {
    {"text", VT220, "abc", "WriteDisplay(\"abc\",2)\n"},
    {"empty block", VT220, "", ""},
    {"text around a control", VT220, "ab\ncd", "WriteDisplay(\"ab\",2)\nWriteDisplay(\"\\n\",2)\nWriteDisplay(\"cd\",2)\n"},
    // BEL, CR, NUL and DEL are the terminal's to show.
    {"bell cr nul", VT220, std::string("a\x07\r\0b", 5), "WriteDisplay(\"a\\x07\\r\\x00b\",2)\n"},
    {"DEL", VT220, "\x7f", "WriteDisplay(\"\\x7f\",2)\n"},
    // C1 codes outside special_chars are text in ground state.
    {"0x80 in ground", VT220, "\x80", "WriteDisplay(\"\\x80\",2)\n"},
    {"utf-8 text", VT220, "\xc3\xa9t\xc3\xa9", "WriteDisplay(\"\\xc3\\xa9t\\xc3\\xa9\",2)\n"},
};
INSTANTIATE_TEST_SUITE_P(TextRunsAndFlush, ReceiveCase, testing::ValuesIn(text_cases), tavtest::caseName);

TEST(Receive, InsertModeOpensRoom)
{
    VT200Driver d(VT220);
    d.emu().modes[TavVT200::IRM] = true;
    d.term.cursorCol = 10;
    EXPECT_EQ(d.run("hello"), "InsertChars(10,14,' ',128)\nWriteDisplay(\"hello\",2)\n");
    // A control character (DEL among them) takes no cell, also when it is
    // shown from inside a sequence.
    EXPECT_EQ(d.run("\x1b[\r"), "WriteDisplay(\"\\r\",2)\n");
    EXPECT_EQ(d.run("\x7f"), "WriteDisplay(\"\\x7f\",2)\n");
    d.feed("\x18");  // cancels the open sequence
    // Controls inside a run split it: each printing piece gets room where it
    // lands, so the text after a CR does not overwrite the room opened for
    // the text before it.
    d.term.cursorCol = 0;
    EXPECT_EQ(d.run("ab\rX\x07Y"),
              "InsertChars(0,1,' ',128)\nWriteDisplay(\"ab\",2)\nWriteDisplay(\"\\r\",2)\n"
              "InsertChars(0,0,' ',128)\nWriteDisplay(\"X\",2)\nWriteDisplay(\"\\x07\",2)\n"
              "InsertChars(0,0,' ',128)\nWriteDisplay(\"Y\",2)\n");
}

TEST(Receive, InsertModeFindsEveryControlInALongRun)
{
    // Wherever a control stands in a run longer than one scan step, the
    // pieces around it are exactly the printing bytes.
    for (uchar control : {uchar(0x00), uchar(0x07), uchar(0x0d), uchar(0x1f), uchar(0x7f)}) {
        for (size_t k = 0; k < 40; k++) {
            std::string run(40, 'a');
            run[k] = char(control);
            if (39 - k / 2 != k)
                run[39 - k / 2] = char(0xa0 + k);  // high bytes are text
            VT200Driver d(VT220);
            d.emu().modes[TavVT200::IRM] = true;
            std::string expected;
            auto piece = [&](size_t from, size_t to) {
                if (to > from)
                    expected += "InsertChars(0," + std::to_string(to - from - 1) + ",' ',128)\nWriteDisplay(\"" +
                                tavtest::escapeBytes(run.substr(from, to - from)) + "\",2)\n";
            };
            piece(0, k);
            expected += "WriteDisplay(\"" + tavtest::escapeBytes(run.substr(k, 1)) + "\",2)\n";
            piece(k + 1, run.size());
            EXPECT_EQ(d.run(run), expected) << int(control) << " at " << k;
        }
    }
}

const SequenceCase control_cases[] = {
    {"ENQ answers ACK", VT220, "\x05", "SendToRemote(\"\\x06\")\n"},
    {"BS", VT220, "\b", "SetCursor(3,6)\n", "", {.row = 3, .col = 7}},
    {"BS at column 0", VT220, "\b", "SetCursor(3,0)\n", "", {.row = 3, .col = 0}},
    {"LF VT FF", VT220, "\n\x0b\x0c",
     "WriteDisplay(\"\\n\",2)\nWriteDisplay(\"\\n\",2)\nWriteDisplay(\"\\n\",2)\n"},
    {"SO SI DC1 DC3", VT220, "\x0e\x0f\x11\x13", ""},
    {"CAN", VT220, "\x18", ""},
    {"SUB", VT220, "\x1a", "SetStyle(1)\nWriteDisplay(\"?\",2)\nSetStyle(0)\n"},
    {"NEL as C1", VT220, "\x85", "SetCursor(4,0)\n", "", {.row = 3, .col = 7}},
    {"IND as C1", VT220, "\x84", "SetCursor(4,7)\n", "", {.row = 3, .col = 7}},
    {"RI as C1", VT220, "\x8d", "SetCursor(2,7)\n", "", {.row = 3, .col = 7}},
    {"SS2 SS3 ignored", VT220, "\x8e\x8f", ""},
    {"CSI as C1", VT220, "\x9b" "2J", "ScrollRegion(-24)\n"},
    {"ST alone", VT220, "\x9c", "", "TavVT200: String terminator outside of string.\n"},
    {"VT52 cursor address", VT52, "\x1bY\x25\x30", "SetCursor(5,16)\n"},
    // Positions go to the terminal as they are.
    {"VT52 address below 0", VT52, "\x1bY\x01\x02", "SetCursor(-31,-30)\n"},
};
INSTANTIATE_TEST_SUITE_P(ControlCharacters, ReceiveCase, testing::ValuesIn(control_cases), tavtest::caseName);

// HT goes to the next stop left of the right margin, or to the margin.
// "\e[3g" clears every stop first.
const SequenceCase tab_cases[] = {
    {"from column 0", VT220, "\t", "SetCursor(2,8)\n", "", {.row = 2, .col = 0}},
    {"from column 3", VT220, "\t", "SetCursor(2,8)\n", "", {.row = 2, .col = 3}},
    {"from a stop", VT220, "\t", "SetCursor(2,16)\n", "", {.row = 2, .col = 8}},
    {"past the last stop", VT220, "\t", "SetCursor(2,79)\n", "", {.row = 2, .col = 75}},
    {"at the margin", VT220, "\t", "SetCursor(2,79)\n", "", {.row = 2, .col = 79}},
    {"beyond the margin", VT220, "\t", "SetCursor(2,79)\n", "", {.row = 2, .col = 100}},
    {"no stops, margin beyond the table", VT220, "\t", "SetCursor(2,512)\n", "", {.before = "\e[3g", .row = 2, .col = 0, .right = 600}},
    {"from the last column of the table", VT220, "\t", "SetCursor(2,512)\n", "", {.row = 2, .col = 511, .right = 600}},
    {"beyond the table", VT220, "\t", "SetCursor(2,601)\n", "", {.row = 2, .col = 600, .right = 900}},
    {"no stops", VT220, "\t", "SetCursor(2,5)\n", "", {.before = "\e[3g", .row = 2, .col = 0, .right = 5}},
    // A column left of the screen tabs as column 0 does.
    {"left of the screen", VT220, "\t", "SetCursor(2,8)\n", "", {.row = 2, .col = -14}},
};
INSTANTIATE_TEST_SUITE_P(HorizontalTab, ReceiveCase, testing::ValuesIn(tab_cases), tavtest::caseName);

const SequenceCase inside_sequence_cases[] = {
    // The VT terminals execute the control and go on with the sequence.
    {"CR in CSI", VT220, "\x1b[2\rJ", "WriteDisplay(\"\\r\",2)\nScrollRegion(-24)\n"},
    {"BS in CSI", VT100, "\x1b[2\bJ", "SetCursor(0,4)\nScrollRegion(-24)\n", "", {.col = 5}},
    {"LF in CSI", VT220, "\x1b[2\nJ", "WriteDisplay(\"\\n\",2)\nScrollRegion(-24)\n"},
    {"ENQ in CSI", VT220, "\x1b[2\x05J", "SendToRemote(\"\\x06\")\nScrollRegion(-24)\n"},
    {"CR after ESC", VT220, "\x1b\rD", "WriteDisplay(\"\\r\",2)\nSetCursor(1,0)\n"},
    // xterm abandons the sequence at BS, HT, LF, VT, FF, SO and SI.
    {"BS in CSI, xterm", XTERM, "\x1b[2\bJ", "SetCursor(0,4)\nWriteDisplay(\"J\",2)\n", "", {.col = 5}},
    {"LF in CSI, xterm", XTERM, "\x1b[2\nJ", "WriteDisplay(\"\\n\",2)\nWriteDisplay(\"J\",2)\n"},
    {"SO in CSI, xterm", XTERM, "\x1b[2\x0eJ", "WriteDisplay(\"J\",2)\n"},
    {"CR in CSI, xterm", XTERM, "\x1b[2\rJ", "WriteDisplay(\"\\r\",2)\nScrollRegion(-24)\n"},
    {"ENQ in CSI, xterm", XTERM, "\x1b[2\x05J", "SendToRemote(\"\\x06\")\nScrollRegion(-24)\n"},
    // CAN and SUB cancel at every level.
    {"CAN in CSI", VT220, "\x1b[2\x18J", "WriteDisplay(\"J\",2)\n"},
    {"SUB in CSI", VT100, "\x1b[2\x1aJ",
     "SetStyle(1)\nWriteDisplay(\"?\",2)\nSetStyle(0)\nWriteDisplay(\"J\",2)\n"},
    {"CAN in VT52 address", VT52, "\x1bY\x18" "ab", "WriteDisplay(\"ab\",2)\n"},
    // A C1 byte inside a sequence is run as its ESC form.
    {"0x80 in CSI", VT220, "\x1b[2\x80J", "ScrollRegion(-24)\n", "TavVT200: Unknown ESC \"ESC @\"\n"},
    {"CSI restarts CSI", VT220, "\x1b[5\x9b" "2J", "ScrollRegion(-24)\n"},
    {"C1 CSI after ESC", VT220, "\x1b\x9b" "2J", "ScrollRegion(-24)\n"},
    {"ESC restarts", VT220, "\x1b[5\x1b[2J", "ScrollRegion(-24)\n"},
    // In VT52 mode 0x20..0x2f after ESC are finals.
    {"ESC ( B in ANSI mode", VT220, "\x1b(B", "", "TavVT200: Unknown ESC \"ESC ( B\"\n"},
    {"ESC ( in VT52 mode", VT52, "\x1b(B", "WriteDisplay(\"B\",2)\n", "TavVT200: Unknown ESC \"ESC (\"\n"},
};
INSTANTIATE_TEST_SUITE_P(ControlsInsideSequencesByLevel, ReceiveCase, testing::ValuesIn(inside_sequence_cases),
                         tavtest::caseName);

TEST(Receive, SplitSequences)
{
    const std::string cases[] = {
        "\x1b[10;20H",
        "ab\x1b[?25lcd\x1b[1;31mef",
        "\x1b]0;title\x07tail",
        "\x1bP1$qab\x9c" "after",
        "\x1bP1$qab\x1b\\after",
        "\x1b]2;x\x1b\\\\y",
        "\x1b[2\r\bJ\x05",
        "\x1b(B\x1b#6\x1b" "7\x1b" "8",
    };
    for (int32 level : all_levels)
        for (const std::string& bytes : cases)
            EXPECT_EQ(splitMismatch(level, bytes), "") << level;

    // Each block, also one that ends inside the sequence, ends with its own
    // FlushDisplay().
    VT200Driver d(VT220);
    d.feedSplit("\x1b[10;20H", {1, 3, 4, 6});
    EXPECT_EQ(d.term.calls(), "FlushDisplay()\nFlushDisplay()\nFlushDisplay()\nFlushDisplay()\nSetCursor(9,19)\nFlushDisplay()\n");
}

TEST(Receive, ResetStateDropsTheSequence)
{
    VT200Driver d(VT220);
    d.feed("\x1b[12;3");
    EXPECT_EQ(d.emu().state, 2);
    d.emu().reset_state();
    EXPECT_EQ(d.emu().state, 0);
    EXPECT_EQ(d.emu().command.param_count, 0);
    EXPECT_EQ(d.emu().command.type, 0);
    EXPECT_EQ(d.run("H"), "WriteDisplay(\"H\",2)\n");
}

TEST(Receive, UnknownStateIsReported)
{
    VT200Driver d(VT220);
    d.emu().state = 42;
    EXPECT_EQ(d.run("ab"), "WriteDisplay(\"b\",2)\n");
    EXPECT_EQ(d.debug(), "TavVT200: Unknown emulator state!\n");
    EXPECT_EQ(d.emu().state, 0);
}

// The fast scan must give exactly the table's answer.
TEST(Receive, NextSpecialMatchesTheTable)
{
    VT200Driver d(VT220);
    auto naive = [](const uchar* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            if (TavVT200::char_flags[p[i]])
                return p + i;
        return p + n;
    };
    // Every byte value at every position of a run of text long enough for
    // every block size of the scan and its tail.
    for (int b = 0; b < 256; b++) {
        for (size_t pos = 0; pos < 40; pos++) {
            uchar buf[40];
            memset(buf, 'a', sizeof buf);
            buf[pos] = uchar(b);
            for (size_t n = 0; n <= sizeof buf; n++)
                ASSERT_EQ(d.emu().EmuRemoteNextSpecial(buf, n), naive(buf, n)) << b << " " << pos << " " << n;
        }
    }
    // Random text drawn mostly from bytes near the word test's edges.
    std::mt19937 rng(7);
    const uchar edges[] = {0x1f, 0x20, 0x21, 0x7e, 0x7f, 0x80, 0x83, 0x84, 0x9f, 0xa0, 0xff, 0x00, 0x07, 0x0d, 'x'};
    for (int round = 0; round < 2000; round++) {
        uchar buf[64];
        for (uchar& c : buf)
            c = rng() % 4 ? edges[rng() % sizeof edges] : uchar(rng());
        size_t n = rng() % 65;
        ASSERT_EQ(d.emu().EmuRemoteNextSpecial(buf, n), naive(buf, n)) << round;
    }
    // Inside a sequence every byte is special.
    d.feed("\x1b[");
    const uchar text[] = "abc";
    EXPECT_EQ(d.emu().EmuRemoteNextSpecial(text, 3), text);
}

// The pump calls the scan through the virtual table; a derived scan that
// overshoots the block still writes only the block.
TEST(Receive, PumpKeepsADerivedScanInsideTheBlock)
{
    class Overshoot : public TavVT200 {
    public:
        using TavVT200::TavVT200;
        const uchar* EmuRemoteNextSpecial(const uchar* data, size_t n) override { return data + n + 100; }
    };
    tavtest::RecordingTerminal term;
    Overshoot emu(term, VT220);
    const std::string bytes = "abc";
    emu.EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
    EXPECT_EQ(tavtest::withoutClosingFlush(term.calls()), "WriteDisplay(\"abc\",2)\n");
}

TEST(Receive, SpecialCharsAndFlagsAgree)
{
    int count = 0;
    for (int b = 0; b < 256; b++) {
        bool listed = false;
        for (uchar c : TavVT200::special_chars)
            listed = listed || c == b;
        EXPECT_EQ(TavVT200::char_flags[b] != 0, listed) << b;
        count += listed;
    }
    EXPECT_EQ(count, 26);
}

// Once a string's room exists, text, ESC sequences, C1 controls, control
// strings and the answers to requests cost not a single string allocation.
TEST(Receive, SteadyStateAllocatesNothing)
{
    VT200Driver d(XTERM);
    const std::string title = "\x1b]2;" + std::string(Command::MAX_DATA + 10, 't') + "\x07";
    const std::string answers = "\x1b[5n\x1b[6n\x1b[c\x1b[>c\x1bZ\x05";
    const std::string traffic = title + "plain text\x1b" "D\x84\x85\x1b" "7\x1b" "8\x08\x09\x0e\x18\x1a" + answers + title;
    d.feed(traffic);
    {
        tavtest::StringAllocations counted;
        for (int i = 0; i < 20; i++)
            d.feed(traffic);
        EXPECT_EQ(counted.made(), 0u);
    }
}

// Endless parameters, intermediates and string text keep to the record's
// caps at every level and end normally.
TEST(Receive, EndlessSequencesStayBounded)
{
    std::string params;
    for (int i = 0; i < 20000; i++)
        params += "4294967295;";
    const std::string inters(5000, '$');
    const std::string text(1 << 20, 'q');
    for (int32 level : all_levels) {
        VT200Driver d(level);
        d.feed("\x1b[" + params + inters);
        EXPECT_EQ(d.emu().command.param_count, Command::MAX_PARAMS);
        EXPECT_EQ(d.emu().command.inter_count, Command::MAX_INTERMEDIATES);
        d.feed("\x18\x1bP" + params + inters + "q" + text);
        EXPECT_LE(d.emu().command.data.Length(), Command::MAX_DATA);
        EXPECT_EQ(d.emu().state, 7);
        d.feed("\x9c" "ok");
        EXPECT_EQ(d.emu().state, 0);
        d.clear();
        EXPECT_EQ(d.run("\x1b[" + params + "m"), "") << level;
        EXPECT_EQ(d.emu().state, 0);
    }
}

// Any bytes at any level: nothing crashes, and memory stays bounded (run
// under the sanitizers).
TEST(Receive, RandomBytesAtEveryLevel)
{
    for (int32 level : all_levels) {
        std::mt19937 rng(uint32(level) * 7919u + 1u);
        VT200Driver d(level);
        std::string block;
        for (int round = 0; round < 300; round++) {
            block.clear();
            size_t n = rng() % 512;
            for (size_t i = 0; i < n; i++) {
                uint32 r = rng();
                // Favour the bytes that steer the machine.
                switch (r % 8) {
                    case 0: block += char(0x1b); break;
                    case 1: block += char(0x80 + (r >> 8) % 32); break;
                    case 2: block += char((r >> 8) % 32); break;
                    case 3: block += "0123456789;:?<=>"[(r >> 8) % 16]; break;
                    default: block += char(r >> 8); break;
                }
            }
            d.feed(block);
            d.clear();
            ASSERT_GE(d.emu().state, 0);
            ASSERT_LE(d.emu().state, 9);
            ASSERT_LE(d.emu().command.data.Length(), Command::MAX_DATA);
            ASSERT_LE(d.emu().command.param_count, Command::MAX_PARAMS);
            ASSERT_LE(d.emu().command.inter_count, Command::MAX_INTERMEDIATES);
        }
    }
}

}  // namespace
