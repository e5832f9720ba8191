// TavScreen through the terminal extension: pens, the alternate screen,
// left and right margins, rectangles, hyperlinks and what the host keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Palette.h"
#include "host/PenTable.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace {

void write(TavScreen& s, const std::string& text)
{
    s.WriteDisplay(reinterpret_cast<const uchar*>(text.data()), text.size(), 2);
}

TavPen pen(uint32 attributes, TavColor fg, TavColor bg, TavColor ul = TAV_COLOR_DEFAULT)
{
    return TavPen{attributes, fg, bg, ul};
}

constexpr uint32 kCurly = TavPen::UNDERLINE | TavPen::UNDERLINE_CURLY << TavPen::UNDERLINE_SHIFT;
constexpr uint32 kDashed = TavPen::UNDERLINE | TavPen::UNDERLINE_DASHED << TavPen::UNDERLINE_SHIFT;

// Every pen comes back whole from the cells it wrote, whether it fits in
// the cell or needs the table.
TEST(TavScreenPen, CellsKeepTheWholePen)
{
    const TavPen pens[] = {
        pen(0, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT),
        pen(TavPen::BOLD | TavPen::ITALIC | TavPen::FAINT, TavIndexedColor(196), TavIndexedColor(255)),
        pen(kCurly | TavPen::STRIKE | TavPen::OVERLINE, TavIndexedColor(0), TAV_COLOR_DEFAULT),
        pen(TavPen::INVERSE | TavPen::BLINK | TavPen::INVISIBLE | TavPen::PROTECTED, TavIndexedColor(15),
            TavIndexedColor(16)),
        pen(kDashed, TavDirectColor(1, 2, 3), TavDirectColor(0xff, 0xfe, 0xfd)),
        pen(TavPen::UNDERLINE | TavPen::UNDERLINE_SINGLE << TavPen::UNDERLINE_SHIFT, TAV_COLOR_DEFAULT,
            TAV_COLOR_DEFAULT, TavDirectColor(9, 8, 7)),
    };
    TavScreen s(1, 10);
    for (const TavPen& p : pens) {
        s.SetCursor(0, 0);
        s.SetPen(p);
        write(s, "x");
        EXPECT_EQ(s.CellPen(s.Row(0)[0]), p) << (&p - pens);
        EXPECT_EQ(s.Pen(), p) << (&p - pens);
    }
    // The underline bit and style are one: either alone is a single underline.
    s.SetPen(pen(TavPen::UNDERLINE, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT));
    EXPECT_EQ(s.Pen().UnderlineStyle(), uint32(TavPen::UNDERLINE_SINGLE));
    s.SetPen(pen(TavPen::UNDERLINE_DOUBLE << TavPen::UNDERLINE_SHIFT, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT));
    EXPECT_NE(s.Pen().attributes & TavPen::UNDERLINE, 0u);
}

// The 8-bit types' operations keep working, and read back as a pen.
TEST(TavScreenPen, BaseOperationsAreAPen)
{
    TavScreen s(1, 4);
    s.SetStyle(TavTerminalInterface::STYLE_BOLD | TavTerminalInterface::STYLE_UNDERLINE);
    s.SetForeground(2);
    s.SetBackground(8);
    EXPECT_EQ(s.Pen(), pen(TavPen::BOLD | TavPen::UNDERLINE | TavPen::UNDERLINE_SINGLE << TavPen::UNDERLINE_SHIFT,
                           TavIndexedColor(1), TavIndexedColor(7)));
    EXPECT_EQ(s.CurrentStyle(), TavTerminalInterface::STYLE_BOLD | TavTerminalInterface::STYLE_UNDERLINE);
    // A base operation on a pen from the table works on its nearest packed form.
    s.SetPen(pen(0, TavDirectColor(0xff, 0, 0), TavDirectColor(0, 0, 0xff)));
    s.SetStyle(TavTerminalInterface::STYLE_INVERSE);
    EXPECT_EQ(s.Pen(), pen(TavPen::INVERSE, TavIndexedColor(196), TavIndexedColor(21)));
}

// Erases, inserts, deletes and scrolls make blanks of the pen's background
// and nothing else (back-colour erase).
TEST(TavScreenPen, BlanksTakeThePensBackground)
{
    const TavColor backgrounds[] = {TavIndexedColor(100), TavDirectColor(0x10, 0x20, 0x30)};
    for (TavColor bg : backgrounds) {
        TavScreen s(3, 6);
        write(s, "abcdef\r\nghijkl");
        s.SetPen(pen(TavPen::BOLD | TavPen::PROTECTED, TavIndexedColor(3), bg));
        s.SetCursor(0, 4);
        s.EraseToLineEnd(' ', 0);
        s.SetCursor(1, 0);
        s.InsertChars(0, 0, ' ', 0);
        s.DeleteChars(2, 2, ' ', 0);
        s.ScrollRegion(-1);
        const TavPen blank = pen(0, TAV_COLOR_DEFAULT, bg);
        EXPECT_EQ(s.CellPen(s.Row(0)[0]), blank);       // inserted
        EXPECT_EQ(s.CellPen(s.Row(0)[5]), blank);       // came in with the delete
        EXPECT_EQ(s.CellPen(s.Row(2)[3]), blank);       // scrolled in
        EXPECT_EQ(s.CellPen(s.Row(0)[1]), pen(0, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT));
    }
}

// A peer that cycles through millions of direct colours keeps the table
// bounded: once full, and with every entry still on the screen or in the
// history, new pens are the nearest packed ones.
TEST(TavScreenPen, PenTableStaysBoundedAndDegradesToTheNearest)
{
    TavScreen s(50, 132);
    for (uint32 i = 0; i < 300000; i++) {
        s.SetPen(pen(0, TavDirectColor(i >> 16, i >> 8, i), TAV_COLOR_DEFAULT));
        write(s, i % 132 == 131 ? "x\r\n" : "x");
    }
    EXPECT_LE(s.PenTableCount(), 65536u);
    s.SetPen(pen(0, TavDirectColor(0xff, 0, 0), TAV_COLOR_DEFAULT, TavDirectColor(0, 0xff, 0)));
    write(s, "y");
    const TavPen shown = s.CellPen(s.Row(s.CursorRow())[s.CursorColumn() - 1]);
    const bool exact = shown.foreground == TavDirectColor(0xff, 0, 0);
    const bool nearest = shown.foreground == TavIndexedColor(196) && shown.underline == TAV_COLOR_DEFAULT;
    EXPECT_TRUE(exact || nearest);
    // With the history gone and the screen cleared, a collection frees room.
    s.EraseHistory();
    s.ScrollRegion(-50);
    for (uint32 i = 0; i < 20000; i++)
        s.SetPen(pen(0, TavDirectColor(1, i >> 8, i), TAV_COLOR_DEFAULT));
    EXPECT_EQ(s.Pen().foreground, TavDirectColor(1, 19999 >> 8 & 0xff, 19999 & 0xff));
}

// 100,320 cells of as many direct colours, all kept in the screen and the
// history: the table fills once and grows no more, the cells from before
// that keep their colours exactly, and those past it the nearest indexed.
TEST(TavScreenPen, EveryCellHasItsColourOrItsNearestPastTheBound)
{
    const int32 cols = 132, rows = 760;
    TavScreen s(50, cols);
    auto colour = [](uint32 i) { return i * 167u & 0xffffff; };  // all distinct below 2^24
    size_t bytesAtBound = 0;
    for (uint32 i = 0; i < uint32(rows * cols); i++) {
        s.SetPen(pen(0, TavDirectColor(colour(i) >> 16, colour(i) >> 8, colour(i)), TAV_COLOR_DEFAULT));
        write(s, i % cols == cols - 1 ? "x\r\n" : "x");
        if (i == 70000)
            bytesAtBound = s.PenTableBytes();
    }
    EXPECT_EQ(s.PenTableBytes(), bytesAtBound);
    EXPECT_LE(s.PenTableCount(), 65536u);
    ASSERT_EQ(s.HistorySize(), rows - 49);
    uint32 exact = 0, nearest = 0, wrong = 0;
    for (int32 row = 0; row < rows; row++) {
        // The last 49 rows are on the screen, above its blank bottom row.
        const int32 back = rows - row;
        const History::Line line = back > 49 ? s.HistoryRow(-(back - 49)) : History::Line{s.Row(49 - back), cols, {}};
        for (int32 c = 0; c < cols; c++) {
            const TavCell& cell = c < line.length ? line.cells[c] : line.tail;
            const uint32 rgb = colour(uint32(row * cols + c));
            const TavColor fg = s.CellPen(cell).foreground;
            if (fg == TavDirectColor(rgb >> 16, rgb >> 8, rgb))
                exact++;
            else if (fg == TavIndexedColor(pens::NearestIndexed(rgb)) && exact > 0)
                nearest++;
            else
                wrong++;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(exact, 60000u);
    EXPECT_GT(nearest, 30000u);
}

// The pens set over and over are taken from the recent ones; a collection
// frees and reuses the entries they refer to, so a pen set again after one
// (here those of a full table of links) is still itself, and so are the
// blanks of its background.
TEST(TavScreenPen, ARecentPenSurvivesCollections)
{
    TavScreen s(3, 6);
    const TavPen a = pen(TavPen::BOLD, TavDirectColor(1, 2, 3), TavDirectColor(4, 5, 6));
    const TavPen other = pen(0, TavDirectColor(9, 9, 9), TAV_COLOR_DEFAULT);
    uint32 wrong = 0;
    for (uint32 round = 0; round < 4; round++) {
        s.SetHyperlink(nullptr, nullptr);
        s.SetPen(a);
        wrong += !(s.Pen() == a);
        s.SetPen(other);
        for (uint32 k = 0; k < LinkTable::kMaxLinks + 100; k++)
            s.SetHyperlink(nullptr, ("http://h/" + std::to_string(round) + "/" + std::to_string(k)).c_str());
    }
    s.SetHyperlink(nullptr, nullptr);
    s.SetPen(a);
    EXPECT_EQ(s.Pen(), a);
    EXPECT_EQ(wrong, 0u);
    s.EraseToLineEnd(' ', 0);
    EXPECT_EQ(s.CellPen(s.Row(0)[0]), pen(0, TAV_COLOR_DEFAULT, TavDirectColor(4, 5, 6)));
}

// The nearest indexed colour is the one a search of the fixed colours (16
// to 255) finds, ties to the lower index, over a lattice with every tie
// point between two levels of the cube and the whole grey diagonal.
TEST(TavScreenPen, NearestIndexedIsTheClosestFixedColour)
{
    auto search = [](int32 r, int32 g, int32 b) {
        uint32 best = 16;
        int32 bestDistance = INT32_MAX;
        for (uint32 i = 16; i < 256; i++) {
            const uint32 c = palette::kXtermColors[i];
            const int32 dr = r - int32(c >> 16), dg = g - int32(c >> 8 & 0xff), db = b - int32(c & 0xff);
            const int32 d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    };
    std::vector<int32> values = {47, 48, 114, 115, 116, 155, 156, 195, 196, 235, 236, 255};
    for (int32 v = 0; v < 256; v += 5)
        values.push_back(v);
    uint32 wrong = 0;
    for (int32 r : values)
        for (int32 g : values)
            for (int32 b : values)
                wrong += pens::NearestIndexed(uint32(r << 16 | g << 8 | b)) != search(r, g, b);
    for (int32 v = 0; v < 256; v++)
        for (int32 d = -2; d <= 2; d++) {
            const int32 w = std::clamp(v + d, 0, 255);
            wrong += pens::NearestIndexed(uint32(v << 16 | v << 8 | w)) != search(v, v, w);
            wrong += pens::NearestIndexed(uint32(w << 16 | v << 8 | v)) != search(w, v, v);
        }
    EXPECT_EQ(wrong, 0u);
}

TEST(TavScreenAlternate, TheNormalScreenComesBackExactly)
{
    TavScreen s(3, 8);
    write(s, "normal\r\nrows");
    s.SetPen(pen(0, TAV_COLOR_DEFAULT, TavIndexedColor(4)));
    s.EraseChars(6, 7, ' ', 0);
    const std::string normal = FormatAttrs(s);
    s.SelectAlternateScreen(true, true);
    EXPECT_TRUE(s.OnAlternateScreen());
    EXPECT_EQ(FormatText(s), "\n\n\ncursor 1 4\n");  // the cursor stays where it was
    for (int i = 0; i < 5; i++)
        write(s, "\r\nalt");  // scrolls the alternate screen, not into the history
    EXPECT_EQ(s.HistorySize(), 0);
    s.SetCursor(1, 4);  // as the emulator restores it
    s.SelectAlternateScreen(false, false);
    EXPECT_EQ(FormatAttrs(s), normal);
    // 1047 leaves clearing the alternate screen; 1049 enters clearing it.
    s.SelectAlternateScreen(true, false);
    EXPECT_EQ(FormatText(s), "alt\nalt\nalt\ncursor 1 4\n");
    s.SelectAlternateScreen(false, true);
    s.SelectAlternateScreen(true, false);
    EXPECT_EQ(FormatText(s), "\n\n\ncursor 1 4\n");
    s.ResetTerminal(true);
    EXPECT_FALSE(s.OnAlternateScreen());
}

// Left and right margins: text wraps from the right margin to the left one,
// and the line feed, ICH, DCH and line scrolls move only the columns
// between them.
TEST(TavScreenMargins, TextAndEditsStayBetweenTheMargins)
{
    struct Case {
        const char* name;
        void (*run)(TavScreen&);
        const char* screen;
    };
    const Case cases[] = {
        {"wrap_to_left_margin", [](TavScreen& s) { s.SetCursor(0, 2); write(s, "abcdefg"); },
         "..abcd..\n..efg...\n........\n........\ncursor 1 5\n"},
        {"cr_to_left_margin", [](TavScreen& s) { s.SetCursor(1, 5); write(s, "\rX"); },
         "........\n..X.....\n........\n........\ncursor 1 3\n"},
        {"line_feed_scrolls_between", [](TavScreen& s) { s.SetCursor(3, 3); write(s, "\n"); },
         "01111117\n02222220\n0.....30\n0      0\ncursor 3 3\n"},
        {"line_feed_outside_stays", [](TavScreen& s) { s.SetCursor(3, 7); write(s, "\n"); },
         "01234567\n01111110\n02222220\n0.....30\ncursor 3 7\n"},
        {"insert_chars", [](TavScreen& s) { s.SetCursor(0, 3); s.InsertChars(3, 4, '.', 0); },
         "012..347\n01111110\n02222220\n0.....30\ncursor 0 3\n"},
        {"delete_chars", [](TavScreen& s) { s.SetCursor(0, 3); s.DeleteChars(3, 3, '.', 0); },
         "012456.7\n01111110\n02222220\n0.....30\ncursor 0 3\n"},
        {"insert_outside_does_nothing", [](TavScreen& s) { s.SetCursor(0, 7); s.InsertChars(7, 7, '.', 0); },
         "01234567\n01111110\n02222220\n0.....30\ncursor 0 7\n"},
        {"scroll_lines_down", [](TavScreen& s) { s.ScrollLines(1, 3, 1); },
         "01234567\n0      0\n01111110\n02222220\ncursor 0 0\n"},
    };
    for (const Case& c : cases) {
        TavScreen s(4, 8);
        if (std::string(c.name).rfind("line_feed", 0) == 0 || std::string(c.name).rfind("insert", 0) == 0 ||
            std::string(c.name).rfind("delete", 0) == 0 || std::string(c.name).rfind("scroll", 0) == 0)
            write(s, "01234567\r\n01111110\r\n02222220\r\n0.....30");
        else
            for (int r = 0; r < 4; r++)
                write(s, std::string(r ? "\r\n" : "") + "........");
        s.SetHorizontalMargins(1, 6);
        if (std::string(c.name).rfind("wrap", 0) == 0 || std::string(c.name).rfind("cr", 0) == 0)
            s.SetHorizontalMargins(2, 5);
        s.SetCursor(0, 0);
        c.run(s);
        EXPECT_EQ(FormatText(s), c.screen) << c.name;
    }
    TavScreen s(4, 8);
    int32 top, bottom, left, right;
    s.SetHorizontalMargins(2, 5);
    s.GetScrollRegion(&top, &bottom, &left, &right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 5);
    s.SetHorizontalMargins(5, 5);   // refused: a margin of one column
    s.SetHorizontalMargins(6, 2);   // refused: the wrong order
    s.SetHorizontalMargins(-3, 99); // the whole width
    s.GetScrollRegion(nullptr, nullptr, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 7);
}

// A restored wrap is taken only where text stops, so that the next
// character wraps from there: the last column, or the right margin while
// the cursor is within the margins; a cursor off the margins wraps to the
// left one as a due wrap there always does. Each case writes X after.
TEST(TavScreenWrap, ARestoredWrapIsDueOnlyWhereTextStops)
{
    const struct {
        const char* what;
        int32 left, right;  // the margins (DECSLRM), 0 and 9 none
        int32 col;
        bool pending;
        bool due;
        const char* text;  // the first two rows after the X
    } cases[] = {
        {"last column", 0, 9, 9, true, true, "abcdefghij\nX"},
        {"short of it", 0, 9, 5, true, false, "abcdeXghij\n"},
        {"not due", 0, 9, 9, false, false, "abcdefghiX\n"},
        {"right margin", 2, 6, 6, true, true, "abcdefghij\n  X"},
        {"last column beyond the margins", 2, 6, 9, true, true, "abcdefghij\n  X"},
        {"between the right margin and the last column", 2, 6, 7, true, false, "abcdefgXij\n"},
        {"within the margins", 2, 6, 5, true, false, "abcdeXghij\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TavScreen s(3, 10);
        s.UseExtension(2);
        write(s, "abcdefghij");
        s.SetHorizontalMargins(c.left, c.right);
        s.SetCursor(0, c.col);
        s.SetWrapPending(c.pending);
        EXPECT_EQ(s.WrapPending(), c.due);
        write(s, "X");
        EXPECT_EQ(FormatText(s).substr(0, std::string(c.text).size() + 1), std::string(c.text) + "\n");
    }
    // false ends a due wrap.
    TavScreen s(2, 4);
    write(s, "abcd");
    ASSERT_TRUE(s.WrapPending());
    s.SetWrapPending(false);
    EXPECT_FALSE(s.WrapPending());
    write(s, "X");
    EXPECT_EQ(FormatText(s), "abcX\n\ncursor 0 3\n");
}

TEST(TavScreenRect, FillEraseAndCopy)
{
    struct Case {
        const char* name;
        void (*run)(TavScreen&);
        const char* screen;
    };
    const Case cases[] = {
        {"fill", [](TavScreen& s) { s.FillRect(1, 1, 2, 3, 'x'); }, "abcdef\nAxxxEF\nuxxxyz\ncursor 0 0\n"},
        {"fill_clipped", [](TavScreen& s) { s.FillRect(-5, 4, 99, 99, '#'); },
         "abcd##\nABCD##\nuvwx##\ncursor 0 0\n"},
        {"fill_refuses_controls", [](TavScreen& s) { s.FillRect(0, 0, 2, 5, 0x1b); },
         "abcdef\nABCDEF\nuvwxyz\ncursor 0 0\n"},
        {"erase", [](TavScreen& s) { s.EraseRect(0, 1, 1, 2, false); }, "a  def\nA  DEF\nuvwxyz\ncursor 0 0\n"},
        {"selective_spares_protected", [](TavScreen& s) { s.EraseRect(0, 0, 2, 5, true); },
         "  cd\n\n\ncursor 0 0\n"},
        {"copy_down_overlapping", [](TavScreen& s) { s.CopyRect(0, 0, 1, 2, 1, 1); },
         "abcdef\nAabcEF\nuABCyz\ncursor 0 0\n"},
        {"copy_up_overlapping", [](TavScreen& s) { s.CopyRect(1, 1, 2, 3, 0, 0); },
         "BCDdef\nvwxDEF\nuvwxyz\ncursor 0 0\n"},
        {"copy_clipped_at_the_edge", [](TavScreen& s) { s.CopyRect(0, 0, 2, 5, 2, 4); },
         "abcdef\nABCDEF\nuvwxab\ncursor 0 0\n"},
    };
    for (const Case& c : cases) {
        TavScreen s(3, 6);
        write(s, "ab");
        s.SetPen(pen(TavPen::PROTECTED, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT));
        write(s, "cd");
        s.SetPen(pen(0, TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT));
        write(s, "ef\r\nABCDEF\r\nuvwxyz");
        s.SetCursor(0, 0);
        c.run(s);
        EXPECT_EQ(FormatText(s), c.screen) << c.name;
    }
}

TEST(TavScreenLinks, CellsReferToTheirLink)
{
    TavScreen s(1, 10);
    write(s, "a");
    s.SetHyperlink("id1", "https://example.org/");
    write(s, "bc");
    s.SetHyperlink("", "");
    write(s, "d");
    const TavCell* row = s.Row(0);
    EXPECT_EQ(s.CellLink(row[0]), 0u);
    uint32 link = s.CellLink(row[1]);
    ASSERT_NE(link, 0u);
    EXPECT_EQ(s.CellLink(row[2]), link);
    EXPECT_EQ(s.LinkUri(link), "https://example.org/");
    EXPECT_EQ(s.LinkId(link), "id1");
    EXPECT_EQ(s.CellLink(row[3]), 0u);
    EXPECT_EQ(FormatText(s), "abcd\ncursor 0 4\n");
}

// More links than the table holds, all on the screen: the text that finds
// no room is written without one; once their cells are gone the table
// takes new links again.
TEST(TavScreenLinks, AFullTableWritesTextWithoutALink)
{
    TavScreen s(50, 132);
    s.SetHistoryLimit(0);
    for (uint32 i = 0; i < LinkTable::kMaxLinks + 100; i++) {
        s.SetHyperlink("", ("file:///" + std::to_string(i)).c_str());
        write(s, "x");
    }
    EXPECT_EQ(s.LinkTableCount(), LinkTable::kMaxLinks);
    EXPECT_EQ(s.PenLink(), 0u);
    EXPECT_EQ(FormatText(s).substr(0, 3), "xxx");
    s.ScrollRegion(-50);
    s.SetHyperlink("", "file:///again");
    EXPECT_NE(s.PenLink(), 0u);
    EXPECT_EQ(s.LinkUri(s.PenLink()), "file:///again");
}

TEST(TavScreenHost, WhatTheHostIsToldAndTells)
{
    TavScreen s(2, 4);
    EXPECT_EQ(s.ExtensionVersion(), 2);
    EXPECT_EQ(s.ExtensionFlags(), 0u);
    s.SetExtensionFlags(TavTerminalExtension::ALLOW_CLIPBOARD_WRITE);
    EXPECT_EQ(s.ExtensionFlags(), uint32(TavTerminalExtension::ALLOW_CLIPBOARD_WRITE));
    s.SetCursorStyle(5);
    s.SetReportModes(TavTerminalExtension::REPORT_FOCUS | TavTerminalExtension::REPORT_MOUSE_SGR);
    EXPECT_EQ(s.CursorStyle(), 5);
    EXPECT_EQ(s.ReportModes(), uint32(TavTerminalExtension::REPORT_FOCUS | TavTerminalExtension::REPORT_MOUSE_SGR));
    const uchar data[] = {'h', 'i', 0, 0xff};
    s.SetClipboard("c", data, sizeof data);
    EXPECT_EQ(s.ClipboardSelections(), "c");
    EXPECT_EQ(s.ClipboardData(), std::string("hi\0\xff", 4));
    EXPECT_EQ(s.ClipboardWrites(), 1u);
    std::string big(TavScreen::kMaxClipboard + 1, 'x');
    s.SetClipboard("p", reinterpret_cast<const uchar*>(big.data()), big.size());  // refused
    EXPECT_EQ(s.ClipboardWrites(), 1u);
    // xterm's palette and defaults, until the host sets its own.
    const struct {
        int32 which;
        uint32 rgb;
    } colors[] = {{0, 0x000000}, {1, 0xcd0000}, {12, 0x5c5cff}, {16, 0x000000}, {17, 0x00005f}, {196, 0xff0000},
                  {231, 0xffffff}, {232, 0x080808}, {255, 0xeeeeee},
                  {TavTerminalExtension::COLOR_FOREGROUND, 0x000000},
                  {TavTerminalExtension::COLOR_BACKGROUND, 0xffffff}};
    for (const auto& c : colors) {
        uint32 rgb = 0x12345678;
        EXPECT_TRUE(s.GetColor(c.which, &rgb));
        EXPECT_EQ(rgb, c.rgb) << c.which;
    }
    uint32 rgb = 0;
    EXPECT_FALSE(s.GetColor(-1, &rgb));
    EXPECT_FALSE(s.GetColor(259, &rgb));
    s.SetColor(TavTerminalExtension::COLOR_BACKGROUND, 0x102030);
    EXPECT_TRUE(s.GetColor(TavTerminalExtension::COLOR_BACKGROUND, &rgb));
    EXPECT_EQ(rgb, 0x102030u);
}

}  // namespace
