// The character sets of the xterm-256color type, as xterm 379 shows them in
// its UTF-8 mode: what each designation (ESC ( ) * + and ESC - . /) puts in
// G0 to G3, how SI, SO, LS2, LS3 and the single shifts SS2 and SS3 choose
// among them, and what the bytes 0x20..0x7f of each set show, as UTF-8 (a
// host that draws UTF-8 draws lines). The same with the host's extension
// (X) and without it (B); each case split at every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"
#include "vt200/Charsets.h"

using tavtest::SequenceCase;
using tavtest::VT200Driver;

namespace {

constexpr int32 X = tavtest::XTERM256;
constexpr int32 B = tavtest::XTERM256_BASE;

std::string text(const std::string& bytes)
{
    return "WriteDisplay(\"" + tavtest::escapeBytes(bytes) + "\",2)\n";
}

// Without and with the national replacement sets (DECNRCM), whatever the
// type starts with.
const tavtest::Start latin = {.before = "\x1b[?42l"};
const tavtest::Start national = {.before = "\x1b[?42h"};

class XTermCharsetCase : public tavtest::SequenceTest {};

TEST_P(XTermCharsetCase, Run)
{
    tavtest::runSequence(GetParam());
}

const std::string HLINE = "\xe2\x94\x80";  // DEC Special Graphics q, U+2500

// clang-format off
const std::vector<SequenceCase> graphics_cases = tavtest::atLevels({X, B}, {
    {.label = "a box", .bytes = "\x1b(0lqk\r\nx x\r\nmqj\x1b(B",
     .calls = text("\xe2\x94\x8c" + HLINE + "\xe2\x94\x90\r") + text("\n") + text("\xe2\x94\x82 \xe2\x94\x82\r") + text("\n") +
              text("\xe2\x94\x94" + HLINE + "\xe2\x94\x98")},
    {.label = "all of DEC Special Graphics", .bytes = "\x1b(0_`abcdefghijklmnopqrstuvwxyz{|}~",
     .calls = text(" \xe2\x97\x86\xe2\x96\x92\xe2\x90\x89\xe2\x90\x8c\xe2\x90\x8d\xe2\x90\x8a\xc2\xb0\xc2\xb1\xe2\x90\xa4"
                   "\xe2\x90\x8b\xe2\x94\x98\xe2\x94\x90\xe2\x94\x8c\xe2\x94\x94\xe2\x94\xbc\xe2\x8e\xba\xe2\x8e\xbb"
                   "\xe2\x94\x80\xe2\x8e\xbc\xe2\x8e\xbd\xe2\x94\x9c\xe2\x94\xa4\xe2\x94\xb4\xe2\x94\xac\xe2\x94\x82"
                   "\xe2\x89\xa4\xe2\x89\xa5\xcf\x80\xe2\x89\xa0\xc2\xa3\xc2\xb7")},
    {.label = "upper case and digits stay", .bytes = "\x1b(0AZ09^", .calls = text("AZ09^")},
    {.label = "UTF-8 among line drawing", .bytes = "\x1b(0q\xe2\x82\xacq", .calls = text(HLINE + "\xe2\x82\xac" + HLINE)},
    {.label = "back to ASCII", .bytes = "\x1b(0q\x1b(Bq", .calls = text(HLINE) + text("q")},
    {.label = "DEL shows nothing", .bytes = "\x1b(0\x7fq", .calls = text(HLINE)},
    {.label = "DEC Supplemental", .bytes = "\x1b(<#$(abWw}~", .calls = text("\xc2\xa3\xe2\xb8\xae\xc2\xa4\xc3\xa1\xc3\xa2\xc5\x92\xc5\x93\xc3\xbf\xe2\xb8\xae")},
    {.label = "DEC Supplemental Graphic", .bytes = "\x1b(%5ab", .calls = text("\xc3\xa1\xc3\xa2")},
    {.label = "DEC Technical", .bytes = "\x1b(>abc!~", .calls = text("\xce\xb1\xce\xb2\xcf\x87\xe2\x8e\xb7\xe2\x86\x93")},
    {.label = "the alternate ROMs are ASCII", .bytes = "\x1b(0\x1b(1q\x1b(0\x1b(2q", .calls = text("q") + text("q")},
    {.label = "sets xterm has no characters for are ASCII", .bytes = "\x1b(0\x1b(%2q\x1b(0\x1b(%=q\x1b(0\x1b(%0q", .calls = text("q") + text("q") + text("q")},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Graphics, XTermCharsetCase, testing::ValuesIn(graphics_cases), tavtest::caseName);

// Shifts: SO and SI lock G1 or G0 into GL, LS2 and LS3 lock G2 or G3; SS2
// and SS3 take G2 or G3 for the next character alone, whatever controls or
// sequences come before it. LS1R, LS2R and LS3R choose GR, which UTF-8 text
// does not use.
// clang-format off
const std::vector<SequenceCase> shift_cases = tavtest::atLevels({X, B}, {
    {.label = "SO and SI", .bytes = "\x1b)0a\x0eqq\x0fq", .calls = text("a") + text(HLINE + HLINE) + text("q")},
    {.label = "G1 starts as ASCII", .bytes = "\x0e" "abc\x0f", .calls = text("abc")},
    {.label = "LS2", .bytes = "\x1b*0\x1bnqq\x0fq", .calls = text(HLINE + HLINE) + text("q")},
    {.label = "LS3", .bytes = "\x1b+0\x1boq\x0fq", .calls = text(HLINE) + text("q")},
    {.label = "SS2", .bytes = "\x1b*0a\x1bNqq", .calls = text("a") + text(HLINE + "q")},
    {.label = "SS3", .bytes = "\x1b+0\x1bOqq", .calls = text(HLINE + "q")},
    {.label = "the last single shift counts", .bytes = "\x1b*A\x1b+0\x1bN\x1bOq#", .calls = text(HLINE + "#")},
    {.label = "a single shift waits over controls", .bytes = "\x1b*0\x1bN\r\x08q", .calls = text("\r") + "SetCursor(0,0)\n" + text(HLINE)},
    {.label = "a single shift waits over a sequence", .bytes = "\x1b*0\x1bN\x1b[Cqq", .calls = "SetCursor(0,1)\n" + text(HLINE + "q")},
    {.label = "a single shift takes a space", .bytes = "\x1b*0\x1bN q", .calls = text(" q")},
    {.label = "a single shift takes a character from 0x80 up", .bytes = "\x1b*0\x1bN\xc3\xa9q", .calls = text("\xc3\xa9q")},
    {.label = "DEL does not take a single shift", .bytes = "\x1b*0\x1bN\x7fq", .calls = text(HLINE)},
    {.label = "SO inside a CSI", .bytes = "\x1b)0\x1b[\x0e" "2Cq\x0fq", .calls = "SetCursor(0,2)\n" + text(HLINE) + text("q")},
    {.label = "SI inside an ESC sequence", .bytes = "\x1b)0\x0e\x1b(\x0f" "Bq", .calls = text("q")},
    {.label = "GR does not apply", .bytes = "\x1b)0\x1b~\xc3\xb1\x1b}\x1b|q", .calls = text("\xc3\xb1") + text("q")},
    {.label = "two designations and the shifts", .bytes = "\x1b(0\x1b)A\x1b*0\x1b+A\x1bo#\x1bn#\x0e#\x0f#",
     .calls = text("\xc2\xa3") + text("#") + text("\xc2\xa3") + text("#"), .start = latin},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Shifts, XTermCharsetCase, testing::ValuesIn(shift_cases), tavtest::caseName);

// The national replacement sets are honoured only while DECNRCM is set when
// they are designated; otherwise they designate US ASCII. The final A is the
// British set with DECNRCM, and the upper half of Latin-1 without it,
// whenever the text is shown. Of the 96-character sets, Latin-1 alone.
// clang-format off
const std::vector<SequenceCase> national_cases = tavtest::atLevels({X, B}, {
    {.label = "German without DECNRCM", .bytes = "\x1b(0\x1b(K{|}[q", .calls = text("{|}[q"), .start = latin},
    {.label = "German with DECNRCM", .bytes = "\x1b(K{|}[~@", .calls = text("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84\xc3\x9f\xc2\xa7"), .start = national},
    {.label = "German kept after DECNRCM", .bytes = "\x1b(K\x1b[?42l{", .calls = text("\xc3\xa4"), .start = national},
    {.label = "ASCII kept after DECNRCM", .bytes = "\x1b(K\x1b[?42h{", .calls = text("{"), .start = latin},
    {.label = "French", .bytes = "\x1b(R#@[\\]{|}~", .calls = text("\xc2\xa3\xc3\xa0\xc2\xb0\xc3\xa7\xc2\xa7\xc3\xa9\xc3\xb9\xc3\xa8\xc2\xa8"), .start = national},
    {.label = "Swiss", .bytes = "\x1b(=#_`", .calls = text("\xc3\xb9\xc3\xa8\xc3\xb4"), .start = national},
    {.label = "Dutch", .bytes = "\x1b(4]|", .calls = text("|\xc6\x92"), .start = national},
    {.label = "Portuguese", .bytes = "\x1b(%6[{", .calls = text("\xc3\x83\xc3\xa3"), .start = national},
    {.label = "the second finals", .bytes = "\x1b(5[\x1b(f[\x1b(9[\x1b(E[\x1b(`[\x1b(6[\x1b(7[",
     .calls = text("\xc3\x84") + text("\xc2\xb0") + text("\xc3\xa2") + text("\xc3\x86") + text("\xc3\x86") + text("\xc3\x86") + text("\xc3\x84"), .start = national},
    {.label = "British", .bytes = "\x1b(A#a", .calls = text("\xc2\xa3" "a"), .start = national},
    {.label = "British without DECNRCM", .bytes = "\x1b(A#a \x7f", .calls = text("\xc2\xa3\xc3\xa1\xc2\xa0"), .start = latin},
    {.label = "British shown by DECNRCM now", .bytes = "\x1b(A\x1b[?42ha\x1b[?42l" "a", .calls = text("a") + text("\xc3\xa1"), .start = latin},
    {.label = "Latin-1", .bytes = "\x1b-A\x0e \x7f!a\x0f", .calls = text("\xc2\xa0") + text("\xc3\xbf") + text("\xc2\xa1\xc3\xa1"), .start = latin},
    {.label = "Latin-1 with DECNRCM", .bytes = "\x1b-A\x0e#a\x7f\x0f", .calls = text("\xc2\xa3" "a"), .start = national},
    {.label = "Latin-1 by SS2", .bytes = "\x1b.A\x1bNa\x1bN\x7f" "b", .calls = text("\xc3\xa1") + text("\xc3\xbf") + text("b"), .start = latin},
    {.label = "DEC Supplemental with DECNRCM", .bytes = "\x1b(<q", .calls = text("\xc3\xb1"), .start = national},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(National, XTermCharsetCase, testing::ValuesIn(national_cases), tavtest::caseName);

// A designation xterm does not know leaves the G set as it was and is
// reported as the first image reports an unknown ESC sequence; ESC % and
// ESC SP with their finals are taken and change nothing.
// clang-format off
const std::vector<SequenceCase> unknown_cases = tavtest::atLevels({X, B}, {
    {.label = "an unknown set", .bytes = "\x1b(0\x1b(Xq", .calls = text(HLINE), .debug = "TavVT200: Unknown ESC \"ESC ( X\"\n"},
    {.label = "a set of 94 by a 96 designator", .bytes = "\x1b)0\x1b-0\x0eq\x0f", .calls = text(HLINE), .debug = "TavVT200: Unknown ESC \"ESC - 0\"\n"},
    {.label = "a 96 set xterm lacks", .bytes = "\x1b)0\x1b-B\x0eq\x0f", .calls = text(HLINE), .debug = "TavVT200: Unknown ESC \"ESC - B\"\n"},
    {.label = "no G0 of 96", .bytes = "\x1b(0\x1b,Aq", .calls = text(HLINE), .debug = "TavVT200: Unknown ESC \"ESC , A\"\n"},
    {.label = "two intermediates", .bytes = "\x1b(0\x1b( Bq", .calls = text(HLINE), .debug = "TavVT200: Unknown ESC \"ESC ( [] B\"\n"},
    {.label = "UTF-8 selected", .bytes = "\x1b%G\x1b%@a", .calls = text("a")},
    {.label = "7-bit and 8-bit controls", .bytes = "\x1b F\x1b Ga", .calls = text("a")},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Unknown, XTermCharsetCase, testing::ValuesIn(unknown_cases), tavtest::caseName);

// The character sets are part of what DECSC saves and DECRC restores, a
// single shift still waiting is not.
// clang-format off
const std::vector<SequenceCase> saved_cases = tavtest::atLevels({X, B}, {
    {.label = "DECRC restores the sets", .bytes = "\x1b(0\x1b" "7\x1b(Bq\x1b" "8q", .calls = text("q") + "SetCursor(0,0)\n" + text(HLINE)},
    {.label = "DECRC restores GL", .bytes = "\x1b)0\x0e\x1b" "7\x0fq\x1b" "8q", .calls = text("q") + "SetCursor(0,0)\n" + text(HLINE)},
    {.label = "DECRC keeps the single shift", .bytes = "\x1b*0\x1b+A\x1bN\x1b" "7\x1bO\x1b" "8#q", .calls = "SetCursor(0,0)\n" + text("\xc2\xa3q"), .start = latin},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Saved, XTermCharsetCase, testing::ValuesIn(saved_cases), tavtest::caseName);

// DECSTR and RIS return to US ASCII in G0 to G3, G0 in GL and no single
// shift.
TEST(XTermCharsets, ResetsReturnToAscii)
{
    for (int32 level : {X, B}) {
        for (const char* reset : {"\x1b" "c", "\x1b[!p"}) {
            VT200Driver d(level);
            d.run("\x1b(0\x1b)0\x1b*0\x1b+0\x0e\x1bN");
            d.run(reset);
            EXPECT_EQ(d.run("q"), text("q")) << tavtest::escapeBytes(reset);
            const auto& cs = d.emu().charsets;
            EXPECT_EQ(cs.gl, 0);
            EXPECT_EQ(cs.single_shift, -1);
            for (uchar g : cs.g)
                EXPECT_EQ(g, tav_charsets::ASCII);
        }
    }
}

// Translated text is put together in a bounded buffer, so a long run
// arrives in pieces of whole characters.
TEST(XTermCharsets, LongRunsArriveInWholeCharacters)
{
    VT200Driver d(X);
    d.run("\x1b(0");
    const std::string calls = d.run(std::string(1000, 'q'));
    std::string all;
    size_t pos = 0;
    int writes = 0;
    while ((pos = calls.find("WriteDisplay(\"", pos)) != std::string::npos) {
        writes++;
        pos += 14;
        const size_t close = calls.find("\",2)", pos);
        const std::string piece = calls.substr(pos, close - pos);
        // Each piece is a whole number of U+2500, written out as \xe2\x94\x80.
        EXPECT_EQ(piece.size() % 12, 0u) << piece.size();
        all += piece;
    }
    EXPECT_GT(writes, 1);
    EXPECT_EQ(all.size(), 1000u * 12u);
}

// The 8-bit types have no character sets: the designations are unknown
// and SO and SI switch nothing.
// clang-format off
const SequenceCase eight_bit_cases[] = {
    {.label = "VT220 designation", .level = TavVT200::LEVEL_VT220, .bytes = "\x1b(0q", .calls = text("q"), .debug = "TavVT200: Unknown ESC \"ESC ( 0\"\n"},
    {.label = "XTERM SO", .level = TavVT200::LEVEL_XTERM, .bytes = "\x1b)0\x0eq", .calls = text("q"), .debug = "TavVT200: Unknown ESC \"ESC ) 0\"\n"},
    {.label = "XTERM single shift", .level = TavVT200::LEVEL_XTERM, .bytes = "\x1bNq\x1bn", .calls = text("q"), .debug = "TavVT200: Unknown ESC \"ESC n\"\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(EightBit, XTermCharsetCase, testing::ValuesIn(eight_bit_cases), tavtest::caseName);

}  // namespace
