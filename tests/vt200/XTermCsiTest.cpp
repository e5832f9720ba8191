// The screen sequences of the xterm-256color type, as xterm executes them:
// cursor motion against the margins, editing, erasing, scrolling, margins,
// the saved cursor, the resets, REP, the index controls and the VT420
// column and rectangle operations; with the host's extension (X) and
// through the base operations alone (B) where the two differ. Each case is
// bytes in, the terminal calls out (the closing FlushDisplay left out),
// split at every byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VT200Driver.h"

using tavtest::SequenceCase;
using tavtest::VT200Driver;

namespace {

constexpr int32 X = tavtest::XTERM256;
constexpr int32 B = tavtest::XTERM256_BASE;

// Each case starts with the cursor at row 10, column 20 of 24 x 80.
const tavtest::Start xterm_start = {.row = 10, .col = 20};

class XTermCsiCase : public tavtest::SequenceTest {};

TEST_P(XTermCsiCase, Run)
{
    tavtest::runSequence(GetParam(), xterm_start);
}

// clang-format off
const SequenceCase motion_cases[] = {
    // From inside the region the cursor stops at its margins, from outside
    // at the screen's edge (the terminal limits what it is asked for).
    {.label = "CUU stops at the top margin", .level = X, .bytes = "\e[9A", .calls = "SetCursor(5,20)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "CUU above the region", .level = X, .bytes = "\e[9A", .calls = "SetCursor(0,20)\n", .start = {.row = 3, .top = 5, .bottom = 15}},
    {.label = "CUU 0 is 1", .level = X, .bytes = "\e[0A", .calls = "SetCursor(9,20)\n"},
    {.label = "CUD stops at the bottom margin", .level = X, .bytes = "\e[9B", .calls = "SetCursor(15,20)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "CUD below the region", .level = X, .bytes = "\e[3B", .calls = "SetCursor(21,20)\n", .start = {.row = 18, .top = 5, .bottom = 15}},
    {.label = "CUF stops at the right margin", .level = X, .bytes = "\e[99C", .calls = "SetCursor(10,30)\n", .start = {.left = 10, .right = 30}},
    {.label = "CUF right of the margin", .level = X, .bytes = "\e[5C", .calls = "SetCursor(10,45)\n", .start = {.col = 40, .left = 10, .right = 30}},
    {.label = "CUB stops at the left margin", .level = X, .bytes = "\e[99D", .calls = "SetCursor(10,10)\n", .start = {.left = 10, .right = 30}},
    {.label = "CUB left of the margin", .level = X, .bytes = "\e[99D", .calls = "SetCursor(10,0)\n", .start = {.col = 5, .left = 10, .right = 30}},
    {.label = "CUB without the extension", .level = B, .bytes = "\e[99D", .calls = "SetCursor(10,0)\n"},
    {.label = "CUD without the extension", .level = B, .bytes = "\e[9B", .calls = "SetCursor(15,20)\n", .start = {.top = 5, .bottom = 15}},
    // BS is CUB 1. With reverse-wraparound and autowrap on, both go round
    // to the end of the line before, as wide as the margins, and from the
    // top row to the bottom one.
    {.label = "BS stops at the left margin", .level = X, .bytes = "\b", .calls = "SetCursor(10,10)\n", .start = {.col = 10, .left = 10, .right = 30}},
    {.label = "BS left of the margin", .level = X, .bytes = "\b", .calls = "SetCursor(10,4)\n", .start = {.col = 5, .left = 10, .right = 30}},
    {.label = "BS at column 0", .level = X, .bytes = "\b", .calls = "SetCursor(10,0)\n", .start = {.col = 0}},
    {.label = "BS reverse-wraps", .level = X, .bytes = "\b", .calls = "SetCursor(9,79)\n", .start = {.before = "\e[?45h", .col = 0}},
    {.label = "BS reverse-wraps from the top row", .level = X, .bytes = "\b", .calls = "SetCursor(23,79)\n", .start = {.before = "\e[?45h", .row = 0, .col = 0}},
    {.label = "BS reverse-wraps in the margins", .level = X, .bytes = "\b", .calls = "SetCursor(9,30)\n", .start = {.before = "\e[?45h", .col = 10, .left = 10, .right = 30}},
    {.label = "BS reverse-wraps only with autowrap", .level = X, .bytes = "\b", .calls = "SetCursor(10,0)\n", .start = {.before = "\e[?45h\e[?7l", .col = 0}},
    {.label = "CUB reverse-wraps over lines", .level = X, .bytes = "\e[45D", .calls = "SetCursor(9,55)\n", .start = {.before = "\e[?45h"}},
    {.label = "CUB reverse-wraps round the screen", .level = X, .bytes = "\e[1939D", .calls = "SetCursor(10,1)\n", .start = {.before = "\e[?45h"}},
    {.label = "BS reverse-wraps without the extension", .level = B, .bytes = "\b", .calls = "SetCursor(9,79)\n", .start = {.before = "\e[?45h", .col = 0}},
    // CNL and CPL stop at the margins too (no scrolling), and return to the
    // left margin as a carriage return does.
    {.label = "CNL", .level = X, .bytes = "\e[2E", .calls = "SetCursor(12,0)\n"},
    {.label = "CNL at the bottom margin", .level = X, .bytes = "\e[9E", .calls = "SetCursor(15,0)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "CNL to the left margin", .level = X, .bytes = "\e[E", .calls = "SetCursor(11,10)\n", .start = {.left = 10, .right = 30}},
    {.label = "CNL left of the margin", .level = X, .bytes = "\e[E", .calls = "SetCursor(11,0)\n", .start = {.col = 5, .left = 10, .right = 30}},
    {.label = "CNL left of the margin in origin mode", .level = X, .bytes = "\e[E", .calls = "SetCursor(11,10)\n", .start = {.col = 5, .left = 10, .right = 30, .origin = true}},
    {.label = "CPL at the top margin", .level = X, .bytes = "\e[9F", .calls = "SetCursor(5,0)\n", .start = {.top = 5, .bottom = 15}},
    // CUP: absent coordinates are 1; in origin mode from the region's corner
    // and not past its far margins.
    {.label = "CUP row only", .level = X, .bytes = "\e[5H", .calls = "SetCursor(4,0)\n"},
    {.label = "CUP column only", .level = X, .bytes = "\e[;5H", .calls = "SetCursor(0,4)\n"},
    {.label = "CUP zeros", .level = X, .bytes = "\e[0;0H", .calls = "SetCursor(0,0)\n"},
    {.label = "HVP", .level = X, .bytes = "\e[10;20f", .calls = "SetCursor(9,19)\n"},
    {.label = "CUP home in origin mode", .level = X, .bytes = "\e[H", .calls = "SetCursor(5,3)\n", .start = {.top = 5, .bottom = 10, .left = 3, .right = 50, .origin = true}},
    {.label = "CUP beyond the margins in origin mode", .level = X, .bytes = "\e[20;60H", .calls = "SetCursor(10,50)\n", .start = {.top = 5, .bottom = 10, .left = 3, .right = 50, .origin = true}},
    {.label = "CUP in origin mode without the extension", .level = B, .bytes = "\e[3;4f", .calls = "SetCursor(7,3)\n", .start = {.top = 5, .bottom = 10, .origin = true}},
    // CHA, HPA and VPA set one coordinate; HPR and VPR move it, past the
    // margins unless in origin mode.
    {.label = "CHA", .level = X, .bytes = "\e[5G", .calls = "SetCursor(10,4)\n"},
    {.label = "CHA default", .level = X, .bytes = "\e[G", .calls = "SetCursor(10,0)\n"},
    {.label = "CHA in origin mode", .level = X, .bytes = "\e[3G", .calls = "SetCursor(10,12)\n", .start = {.left = 10, .right = 30, .origin = true}},
    {.label = "CHA beyond the right margin in origin mode", .level = X, .bytes = "\e[99G", .calls = "SetCursor(10,30)\n", .start = {.left = 10, .right = 30, .origin = true}},
    {.label = "HPA", .level = X, .bytes = "\e[7`", .calls = "SetCursor(10,6)\n"},
    {.label = "HPA takes one parameter", .level = X, .bytes = "\e[2;3`", .calls = "SetCursor(10,11)\n", .start = {.left = 10, .right = 30, .origin = true}},
    {.label = "VPA", .level = X, .bytes = "\e[5d", .calls = "SetCursor(4,20)\n"},
    {.label = "VPA below the region", .level = X, .bytes = "\e[20d", .calls = "SetCursor(19,20)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "VPA in origin mode", .level = X, .bytes = "\e[99d", .calls = "SetCursor(15,20)\n", .start = {.top = 5, .bottom = 15, .origin = true}},
    {.label = "HPR", .level = X, .bytes = "\e[3a", .calls = "SetCursor(10,23)\n"},
    {.label = "HPR past the right margin", .level = X, .bytes = "\e[99a", .calls = "SetCursor(10,119)\n", .start = {.left = 10, .right = 30}},
    {.label = "HPR in origin mode", .level = X, .bytes = "\e[99a", .calls = "SetCursor(10,30)\n", .start = {.left = 10, .right = 30, .origin = true}},
    {.label = "VPR", .level = X, .bytes = "\e[e", .calls = "SetCursor(11,20)\n"},
    {.label = "VPR in origin mode", .level = X, .bytes = "\e[99e", .calls = "SetCursor(15,20)\n", .start = {.top = 5, .bottom = 15, .origin = true}},
    {.label = "VPA without the extension", .level = B, .bytes = "\e[5d", .calls = "SetCursor(4,20)\n"},
    // CBT: back over the stops every eight columns, not left of the left
    // margin in origin mode; CHT is every profile's.
    {.label = "CBT", .level = X, .bytes = "\e[Z", .calls = "SetCursor(10,16)\n"},
    {.label = "CBT from a stop", .level = X, .bytes = "\e[Z", .calls = "SetCursor(10,8)\n", .start = {.col = 16}},
    {.label = "CBT 2", .level = X, .bytes = "\e[2Z", .calls = "SetCursor(10,8)\n"},
    {.label = "CBT past the first stop", .level = X, .bytes = "\e[9Z", .calls = "SetCursor(10,0)\n"},
    {.label = "CBT past the margin", .level = X, .bytes = "\e[9Z", .calls = "SetCursor(10,0)\n", .start = {.left = 10, .right = 30}},
    {.label = "CBT in origin mode", .level = X, .bytes = "\e[9Z", .calls = "SetCursor(10,10)\n", .start = {.left = 10, .right = 30, .origin = true}},
    {.label = "CBT beyond the stops", .level = X, .bytes = "\e[Z", .calls = "SetCursor(10,504)\n", .start = {.col = 600}},
    {.label = "CBT left of the screen", .level = X, .bytes = "\e[Z", .calls = "SetCursor(10,0)\n", .start = {.col = -5}},
    {.label = "CHT stops at the right margin", .level = X, .bytes = "\e[3I", .calls = "SetCursor(10,30)\n", .start = {.left = 10, .right = 30}},
    {.label = "CHT from right of the margin", .level = X, .bytes = "\e[I", .calls = "SetCursor(10,30)\n", .start = {.col = 50, .left = 10, .right = 30}},
    {.label = "CBT without the extension", .level = B, .bytes = "\e[2Z", .calls = "SetCursor(10,8)\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Motion, XTermCsiCase, testing::ValuesIn(motion_cases), tavtest::caseName);

// clang-format off
const SequenceCase editing_cases[] = {
    // ICH and DCH only between the left and right margins; the terminal moves
    // the cells up to the right one.
    {.label = "ICH", .level = X, .bytes = "\e[3@", .calls = "InsertChars(20,22,' ',0)\n"},
    {.label = "ICH 0 is 1", .level = X, .bytes = "\e[0@", .calls = "InsertChars(20,20,' ',0)\n"},
    {.label = "ICH outside the region's rows", .level = X, .bytes = "\e[@", .calls = "InsertChars(20,20,' ',0)\n", .start = {.top = 12, .bottom = 15}},
    {.label = "ICH left of the margins", .level = X, .bytes = "\e[3@", .calls = "", .start = {.left = 25, .right = 40}},
    {.label = "ICH right of the margins", .level = X, .bytes = "\e[3@", .calls = "", .start = {.left = 5, .right = 15}},
    {.label = "DCH", .level = X, .bytes = "\e[4P", .calls = "DeleteChars(20,23,' ',0)\n"},
    {.label = "DCH outside the margins", .level = X, .bytes = "\e[4P", .calls = "", .start = {.left = 5, .right = 15}},
    {.label = "DCH without the extension", .level = B, .bytes = "\e[4P", .calls = "DeleteChars(20,23,' ',0)\n"},
    // IL and DL only inside all four margins; the cursor goes to the left margin.
    {.label = "IL", .level = X, .bytes = "\e[2L", .calls = "ScrollLines(10,23,2)\nSetCursor(10,0)\n"},
    {.label = "IL 0 is 1", .level = X, .bytes = "\e[0L", .calls = "ScrollLines(10,23,1)\nSetCursor(10,0)\n"},
    {.label = "IL to the bottom margin, cursor to the left one", .level = X, .bytes = "\e[L", .calls = "ScrollLines(10,15,1)\nSetCursor(10,5)\n", .start = {.top = 5, .bottom = 15, .left = 5, .right = 40}},
    {.label = "IL below the region", .level = X, .bytes = "\e[L", .calls = "", .start = {.top = 2, .bottom = 8}},
    {.label = "IL above the region", .level = X, .bytes = "\e[L", .calls = "", .start = {.top = 12, .bottom = 20}},
    {.label = "IL outside the left and right margins", .level = X, .bytes = "\e[L", .calls = "", .start = {.left = 25, .right = 40}},
    {.label = "DL", .level = X, .bytes = "\e[2M", .calls = "ScrollLines(10,23,-2)\nSetCursor(10,0)\n"},
    {.label = "DL outside the region", .level = X, .bytes = "\e[2M", .calls = "", .start = {.top = 12, .bottom = 20}},
    {.label = "DL without the extension", .level = B, .bytes = "\e[2M", .calls = "ScrollLines(10,15,-2)\nSetCursor(10,0)\n", .start = {.bottom = 15}},
    {.label = "ECH is every profile's", .level = X, .bytes = "\e[4X", .calls = "EraseChars(20,23,' ',0)\n", .start = {.left = 5, .right = 15}},
    // SU and SD scroll the region; SD with more than one parameter, or a 0,
    // is xterm's mouse-tracking request, ignored.
    {.label = "SU", .level = X, .bytes = "\e[S", .calls = "ScrollRegion(-1)\n"},
    {.label = "SU 0 is 1", .level = X, .bytes = "\e[0S", .calls = "ScrollRegion(-1)\n"},
    {.label = "SU with two parameters", .level = X, .bytes = "\e[3;4S", .calls = "ScrollRegion(-3)\n"},
    {.label = "SD", .level = X, .bytes = "\e[T", .calls = "ScrollRegion(1)\n"},
    {.label = "SD 2", .level = X, .bytes = "\e[2T", .calls = "ScrollRegion(2)\n"},
    {.label = "SD 0", .level = X, .bytes = "\e[0T", .calls = ""},
    {.label = "SD with two parameters", .level = X, .bytes = "\e[2;3T", .calls = ""},
    {.label = "SD with five parameters", .level = X, .bytes = "\e[1;2;3;4;5T", .calls = ""},
    {.label = "SU saturates", .level = X, .bytes = "\e[2147483647S", .calls = "ScrollRegion(-2147483647)\n"},
    {.label = "SD without the extension", .level = B, .bytes = "\e[2T", .calls = "ScrollRegion(2)\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Editing, XTermCsiCase, testing::ValuesIn(editing_cases), tavtest::caseName);

// Protection in force for the selective erases: a DECSCA that protects
// nothing, so that the pen stays plain.
const std::string armed = "\e[0\"q";
// A guarded area opened and closed, so that the pen stays plain but the
// plain erases spare what SPA protected.
const std::string guarded = "\eV\eW";

// clang-format off
const SequenceCase erase_cases[] = {
    // With the extension the blanks take the pen's background, so the style
    // is 0 and not asked; without it the current style, as the 8-bit types.
    {.label = "ED below", .level = X, .bytes = "\e[J", .calls = "EraseToScreenEnd(' ',0)\n", .start = {.style = 5}},
    {.label = "ED below without the extension", .level = B, .bytes = "\e[J", .calls = "EraseToScreenEnd(' ',5)\n", .start = {.style = 5}},
    {.label = "ED above", .level = X, .bytes = "\e[1J", .calls = "EraseToScreenStart(' ',0)\n"},
    // All of the screen is erased in place, whatever the region, and the
    // cursor stays.
    {.label = "ED all", .level = X, .bytes = "\e[2J", .calls = "EraseToScreenStart(' ',0)\nEraseToScreenEnd(' ',0)\n", .start = {.top = 5, .bottom = 10}},
    {.label = "ED all without the extension", .level = B, .bytes = "\e[2J", .calls = "EraseToScreenStart(' ',3)\nEraseToScreenEnd(' ',3)\n", .start = {.style = 3}},
    {.label = "ED 3 erases the history", .level = X, .bytes = "\e[3J", .calls = "EraseHistory()\n"},
    {.label = "ED 3 without the extension", .level = B, .bytes = "\e[3J", .calls = ""},
    {.label = "ED 4", .level = X, .bytes = "\e[4J", .calls = ""},
    {.label = "EL right", .level = X, .bytes = "\e[K", .calls = "EraseToLineEnd(' ',0)\n", .start = {.style = 9}},
    {.label = "EL right without the extension", .level = B, .bytes = "\e[K", .calls = "EraseToLineEnd(' ',9)\n", .start = {.style = 9}},
    {.label = "EL left", .level = X, .bytes = "\e[1K", .calls = "EraseToLineStart(' ',0)\n"},
    {.label = "EL all", .level = X, .bytes = "\e[2K", .calls = "EraseLine(' ',0)\n"},
    // VT52 mode's erases follow the same rule.
    {.label = "VT52 erase to screen end", .level = X, .bytes = "\eJ", .calls = "EraseToScreenEnd(' ',0)\n", .start = {.before = "\e[?2l", .style = 5}},
    {.label = "VT52 erase to line end", .level = X, .bytes = "\eK", .calls = "EraseToLineEnd(' ',0)\n", .start = {.before = "\e[?2l", .style = 5}},
    {.label = "VT52 erase to line end without the extension", .level = B, .bytes = "\eK", .calls = "EraseToLineEnd(' ',5)\n", .start = {.before = "\e[?2l", .style = 5}},
    // Before any DECSCA the selective erases erase as the plain ones do.
    {.label = "DECSED before DECSCA", .level = X, .bytes = "\e[?J", .calls = "EraseToScreenEnd(' ',0)\n"},
    {.label = "DECSEL before DECSCA", .level = X, .bytes = "\e[?2K", .calls = "EraseLine(' ',0)\n"},
    // The selective erases end a due wrap as the plain ones do, by setting
    // the cursor where it is; DECSERA, as in xterm, does not.
    {.label = "DECSED below", .level = X, .bytes = "\e[?J", .calls = "EraseRect(10,20,10,79,selective)\nEraseRect(11,0,23,79,selective)\nSetCursor(10,20)\n", .start = {.before = armed}},
    {.label = "DECSED below from the last row", .level = X, .bytes = "\e[?0J", .calls = "EraseRect(23,20,23,79,selective)\nSetCursor(23,20)\n", .start = {.before = armed, .row = 23}},
    {.label = "DECSED above", .level = X, .bytes = "\e[?1J", .calls = "EraseRect(0,0,9,79,selective)\nEraseRect(10,0,10,20,selective)\nSetCursor(10,20)\n", .start = {.before = armed}},
    {.label = "DECSED above from the first row", .level = X, .bytes = "\e[?1J", .calls = "EraseRect(0,0,0,20,selective)\nSetCursor(0,20)\n", .start = {.before = armed, .row = 0}},
    {.label = "DECSED all", .level = X, .bytes = "\e[?2J", .calls = "EraseRect(0,0,23,79,selective)\nSetCursor(10,20)\n", .start = {.before = armed, .top = 5, .bottom = 10}},
    {.label = "DECSED 3 erases the history", .level = X, .bytes = "\e[?3J", .calls = "EraseHistory()\n", .start = {.before = armed}},
    {.label = "DECSEL right", .level = X, .bytes = "\e[?K", .calls = "EraseRect(10,20,10,79,selective)\nSetCursor(10,20)\n", .start = {.before = armed}},
    {.label = "DECSEL left", .level = X, .bytes = "\e[?1K", .calls = "EraseRect(10,0,10,20,selective)\nSetCursor(10,20)\n", .start = {.before = armed}},
    {.label = "DECSEL all", .level = X, .bytes = "\e[?2K", .calls = "EraseRect(10,0,10,79,selective)\nSetCursor(10,20)\n", .start = {.before = armed}},
    {.label = "DECSEL 4", .level = X, .bytes = "\e[?4K", .calls = "", .start = {.before = armed}},
    // DECSTR and RIS end the protection's hold.
    {.label = "DECSEL after DECSTR", .level = X, .bytes = "\e[?K", .calls = "EraseToLineEnd(' ',0)\n", .start = {.before = armed + "\e[!p"}},
    {.label = "DECSEL after RIS", .level = X, .bytes = "\e[?K", .calls = "EraseToLineEnd(' ',0)\n", .start = {.before = armed + "\ec"}},
    // A host without the extension protects nothing, so all is erased.
    {.label = "DECSED without the extension", .level = B, .bytes = "\e[?2J", .calls = "EraseToScreenStart(' ',0)\nEraseToScreenEnd(' ',0)\n", .start = {.before = armed}},
    {.label = "DECSEL without the extension", .level = B, .bytes = "\e[?1K", .calls = "EraseToLineStart(' ',0)\n", .start = {.before = armed}},
    // SPA and EPA protect the text between them, and that protection holds
    // against the plain erases too, ECH included, until a DECSCA or a reset.
    {.label = "SPA and EPA", .level = X, .bytes = "\eVa\eWb", .calls = "SetPen(protected)\nWriteDisplay(\"a\",2)\nSetPen(plain)\nWriteDisplay(\"b\",2)\n"},
    {.label = "ED all after SPA", .level = X, .bytes = "\e[2J", .calls = "EraseRect(0,0,23,79,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "ED above after SPA", .level = X, .bytes = "\e[1J", .calls = "EraseRect(0,0,9,79,selective)\nEraseRect(10,0,10,20,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "ED 3 after SPA", .level = X, .bytes = "\e[3J", .calls = "EraseHistory()\n", .start = {.before = guarded}},
    {.label = "EL right after SPA", .level = X, .bytes = "\e[K", .calls = "EraseRect(10,20,10,79,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "EL all after SPA", .level = X, .bytes = "\e[2K", .calls = "EraseRect(10,0,10,79,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "ECH after SPA", .level = X, .bytes = "\e[5X", .calls = "EraseRect(10,20,10,24,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "ECH past the edge after SPA", .level = X, .bytes = "\e[2147483647X", .calls = "EraseRect(10,20,10,79,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "ECH", .level = X, .bytes = "\e[5X", .calls = "EraseChars(20,24,' ',0)\n"},
    {.label = "DECSEL after SPA", .level = X, .bytes = "\e[?K", .calls = "EraseRect(10,20,10,79,selective)\nSetCursor(10,20)\n", .start = {.before = guarded}},
    {.label = "EL after SPA and DECSCA", .level = X, .bytes = "\e[K", .calls = "EraseToLineEnd(' ',0)\n", .start = {.before = guarded + armed}},
    {.label = "EL after SPA and DECSTR", .level = X, .bytes = "\e[K", .calls = "EraseToLineEnd(' ',0)\n", .start = {.before = guarded + "\e[!p"}},
    {.label = "EL after SPA and RIS", .level = X, .bytes = "\e[K", .calls = "EraseToLineEnd(' ',0)\n", .start = {.before = guarded + "\ec"}},
    {.label = "ED after SPA without the extension", .level = B, .bytes = "\e[2J", .calls = "EraseToScreenStart(' ',0)\nEraseToScreenEnd(' ',0)\n", .start = {.before = guarded}},
    {.label = "ECH after SPA without the extension", .level = B, .bytes = "\e[3X", .calls = "EraseChars(20,22,' ',0)\n", .start = {.before = guarded}},
    // DECSCA: the first parameter, 1 to protect, 0, 2 or none to stop.
    {.label = "DECSCA 1", .level = X, .bytes = "\e[1\"q", .calls = "SetPen(protected)\n"},
    {.label = "DECSCA 1 with more parameters", .level = X, .bytes = "\e[1;0\"q", .calls = "SetPen(protected)\n"},
    {.label = "DECSCA 1 again", .level = X, .bytes = "\e[1\"q", .calls = "", .start = {.before = "\e[1\"q"}},
    {.label = "DECSCA 0", .level = X, .bytes = "\e[0\"q", .calls = "SetPen(plain)\n", .start = {.before = "\e[1\"q"}},
    {.label = "DECSCA 2", .level = X, .bytes = "\e[2\"q", .calls = "SetPen(plain)\n", .start = {.before = "\e[1\"q"}},
    {.label = "DECSCA none", .level = X, .bytes = "\e[\"q", .calls = "SetPen(plain)\n", .start = {.before = "\e[1\"q"}},
    {.label = "DECSCA 3", .level = X, .bytes = "\e[3\"q", .calls = "", .start = {.before = "\e[1\"q"}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Erasing, XTermCsiCase, testing::ValuesIn(erase_cases), tavtest::caseName);

TEST(XTermCsi, DecscaArmsTheSelectiveErasesWhateverItSets)
{
    for (const char* decsca : {"\e[\"q", "\e[0\"q", "\e[1\"q", "\e[2\"q", "\e[7\"q"}) {
        VT200Driver d(X);
        EXPECT_FALSE(d.emu().protection_armed);
        d.feed(decsca);
        EXPECT_TRUE(d.emu().protection_armed) << tavtest::escapeBytes(decsca);
        EXPECT_EQ((d.emu().pen.attributes & TavPen::PROTECTED) != 0, strcmp(decsca, "\e[1\"q") == 0);
    }
}

// clang-format off
const SequenceCase margin_cases[] = {
    // DECSTBM: the bottom defaults to the screen's (also 0 or beyond it);
    // margins that do not enclose two lines are refused and the cursor stays.
    {.label = "DECSTBM", .level = X, .bytes = "\e[5;20r", .calls = "SetScrollRegion(4,19)\nSetCursor(0,0)\n"},
    {.label = "DECSTBM none", .level = X, .bytes = "\e[r", .calls = "SetScrollRegion(0,23)\nSetCursor(0,0)\n"},
    {.label = "DECSTBM zeros", .level = X, .bytes = "\e[0;0r", .calls = "SetScrollRegion(0,23)\nSetCursor(0,0)\n"},
    {.label = "DECSTBM beyond the screen", .level = X, .bytes = "\e[5;99r", .calls = "SetScrollRegion(4,23)\nSetCursor(0,0)\n"},
    {.label = "DECSTBM inverted", .level = X, .bytes = "\e[20;5r", .calls = ""},
    {.label = "DECSTBM one line", .level = X, .bytes = "\e[5;5r", .calls = ""},
    {.label = "DECSTBM top beyond the screen", .level = X, .bytes = "\e[30r", .calls = ""},
    {.label = "DECSTBM in origin mode", .level = X, .bytes = "\e[5;20r", .calls = "SetScrollRegion(4,19)\nSetCursor(4,10)\n", .start = {.left = 10, .right = 30, .origin = true}},
    {.label = "DECSTBM without the extension", .level = B, .bytes = "\e[5;20r", .calls = "SetScrollRegion(4,19)\nSetCursor(0,0)\n"},
    // Without DECLRMM, CSI s saves the cursor whatever its parameters.
    {.label = "SCOSC and SCORC", .level = X, .bytes = "\e[s\e[5;5H\e[u", .calls = "SetCursor(4,4)\nSetCursor(10,20)\n"},
    {.label = "SCOSC with parameters", .level = X, .bytes = "\e[3;10s\e[H\e[u", .calls = "SetCursor(0,0)\nSetCursor(10,20)\n"},
    {.label = "SCORC without a save", .level = X, .bytes = "\e[u", .calls = "SetCursor(0,0)\n"},
    {.label = "SCORC with a private marker is unknown", .level = X, .bytes = "\e[?u", .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ ? u\n"},
    // DECSCUSR tells the host the cursor's shape.
    {.label = "DECSCUSR 3", .level = X, .bytes = "\e[3 q", .calls = "SetCursorStyle(3)\n"},
    {.label = "DECSCUSR none", .level = X, .bytes = "\e[ q", .calls = "SetCursorStyle(0)\n"},
    {.label = "DECSCUSR 7", .level = X, .bytes = "\e[7 q", .calls = ""},
    {.label = "DECSCUSR without the extension", .level = B, .bytes = "\e[2 q", .calls = ""},
    // The sequences the profile does not know are reported as every
    // profile reports them.
    {.label = "Unknown with a marker", .level = X, .bytes = "\e[?5W", .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ ? 5 W\n"},
    {.label = "Unknown with an intermediate", .level = X, .bytes = "\e[1#x", .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ 1 # x\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(MarginsAndCursor, XTermCsiCase, testing::ValuesIn(margin_cases), tavtest::caseName);

// Bytes received by an emulator prepared by `prepare` give `calls`, also
// when split anywhere.
void expectCalls(int32 level, const std::function<void(VT200Driver&)>& prepare, const std::string& bytes,
                 const std::string& calls)
{
    auto setup = [&](VT200Driver& d) {
        d.term.cursorRow = 10;
        d.term.cursorCol = 20;
        prepare(d);
        d.clear();
    };
    VT200Driver d(level);
    setup(d);
    EXPECT_EQ(d.run(bytes), calls) << tavtest::escapeBytes(bytes);
    EXPECT_EQ(d.debug(), "") << tavtest::escapeBytes(bytes);
    EXPECT_EQ(tavtest::splitMismatch(level, bytes, setup), "");
}

TEST(XTermCsi, LeftAndRightMarginsWhileEnabled)
{
    auto lrmm = [](VT200Driver& d) { d.emu().modes[TavVT200::DECLRMM] = true; };
    // CSI s sets them, refused as DECSTBM refuses, and homes the cursor.
    expectCalls(X, lrmm, "\e[5;20s", "SetHorizontalMargins(4,19)\nSetCursor(0,0)\n");
    expectCalls(X, lrmm, "\e[s", "SetHorizontalMargins(0,79)\nSetCursor(0,0)\n");
    expectCalls(X, lrmm, "\e[0;0s", "SetHorizontalMargins(0,79)\nSetCursor(0,0)\n");
    expectCalls(X, lrmm, "\e[30;99s", "SetHorizontalMargins(29,79)\nSetCursor(0,0)\n");
    expectCalls(X, lrmm, "\e[20;5s", "");
    expectCalls(X, lrmm, "\e[5;5s", "");
    expectCalls(
        X,
        [&](VT200Driver& d) {
            lrmm(d);
            d.emu().modes[TavVT200::DECOM] = true;
            d.term.regionTop = 3;
        },
        "\e[5;20s", "SetHorizontalMargins(4,19)\nSetCursor(3,4)\n");
    // CSI u still restores.
    expectCalls(X, lrmm, "\e7\e[H\e[u", "SetCursor(0,0)\nSetCursor(10,20)\n");
    // Without the extension the margins stay the whole width, and CSI s
    // saves nothing either.
    expectCalls(B, lrmm, "\e[5;20s", "");
    expectCalls(B, lrmm, "\e[5;20s\e[u", "SetCursor(0,0)\n");
}

TEST(XTermCsi, ResettingDeclrmmForgetsTheMargins)
{
    VT200Driver d(X);
    d.term.regionLeft = 10;
    d.term.regionRight = 30;
    d.emu().doMode(TavVT200::DECLRMM, TavVT200::MODE_SET);
    EXPECT_EQ(d.term.calls(), "");
    d.emu().doMode(TavVT200::DECLRMM, TavVT200::MODE_SAVE);
    EXPECT_EQ(d.term.calls(), "");
    d.emu().doMode(TavVT200::DECLRMM, TavVT200::MODE_RESET);
    EXPECT_EQ(d.term.calls(), "SetHorizontalMargins(0,79)\n");
    d.clear();
    d.emu().doMode(TavVT200::DECLRMM, TavVT200::MODE_RESTORE);
    EXPECT_EQ(d.term.calls(), "");

    VT200Driver base(B);
    base.emu().doMode(TavVT200::DECLRMM, TavVT200::MODE_RESET);
    EXPECT_EQ(base.term.calls(), "");
}

// clang-format off
const SequenceCase saved_cursor_cases[] = {
    {.label = "DECSC and DECRC", .level = X, .bytes = "\e7\e[5;5H\e8", .calls = "SetCursor(4,4)\nSetCursor(10,20)\n"},
    {.label = "DECRC without a save goes home", .level = X, .bytes = "\e8", .calls = "SetCursor(0,0)\n"},
    // The pen, protection included, is saved and restored.
    {.label = "DECRC restores the pen", .level = X, .bytes = "\e7\e[0\"q\e8", .calls = "SetPen(plain)\nSetPen(protected)\nSetCursor(10,20)\n", .start = {.before = "\e[1\"q"}},
    // So is origin mode, without its cursor move, and within the margins
    // as they are now.
    {.label = "DECRC restores origin mode", .level = X, .bytes = "\e7\e[?6l\e8\e[H", .calls = "SetCursor(0,0)\nSetCursor(10,20)\nSetCursor(5,0)\n", .start = {.top = 5, .bottom = 15, .origin = true}},
    {.label = "DECRC in origin mode within the margins", .level = X, .bytes = "\e7\e[6;16r\e8", .calls = "SetScrollRegion(5,15)\nSetCursor(5,0)\nSetCursor(15,20)\n", .start = {.row = 20, .top = 5, .origin = true}},
    {.label = "DECRC without origin mode leaves the margins", .level = X, .bytes = "\e7\e[6;16r\e8", .calls = "SetScrollRegion(5,15)\nSetCursor(0,0)\nSetCursor(20,20)\n", .start = {.row = 20}},
    {.label = "DECSC and DECRC without the extension", .level = B, .bytes = "\e7\e[5;5H\e8", .calls = "SetCursor(4,4)\nSetCursor(10,20)\n"},
    // In VT52 mode ESC 7 and 8 save and restore too.
    {.label = "DECSC in VT52 mode", .level = X, .bytes = "\e7\eH\e8", .calls = "SetCursor(0,0)\nSetCursor(10,20)\n", .start = {.before = "\e[?2l"}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(SavedCursor, XTermCsiCase, testing::ValuesIn(saved_cursor_cases), tavtest::caseName);

// The wrap due after a character went into the last column is saved with
// the cursor by every save (ESC 7, CSI s, 1048, 1049) and made due again by
// the restore, after the SetCursor that would end it, as xterm does; only a
// terminal of the extension's second version is asked and told. Each case
// starts at the last column.
const tavtest::Start due = {.col = 79, .wrap = true};
// clang-format off
const SequenceCase saved_wrap_cases[] = {
    {.label = "ESC 7 and 8", .level = X, .bytes = "\e7\e[H\e8", .calls = "SetCursor(0,0)\nSetCursor(10,79)\nSetWrapPending(true)\n", .start = due},
    {.label = "CSI s and u", .level = X, .bytes = "\e[s\e[H\e[u", .calls = "SetCursor(0,0)\nSetCursor(10,79)\nSetWrapPending(true)\n", .start = due},
    {.label = "1048", .level = X, .bytes = "\e[?1048h\e[H\e[?1048l", .calls = "SetCursor(0,0)\nSetCursor(10,79)\nSetWrapPending(true)\n", .start = due},
    {.label = "1049", .level = X, .bytes = "\e[?1049h\e[H\e[?1049l", .calls = "SelectAlternateScreen(true,true)\nSetCursor(0,0)\nSelectAlternateScreen(false,false)\nSetCursor(10,79)\nSetWrapPending(true)\n", .start = due},
    {.label = "asked at the save", .level = X, .bytes = "\e7\e8", .calls = "GetCursor()\nWrapPending()\nSetCursor(10,79)\nSetWrapPending(true)\n", .start = due, .queries = true},
    {.label = "none due none made", .level = X, .bytes = "\e7\e[H\e8", .calls = "SetCursor(0,0)\nSetCursor(10,79)\n", .start = {.col = 79}},
    // The wrap comes back though the screen ended it since.
    {.label = "after an erase", .level = X, .bytes = "\e7\e[2J\e8", .calls = "EraseToScreenStart(' ',0)\nEraseToScreenEnd(' ',0)\nSetCursor(10,79)\nSetWrapPending(true)\n", .start = due},
    // A later save without a wrap due replaces the one with it.
    {.label = "saved again without", .level = X, .bytes = "\e7\e[H\e7\e8", .calls = "SetCursor(0,0)\nSetCursor(0,0)\n", .start = due},
    // In origin mode the cursor comes back onto the right margin set since,
    // and the wrap is due there, as in xterm.
    {.label = "within margins set since", .level = X, .bytes = "\e7\e[?69h\e[1;40s\e8", .calls = "SetHorizontalMargins(0,39)\nSetCursor(0,0)\nSetCursor(10,39)\nSetWrapPending(true)\n", .start = {.col = 79, .origin = true, .wrap = true}},
    // Resets forget the saved cursor, and each screen has its own.
    {.label = "after DECSTR", .level = X, .bytes = "\e7\e[!p\e8", .calls = "SetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\nSetHorizontalMargins(0,79)\nSetScrollRegion(0,23)\nSetCursor(0,0)\n", .start = due},
    {.label = "on the other screen", .level = X, .bytes = "\e7\e[?47h\e8", .calls = "SelectAlternateScreen(true,false)\nSetCursor(0,0)\n", .start = due},
    // Without the extension the terminal is neither asked nor told.
    {.label = "without the extension", .level = B, .bytes = "\e7\e8", .calls = "GetCursor()\nSetCursor(10,79)\n", .start = due, .queries = true},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(SavedWrap, XTermCsiCase, testing::ValuesIn(saved_wrap_cases), tavtest::caseName);

// A terminal of the extension's first version gets none of the second's
// operations: the restore leaves the wrap as the SetCursor left it.
TEST(XTermCsi, SavedWrapNotOnAFirstVersionTerminal)
{
    VT200Driver d(X, [](tavtest::RecordingTerminal& t) { t.extensionVersion = 1; });
    EXPECT_EQ(d.term.inUse, 1);
    for (const char* bytes : {"\e7\e[H\e8", "\e[s\e[H\e[u", "\e[?1048h\e[H\e[?1048l", "\e[?1049h\e[H\e[?1049l"}) {
        SCOPED_TRACE(tavtest::escapeBytes(bytes));
        d.term.cursorCol = 79;
        d.term.wrapPending = true;
        const std::string calls = d.runAll(bytes);
        EXPECT_EQ(calls.find("WrapPending"), std::string::npos) << calls;
    }
}

TEST(XTermCsi, SavedCursorKeepsModesAndCharacterSetsAsXtermDoes)
{
    VT200Driver d(X);
    d.term.cursorRow = 3;
    d.term.cursorCol = 4;
    d.emu().charsets.g[0] = 7;
    d.feed("\e7");
    // Insertion and autowrap are not saved.
    d.feed("\e[4h\e[?7l");
    d.emu().charsets.g[0] = 9;
    d.feed("\e8");
    EXPECT_TRUE(d.emu().modes[TavVT200::IRM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::DECAWM]);
    EXPECT_EQ(d.emu().charsets.g[0], 7);

    // A restore before any save resets the character sets.
    VT200Driver fresh(X);
    fresh.emu().charsets.g[1] = 5;
    fresh.feed("\e[u");
    EXPECT_EQ(fresh.emu().charsets.g[1], 0);
}

TEST(XTermCsi, EachScreenHasItsOwnSavedCursor)
{
    VT200Driver d(X);
    d.term.cursorRow = 3;
    d.term.cursorCol = 4;
    d.feed("\e7");
    d.emu().on_alternate = true;
    d.term.cursorRow = 7;
    d.term.cursorCol = 8;
    d.feed("\e7\e[H");
    EXPECT_EQ(d.run("\e8"), "SetCursor(7,8)\n");
    d.emu().on_alternate = false;
    EXPECT_EQ(d.run("\e8"), "SetCursor(3,4)\n");
    EXPECT_EQ(d.emu().saved_cursors[0].row, 3);
    EXPECT_EQ(d.emu().saved_cursors[1].row, 7);
}

TEST(XTermCsi, SoftResetIsXtermsList)
{
    VT200Driver d(X);
    d.term.cursorRow = 10;
    d.term.cursorCol = 20;
    d.feed("\e7\e[4h\e[?6h\e[?7l\e[?25l\e[?1h\e=\e[1\"q\e[3g");
    d.emu().modes[TavVT200::DECLRMM] = true;
    d.term.regionTop = 5;
    d.term.regionBottom = 15;
    d.term.regionLeft = 10;
    d.term.regionRight = 30;
    d.term.cursorRow = 12;
    d.term.cursorCol = 14;
    // The modes go to the terminal (and the keys' report modes to the
    // extension), the margins are the whole screen, the pen plain; the
    // cursor stays.
    EXPECT_EQ(d.run("\e[!p"),
              "SetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n"
              "SetReportModes(0x100)\nSetReportModes(0x0)\n"
              "SetHorizontalMargins(0,79)\nSetScrollRegion(0,23)\nSetPen(plain)\n");
    const auto& e = d.emu();
    EXPECT_FALSE(e.modes[TavVT200::IRM]);
    EXPECT_FALSE(e.modes[TavVT200::DECOM]);
    EXPECT_TRUE(e.modes[TavVT200::DECAWM]);
    EXPECT_TRUE(e.modes[TavVT200::DECTCEM]);
    EXPECT_FALSE(e.modes[TavVT200::DECCKM]);
    EXPECT_FALSE(e.modes[TavVT200::DECKPAM]);
    EXPECT_FALSE(e.modes[TavVT200::DECLRMM]);
    EXPECT_FALSE(e.protection_armed);
    EXPECT_EQ(e.pen, TavPen{});
    // The saved cursor is home again; the tab stops stay cleared.
    EXPECT_FALSE(e.saved_cursors[0].saved);
    EXPECT_EQ(d.run("\e8"), "SetCursor(0,0)\n");
    for (bool stop : e.tab_stops)
        EXPECT_FALSE(stop);
    EXPECT_EQ(e.state, 0);
}

TEST(XTermCsi, SoftResetWithoutTheExtension)
{
    VT200Driver d(B);
    d.feed("\e[4h");
    d.emu().modes[TavVT200::DECLRMM] = true;
    EXPECT_EQ(d.run("\e[2!p"),
              "SetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n"
              "SetScrollRegion(0,23)\n");
    EXPECT_FALSE(d.emu().modes[TavVT200::IRM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::DECLRMM]);
}

TEST(XTermCsi, HardResetReturnsTheProfilesState)
{
    VT200Driver d(X);
    d.feed("\e[5;5H\e7\e[1\"q");
    d.emu().on_alternate = true;
    d.feed("\e7");
    d.emu().charsets.g[2] = 3;
    const std::string calls = d.run("\ec");
    // The terminal is reset, the normal screen shown and the profile's pen,
    // margins and report modes told.
    EXPECT_EQ(calls,
              "ResetTerminal(true)\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n"
              "SelectAlternateScreen(false,false)\nSetPen(plain)\nSetHorizontalMargins(0,79)\n"
              "SetReportModes(0x0)\n");
    const auto& e = d.emu();
    EXPECT_FALSE(e.on_alternate);
    EXPECT_FALSE(e.protection_armed);
    EXPECT_EQ(e.pen, TavPen{});
    EXPECT_EQ(e.charsets.g[2], 0);
    EXPECT_FALSE(e.saved_cursors[0].saved);
    EXPECT_FALSE(e.saved_cursors[1].saved);

    // Without the extension there is no alternate screen to leave; the pen
    // goes as the base style and colours.
    VT200Driver base(B);
    EXPECT_EQ(base.run("\ec"),
              "ResetTerminal(true)\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\n"
              "SetEnterString(\"\\r\")\nSetStyle(0)\nSetForeground(0)\nSetBackground(0)\n");

    // Made on a terminal, the emulator tells it nothing of its state.
    tavtest::RecordingTerminal term;
    {
        tavtest::VT200Probe made(term, TavVT200::LEVEL_XTERM, TavVT200::PROFILE_XTERM256, &term);
        EXPECT_EQ(term.calls(), "UseExtension(2)\n");
        EXPECT_FALSE(made.saved_cursors[0].saved);
    }
}

TEST(XTermCsi, RepeatsTheLastGraphicCharacterAsText)
{
    auto last = [](const char* text) {
        return [text](VT200Driver& d) {
            const size_t n = strlen(text);
            memcpy(d.emu().last_graphic, text, n);
            d.emu().last_graphic_length = uint8(n);
        };
    };
    expectCalls(X, last("a"), "\e[3b", "WriteDisplay(\"aaa\",2)\n");
    expectCalls(X, last("a"), "\e[b", "WriteDisplay(\"a\",2)\n");
    expectCalls(X, last("a"), "\e[0b", "WriteDisplay(\"a\",2)\n");
    expectCalls(X, last("\xc3\xa9"), "\e[2b", "WriteDisplay(\"\\xc3\\xa9\\xc3\\xa9\",2)\n");
    expectCalls(B, last("x"), "\e[2b", "WriteDisplay(\"xx\",2)\n");
    // Nothing after a control or a sequence, and REP leaves nothing behind.
    expectCalls(X, last(""), "\e[3b", "");
    expectCalls(X, last("a"), "\e[2b\e[2b", "WriteDisplay(\"aa\",2)\n");
    // Insert mode opens room as for received text.
    expectCalls(
        X,
        [&](VT200Driver& d) {
            last("a")(d);
            d.emu().modes[TavVT200::IRM] = true;
        },
        "\e[2b", "InsertChars(20,21,' ',128)\nWriteDisplay(\"aa\",2)\n");
    // Past what the screen holds the count drops by whole lines (of narrow
    // and of wide characters: 10 columns, 5 wide ones) from at most 65535,
    // written in pieces.
    expectCalls(
        X,
        [&](VT200Driver& d) {
            last("z")(d);
            d.term.setSize(2, 10);
        },
        "\e[2147483647b", "WriteDisplay(\"" + std::string(25, 'z') + "\",2)\n");
    expectCalls(
        X,
        [&](VT200Driver& d) {
            last("z")(d);
            d.term.setSize(10, 30);
        },
        "\e[999b",
        "WriteDisplay(\"" + std::string(256, 'z') + "\",2)\nWriteDisplay(\"" + std::string(53, 'z') + "\",2)\n");
}

// clang-format off
const SequenceCase index_cases[] = {
    // IND, NEL and RI scroll only at the margin the cursor is on, and only
    // between the left and right margins; below (above) the region they move
    // the cursor towards the screen's edge.
    {.label = "IND inside the region", .level = X, .bytes = "\eD", .calls = "SetCursor(11,20)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "IND at the bottom margin", .level = X, .bytes = "\eD", .calls = "ScrollRegion(-1)\nSetCursor(15,20)\n", .start = {.row = 15, .top = 5, .bottom = 15}},
    {.label = "IND at the bottom margin outside the left and right ones", .level = X, .bytes = "\eD", .calls = "SetCursor(15,20)\n", .start = {.row = 15, .top = 5, .bottom = 15, .left = 30, .right = 50}},
    {.label = "IND below the region", .level = X, .bytes = "\eD", .calls = "SetCursor(19,20)\n", .start = {.row = 18, .top = 5, .bottom = 15}},
    {.label = "NEL to the left margin", .level = X, .bytes = "\eE", .calls = "SetCursor(11,10)\n", .start = {.left = 10, .right = 30}},
    {.label = "NEL left of the margin", .level = X, .bytes = "\eE", .calls = "SetCursor(11,0)\n", .start = {.col = 5, .left = 10, .right = 30}},
    {.label = "NEL at the bottom margin", .level = X, .bytes = "\eE", .calls = "ScrollRegion(-1)\nSetCursor(23,0)\n", .start = {.row = 23}},
    {.label = "RI inside the region", .level = X, .bytes = "\eM", .calls = "SetCursor(9,20)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "RI at the top margin", .level = X, .bytes = "\eM", .calls = "ScrollRegion(1)\nSetCursor(5,20)\n", .start = {.row = 5, .top = 5, .bottom = 15}},
    {.label = "RI at the top margin outside the left and right ones", .level = X, .bytes = "\eM", .calls = "SetCursor(5,20)\n", .start = {.row = 5, .top = 5, .bottom = 15, .left = 0, .right = 10}},
    {.label = "RI above the region", .level = X, .bytes = "\eM", .calls = "SetCursor(2,20)\n", .start = {.row = 3, .top = 5, .bottom = 15}},
    {.label = "IND without the extension", .level = B, .bytes = "\eD", .calls = "SetCursor(19,20)\n", .start = {.row = 18, .top = 5, .bottom = 15}},
    // In VT52 mode ESC D moves left, as in every profile.
    {.label = "ESC D in VT52 mode", .level = X, .bytes = "\eD", .calls = "SetCursor(10,19)\n", .start = {.before = "\e[?2l"}},
    // DECBI and DECFI: at the left (right) margin inside the region the
    // columns between the margins move; elsewhere the cursor moves one
    // column, not past the screen's edge.
    {.label = "DECBI", .level = X, .bytes = "\e6", .calls = "SetCursor(10,19)\n"},
    {.label = "DECBI at the left margin", .level = X, .bytes = "\e6", .calls = "CopyRect(5,10,15,29,5,11)\nEraseRect(5,10,15,10)\n", .start = {.col = 10, .top = 5, .bottom = 15, .left = 10, .right = 30}},
    {.label = "DECBI at the left margin outside the region", .level = X, .bytes = "\e6", .calls = "", .start = {.col = 10, .top = 12, .bottom = 15, .left = 10, .right = 30}},
    {.label = "DECBI at column 0", .level = X, .bytes = "\e6", .calls = "CopyRect(0,0,23,78,0,1)\nEraseRect(0,0,23,0)\n", .start = {.col = 0}},
    {.label = "DECBI left of the margin at column 0", .level = X, .bytes = "\e6", .calls = "", .start = {.col = 0, .left = 10, .right = 30}},
    {.label = "DECFI", .level = X, .bytes = "\e9", .calls = "SetCursor(10,21)\n"},
    {.label = "DECFI at the right margin", .level = X, .bytes = "\e9", .calls = "CopyRect(5,11,15,30,5,10)\nEraseRect(5,30,15,30)\n", .start = {.col = 30, .top = 5, .bottom = 15, .left = 10, .right = 30}},
    {.label = "DECFI right of the margin", .level = X, .bytes = "\e9", .calls = "SetCursor(10,61)\n", .start = {.col = 60, .left = 10, .right = 30}},
    {.label = "DECFI at the screen's edge", .level = X, .bytes = "\e9", .calls = "", .start = {.col = 79, .left = 10, .right = 30}},
    {.label = "DECBI at column 0 without the extension", .level = B, .bytes = "\e6", .calls = "SetCursor(0,0)\nInsertChars(0,0,' ',0)\nSetCursor(1,0)\nInsertChars(0,0,' ',0)\nSetCursor(2,0)\nInsertChars(0,0,' ',0)\nSetCursor(1,0)\n", .start = {.rows = 3, .cols = 10, .row = 1, .col = 0}},
    {.label = "DECFI at the edge without the extension", .level = B, .bytes = "\e9", .calls = "SetCursor(0,0)\nDeleteChars(0,0,' ',0)\nSetCursor(1,0)\nDeleteChars(0,0,' ',0)\nSetCursor(1,9)\n", .start = {.rows = 2, .cols = 10, .row = 1, .col = 9}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Index, XTermCsiCase, testing::ValuesIn(index_cases), tavtest::caseName);

// clang-format off
const SequenceCase rectangle_cases[] = {
    // DECFRA: a graphic character, as a code point; edges that are absent or
    // 0 are the screen's, and the far edges stop there.
    {.label = "DECFRA", .level = X, .bytes = "\e[88;2;3;5;8$x", .calls = "FillRect(1,2,4,7,U+58)\n"},
    {.label = "DECFRA whole screen", .level = X, .bytes = "\e[42$x", .calls = "FillRect(0,0,23,79,U+2a)\n"},
    {.label = "DECFRA zero edges", .level = X, .bytes = "\e[42;0;0;2;2$x", .calls = "FillRect(0,0,1,1,U+2a)\n"},
    {.label = "DECFRA beyond the screen", .level = X, .bytes = "\e[42;20;70;99;99$x", .calls = "FillRect(19,69,23,79,U+2a)\n"},
    {.label = "DECFRA inverted", .level = X, .bytes = "\e[42;5;5;2;2$x", .calls = ""},
    {.label = "DECFRA below the screen", .level = X, .bytes = "\e[42;30;1;40;5$x", .calls = ""},
    {.label = "DECFRA Latin-1", .level = X, .bytes = "\e[200;1;1;1;1$x", .calls = "FillRect(0,0,0,0,U+c8)\n"},
    {.label = "DECFRA Unicode", .level = X, .bytes = "\e[9472;1;1;1;1$x", .calls = "FillRect(0,0,0,0,U+2500)\n"},
    {.label = "DECFRA a control", .level = X, .bytes = "\e[31;1;1;1;1$x", .calls = ""},
    {.label = "DECFRA DEL", .level = X, .bytes = "\e[127;1;1;1;1$x", .calls = ""},
    {.label = "DECFRA a C1 control", .level = X, .bytes = "\e[150;1;1;1;1$x", .calls = ""},
    {.label = "DECFRA a surrogate", .level = X, .bytes = "\e[55296;1;1;1;1$x", .calls = ""},
    {.label = "DECFRA beyond Unicode", .level = X, .bytes = "\e[1114112;1;1;1;1$x", .calls = ""},
    {.label = "DECFRA no character", .level = X, .bytes = "\e[$x", .calls = ""},
    {.label = "DECFRA huge edges", .level = X, .bytes = "\e[42;2147483647;1;2147483647;5$x", .calls = ""},
    {.label = "DECFRA in origin mode", .level = X, .bytes = "\e[42;1;1;99;3$x", .calls = "FillRect(5,3,10,5,U+2a)\n", .start = {.top = 5, .bottom = 10, .left = 3, .right = 50, .origin = true}},
    {.label = "DECFRA without the extension", .level = B, .bytes = "\e[88;2;3;3;5$x", .calls = "SetCursor(1,2)\nWriteDisplay(\"XXX\",2)\nSetCursor(2,2)\nWriteDisplay(\"XXX\",2)\nSetCursor(10,20)\n"},
    {.label = "DECFRA beyond ASCII without the extension", .level = B, .bytes = "\e[200;2;3;3;5$x", .calls = ""},
    {.label = "DECFRA a long row without the extension", .level = B, .bytes = "\e[120;1;1;1;80$x", .calls = "SetCursor(0,0)\nWriteDisplay(\"" + std::string(64, 'x') + "\",2)\nWriteDisplay(\"" + std::string(16, 'x') + "\",2)\nSetCursor(10,20)\n"},
    // DECERA and DECSERA; the selective one spares protected cells only
    // after a DECSCA, and only a host with the extension has them.
    {.label = "DECERA", .level = X, .bytes = "\e[2;3;5;8$z", .calls = "EraseRect(1,2,4,7)\n"},
    {.label = "DECERA whole screen", .level = X, .bytes = "\e[$z", .calls = "EraseRect(0,0,23,79)\n"},
    {.label = "DECERA in origin mode", .level = X, .bytes = "\e[1;1;2;3$z", .calls = "EraseRect(5,0,6,2)\n", .start = {.top = 5, .bottom = 10, .origin = true}},
    {.label = "DECSERA before DECSCA", .level = X, .bytes = "\e[1;1;3;20${", .calls = "EraseRect(0,0,2,19)\n"},
    {.label = "DECSERA", .level = X, .bytes = "\e[1;1;3;20${", .calls = "EraseRect(0,0,2,19,selective)\n", .start = {.before = armed}},
    {.label = "DECERA without the extension", .level = B, .bytes = "\e[2;3;3;8$z", .calls = "SetCursor(1,2)\nEraseChars(2,7,' ',0)\nSetCursor(2,2)\nEraseChars(2,7,' ',0)\nSetCursor(10,20)\n"},
    {.label = "DECSERA without the extension", .level = B, .bytes = "\e[2;3;2;8${", .calls = "SetCursor(1,2)\nEraseChars(2,7,' ',0)\nSetCursor(10,20)\n", .start = {.before = armed}},
    // DECCRA: the destination's corner, pages ignored.
    {.label = "DECCRA", .level = X, .bytes = "\e[1;1;3;5;1;6;10;1$v", .calls = "CopyRect(0,0,2,4,5,9)\n"},
    {.label = "DECCRA other pages", .level = X, .bytes = "\e[1;1;3;5;2;6;10;3$v", .calls = "CopyRect(0,0,2,4,5,9)\n"},
    {.label = "DECCRA defaults", .level = X, .bytes = "\e[;;;;;5;5$v", .calls = "CopyRect(0,0,23,79,4,4)\n"},
    {.label = "DECCRA inverted", .level = X, .bytes = "\e[3;5;1;1;1;6;10;1$v", .calls = ""},
    {.label = "DECCRA in origin mode", .level = X, .bytes = "\e[1;1;2;3;1;3;10;1$v", .calls = "CopyRect(5,2,6,4,7,11)\n", .start = {.top = 5, .bottom = 10, .left = 2, .right = 50, .origin = true}},
    {.label = "DECCRA without the extension", .level = B, .bytes = "\e[1;1;3;5;1;6;10;1$v", .calls = ""},
    // DECIC and DECDC: between the margins, on the region's rows, with the
    // cursor inside all four.
    {.label = "DECIC", .level = X, .bytes = "\e[2'}", .calls = "CopyRect(0,20,23,77,0,22)\nEraseRect(0,20,23,21)\n"},
    {.label = "DECIC 0 is 1", .level = X, .bytes = "\e[0'}", .calls = "CopyRect(0,20,23,78,0,21)\nEraseRect(0,20,23,20)\n"},
    {.label = "DECIC in the margins", .level = X, .bytes = "\e[2'}", .calls = "CopyRect(5,20,15,38,5,22)\nEraseRect(5,20,15,21)\n", .start = {.top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "DECIC past the right margin", .level = X, .bytes = "\e[99'}", .calls = "EraseRect(5,20,15,40)\n", .start = {.top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "DECIC outside the region", .level = X, .bytes = "\e[2'}", .calls = "", .start = {.top = 12, .bottom = 15}},
    {.label = "DECIC outside the left and right margins", .level = X, .bytes = "\e[2'}", .calls = "", .start = {.left = 25, .right = 40}},
    {.label = "DECDC", .level = X, .bytes = "\e[2'~", .calls = "CopyRect(0,22,23,79,0,20)\nEraseRect(0,78,23,79)\n"},
    {.label = "DECDC past the right margin", .level = X, .bytes = "\e[99'~", .calls = "EraseRect(5,20,15,40)\n", .start = {.top = 5, .bottom = 15, .left = 10, .right = 40}},
    // SL and SR scroll the columns between the margins on the region's
    // rows, with the cursor inside all four margins.
    {.label = "SL", .level = X, .bytes = "\e[2 @", .calls = "CopyRect(0,2,23,79,0,0)\nEraseRect(0,78,23,79)\n"},
    {.label = "SL 0 is 1", .level = X, .bytes = "\e[0 @", .calls = "CopyRect(0,1,23,79,0,0)\nEraseRect(0,79,23,79)\n"},
    {.label = "SR in the margins", .level = X, .bytes = "\e[3 A", .calls = "CopyRect(5,10,15,37,5,13)\nEraseRect(5,10,15,12)\n", .start = {.top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "SR with the cursor outside the margins", .level = X, .bytes = "\e[ A", .calls = "", .start = {.col = 50, .top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "SL with the cursor outside the region", .level = X, .bytes = "\e[ @", .calls = "", .start = {.row = 2, .top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "SL past the right margin", .level = X, .bytes = "\e[99 @", .calls = "EraseRect(5,10,15,40)\n", .start = {.top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "SR without the extension", .level = B, .bytes = "\e[ A", .calls = "SetCursor(0,0)\nInsertChars(0,0,' ',0)\nSetCursor(1,0)\nInsertChars(0,0,' ',0)\nSetCursor(1,2)\n", .start = {.rows = 2, .cols = 10, .row = 1, .col = 2}},
    {.label = "DECIC without the extension", .level = B, .bytes = "\e[2'}", .calls = "SetCursor(0,2)\nInsertChars(2,3,' ',0)\nSetCursor(1,2)\nInsertChars(2,3,' ',0)\nSetCursor(1,2)\n", .start = {.rows = 2, .cols = 10, .row = 1, .col = 2}},
    {.label = "DECDC without the extension", .level = B, .bytes = "\e[3'~", .calls = "SetCursor(0,2)\nDeleteChars(2,4,' ',0)\nSetCursor(1,2)\nDeleteChars(2,4,' ',0)\nSetCursor(1,2)\n", .start = {.rows = 2, .cols = 10, .row = 1, .col = 2}},
    // DECALN fills the screen with E in the plain rendition, resets the
    // margins and origin mode, and homes the cursor.
    {.label = "DECALN", .level = X, .bytes = "\e#8", .calls = "SetScrollRegion(0,23)\nSetHorizontalMargins(0,79)\nFillRect(0,0,23,79,U+45)\nSetCursor(0,0)\n", .start = {.top = 5, .bottom = 15, .left = 10, .right = 40}},
    {.label = "DECALN with a pen", .level = X, .bytes = "\e#8", .calls = "SetScrollRegion(0,23)\nSetHorizontalMargins(0,79)\nSetPen(plain)\nFillRect(0,0,23,79,U+45)\nSetPen(protected)\nSetCursor(0,0)\n", .start = {.before = "\e[1\"q"}},
    {.label = "DECALN in origin mode", .level = X, .bytes = "\e#8\e[H", .calls = "SetScrollRegion(0,23)\nSetHorizontalMargins(0,79)\nFillRect(0,0,23,79,U+45)\nSetCursor(0,0)\nSetCursor(0,0)\n", .start = {.top = 5, .bottom = 15, .origin = true}},
    {.label = "DECALN without the extension", .level = B, .bytes = "\e#8", .calls = "SetScrollRegion(0,1)\nSetCursor(0,0)\nWriteDisplay(\"EEE\",2)\nSetCursor(1,0)\nWriteDisplay(\"EEE\",2)\nSetCursor(0,0)\n", .start = {.rows = 2, .cols = 3, .row = 1, .col = 1}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rectangles, XTermCsiCase, testing::ValuesIn(rectangle_cases), tavtest::caseName);

// The 8-bit types keep their own meanings of the sequences the profile
// takes over.
// clang-format off
const SequenceCase other_profile_cases[] = {
    {.label = "CUU ignores the region", .level = TavVT200::LEVEL_XTERM, .bytes = "\e[9A", .calls = "SetCursor(1,20)\n", .start = {.top = 5, .bottom = 15}},
    {.label = "CUP keeps a coordinate", .level = TavVT200::LEVEL_XTERM, .bytes = "\e[5H", .calls = "SetCursor(4,20)\n"},
    {.label = "ED 2 scrolls the region", .level = TavVT200::LEVEL_XTERM, .bytes = "\e[2J", .calls = "ScrollRegion(-6)\n", .start = {.top = 5, .bottom = 10}},
    {.label = "REP is unknown", .level = TavVT200::LEVEL_VT220, .bytes = "\e[3b", .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ 3 b\n"},
    {.label = "DECBI is unknown", .level = TavVT200::LEVEL_XTERM, .bytes = "\e6", .calls = "", .debug = "TavVT200: Unknown ESC \"ESC 6\"\n"},
    {.label = "SL is unknown", .level = TavVT200::LEVEL_XTERM, .bytes = "\e[2 @", .calls = "", .debug = "TavVT200: Unknown CSI: ESC [ 2 [] @\n"},
    {.label = "SPA is ignored", .level = TavVT200::LEVEL_XTERM, .bytes = "\eVa\eW", .calls = "WriteDisplay(\"a\",2)\n"},
    {.label = "DECALN is unknown", .level = TavVT200::LEVEL_VT220, .bytes = "\e#8", .calls = "", .debug = "TavVT200: Unknown ESC \"ESC # 8\"\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(OtherProfiles, XTermCsiCase, testing::ValuesIn(other_profile_cases), tavtest::caseName);

}  // namespace
