// Characters of two cells and of none on a screen with Unicode widths, as
// the programs inside count them; the cases beside each other were checked
// against xterm 379 in a UTF-8 locale (the cursor it reports after them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CellWidth.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace {

void write(TavScreen& s, const std::string& text)
{
    s.WriteDisplay(reinterpret_cast<const uchar*>(text.data()), text.size(), 2);
}

struct WideCase {
    const char* name;
    std::string text;   // written at the top left of a 3x10 screen
    bool autowrap;
    const char* screen; // text format
};

const WideCase wide_cases[] = {
    // Where the cursor ends is what xterm reports after the same bytes.
    {"cjk", "中文|end", true, "中文|end\n\n\ncursor 0 8\n"},
    {"wide_at_last_column_wraps_whole", "abcdefghi中", true, "abcdefghi\n中\n\ncursor 1 2\n"},
    {"wide_at_last_column_without_autowrap", "abcdefghi中", false, "abcdefgh中\n\n\ncursor 0 9\n"},
    {"wide_fills_the_row_then_wraps", "abcdefgh中x", true, "abcdefgh中\nx\n\ncursor 1 1\n"},
    {"mark_at_column_0_is_dropped", "\u0301x", true, "x\n\n\ncursor 0 1\n"},
    {"mark_joins_the_cell_before", "e\u0301x", true, "e\u0301x\n\n\ncursor 0 2\n"},
    {"mark_joins_a_wide_character", "中\u0301x", true, "中\u0301x\n\n\ncursor 0 3\n"},
    {"mark_after_the_last_column_joins_it", "abcdefghij\u0301", true, "abcdefghij\u0301\n\n\ncursor 0 9\n"},
    {"marks_beyond_two_are_dropped", "a\u0301\u0302\u0303\u0304b", true, "a\u0301\u0302b\n\n\ncursor 0 2\n"},
    {"variation_selector_keeps_the_width", "\u2764\ufe0fx", true, "\u2764\ufe0fx\n\n\ncursor 0 2\n"},
    {"unassigned_takes_one_cell", "a\u0378b", true, "a\u0378b\n\n\ncursor 0 3\n"},
    {"zwj_sequence_is_its_parts", "👨\u200d👩\u200d👧x", true, "👨\u200d👩\u200d👧x\n\n\ncursor 0 7\n"},
    {"regional_indicators_one_cell_each", "🇺🇸x", true, "🇺🇸x\n\n\ncursor 0 3\n"},
    {"skin_tone_is_a_second_wide_character", "👍🏽x", true, "👍🏽x\n\n\ncursor 0 5\n"},
    {"hangul_jamo_vowel_joins", "\u1100\u1161x", true, "\u1100\u1161x\n\n\ncursor 0 3\n"},
    {"soft_hyphen_takes_a_cell", "a\u00adb", true, "a\u00adb\n\n\ncursor 0 3\n"},
};

TEST(TavScreenWide, CellsAndCursorAsXtermHasThem)
{
    for (const WideCase& c : wide_cases) {
        TavScreen s(3, 10);
        s.UseExtension(1);
        s.SetModeFlags(c.autowrap ? 0u : uint32(TavTerminalInterface::MODE_NO_AUTOWRAP));
        write(s, c.text);
        EXPECT_EQ(FormatText(s), c.screen) << c.name;
    }
}

// Half a wide character whose other half is written over, erased, or moved
// away by an insert or delete becomes a blank.
TEST(TavScreenWide, CuttingAWideCharacterBlanksItsOtherHalf)
{
    struct Edit {
        const char* name;
        void (*edit)(TavScreen&);
        const char* row;
    };
    const Edit edits[] = {
        {"text_over_second_half", [](TavScreen& s) { s.SetCursor(0, 2); write(s, "x"); }, "a x文"},
        {"text_over_first_half", [](TavScreen& s) { s.SetCursor(0, 1); write(s, "x"); }, "ax 文"},
        {"wide_over_second_half", [](TavScreen& s) { s.SetCursor(0, 2); write(s, "字"); }, "a 字"},
        {"erase_first_half", [](TavScreen& s) { s.SetCursor(0, 1); s.EraseChars(1, 1, ' ', 0); }, "a  文"},
        {"erase_to_end_from_second_half", [](TavScreen& s) { s.SetCursor(0, 2); s.EraseToLineEnd(' ', 0); }, "a"},
        {"erase_to_start_over_first_half", [](TavScreen& s) { s.SetCursor(0, 1); s.EraseToLineStart(' ', 0); }, "   文"},
        {"delete_first_half", [](TavScreen& s) { s.DeleteChars(1, 1, ' ', 0); }, "a 文"},
        {"insert_between_halves", [](TavScreen& s) { s.InsertChars(2, 2, ' ', 0); }, "a   文"},
        {"insert_pushes_half_off_the_edge", [](TavScreen& s) { s.InsertChars(0, 3, ' ', 0); }, "    a中"},
    };
    for (const Edit& e : edits) {
        TavScreen s(1, 8);
        s.UseExtension(1);
        write(s, "a中文");  // a, then 中 in 1-2, 文 in 3-4
        e.edit(s);
        std::string text = FormatText(s);
        EXPECT_EQ(text.substr(0, text.find('\n')), e.row) << e.name;
        for (int32 c = 0; c < 8; c++) {
            const TavCell* row = s.Row(0);
            if (TavScreen::CellHalf(row[c]) == 2) {
                EXPECT_TRUE(c + 1 < 8 && TavScreen::CellHalf(row[c + 1]) == 0) << e.name << " column " << c;
            }
            if (TavScreen::CellHalf(row[c]) == 0) {
                EXPECT_TRUE(c > 0 && TavScreen::CellHalf(row[c - 1]) == 2) << e.name << " column " << c;
            }
        }
    }
}

// The halves and marks as a format reads them.
TEST(TavScreenWide, AccessorsTellHalvesAndMarks)
{
    TavScreen s(1, 6);
    s.UseExtension(1);
    write(s, "中e\u0301\u0302");
    const TavCell* row = s.Row(0);
    EXPECT_EQ(TavScreen::CellHalf(row[0]), 2);
    EXPECT_EQ(TavScreen::CellHalf(row[1]), 0);
    EXPECT_EQ(TavScreen::CellHalf(row[2]), 1);
    EXPECT_EQ(s.CellCharacter(row[0]), 0x4e2du);
    EXPECT_EQ(s.CellCharacter(row[1]), 0u);
    EXPECT_EQ(s.CellCharacter(row[2]), uint32('e'));
    uint32 marks[Cluster::kMaxMarks];
    ASSERT_EQ(s.CellMarks(row[2], marks), 2);
    EXPECT_EQ(marks[0], 0x301u);
    EXPECT_EQ(marks[1], 0x302u);
    EXPECT_EQ(s.CellMarks(row[0], marks), 0);
}

// Whose rules hold follows the emulator's word: one cell a character, a
// mark one too, as for the 8-bit types, until it uses the extension, and
// again once it stops; a version later than the screen's is its own.
TEST(TavScreenWide, WidthsFollowTheUseOfTheExtension)
{
    struct Case {
        const char* name;
        std::vector<int32> uses;
        int32 inUse;
        const char* screen;
    };
    const Case cases[] = {
        {"base_rules", {}, 0, "中文|e\u0301\ncursor 0 5\n"},
        {"extension", {1}, 1, "中文|e\u0301\ncursor 0 6\n"},
        {"later_version", {9}, TAV_TERMINAL_EXTENSION_VERSION, "中文|e\u0301\ncursor 0 6\n"},
        {"extension_then_base", {1, 0}, 0, "中文|e\u0301\ncursor 0 5\n"},
    };
    for (const Case& c : cases) {
        TavScreen s(1, 10);
        for (int32 version : c.uses)
            s.UseExtension(version);
        EXPECT_EQ(s.ExtensionInUse(), c.inUse) << c.name;
        write(s, "中文|e\u0301");
        EXPECT_EQ(FormatText(s), c.screen) << c.name;
    }
    // What a base emulator could neither see nor undo goes with the
    // extension: the left and right margins and the hyperlink.
    TavScreen s(2, 10);
    s.UseExtension(1);
    s.SetHorizontalMargins(2, 5);
    s.SetHyperlink("", "https://example.org/");
    s.UseExtension(0);
    int32 left = -1, right = -1;
    s.GetScrollRegion(nullptr, nullptr, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(s.PenLink(), 0u);
    write(s, "0123456789ab");
    EXPECT_EQ(FormatText(s), "0123456789\nab\ncursor 1 2\n");
}

// A character split between two writes is placed with its width too.
TEST(TavScreenWide, SplitWideCharacterKeepsItsWidth)
{
    TavScreen s(1, 10);
    s.UseExtension(1);
    write(s, "a\xe4\xb8");
    write(s, "\xad" "b");
    EXPECT_EQ(FormatText(s), "a中b\ncursor 0 4\n");
}

// A whole write goes through the runs, and the same bytes written one at a
// time complete every character of more than one byte in a write of its
// own, placed one at a time: both ways leave the same cells and cursor,
// for text of every width written over what was there, on screens of one
// to twelve columns, with and without autowrap.
TEST(TavScreenWide, RunsAgreeWithCharactersPlacedOneAtATime)
{
    const char* const pieces[] = {"a", "word ", "中", "文字", "👍", "🏽", "\u0301", "\u200d", "\ufe0f",
                                  "é", "\r\n", "\r", "\n", "ひらがな", "x\u0302", "\u0378"};
    const size_t count = sizeof pieces / sizeof pieces[0];
    uint32 seed = 7;
    auto next = [&seed](uint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto cells = [](const TavScreen& s) {
        std::string out;
        for (int32 r = 0; r < s.Rows(); r++) {
            for (int32 c = 0; c < s.Columns(); c++) {
                const TavCell& cell = s.Row(r)[c];
                out += char('0' + TavScreen::CellHalf(cell));
                s.AppendCellText(out, cell);
                out += '|';
            }
            out += '\n';
        }
        return out + std::to_string(s.CursorRow()) + "," + std::to_string(s.CursorColumn()) +
               (s.WrapPending() ? " wrap" : "");
    };
    for (int32 round = 0; round < 600; round++) {
        const int32 cols = 1 + round % 12;
        const uint32 modes = round % 5 == 4 ? uint32(TavTerminalInterface::MODE_NO_AUTOWRAP) : 0u;
        TavScreen whole(3, cols), single(3, cols);
        for (TavScreen* s : {&whole, &single}) {
            s->UseExtension(1);
            s->SetModeFlags(modes);
        }
        for (int32 step = 0; step < 10; step++) {
            if (next(3) == 0) {
                int32 row = int32(next(3)), col = int32(next(uint32(cols)));
                whole.SetCursor(row, col);
                single.SetCursor(row, col);
            }
            std::string text;
            for (uint32 k = 0, n = 1 + next(6); k < n; k++)
                text += pieces[next(count)];
            write(whole, text);
            for (char byte : text)
                write(single, std::string(1, byte));
            ASSERT_EQ(cells(whole), cells(single)) << "round " << round << " step " << step << ": " << text;
        }
    }
}

// The table gives glibc's answer for every code point (unprintable ones in
// one cell), so no cursor position after any character parts from what a
// program computed.
TEST(TavScreenWide, WidthsAreGlibcsForEveryCodePoint)
{
    int32 wrong = 0;
    for (uint32 ch = 0xa0; ch <= 0x10ffff; ch++) {
        if (ch >= 0xd800 && ch <= 0xdfff)
            continue;
        int32 glibc = cellwidth::GlibcWidth(ch);
        int32 expected = glibc < 0 ? 1 : glibc;
        if (cellwidth::Of(ch) != expected && wrong++ < 10)
            ADD_FAILURE() << std::hex << "U+" << ch << " glibc " << glibc << " table " << cellwidth::Of(ch);
    }
    EXPECT_EQ(wrong, 0);
    // The run writers look the characters of two bytes up in a table of
    // their own, which must say the same.
    const cellwidth::Lookup lookup = cellwidth::LookupIn(cellwidth::Widths());
    for (uint32 ch = 0xa0; ch < cellwidth::kTwoByteEnd; ch++)
        if (lookup.TwoByte(ch) != cellwidth::Of(ch) && wrong++ < 10)
            ADD_FAILURE() << std::hex << "U+" << ch << " two-byte table " << lookup.TwoByte(ch);
    EXPECT_EQ(wrong, 0);
    // A few known ones, so that a machine without a UTF-8 locale shows.
    EXPECT_EQ(cellwidth::Of(0x4e2d), 2);
    EXPECT_EQ(cellwidth::Of(0x1f600), 2);
    EXPECT_EQ(cellwidth::Of(0x301), 0);
    EXPECT_EQ(cellwidth::Of(0xe9), 1);
}

// A screen full of distinct clusters keeps the table bounded: the marks
// that find no room are dropped, the characters stay.
TEST(TavScreenWide, ClusterTableStaysBounded)
{
    TavScreen s(20, 100);
    s.UseExtension(1);
    std::string text;
    for (uint32 i = 0; i < 100000; i++) {
        AppendUtf8(text, 0x4e00 + i % 20000);
        AppendUtf8(text, 0x300 + i % 0x70);
    }
    write(s, text);
    EXPECT_LE(s.ClusterTableCount(), 65536u);
    EXPECT_EQ(s.CursorColumn() % 2, 1);
}

}  // namespace
