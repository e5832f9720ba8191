// The history of rows scrolled off the top of the screen, and the two
// mends of the screen's line handling.
#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/CellWidth.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace {

// The bytes the C library's allocator has handed out and not had back, in
// its arenas and in blocks of their own mapped for large requests (0 under
// a sanitizer, whose allocator keeps its own books).
size_t allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

namespace {

void write(TavScreen& s, const std::string& text)
{
    s.WriteDisplay(reinterpret_cast<const uchar*>(text.data()), text.size(), 2);
}

std::string historyText(const TavScreen& s, int32 row)
{
    History::Line line = s.HistoryRow(row);
    std::string out;
    for (int32 c = 0; c < line.length; c++)
        s.AppendCellText(out, line.cells[c]);
    return out;
}

TEST(TavScreenHistory, RowsScrolledOffTheTopAreKeptNewestFirst)
{
    TavScreen s(3, 10);
    write(s, "one\r\ntwo   \r\nthree\r\nfour\r\nfive");
    ASSERT_EQ(s.HistorySize(), 2);
    EXPECT_EQ(historyText(s, -1), "two");  // trailing blanks are not stored
    EXPECT_EQ(historyText(s, -2), "one");
    EXPECT_EQ(s.HistoryRow(-3).cells, nullptr);
    EXPECT_EQ(s.HistoryRow(0).cells, nullptr);
    s.EraseHistory();
    EXPECT_EQ(s.HistorySize(), 0);
}

// Only rows that leave the whole normal screen at its top go in.
TEST(TavScreenHistory, OnlyTheWholeNormalScreenScrollsIntoIt)
{
    struct Case {
        const char* name;
        void (*run)(TavScreen&);
        int32 kept;
    };
    const Case cases[] = {
        {"line_feed", [](TavScreen& s) { write(s, "\n"); }, 1},
        {"scroll_region_up", [](TavScreen& s) { s.ScrollRegion(-2); }, 2},
        {"erase_all_keeps_no_blank_rows", [](TavScreen& s) { s.ScrollRegion(-4); }, 3},
        {"scroll_down", [](TavScreen& s) { s.ScrollRegion(2); }, 0},
        {"delete_lines", [](TavScreen& s) { s.ScrollLines(0, 3, -1); }, 0},
        {"partial_region", [](TavScreen& s) { s.SetScrollRegion(0, 2); s.SetCursor(2, 0); write(s, "\n"); }, 0},
        {"lower_region", [](TavScreen& s) { s.SetScrollRegion(1, 3); write(s, "\n"); }, 0},
        {"margins", [](TavScreen& s) { s.SetHorizontalMargins(0, 5); write(s, "\n"); }, 0},
        {"alternate", [](TavScreen& s) { s.SelectAlternateScreen(true, false); write(s, "\n"); }, 0},
        {"disabled", [](TavScreen& s) { s.SetHistoryLimit(0); write(s, "\n"); }, 0},
    };
    for (const Case& c : cases) {
        TavScreen s(4, 10);
        write(s, "a\r\nb\r\nc");
        s.SetCursor(3, 0);
        c.run(s);
        EXPECT_EQ(s.HistorySize(), c.kept) << c.name;
    }
}

// The oldest rows give way at the limit; once the ring has gone round, rows
// scroll in without taking more memory.
TEST(TavScreenHistory, BoundedAndAllocatesNothingOnceFull)
{
    TavScreen s(24, 80);
    s.SetHistoryLimit(100);
    std::string line(80, 'x');
    for (int i = 0; i < 300; i++)
        write(s, "\r\n" + std::to_string(i) + line.substr(0, size_t(i % 70)));
    EXPECT_EQ(s.HistorySize(), 100);
    EXPECT_EQ(historyText(s, -1).substr(0, 3), "275");
    EXPECT_EQ(historyText(s, -100).substr(0, 3), "176");
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; i++)
        lines.push_back("\r\n" + line.substr(0, size_t(i % 80)));
    size_t before = allocatedBytes();
    for (const std::string& l : lines)
        write(s, l);
    EXPECT_EQ(allocatedBytes(), before);
    EXPECT_EQ(s.HistorySize(), 100);
}

// 10,000 rows of 80 columns of text, the default limit, stay under 8 MB,
// reserved at once and touched as they fill: the screen with all of them
// takes no more from the heap than that.
TEST(TavScreenHistory, TenThousandRowsOfTextFitInEightMegabytes)
{
    const size_t before = allocatedBytes();
    auto s = std::make_unique<TavScreen>(24, 80);
    EXPECT_EQ(s->HistoryLimit(), 10000);
    std::string line(80, 'y');
    for (int i = 0; i < 10100; i++)
        write(*s, line + "\r\n");
    EXPECT_EQ(s->HistorySize(), 10000);
    EXPECT_LT(s->HistoryBytes(), size_t(8) << 20);
    EXPECT_LT(allocatedBytes() - before, size_t(8) << 20);
    EXPECT_EQ(historyText(*s, -10000), line);
}

// A limit made smaller keeps the newest rows, and a new width keeps every
// row as it was stored: a screen made narrower and wider again shows the
// history's rows whole, and a row that scrolls off a narrower screen still
// goes in beside them.
TEST(TavScreenHistory, NewLimitsAndWidthsKeepTheNewestRows)
{
    TavScreen wide(2, 10);
    write(wide, "abcdefghij\r\nklmnopqrst\r\nu");
    ASSERT_EQ(wide.HistorySize(), 1);
    wide.Resize(2, 4);
    EXPECT_EQ(historyText(wide, -1), "abcdefghij");
    write(wide, "\r\nvwxyz\r\n!");
    ASSERT_EQ(wide.HistorySize(), 4);
    wide.Resize(2, 12);
    EXPECT_EQ(historyText(wide, -4), "abcdefghij");
    EXPECT_EQ(historyText(wide, -3), "klmn");
    EXPECT_EQ(historyText(wide, -1), "vwxy");
    EXPECT_EQ(FormatText(wide), "z\n!\ncursor 1 1\n");

    TavScreen s(2, 10);
    for (int i = 0; i < 20; i++)
        write(s, std::to_string(i) + "\r\n");
    EXPECT_EQ(s.HistorySize(), 19);
    s.SetHistoryLimit(5);
    EXPECT_EQ(s.HistorySize(), 5);
    EXPECT_EQ(historyText(s, -1), "18");
    EXPECT_EQ(historyText(s, -5), "14");
    s.Resize(2, 4);
    EXPECT_EQ(s.HistorySize(), 5);
    EXPECT_EQ(historyText(s, -5), "14");
    // A screen made shorter gives the rows above the cursor to the history.
    s.Resize(4, 4);
    write(s, "a\r\nb\r\nc");
    s.Resize(2, 4);
    EXPECT_EQ(historyText(s, -1), "a");
    EXPECT_EQ(FormatText(s), "b\nc\ncursor 1 1\n");
}

// The rows of the history and of the screen share their storage, and a row
// that scrolls off gives its place for the new one: whatever a session does
// (text of every width, erases, scrolls within a region, the other screen,
// new limits, the history erased), every row of the history reads as the
// screen's top row did when it left, newest last, up to the limit.
TEST(TavScreenHistory, EveryRowReadsAsItLeftTheScreen)
{
    const char* const pieces[] = {"a", "word ", "中文", "e\u0301", "xyzzy", "\r\n", "\r", "\n", "\n\n"};
    uint32 seed = 11;
    auto next = [&seed](uint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto rowText = [](const TavScreen& s, int32 row) {
        std::string out;
        for (int32 c = 0; c < s.Columns(); c++)
            s.AppendCellText(out, s.Row(row)[c]);
        return out.substr(0, out.find_last_not_of(' ') + 1);
    };
    for (int32 round = 0; round < 40; round++) {
        TavScreen s(4, 6);
        int32 limit = 5;
        s.SetHistoryLimit(limit);
        if (round % 2 == 1)
            s.UseExtension(1);
        std::vector<std::string> expected;  // oldest first
        auto keep = [&](const std::string& row) {
            expected.push_back(row);
            if (int32(expected.size()) > limit)
                expected.erase(expected.begin());
        };
        for (int32 step = 0; step < 60; step++) {
            const std::string top = rowText(s, 0);
            switch (next(12)) {
                case 0:
                    s.SetCursor(int32(next(4)), int32(next(6)));
                    break;
                case 1:
                    s.EraseToLineEnd(' ', 0);
                    break;
                case 2:
                    s.ScrollRegion(-1);
                    if (!s.OnAlternateScreen())
                        keep(top);
                    break;
                case 3:
                    // A partial region scrolls nothing into the history.
                    s.SetScrollRegion(1, 3);
                    s.SetCursor(3, 0);
                    write(s, "\n");
                    s.SetScrollRegion(0, 3);
                    break;
                case 4:
                    s.SelectAlternateScreen(!s.OnAlternateScreen(), next(2) == 0);
                    break;
                case 5:
                    if (next(4) == 0) {
                        limit = 1 + int32(next(7));
                        s.SetHistoryLimit(limit);
                        if (int32(expected.size()) > limit)
                            expected.erase(expected.begin(), expected.end() - limit);
                    } else if (next(4) == 0) {
                        s.EraseHistory();
                        expected.clear();
                    }
                    break;
                default: {
                    // Text, a character at a time: a line feed at the bottom
                    // of the normal screen takes the top row as it is then,
                    // and so does a character that wraps there (a wide one
                    // from the last column too).
                    const std::string text = pieces[next(sizeof pieces / sizeof pieces[0])];
                    for (size_t i = 0; i < text.size();) {
                        const size_t n = Utf8Length(uchar(text[i]));
                        uint32 ch = uchar(text[i]);
                        if (n > 1)
                            DecodeUtf8(reinterpret_cast<const uchar*>(text.data()) + i, n, &ch);
                        const int32 width = ch < 0x20 ? 0 : s.ExtensionInUse() != 0 ? cellwidth::Of(ch) : 1;
                        const bool atBottom = s.CursorRow() == s.Rows() - 1 && !s.OnAlternateScreen();
                        const bool scrolls =
                            atBottom && (ch == '\n' || (width != 0 && (s.WrapPending() ||
                                                                        (width == 2 && s.CursorColumn() == s.Columns() - 1))));
                        const std::string row = rowText(s, 0);
                        write(s, text.substr(i, n));
                        if (scrolls)
                            keep(row);
                        i += n;
                    }
                    break;
                }
            }
            ASSERT_EQ(s.HistorySize(), int32(expected.size())) << "round " << round << " step " << step;
            for (int32 back = 1; back <= s.HistorySize(); back++)
                ASSERT_EQ(historyText(s, -back), expected[expected.size() - size_t(back)])
                    << "round " << round << " step " << step << " row -" << back;
        }
    }
}

// New-line mode: a line feed, VT or FF also returns to the first column, as
// on DEC terminals and xterm.
TEST(TavScreenMends, NewLineModeReturnsOnEveryLineFeed)
{
    hosttest::Emulated e("VT220", 5, 10);
    e.Feed("\x1b[20hab\ncd\x0b" "ef\x0cgh");
    EXPECT_EQ(hosttest::Lines(e.Text()), (std::vector<std::string>{"ab", "cd", "ef", "gh", ""}));
    e.Feed("\x1b[20l\r\nab\ncd");
    EXPECT_EQ(hosttest::Lines(e.Text()).back(), "  cd");
}

// CSI 0 ; 0 r and CSI r reset the margins to the whole screen.
TEST(TavScreenMends, ZeroMarginsAreTheWholeScreen)
{
    for (const char* reset : {"\x1b[0;0r", "\x1b[r", "\x1b[;0r"}) {
        hosttest::Emulated e("VT220", 4, 10);
        e.Feed(std::string("A\r\nB\r\nC\r\nD\x1b[2;3r") + reset + "\x1b[4;1H\nX");
        EXPECT_EQ(e.Text(), "B\nC\nD\nX\ncursor 3 1\n") << hosttest::Lines(e.Text()).size();
        int32 top = -1, bottom = -1;
        e.screen.GetScrollRegion(&top, &bottom, nullptr, nullptr);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(bottom, 3);
    }
}

}  // namespace
