// Insert mode at the right margin, over the recording terminal, whose cursor
// stays where it was put: text opens room where each piece lands, a piece
// that fills the line makes the next character wrap first (CR LF, then room
// on the new line), and whatever moves the cursor ends that wrap. The
// emulator counts the columns of its own text across blocks and asks the
// terminal again after anything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::VT200Driver;

struct InsertCase {
    const char* name;
    int32 column;  // where the cursor starts, on a line of ten columns
    bool autowrap;
    std::vector<std::string> blocks;
    std::string calls;  // without queries
};

// clang-format off
const InsertCase insert_cases[] = {
    {"a run past the margin wraps", 5, true, {"ABCDEFG"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,1,' ',128)\nWriteDisplay(\"FG\",2)\nFlushDisplay()\n"},
    {"a run longer than a line", 0, true, {"0123456789abcdefghijKLMNO"},
     "InsertChars(0,9,' ',128)\nWriteDisplay(\"0123456789\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,9,' ',128)\nWriteDisplay(\"abcdefghij\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,4,' ',128)\nWriteDisplay(\"KLMNO\",2)\nFlushDisplay()\n"},
    {"the wrap waits for the next block", 5, true, {"ABCDE", "FG"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\r\\n\",2)\nInsertChars(0,1,' ',128)\nWriteDisplay(\"FG\",2)\nFlushDisplay()\n"},
    {"text goes on where the last block's ended", 5, true, {"ABC", "DEFG"},
     "InsertChars(5,7,' ',128)\nWriteDisplay(\"ABC\",2)\nFlushDisplay()\n"
     "InsertChars(8,9,' ',128)\nWriteDisplay(\"DE\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,1,' ',128)\nWriteDisplay(\"FG\",2)\nFlushDisplay()\n"},
    {"one character a block at the last column", 9, true, {"A", "B", "C"},
     "InsertChars(9,9,' ',128)\nWriteDisplay(\"A\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\r\\n\",2)\nInsertChars(0,0,' ',128)\nWriteDisplay(\"B\",2)\nFlushDisplay()\n"
     "InsertChars(1,1,' ',128)\nWriteDisplay(\"C\",2)\nFlushDisplay()\n"},
    {"a style change keeps the wrap", 5, true, {"ABCDE\x1b[1mX"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nSetStyle(2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,0,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"BEL keeps the wrap and CR ends it", 5, true, {"ABCDE\x07X\rY"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nWriteDisplay(\"\\x07\",2)\nWriteDisplay(\"\\r\\n\",2)\n"
     "InsertChars(0,0,' ',128)\nWriteDisplay(\"X\",2)\nWriteDisplay(\"\\r\",2)\n"
     "InsertChars(5,5,' ',128)\nWriteDisplay(\"Y\",2)\nFlushDisplay()\n"},
    {"a cursor move ends the wrap", 5, true, {"ABCDE\x1b[1;3HX"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nSetCursor(0,2)\n"
     "InsertChars(2,2,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"a line feed ends the wrap", 5, true, {"ABCDE", "\nX"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\n\",2)\nInsertChars(5,5,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"a C1 index ends the wrap", 5, true, {"ABCDE\x84X"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDE\",2)\nSetCursor(1,5)\n"
     "InsertChars(5,5,' ',128)\nWriteDisplay(\"X\",2)\nFlushDisplay()\n"},
    {"a block that starts with a control asks again", 5, true, {"ABC", "\x07" "D"},
     "InsertChars(5,7,' ',128)\nWriteDisplay(\"ABC\",2)\nFlushDisplay()\n"
     "WriteDisplay(\"\\x07\",2)\nInsertChars(5,5,' ',128)\nWriteDisplay(\"D\",2)\nFlushDisplay()\n"},
    {"without autowrap the rest replaces the last column", 5, false, {"ABCDEFG"},
     "InsertChars(5,9,' ',128)\nWriteDisplay(\"ABCDEFG\",2)\nFlushDisplay()\n"},
    {"without autowrap a block a character", 9, false, {"A", "B"},
     "InsertChars(9,9,' ',128)\nWriteDisplay(\"A\",2)\nFlushDisplay()\n"
     "InsertChars(9,9,' ',128)\nWriteDisplay(\"B\",2)\nFlushDisplay()\n"},
    {"right of the margin the run gets its room where it starts", 12, true, {"abc"},
     "InsertChars(12,14,' ',128)\nWriteDisplay(\"abc\",2)\nFlushDisplay()\n"},
};
// clang-format on

TEST(InsertMode, RoomLineByLine)
{
    for (const InsertCase& c : insert_cases) {
        for (int32 level : {TavVT200::LEVEL_XTERM, TavVT200::LEVEL_VT220}) {
            VT200Driver d(level);
            d.term.setSize(3, 10);
            d.term.cursorCol = c.column;
            d.emu().modes[TavVT200::IRM] = true;
            d.emu().modes[TavVT200::DECAWM] = c.autowrap;
            d.clear();
            for (const std::string& block : c.blocks)
                d.feed(block);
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
