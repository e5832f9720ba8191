// Insert mode at the right margin, over the recording terminal, whose cursor
// is put before each block where a terminal would report it: text opens
// room at the terminal's cursor, a piece that would pass the margin gets
// room up to it and the rest wraps first (CR LF, then room on the new line),
// and a piece that fills the line makes the next character wrap first, until
// anything else moves the cursor. Where the margin falls the emulator counts
// itself, also across the end of a block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::VT200Driver;

struct Block {
    int32 cursor;  // the column the terminal reports before the block
    std::string bytes;
};

struct InsertCase {
    const char* name;
    bool autowrap;
    std::vector<Block> blocks;  // on a line of ten columns
    std::string calls;          // without queries
};

// clang-format off
const InsertCase insert_cases[] = {
    {"a run past the margin wraps", true, {{5, "ABCDEFG"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,1,' ',128)\nWriteDisplay(\"FG\",2)\nFlushDisplay()\n"},
    {"a run longer than a line", true, {{0, "0123456789abcdefghijKLMNO"}},
     "InsertChars(0,9,' ',128)\nWriteDisplay(\"0123456789\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,9,' ',128)\nWriteDisplay(\"abcdefghij\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,4,' ',128)\nWriteDisplay(\"KLMNO\",2)\nFlushDisplay()\n"},
    {"the wrap waits for the next block", true, {{5, "ABCDE"}, {9, "FG"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\r\\n\",2)\nInsertChars(0,1,' ',128)\nWriteDisplay(\"FG\",2)\nFlushDisplay()\n"},
    {"one character a block at the last column", true, {{9, "A"}, {9, "B"}, {1, "C"}},
     "InsertChars(9,9,' ',128)\nWriteDisplay(\"A\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\r\\n\",2)\nInsertChars(0,0,' ',128)\nWriteDisplay(\"B\",2)\nFlushDisplay()\n"
     "InsertChars(1,1,' ',128)\nWriteDisplay(\"C\",2)\nFlushDisplay()\n"},
    {"the count goes on over the end of a block", true, {{5, "ABC"}, {8, "DEFG"}},
     "InsertChars(5,7,' ',128)\nWriteDisplay(\"ABC\",2)\nFlushDisplay()\n"
     "InsertChars(8,9,' ',128)\nWriteDisplay(\"DE\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,1,' ',128)\nWriteDisplay(\"FG\",2)\nFlushDisplay()\n"},
    // A terminal that holds back the first byte of a character split between
    // blocks reports its cursor short of it: the room opens there, and the
    // margin is where the count of the bytes puts it.
    {"a cursor short of the count", true, {{5, "AB\xc3"}, {7, "\xa9" "CDEF"}},
     "InsertChars(5,7,' ',128)\nWriteDisplay(\"AB\\xc3\",2)\nFlushDisplay()\n"
     "InsertChars(7,8,' ',128)\nWriteDisplay(\"\\xa9C\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,2,' ',128)\nWriteDisplay(\"DEF\",2)\nFlushDisplay()\n"},
    {"a style change keeps the wrap", true, {{5, "ABCDE\x1b[1mX"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nSetStyle(2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,0,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"BEL keeps the wrap and CR ends it", true, {{5, "ABCDE\x07X\r"}, {0, "Y"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nWriteDisplay(\"\\x07\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,0,' ',128)\nWriteDisplay(\"X\",2)\nWriteDisplay(\"\\r\",2)\nFlushDisplay()\n"
     "InsertChars(0,0,' ',128)\nWriteDisplay(\"Y\",2)\nFlushDisplay()\n"},
    {"a cursor move ends the wrap", true, {{5, "ABCDE\x1b[1;3HX"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nSetCursor(0,2)\n"
     "InsertChars(2,2,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"a line feed ends the wrap", true, {{5, "ABCDE"}, {9, "\nX"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\n\",2)\nInsertChars(9,9,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"a C1 index ends the wrap", true, {{5, "ABCDE"}, {9, "\x84X"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nFlushDisplay()\n"
     "SetCursor(1,9)\nInsertChars(9,9,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"without autowrap the rest replaces the last column", false, {{5, "ABCDEFG"}},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDEFG\",2)\nFlushDisplay()\n"},
    {"without autowrap a block a character", false, {{9, "A"}, {9, "B"}, {9, "\x1b[1;10HC"}},
     "InsertChars(9,9,' ',128)\nWriteDisplay(\"A\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"B\",2)\nFlushDisplay()\n"
     "SetCursor(0,9)\nInsertChars(9,9,' ',128)\nWriteDisplay(\"C\",2)\nFlushDisplay()\n"},
    {"right of the margin the run gets its room where it starts", true, {{12, "abc"}},
     "InsertChars(12,14,' ',128)\nWriteDisplay(\"abc\",2)\nFlushDisplay()\n"},
};
// clang-format on

TEST(InsertMode, RoomLineByLine)
{
    for (const InsertCase& c : insert_cases) {
        for (int32 level : {TavVT200::LEVEL_XTERM, TavVT200::LEVEL_VT220}) {
            VT200Driver d(level);
            d.term.setSize(3, 10);
            d.emu().modes[TavVT200::IRM] = true;
            d.emu().modes[TavVT200::DECAWM] = c.autowrap;
            d.clear();
            for (const Block& block : c.blocks) {
                d.term.cursorCol = block.cursor;
                d.feed(block.bytes);
            }
            EXPECT_EQ(d.term.calls(), c.calls) << c.name << " at level " << level;
        }
    }
}

// The wrap is due only while insert mode's own text stands at the margin: a
// reset, or insert mode switched off and on again, forgets it.
TEST(InsertMode, ResetsForgetTheWrap)
{
    for (const char* between : {"\x1b[!p\x1b[4h", "\x1b[4l\x1b[4h"}) {
        VT200Driver d(TavVT200::LEVEL_VT220);
        d.term.setSize(3, 10);
        d.term.cursorCol = 9;
        d.emu().modes[TavVT200::IRM] = true;
        d.feed("A");
        d.feed(between);
        d.clear();
        d.feed("B");
        EXPECT_EQ(d.term.calls(), "InsertChars(9,9,' ',128)\nWriteDisplay(\"B\",2)\nFlushDisplay()\n") << between;
    }
    VT200Driver d(TavVT200::LEVEL_VT220);
    d.term.setSize(3, 10);
    d.term.cursorCol = 9;
    d.emu().modes[TavVT200::IRM] = true;
    d.feed("A");
    d.emu().Reset(true);
    d.emu().modes[TavVT200::IRM] = true;
    d.clear();
    d.feed("B");
    EXPECT_EQ(d.term.calls(), "InsertChars(9,9,' ',128)\nWriteDisplay(\"B\",2)\nFlushDisplay()\n");
}

}  // namespace
