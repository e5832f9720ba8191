// The history of rows scrolled off the top of the screen, and the two
// mends of the screen's line handling.
#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

#include "HostTestSupport.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace {

// The bytes the C library's allocator has handed out and not had back
// (0 under a sanitizer, whose allocator keeps its own books).
size_t allocatedBytes()
{
    return mallinfo2().uordblks;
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
// reserved at once and touched as they fill.
TEST(TavScreenHistory, TenThousandRowsOfTextFitInEightMegabytes)
{
    TavScreen s(24, 80);
    EXPECT_EQ(s.HistoryLimit(), 10000);
    std::string line(80, 'y');
    for (int i = 0; i < 10100; i++)
        write(s, line + "\r\n");
    EXPECT_EQ(s.HistorySize(), 10000);
    EXPECT_LT(s.HistoryBytes(), size_t(8) << 20);
    EXPECT_EQ(historyText(s, -10000), line);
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
