// The received bytes of the xterm-256color type, as xterm 379 in its UTF-8
// mode takes them: UTF-8 text handed on in whole, well-formed characters
// (malformed sequences as U+FFFD, encoded C1 controls as nothing), no C1
// controls but their 7-bit forms, the controls inside a sequence executed
// as xterm executes them, the control strings with xterm's terminators, and
// the character REP repeats. Each case is bytes in, the terminal calls out
// (the closing FlushDisplay left out), with the host's extension (X) and
// without it (B) where it matters, and split at every byte: a character cut
// between two blocks must arrive whole all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

using tavtest::SequenceCase;
using tavtest::VT200Driver;

namespace {

constexpr int32 X = tavtest::XTERM256;
constexpr int32 B = tavtest::XTERM256_BASE;
constexpr int32 XTERM = TavVT200::LEVEL_XTERM;

std::string text(const std::string& bytes)
{
    return "WriteDisplay(\"" + tavtest::escapeBytes(bytes) + "\",2)\n";
}

const std::string FFFD = "\xef\xbf\xbd";

class XTermReceiveCase : public tavtest::SequenceTest {};

TEST_P(XTermReceiveCase, Run)
{
    const auto d = tavtest::runSequence(GetParam(), {.row = 5, .col = 10});
    // Nothing is left half received.
    EXPECT_EQ(d->emu().command.type, 0);
}

// Text in UTF-8, with and without the extension alike. A valid run goes to
// the terminal in one call, however it is split into blocks.
// clang-format off
const std::vector<SequenceCase> text_cases = tavtest::atLevels({X, B}, {
    {.label = "ASCII", .bytes = "plain text", .calls = text("plain text")},
    {.label = "two-byte characters", .bytes = "caf\xc3\xa9 na\xc3\xafve", .calls = text("caf\xc3\xa9 na\xc3\xafve")},
    {.label = "three-byte characters", .bytes = "\xe4\xb8\xad\xe6\x96\x87 \xe2\x82\xac", .calls = text("\xe4\xb8\xad\xe6\x96\x87 \xe2\x82\xac")},
    {.label = "four-byte characters", .bytes = "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", .calls = text("\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf")},
    // The continuation bytes 0x80..0x9f are no C1 controls: box drawing
    // (e2 94 90) and a closing quote (e2 80 9d) are text.
    {.label = "continuation bytes that were C1 codes", .bytes = "\xe2\x94\x90\xe2\x80\x9d\xc4\x9b", .calls = text("\xe2\x94\x90\xe2\x80\x9d\xc4\x9b")},
    {.label = "noncharacters other than FFFE and FFFF", .bytes = "\xef\xb7\x90\xf0\x9f\xbf\xbe", .calls = text("\xef\xb7\x90\xf0\x9f\xbf\xbe")},
    {.label = "text around CR and BEL", .bytes = "ab\rc\x07\xc3\xa9", .calls = text("ab\rc\x07\xc3\xa9")},
    {.label = "a character split by a control sequence", .bytes = "\xe4\xb8\xad\x1b[C\xe6\x96\x87", .calls = text("\xe4\xb8\xad") + "SetCursor(5,11)\n" + text("\xe6\x96\x87")},
    {.label = "long text", .bytes = std::string(300, 'a') + "\xd0\xb6" + std::string(300, 'b'), .calls = text(std::string(300, 'a') + "\xd0\xb6" + std::string(300, 'b'))},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Text, XTermReceiveCase, testing::ValuesIn(text_cases), tavtest::caseName);

// Malformed text, unit by unit as xterm shows it: a lead byte with the
// continuation bytes that follow it, up to what its form calls for, is one
// U+FFFD; so is any other byte from 0x80 up alone. Encoded C1 controls show
// nothing.
// clang-format off
const std::vector<SequenceCase> malformed_cases = tavtest::atLevels({X, B}, {
    {.label = "lone continuation bytes", .bytes = "a\x80\x80\xbf" "b", .calls = text("a" + FFFD + FFFD + FFFD + "b")},
    {.label = "FE and FF", .bytes = "a\xff" "b\xfe\x80" "c", .calls = text("a" + FFFD + "b" + FFFD + FFFD + "c")},
    {.label = "raw C1 codes", .bytes = "a\x85" "b\x9b" "c\x90" "d", .calls = text("a" + FFFD + "b" + FFFD + "c" + FFFD + "d")},
    {.label = "cut short by a letter", .bytes = "a\xe4\xb8" "b", .calls = text("a" + FFFD + "b")},
    {.label = "cut short by a lead byte", .bytes = "a\xe4\xe4\xb8\xad" "b", .calls = text("a" + FFFD + "\xe4\xb8\xad" "b")},
    {.label = "four bytes cut short", .bytes = "a\xf0\x9f\x98" "b", .calls = text("a" + FFFD + "b")},
    {.label = "overlong two bytes", .bytes = "a\xc0\xaf" "b\xc1\xbf" "c", .calls = text("a" + FFFD + "b" + FFFD + "c")},
    {.label = "overlong three bytes", .bytes = "a\xe0\x80\xaf" "b", .calls = text("a" + FFFD + "b")},
    {.label = "overlong cut short", .bytes = "a\xe0\x80" "b", .calls = text("a" + FFFD + "b")},
    {.label = "overlong four bytes", .bytes = "a\xf0\x8f\xbf\xbf" "b", .calls = text("a" + FFFD + "b")},
    {.label = "surrogate", .bytes = "a\xed\xa0\x80" "b", .calls = text("a" + FFFD + "b")},
    {.label = "beyond 10FFFF", .bytes = "a\xf4\x90\x80\x80" "b\xf5\x80\x80\x80" "c", .calls = text("a" + FFFD + "b" + FFFD + "c")},
    {.label = "five and six bytes", .bytes = "a\xf8\x88\x80\x80\x80" "b\xfc\x84\x80\x80\x80\x80" "c", .calls = text("a" + FFFD + "b" + FFFD + "c")},
    {.label = "a form longer than its continuation bytes", .bytes = "a\xf8\x88" "b", .calls = text("a" + FFFD + "b")},
    {.label = "FFFE and FFFF", .bytes = "a\xef\xbf\xbe" "b\xef\xbf\xbf" "c", .calls = text("a" + FFFD + "b" + FFFD + "c")},
    {.label = "U+FFFD itself", .bytes = "a" + FFFD + "b", .calls = text("a" + FFFD + "b")},
    {.label = "encoded C1 controls", .bytes = "a\xc2\x80" "b\xc2\x85" "c\xc2\x9f" "d", .calls = text("abcd")},
    {.label = "encoded CSI is no sequence", .bytes = "x\xc2\x9b" "3;5Hy", .calls = text("x3;5Hy")},
    {.label = "NBSP is text", .bytes = "a\xc2\xa0" "b", .calls = text("a\xc2\xa0" "b")},
    {.label = "cut short by CR", .bytes = "ab\xe4\xb8\rX", .calls = text("ab" + FFFD + "\rX")},
    {.label = "cut short by NUL", .bytes = std::string("a\xe4\0\xb8\xad" "b", 6), .calls = text("a" + FFFD + std::string(1, '\0') + FFFD + FFFD + "b")},
    // Before a control acts, the character it cut short is shown.
    {.label = "cut short by LF", .bytes = "ab\xe4\xb8\nX", .calls = text("ab") + text(FFFD) + text("\n") + text("X")},
    {.label = "cut short by BS", .bytes = "ab\xe4\x08X", .calls = text("ab") + text(FFFD) + "SetCursor(5,9)\n" + text("X")},
    {.label = "cut short by ESC", .bytes = "a\xe4\xb8\x1b[2Cb", .calls = text("a") + text(FFFD) + "SetCursor(5,12)\n" + text("b")},
    {.label = "cut short by CAN", .bytes = "a\xe4\x18" "b", .calls = text("a") + text(FFFD) + text("b")},
    {.label = "cut short by DEL", .bytes = "a\xe4\x7f\xb8" "b", .calls = text("a") + text(FFFD) + text(FFFD + "b")},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Malformed, XTermReceiveCase, testing::ValuesIn(malformed_cases), tavtest::caseName);

// Controls inside an ESC or control sequence act as xterm executes them,
// and the sequence goes on; CAN and SUB cancel it (SUB showing nothing), ESC
// begins another. The cursor starts at row 5, column 10.
// clang-format off
const std::vector<SequenceCase> control_cases = tavtest::atLevels({X, B}, {
    {.label = "BS inside a CSI", .bytes = "\x1b[3;\x08" "5H", .calls = "SetCursor(5,9)\nSetCursor(2,4)\n"},
    {.label = "HT inside a CSI", .bytes = "\x1b[2\tC", .calls = "SetCursor(5,16)\nSetCursor(5,18)\n"},
    // At the right margin a tab leaves the cursor as it is, with a wrap
    // still pending if there was one.
    {.label = "HT at the right margin", .bytes = "\x1b[6;80H\t", .calls = "SetCursor(5,79)\n"},
    {.label = "LF inside a CSI", .bytes = "\x1b[\n2C", .calls = text("\n") + "SetCursor(5,12)\n"},
    {.label = "VT and FF inside a CSI", .bytes = "\x1b[2\x0b\x0c" "C", .calls = text("\n") + text("\n") + "SetCursor(5,12)\n"},
    {.label = "CR inside a CSI", .bytes = "\x1b[2\rC", .calls = text("\r") + "SetCursor(5,12)\n"},
    {.label = "BEL inside a CSI", .bytes = "\x1b[2\x07" "C", .calls = text("\x07") + "SetCursor(5,12)\n"},
    {.label = "NUL inside a CSI", .bytes = std::string("\x1b[2\0C", 5), .calls = text(std::string(1, '\0')) + "SetCursor(5,12)\n"},
    {.label = "DEL inside a CSI", .bytes = "\x1b[2\x7f" "C", .calls = "SetCursor(5,12)\n"},
    {.label = "ENQ has no answer", .bytes = "\x1b[2\x05" "Cx\x05", .calls = "SetCursor(5,12)\n" + text("x")},
    {.label = "LF inside an ESC sequence", .bytes = "\x1b\nM", .calls = text("\n") + "SetCursor(4,10)\n"},
    {.label = "BS inside an ESC sequence with intermediates", .bytes = "\x1b(\x08" "0q", .calls = "SetCursor(5,9)\n" + text("\xe2\x94\x80")},
    {.label = "CAN inside a CSI", .bytes = "\x1b[2\x18" "C", .calls = text("C")},
    {.label = "SUB inside a CSI shows nothing", .bytes = "\x1b[2\x1a" "C", .calls = text("C")},
    {.label = "SUB alone", .bytes = "ab\x1a" "cd", .calls = text("ab") + text("cd")},
    {.label = "CAN inside an ESC sequence", .bytes = "\x1b\x18M", .calls = text("M")},
    {.label = "ESC inside a CSI", .bytes = "\x1b[2\x1b[3C", .calls = "SetCursor(5,13)\n"},
    {.label = "ESC after ESC and an intermediate", .bytes = "\x1b(\x1b(0q", .calls = text("\xe2\x94\x80")},
    // A character inside a sequence ends it, unrecognised, with its first
    // byte as the final; an encoded C1 control there is dropped.
    {.label = "encoded C1 inside a CSI", .bytes = "\x1b[2\xc2\x9b" "3C", .calls = "SetCursor(5,33)\n"},
    {.label = "encoded C1 inside an ESC sequence", .bytes = "\x1b\xc2\x85M", .calls = "SetCursor(4,10)\n"},
    {.label = "encoded C1 after an intermediate", .bytes = "\x1b(\xc2\x80" "0q", .calls = text("\xe2\x94\x80")},
    {.label = "a character inside a CSI", .bytes = "\x1b[2\xe4\xb8\xad" "Cx", .calls = text("Cx"), .debug = "TavVT200: Unknown CSI: ESC [ 2 \xe4\n"},
    {.label = "a two-byte character inside a CSI", .bytes = "\x1b[2\xc3\xa9" "Cx", .calls = text("Cx"), .debug = "TavVT200: Unknown CSI: ESC [ 2 \xc3\n"},
    {.label = "U+00A0 inside a CSI", .bytes = "\x1b[2\xc2\xa0" "Cx", .calls = text("Cx"), .debug = "TavVT200: Unknown CSI: ESC [ 2 \xc2\n"},
    {.label = "a lone C2 inside a CSI", .bytes = "\x1b[2\xc2" "Cx", .calls = text("C") + text("x"), .debug = "TavVT200: Unknown CSI: ESC [ 2 \xc2\n"},
    {.label = "a raw C1 code inside a CSI", .bytes = "\x1b[2\x9b" "3Cx", .calls = text("3Cx"), .debug = "TavVT200: Unknown CSI: ESC [ 2 CSI\n"},
    {.label = "a character after ESC", .bytes = "\x1b\xc3\xa9x", .calls = text("x"), .debug = "TavVT200: Unknown ESC \"ESC \xc3\"\n"},
    {.label = "a character cut short inside a CSI", .bytes = "\x1b[2\xc3\x1b[Cx", .calls = "SetCursor(5,11)\n" + text("x"), .debug = "TavVT200: Unknown CSI: ESC [ 2 \xc3\n"},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Controls, XTermReceiveCase, testing::ValuesIn(control_cases), tavtest::caseName);

// The first image's XTERM type keeps its rules: these controls abandon the
// sequence, and the bytes from 0x80 up are C1 controls or graphics.
// clang-format off
const SequenceCase eight_bit_cases[] = {
    {.label = "BS abandons a CSI", .level = XTERM, .bytes = "\x1b[3;\x08" "5H", .calls = "SetCursor(5,9)\n" + text("5H")},
    {.label = "SUB shows a question mark", .level = XTERM, .bytes = "a\x1a", .calls = text("a") + "SetStyle(1)\n" + text("?") + "SetStyle(0)\n"},
    {.label = "ENQ is answered", .level = XTERM, .bytes = "\x05", .calls = "SendToRemote(\"\\x06\")\n"},
    {.label = "a continuation byte opens a CSI", .level = XTERM, .bytes = "\xc4\x9b" "2C", .calls = text("\xc4") + "SetCursor(5,12)\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(EightBit, XTermReceiveCase, testing::ValuesIn(eight_bit_cases), tavtest::caseName);

// Control strings: OSC ends with BEL or ST, the others with ST alone; none
// acts on the controls inside it, CAN and SUB cancel it, and an ESC that does
// not begin ST begins a sequence instead. Bytes from 0x80 up are its text.
// The cursor starts at row 5, column 10.
// clang-format off
const std::vector<SequenceCase> string_cases = tavtest::atLevels({X, B}, {
    {.label = "OSC by BEL", .bytes = "\x1b]2;t\x07z", .calls = "SetTitle(\"t\")\n" + text("z")},
    {.label = "OSC by ST", .bytes = "\x1b]2;t\x1b\\z", .calls = "SetTitle(\"t\")\n" + text("z")},
    {.label = "UTF-8 title", .bytes = "\x1b]2;\xe4\xb8\xad\xe6\x96\x87\x07", .calls = "SetTitle(\"\\xe4\\xb8\\xad\\xe6\\x96\\x87\")\n"},
    {.label = "a raw 9C is text", .bytes = "\x1bPa\x9c" "b\x1b\\", .debug = "TavVT200: Unknown DCS: ESC P a ST b ESC \\\n"},
    {.label = "an encoded ST is no terminator", .bytes = "\x1bPa\xc2\x9c" "b\x1b\\", .debug = "TavVT200: Unknown DCS: ESC P a \xc2 ST b ESC \\\n"},
    {.label = "controls inside an OSC are dropped", .bytes = std::string("\x1b]2;a\n\r\x08\t\x0e\x05\x7f\0b\x07", 15), .calls = "SetTitle(\"ab\")\n"},
    {.label = "controls inside the number are dropped", .bytes = "\x1b]2\n;ab\x07", .calls = "SetTitle(\"ab\")\n"},
    {.label = "CAN cancels an OSC", .bytes = "\x1b]2;ab\x18" "cd", .calls = text("cd")},
    {.label = "SUB cancels an OSC", .bytes = "\x1b]2;ab\x1a" "cd", .calls = text("cd")},
    {.label = "ESC begins a sequence instead", .bytes = "\x1b]2;ab\x1bMcd", .calls = "SetCursor(4,10)\n" + text("cd")},
    {.label = "BS between ESC and backslash acts", .bytes = "\x1b]2;ab\x1b\x08\\", .calls = "SetCursor(5,9)\nSetTitle(\"ab\")\n"},
    {.label = "ESC ESC backslash", .bytes = "\x1b]2;ab\x1b\x1b\\z", .calls = "SetTitle(\"ab\")\n" + text("z")},
    {.label = "BEL does not end a DCS", .bytes = "\x1bPzz\x07yy\x1b\\z", .calls = text("z"), .debug = "TavVT200: Unknown DCS: ESC P z z y y ESC \\\n"},
    {.label = "BEL does not end a PM", .bytes = "\x1b^a\x07" "b\x1b\\z", .calls = text("z"), .debug = "TavVT200: Unknown PM: ESC ^ a b ESC \\\n"},
    {.label = "BEL does not end an APC", .bytes = "\x1b_a\x07" "b\x1b\\z", .calls = text("z"), .debug = "TavVT200: Unknown APC: ESC _ a b ESC \\\n"},
    {.label = "SOS", .bytes = "\x1bXsos\x07\r\n\xe4\xb8\xad\x1b\\z", .calls = text("z")},
    {.label = "CAN cancels SOS", .bytes = "\x1bXab\x18" "cd", .calls = text("cd")},
    {.label = "an OSC with no text ended by ST", .bytes = "\x1b]2\x1b\\z", .calls = text("z")},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Strings, XTermReceiveCase, testing::ValuesIn(string_cases), tavtest::caseName);

// The VT52 commands that the first image also takes in ANSI mode are
// ignored by xterm there; in VT52 mode they are its commands still.
// clang-format off
const std::vector<SequenceCase> ansi_escape_cases = tavtest::atLevels({X, B}, {
    {.label = "ESC A", .bytes = "\x1b" "Ax", .calls = text("x")},
    {.label = "ESC B and C", .bytes = "\x1b" "B\x1b" "Cx", .calls = text("x")},
    {.label = "ESC J", .bytes = "\x1bJx", .calls = text("x")},
    {.label = "ESC Y takes no address", .bytes = "\x1bY%%x", .calls = text("%%x")},
    {.label = "ESC A in VT52 mode", .bytes = "\x1b[?2l\x1b" "A\x1b<", .calls = "SetCursor(4,10)\n"},
    {.label = "ESC Y in VT52 mode", .bytes = "\x1b[?2l\x1bY%%\x1b<", .calls = "SetCursor(5,5)\n"},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(AnsiEscapes, XTermReceiveCase, testing::ValuesIn(ansi_escape_cases), tavtest::caseName);

// A ':' belongs in SGR's parameters alone: xterm ignores any other control
// sequence that holds one, wherever it stands (reported with the ':' read
// as ';', as the parameters are kept). SGR's colon forms are XTermSgrTest's.
// clang-format off
const std::vector<SequenceCase> colon_cases = tavtest::atLevels({X, B}, {
    {.label = "CUF with a leading colon", .bytes = "\x1b[:3Cx", .calls = text("x"), .debug = "TavVT200: Unknown CSI: ESC [ ; 3 C\n"},
    {.label = "CUP with a colon", .bytes = "\x1b[2;3:4Hx", .calls = text("x"), .debug = "TavVT200: Unknown CSI: ESC [ 2 ; 3 ; 4 H\n"},
    {.label = "REP with a colon", .bytes = "a\x1b[3:1b", .calls = text("a"), .debug = "TavVT200: Unknown CSI: ESC [ 3 ; 1 b\n"},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Colons, XTermReceiveCase, testing::ValuesIn(colon_cases), tavtest::caseName);

// REP repeats the last character shown, as UTF-8: after a run of text, a
// malformed sequence (U+FFFD) or a character of a set; nothing after a
// control, a sequence or an encoded C1 control, as in xterm.
// clang-format off
const std::vector<SequenceCase> repeat_cases = tavtest::atLevels({X, B}, {
    {.label = "a letter", .bytes = "ab\x1b[2b", .calls = text("ab") + text("bb")},
    {.label = "a wide character", .bytes = "\xe4\xb8\xad\x1b[2b", .calls = text("\xe4\xb8\xad") + text("\xe4\xb8\xad\xe4\xb8\xad")},
    {.label = "a four-byte character", .bytes = "\xf0\x9f\x98\x80\x1b[b", .calls = text("\xf0\x9f\x98\x80") + text("\xf0\x9f\x98\x80")},
    {.label = "a replacement", .bytes = "\xff\x1b[2b", .calls = text(FFFD) + text(FFFD + FFFD)},
    {.label = "a character cut short", .bytes = "a\xe4\x1b[2b", .calls = text("a") + text(FFFD) + text(FFFD + FFFD)},
    {.label = "line drawing", .bytes = "\x1b(0q\x1b[3b", .calls = text("\xe2\x94\x80") + text("\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80")},
    {.label = "after CR", .bytes = "a\r\x1b[2b", .calls = text("a\r")},
    {.label = "after BEL", .bytes = "a\x07\x1b[2b", .calls = text("a\x07")},
    {.label = "after DEL", .bytes = "a\x7f\x1b[2b", .calls = text("a")},
    {.label = "after BS", .bytes = "a\x08\x1b[2b", .calls = text("a") + "SetCursor(5,9)\n"},
    {.label = "after an encoded C1 control", .bytes = "a\xc2\x85\x1b[2b", .calls = text("a")},
    {.label = "after an ESC sequence", .bytes = "a\x1b" "7\x1b[2b", .calls = text("a")},
    {.label = "after a control sequence", .bytes = "a\x1b[C\x1b[2b", .calls = text("a") + "SetCursor(5,11)\n"},
    {.label = "after a string", .bytes = "a\x1b]9;x\x07\x1b[2b", .calls = text("a")},
    {.label = "an encoded C1 inside REP", .bytes = "a\x1b[\xc2\x85" "2b", .calls = text("a") + text("aa")},
    // The character before combining marks, as xterm repeats it, even when
    // a block ends between them.
    {.label = "before a combining mark", .bytes = "e\xcc\x81\x1b[2b", .calls = text("e\xcc\x81") + text("ee")},
    {.label = "before a variation selector", .bytes = "\xe2\x9d\xa4\xef\xb8\x8f\x1b[b", .calls = text("\xe2\x9d\xa4\xef\xb8\x8f") + text("\xe2\x9d\xa4")},
    {.label = "before two marks", .bytes = "a\xcc\x81\xcc\xa3\x1b[b", .calls = text("a\xcc\x81\xcc\xa3") + text("a")},
    {.label = "a joiner is repeated", .bytes = "a\xe2\x80\x8d\x1b[b", .calls = text("a\xe2\x80\x8d") + text("\xe2\x80\x8d")},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Repeat, XTermReceiveCase, testing::ValuesIn(repeat_cases), tavtest::caseName);

// A character split between blocks reaches the terminal whole, with the
// next block's text; at most the three bytes of an unfinished character are
// kept, and nothing past a block is read.
TEST(XTermReceive, HoldsBackAnUnfinishedCharacterWhole)
{
    VT200Driver d(X);
    EXPECT_EQ(d.run("ab\xe4\xb8"), text("ab"));
    EXPECT_EQ(d.run("\xad" "cd"), text("\xe4\xb8\xad") + text("cd"));
    EXPECT_EQ(d.run("\xf0"), "");
    EXPECT_EQ(d.run("\x9f"), "");
    EXPECT_EQ(d.run("\x98"), "");
    EXPECT_EQ(d.run("\x80"), text("\xf0\x9f\x98\x80"));
    // A block that ends before the character does: shown as U+FFFD once
    // anything but its bytes arrives, or dropped whole if it was a C1.
    EXPECT_EQ(d.run("\xe4"), "");
    EXPECT_EQ(d.run("\x1b[C"), text(FFFD) + "SetCursor(0,1)\n");
    EXPECT_EQ(d.run("\xc2"), "");
    EXPECT_EQ(d.run("\x85z"), text("z"));
    // A malformed sequence known as such before its end is shown at once,
    // and the rest of it passed over when it comes.
    EXPECT_EQ(d.run("\xe0\x80"), text(FFFD));
    EXPECT_EQ(d.run("\x80z"), text("z"));
    EXPECT_EQ(d.run("\xf8\x88"), text(FFFD));
    EXPECT_EQ(d.run("\x80\x80\x80\x80"), text(FFFD));
}

// A block received byte by byte, each one alone, gives the same screen as
// the whole: the split runner's check, on a text that mixes everything.
TEST(XTermReceive, EveryCutGivesTheSameCalls)
{
    const std::string bytes = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xff\xe4\xb8\x1b[2C\xc2\x85\xe0\x80\xaf" "b\x1b(0qx\x1b(B"
                              "\x1b[1;31m\xe2\x94\x90\x1b[m\x1b]2;\xe4\xb8\xad\x07\x0e\x1b)0q\x0f\x1b*0\x1bNq\xd0";
    for (int32 level : {X, B})
        EXPECT_EQ(tavtest::splitMismatch(level, bytes), "");
}

// Insert mode opens room for characters, not bytes: one column each (the
// terminal alone knows which are wide), and a piece that passes the margin
// wraps between characters.
TEST(XTermReceive, InsertModeOpensRoomForCharacters)
{
    auto inserting = [](int32 col, const std::string& bytes) {
        VT200Driver d(X);
        d.term.setSize(24, 10);
        d.run("\x1b[4h");
        d.term.cursorCol = col;
        return d.run(bytes);
    };
    EXPECT_EQ(inserting(5, "\xc3\xa9\xe4\xb8\xad"), "InsertChars(5,6,' ',128)\n" + text("\xc3\xa9\xe4\xb8\xad"));
    EXPECT_EQ(inserting(8, "\xc3\xa9\xd0\xb6\xe4\xb8\xad"),
              "InsertChars(8,9,' ',128)\n" + text("\xc3\xa9\xd0\xb6") + text("\r\n") + "InsertChars(0,0,' ',128)\n" +
                  text("\xe4\xb8\xad"));
    EXPECT_EQ(inserting(0, "\xff" "a"), "InsertChars(0,1,' ',128)\n" + text(FFFD + "a"));
    EXPECT_EQ(inserting(0, "\x1b(0qq"), "InsertChars(0,1,' ',128)\n" + text("\xe2\x94\x80\xe2\x94\x80"));
}

}  // namespace
