// TavScreen on its own: the edges that no emulator reaches with ordinary
// input, such as extreme counts and positions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace {

void write(TavScreen& s, const std::string& text)
{
    s.WriteDisplay(reinterpret_cast<const uchar*>(text.data()), text.size(), 2);
}

// Four rows "a" to "d" on a 4x4 screen.
void fillRows(TavScreen& s)
{
    write(s, "a\r\nb\r\nc\r\nd");
}

TEST(TavScreen, CellsAreEightBytes)
{
    EXPECT_EQ(sizeof(TavCell), 8u);
}

TEST(TavScreen, ExtremeScrollCountsBlankTheRange)
{
    for (int32 n : {INT32_MIN, INT32_MIN + 1, -4, 4, INT32_MAX}) {
        TavScreen s(4, 4);
        fillRows(s);
        s.ScrollLines(1, 2, n);
        EXPECT_EQ(FormatText(s), "a\n\n\nd\ncursor 3 1\n") << n;
    }
}

TEST(TavScreen, ScrollRangesAreClampedToTheScreen)
{
    TavScreen s(4, 4);
    fillRows(s);
    s.ScrollLines(INT32_MIN, INT32_MAX, -1);
    EXPECT_EQ(FormatText(s), "b\nc\nd\n\ncursor 3 1\n");
    s.ScrollLines(3, 1, 1);  // an empty range does nothing
    s.ScrollLines(9, 12, 1);
    EXPECT_EQ(FormatText(s), "b\nc\nd\n\ncursor 3 1\n");
}

TEST(TavScreen, RepeatedScrollingKeepsEveryRowDistinct)
{
    // Scrolling moves row handles; after many rotations each row must still
    // own its cells.
    TavScreen s(4, 4);
    for (int i = 0; i < 1000; i++)
        write(s, "\r\n" + std::to_string(i % 10));
    s.SetCursor(0, 0);
    write(s, "X");
    EXPECT_EQ(FormatText(s), "X\n7\n8\n9\ncursor 0 1\n");
}

TEST(TavScreen, CharacterEditsWithExtremeBounds)
{
    struct Edit {
        const char* name;
        void (TavScreen::*op)(int32, int32, uchar, uint32);
        int32 from, to;
        const char* row;
    };
    const Edit edits[] = {
        {"erase_all", &TavScreen::EraseChars, INT32_MIN, INT32_MAX, ""},
        {"erase_reversed", &TavScreen::EraseChars, 3, 1, "abcdef"},
        {"erase_off_screen", &TavScreen::EraseChars, 100, 200, "abcdef"},
        {"delete_to_max", &TavScreen::DeleteChars, 2, INT32_MAX, "ab"},
        {"delete_from_min", &TavScreen::DeleteChars, INT32_MIN, 1, "cdef"},
        {"insert_to_max", &TavScreen::InsertChars, 1, INT32_MAX, "a"},
        {"insert_from_min", &TavScreen::InsertChars, INT32_MIN, INT32_MAX, ""},
        {"insert_reversed", &TavScreen::InsertChars, 3, 1, "abcdef"},
        {"insert_at_edge", &TavScreen::InsertChars, 7, 9, "abcdef"},
    };
    for (const Edit& e : edits) {
        TavScreen s(1, 8);
        write(s, "abcdef");
        (s.*e.op)(e.from, e.to, ' ', 0);
        EXPECT_EQ(FormatText(s), std::string(e.row) + "\ncursor 0 6\n") << e.name;
    }
}

TEST(TavScreen, ControlFillCharactersBecomeBlanks)
{
    TavScreen s(1, 4);
    write(s, "abcd");
    s.EraseChars(0, 1, 0x1b, 0);
    s.EraseChars(2, 2, 0x9b, 0);
    s.EraseChars(3, 3, 'x', 0);
    EXPECT_EQ(FormatText(s), "   x\ncursor 0 3\n");
}

TEST(TavScreen, ErasedCellsTakeTheBackgroundAndGivenStyle)
{
    TavScreen s(1, 4);
    s.SetBackground(5);
    s.SetForeground(2);
    s.EraseLine(' ', TavTerminalInterface::STYLE_BOLD);
    EXPECT_EQ(FormatAttrs(s), "\n\t~ 0+4:b,bg5\ncursor 0 0\n");
}

TEST(TavScreen, ColoursOutsideTheEightAreTheDefault)
{
    TavScreen s(1, 4);
    for (int32 c : {-1, 9, 10, 11, INT32_MAX}) {
        s.SetForeground(c);
        EXPECT_EQ(s.Foreground(), 0) << c;
    }
    s.SetForeground(8);
    EXPECT_EQ(s.Foreground(), 8);
}

TEST(TavScreen, SizesAreBounded)
{
    TavScreen tiny(0, -5);
    EXPECT_EQ(tiny.Rows(), 1);
    EXPECT_EQ(tiny.Columns(), 1);
    TavScreen s(2, 2);
    s.Resize(INT32_MAX, INT32_MAX);
    EXPECT_EQ(s.Rows(), 2000);
    EXPECT_EQ(s.Columns(), 2000);
}

TEST(TavScreen, PositionsUnderTheViewStayOnTheScreen)
{
    TavScreen s(24, 80);
    s.SetCellSize(8.0f, 16.0f);
    EXPECT_EQ(s.ColumnAt(0.0f), 0);
    EXPECT_EQ(s.ColumnAt(15.9f), 1);
    EXPECT_EQ(s.ColumnAt(-3.0f), 0);
    EXPECT_EQ(s.ColumnAt(1e30f), 79);
    EXPECT_EQ(s.ColumnAt(std::nanf("")), 0);
    EXPECT_EQ(s.RowAt(40.0f), 2);
    EXPECT_EQ(s.RowAt(INFINITY), 23);
}

TEST(TavScreen, NullStringsAndNullData)
{
    TavScreen s(2, 4);
    s.SetTitle(nullptr);
    s.SetLinefeedString(nullptr);
    s.SetEnterString(nullptr);
    EXPECT_EQ(s.Title(), "");
    EXPECT_STREQ(s.LinefeedString(), "");
    EXPECT_STREQ(s.EnterString(), "");
    s.WriteDisplay(nullptr, 0, 0);
    s.GetCursor(nullptr, nullptr);
    s.GetScrollRegion(nullptr, nullptr, nullptr, nullptr);
    s.GetScreenSize(nullptr, nullptr);
    EXPECT_EQ(FormatText(s), "\n\ncursor 0 0\n");
}

TEST(TavScreen, HardResetDropsAHalfReceivedCharacter)
{
    TavScreen s(1, 4);
    write(s, "\xe2\x82");
    s.ResetTerminal(true);
    write(s, "\xac" "a");  // a stray continuation byte: Latin-1, not the euro sign
    EXPECT_EQ(FormatText(s), "\xc2\xac" "a\ncursor 0 2\n");
}

TEST(TavScreen, EncodedControlCharactersAreNotShown)
{
    TavScreen s(1, 8);
    write(s, "a\xc2\x9b" "b\xc2\x85" "c\xc2\xa0" "d");  // CSI and NEL as UTF-8, then a no-break space
    EXPECT_EQ(FormatText(s), "abc\xc2\xa0" "d\ncursor 0 5\n");
}

}  // namespace

namespace {

// Rows are cleared only as far as they were written; whatever was written
// by any operation must still be cleared.
TEST(TavScreen, ClearingReachesEveryWrittenCell)
{
    TavScreen s(2, 8);
    write(s, "abcdef");
    s.SetCursor(0, 2);
    s.EraseToLineEnd(' ', 0);          // "ab"
    s.SetBackground(3);
    s.EraseChars(5, 6, ' ', 0);        // coloured blanks past the text
    s.SetBackground(0);
    s.InsertChars(0, 1, ' ', 0);       // pushes them right
    EXPECT_EQ(FormatAttrs(s), "  ab\n\t~ 7+1:bg3\n\ncursor 0 2\n");
    s.SetCursor(1, 0);
    write(s, "\n");                    // the coloured cell scrolls away
    EXPECT_EQ(FormatAttrs(s), "\n\ncursor 1 0\n");
    s.ScrollLines(0, 1, 1);
    write(s, "xy");
    s.EraseLine(' ', TavTerminalInterface::STYLE_UNDERLINE);
    s.ScrollLines(0, 1, -1);
    s.SetCursor(0, 0);
    s.DeleteChars(0, 0, ' ', 0);       // the underlined row moved up, one cell shorter
    EXPECT_EQ(FormatAttrs(s), "\n\t~ 0+7:u\n\ncursor 0 0\n");
    s.ScrollLines(0, 1, -2);
    EXPECT_EQ(FormatAttrs(s), "\n\ncursor 0 0\n");
}

}  // namespace

namespace {

// What FormatText shows, and whether a wrap is pending, after `data` is
// written from column `start` of the top row of a rows x cols screen,
// placed one character at a time: controls, DEL and C1 codes take no cell,
// and a wrap at the bottom row scrolls.
struct OneAtATime {
    std::string text;
    bool pending;
};

OneAtATime placeOneAtATime(int32 rowCount, int32 cols, int32 start, const std::vector<uchar>& data, bool autowrap)
{
    std::vector<std::string> rows(size_t(rowCount), std::string(size_t(cols), ' '));
    int32 row = 0, col = start;
    bool pending = false;
    for (uchar c : data) {
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            continue;
        if (pending && autowrap) {
            col = 0;
            if (row == rowCount - 1)
                rows.erase(rows.begin()), rows.push_back(std::string(size_t(cols), ' '));
            else
                row++;
        }
        pending = false;
        rows[size_t(row)][size_t(col)] = char(c);
        if (col < cols - 1)
            col++;
        else
            pending = true;
    }
    OneAtATime out{"", pending && autowrap};
    for (std::string& r : rows)
        out.text += r.substr(0, r.find_last_not_of(' ') + 1) + "\n";
    out.text += "cursor " + std::to_string(row) + " " + std::to_string(col) + "\n";
    return out;
}

// Runs of text of every length from every column, ending at a control, at
// the end of the data or at the edge, with and without autowrap, against a
// model that places one character at a time. The data is held in a buffer
// of its exact size, so that reading past it shows under AddressSanitizer.
TEST(TavScreen, TextRunsMatchOneCharacterAtATime)
{
    const int32 cols = 37;
    for (bool autowrap : {true, false}) {
        for (int32 start = 0; start < 24; start++) {
            for (size_t len = 0; len <= 80; len++) {
                for (bool control : {false, true}) {
                    std::vector<uchar> data;
                    for (size_t i = 0; i < len; i++)
                        data.push_back(uchar('a' + i % 26));
                    if (control)
                        data.insert(data.end(), {0x07, 'Z'});
                    TavScreen s(3, cols);
                    s.SetModeFlags(autowrap ? 0u : uint32(TavTerminalInterface::MODE_NO_AUTOWRAP));
                    s.SetCursor(0, start);
                    s.WriteDisplay(data.data(), data.size(), 2);
                    ASSERT_EQ(FormatText(s), placeOneAtATime(3, cols, start, data, autowrap).text) << "autowrap " << autowrap << " start " << start << " length "
                                                       << len << " control " << control;
                }
            }
        }
    }
}

}  // namespace

namespace {

std::string encodeUtf8(uint32 ch)
{
    std::string out;
    AppendUtf8(out, ch);
    return out;
}

// Runs of two-, three- and four-byte characters, an encoded C1 control
// among them that takes no cell, from every column, with and without
// autowrap, followed by an ASCII letter that shows where the cursor went.
TEST(TavScreen, MultibyteRunsMoveTheCursorLikeSingleCharacters)
{
    const uint32 chars[] = {0xe9, 0x3b1, 0x4e2d, 0x1f600, 0x85, 0x44f};
    for (bool autowrap : {true, false}) {
        for (int32 cols : {1, 4, 7}) {
            for (int32 start = 0; start < cols; start++) {
                for (size_t len = 0; len <= 20; len++) {
                    std::vector<uint32> text;
                    for (size_t i = 0; i < len; i++)
                        text.push_back(chars[(i * 5 + size_t(start)) % 6]);
                    text.push_back('Z');
                    std::vector<std::vector<uint32>> rows(3, std::vector<uint32>(size_t(cols), ' '));
                    int32 row = 0, col = start;
                    bool pending = false;
                    std::string data;
                    for (uint32 c : text) {
                        data += encodeUtf8(c);
                        if (c >= 0x80 && c < 0xa0)
                            continue;
                        if (pending && autowrap) {
                            col = 0;
                            if (row == 2)
                                rows.erase(rows.begin()), rows.push_back(std::vector<uint32>(size_t(cols), ' '));
                            else
                                row++;
                        }
                        pending = false;
                        rows[size_t(row)][size_t(col)] = c;
                        if (col < cols - 1)
                            col++;
                        else
                            pending = true;
                    }
                    TavScreen s(3, cols);
                    s.SetModeFlags(autowrap ? 0u : uint32(TavTerminalInterface::MODE_NO_AUTOWRAP));
                    s.SetCursor(0, start);
                    write(s, data);
                    std::string expected;
                    for (std::vector<uint32>& r : rows) {
                        while (!r.empty() && r.back() == ' ')
                            r.pop_back();
                        for (uint32 c : r)
                            expected += encodeUtf8(c);
                        expected += "\n";
                    }
                    expected += "cursor " + std::to_string(row) + " " + std::to_string(col) + "\n";
                    ASSERT_EQ(FormatText(s), expected)
                        << "autowrap " << autowrap << " cols " << cols << " start " << start << " length " << len;
                }
            }
        }
    }
}

}  // namespace

namespace {

// Rows keep the blank that fills them past what was written and store it
// only when something is written beyond it or the row is read. Sequences
// of erases, inserts and deletes with blanks of different kinds, then text
// past them, against a model that stores every cell at once. Each case is
// read only at its end, so that nothing is stored early for the reader.
TEST(TavScreen, BlankTailsMatchStoringEveryCell)
{
    const int32 cols = 12;
    enum Kind { Text, Erase, EraseToEnd, Insert, Delete, Background, Cursor };
    struct Op {
        Kind kind;
        int32 a, b;   // columns, a colour or a position
        char fill;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"text past a coloured tail", {{Text, 0, 0, 'a'}, {Background, 3, 0, 0}, {EraseToEnd, 2, 0, ' '},
                                       {Cursor, 8, 0, 0}, {Text, 0, 0, 'b'}}},
        {"tail changed twice, then text past both",
         {{Text, 0, 0, 'a'}, {Background, 2, 0, 0}, {EraseToEnd, 6, 0, ' '}, {Background, 5, 0, 0},
          {EraseToEnd, 9, 0, 'x'}, {Cursor, 11, 0, 0}, {Text, 0, 0, 'c'}}},
        {"default blanks over written cells, text further on",
         {{Text, 0, 0, 'a'}, {Cursor, 0, 0, 0}, {Text, 0, 0, 'b'}, {EraseToEnd, 3, 0, ' '}, {Cursor, 7, 0, 0},
          {Text, 0, 0, 'c'}}},
        {"one erased cell left behind, text past it",
         {{Text, 0, 0, 'a'}, {EraseToEnd, 2, 0, ' '}, {Cursor, 5, 0, 0}, {Text, 0, 0, 'j'}}},
        {"insert into a coloured tail", {{Background, 4, 0, 0}, {EraseToEnd, 0, 0, ' '}, {Background, 0, 0, 0},
                                         {Insert, 5, 7, ' '}, {Cursor, 9, 0, 0}, {Text, 0, 0, 'd'}}},
        {"insert pushes text into a coloured tail",
         {{Text, 0, 0, 'a'}, {Background, 6, 0, 0}, {EraseToEnd, 8, 0, ' '}, {Background, 0, 0, 0},
          {Insert, 1, 2, 'y'}}},
        {"insert of the tail's own blanks", {{Text, 0, 0, 'a'}, {EraseToEnd, 3, 0, ' '}, {Insert, 1, 3, ' '},
                                             {Cursor, 10, 0, 0}, {Text, 0, 0, 'e'}}},
        {"delete brings the tail in", {{Text, 0, 0, 'a'}, {Background, 2, 0, 0}, {EraseToEnd, 7, 0, ' '},
                                       {Delete, 1, 3, ' '}, {Cursor, 9, 0, 0}, {Text, 0, 0, 'f'}}},
        {"delete brings other blanks in after the tail",
         {{Text, 0, 0, 'a'}, {Background, 2, 0, 0}, {EraseToEnd, 7, 0, ' '}, {Background, 7, 0, 0},
          {Delete, 2, 4, 'z'}, {Background, 0, 0, 0}, {Cursor, 11, 0, 0}, {Text, 0, 0, 'g'}}},
        {"erase inside the tail", {{Background, 1, 0, 0}, {EraseToEnd, 0, 0, ' '}, {Background, 0, 0, 0},
                                   {Erase, 4, 6, ' '}, {Erase, 9, 9, 'x'}}},
        {"erase over the end of the written part",
         {{Text, 0, 0, 'a'}, {EraseToEnd, 2, 0, ' '}, {Background, 3, 0, 0}, {Erase, 1, 5, ' '},
          {Cursor, 8, 0, 0}, {Text, 0, 0, 'h'}}},
        {"text over the end of a coloured tail, wrapping",
         {{Background, 5, 0, 0}, {EraseToEnd, 4, 0, ' '}, {Background, 0, 0, 0}, {Cursor, 10, 0, 0},
          {Text, 0, 0, 'i'}}},
    };
    for (const Case& c : cases) {
        TavScreen s(2, cols);
        std::vector<std::vector<TavCell>> model(2, std::vector<TavCell>(size_t(cols), TavCell{' ', 0, 0, 0, 0}));
        int32 row = 0, col = 0;
        uint8 bg = 0;
        for (const Op& op : c.ops) {
            std::vector<TavCell>& line = model[size_t(row)];
            TavCell blank = {uint32(uchar(op.fill)), 0, 0, bg, 0};
            switch (op.kind) {
                case Text: {
                    // Three characters from the cursor, wrapping at the edge.
                    std::string text(3, op.fill);
                    write(s, text);
                    for (char ch : text) {
                        if (col == cols) {
                            col = 0;
                            row++;
                        }
                        model[size_t(row)][size_t(col++)] = TavCell{uint32(uchar(ch)), 0, 0, bg, 0};
                    }
                    break;
                }
                case Erase:
                    s.EraseChars(op.a, op.b, uchar(op.fill), 0);
                    std::fill(line.begin() + op.a, line.begin() + op.b + 1, blank);
                    break;
                case EraseToEnd:
                    s.SetCursor(row, op.a);
                    s.EraseToLineEnd(uchar(op.fill), 0);
                    col = op.a;
                    std::fill(line.begin() + op.a, line.end(), blank);
                    break;
                case Insert:
                    s.InsertChars(op.a, op.b, uchar(op.fill), 0);
                    line.insert(line.begin() + op.a, size_t(op.b - op.a + 1), blank);
                    line.resize(size_t(cols));
                    break;
                case Delete:
                    s.DeleteChars(op.a, op.b, uchar(op.fill), 0);
                    line.erase(line.begin() + op.a, line.begin() + op.b + 1);
                    line.resize(size_t(cols), blank);
                    break;
                case Background:
                    s.SetBackground(op.a);
                    bg = uint8(op.a);
                    break;
                case Cursor:
                    s.SetCursor(row, op.a);
                    col = op.a;
                    break;
            }
        }
        for (int32 r = 0; r < 2; r++)
            for (int32 k = 0; k < cols; k++)
                ASSERT_EQ(s.Row(r)[k], model[size_t(r)][size_t(k)]) << c.name << ": row " << r << " column " << k;
    }
}

}  // namespace

namespace {

// Where a run of text that the screen takes in one piece is stored in
// pieces of fixed size that overlap, so every length must come out the
// same. Runs of 0 to 40 bytes from every column up to the row's end, with
// nothing, or one control the screen does not show (BEL, DEL, a C1 byte),
// at each place in the run, against a model that places one character at a
// time. The data is held in a buffer of its exact size, so that reading
// past it shows under AddressSanitizer.
TEST(TavScreen, ShortRunsAtEveryLengthAndColumnMatchOneCharacterAtATime)
{
    const int32 cols = 44;
    const uchar controls[] = {0x07, 0x7f, 0x9b};
    for (int32 start = 0; start < cols; start++) {
        for (size_t len = 0; len <= 40; len++) {
            for (size_t at = 0; at <= len; at++) {  // at == len: no control
                for (uchar control : controls) {
                    if (at == len && control != controls[0])
                        continue;
                    std::vector<uchar> data;
                    for (size_t i = 0; i < len; i++)
                        data.push_back(i == at ? control : uchar('A' + (i * 7 + size_t(start)) % 58));
                    TavScreen s(2, cols);
                    s.SetCursor(0, start);
                    s.WriteDisplay(data.data(), data.size(), 2);
                    const OneAtATime model = placeOneAtATime(2, cols, start, data, true);
                    ASSERT_EQ(FormatText(s), model.text) << "start " << start << " length " << len << " control "
                                                         << int(control) << " at " << at;
                    ASSERT_EQ(s.WrapPending(), model.pending) << "start " << start << " length " << len;
                }
            }
        }
    }
}

}  // namespace

namespace {

// A character split over two or three writes comes out as if it had come in
// one: whole, or, when the bytes do not make one, as the Latin-1 characters
// of those that are not C1 codes. Each text is cut at every pair of places,
// from several columns of a narrow screen so that some pieces wrap, each
// piece in a buffer of its exact size, and a last letter shows what was
// still held back. Lone lead bytes at the end of a piece are the common
// case: the emulator cuts text at every C1 control, continuation bytes
// included.
TEST(TavScreen, TextCutAnywhereMatchesTextInOnePiece)
{
    const std::vector<std::vector<uchar>> texts = {
        {0xc3, 0xa9, 'a', 0xe4, 0xb8, 0xad, 0xd0, 0xbe},    // two- and three-byte characters
        {0xf0, 0x9f, 0x98, 0x80, 'b', 0xf4, 0x8f, 0xbf, 0xbf},  // four bytes, the highest code point
        {0xc2, 0x85, 'c', 0xc2, 0xa0, 0xe8, 0xaa},          // encoded NEL, no-break space, a split end
        {0xe0, 0x80, 0x80, 0xe0, 0xa4, 0x85, 0xc0, 0xaf},   // overlong, then the smallest three-byte form
        {0xed, 0xa0, 0x80, 0xed, 0x9f, 0xbf, 0xf4, 0x90, 0x80, 0x80},  // surrogate, U+D7FF, above U+10FFFF
        {0xd0, 0xd1, 0x82, 0xac, 0xe6, 0x97, 'd', 0xf5, 0xe5},  // lead after lead, stray and cut continuations
        {'e', 0xe6, 0x9c, 0x0d, 0xe6, 0x9c, 0xac, 0x07, 0xcf},  // controls inside and after characters
    };
    const int32 cols = 5;
    for (const std::vector<uchar>& text : texts) {
        for (int32 start = 0; start < cols; start++) {
            std::vector<uchar> whole = text;
            whole.push_back('Z');
            TavScreen one(3, cols);
            one.SetCursor(0, start);
            one.WriteDisplay(whole.data(), whole.size(), 2);
            const std::string expected = FormatText(one);
            for (size_t i = 0; i <= text.size(); i++) {
                for (size_t j = i; j <= text.size(); j++) {
                    TavScreen s(3, cols);
                    s.SetCursor(0, start);
                    for (auto [from, to] : {std::pair{size_t(0), i}, std::pair{i, j}, std::pair{j, whole.size()}}) {
                        std::vector<uchar> piece(whole.begin() + ptrdiff_t(from), whole.begin() + ptrdiff_t(to));
                        s.WriteDisplay(piece.data(), piece.size(), 2);
                    }
                    ASSERT_EQ(FormatText(s), expected) << "text " << (&text - texts.data()) << " start " << start
                                                       << " cut at " << i << " and " << j;
                    ASSERT_EQ(s.WrapPending(), one.WrapPending());
                }
            }
        }
    }
}

}  // namespace
