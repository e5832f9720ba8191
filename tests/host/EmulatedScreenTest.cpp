// The screen driven through the real emulator image: bytes in, screen out.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "platform/Message.h"

using hosttest::Emulated;

namespace {

struct ScreenCase {
    const char* name;
    const char* type;
    std::vector<std::string> blocks;  // each fed as one block
    const char* screen;               // 4 rows of 10 columns, text format
};

// Test lists and failures show a case by its name and type.
void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.type << ")";
}

const ScreenCase screen_cases[] = {
    // Writing, line feed and carriage return.
    {"plain", "XTERM", {"abc"}, "abc\n\n\n\ncursor 0 3\n"},
    {"crlf", "XTERM", {"ab\r\ncd"}, "ab\ncd\n\n\ncursor 1 2\n"},
    {"lf_keeps_column", "XTERM", {"ab\ncd"}, "ab\n  cd\n\n\ncursor 1 4\n"},
    {"lf_scrolls_at_bottom", "XTERM", {"1\r\n2\r\n3\r\n4\r\n5"}, "2\n3\n4\n5\ncursor 3 1\n"},
    {"backspace_tab", "XTERM", {"ab\bX\tY"}, "aX      Y\n\n\n\ncursor 0 9\n"},
    {"bell_and_controls_not_shown", "XTERM", {"a\x07\x01\x7f" "b"}, "ab\n\n\n\ncursor 0 2\n"},
    // The deferred wrap at the last column.
    {"wrap_pending_at_last_column", "XTERM", {"0123456789"}, "0123456789\n\n\n\ncursor 0 9\n"},
    {"wrap_on_next_character", "XTERM", {"0123456789X"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"crlf_after_full_line_no_blank", "XTERM", {"0123456789\r\nX"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"wrap_split_over_blocks", "XTERM", {"01234", "56789", "XY"}, "0123456789\nXY\n\n\ncursor 1 2\n"},
    {"wrap_scrolls_at_bottom", "XTERM", {"\x1b[4;1H0123456789Z"}, "\n\n0123456789\nZ\ncursor 3 1\n"},
    {"cursor_move_cancels_wrap", "XTERM", {"0123456789\x1b[1;5HX"}, "0123X56789\n\n\n\ncursor 0 5\n"},
    {"no_autowrap", "XTERM", {"\x1b[?7l0123456789XYZ"}, "012345678Z\n\n\n\ncursor 0 9\n"},
    // xterm's erases end the due wrap, so the next character replaces the
    // last one; the 8-bit types keep it.
    {"xterm_el_ends_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[KX"}, "012345678X\n\n\n\ncursor 0 9\n"},
    {"xterm_el1_ends_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[1KX"}, "         X\n\n\n\ncursor 0 9\n"},
    {"xterm_el2_ends_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[2KX"}, "         X\n\n\n\ncursor 0 9\n"},
    {"xterm_ech_ends_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[XX"}, "012345678X\n\n\n\ncursor 0 9\n"},
    {"xterm_ed_ends_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[JX"}, "012345678X\n\n\n\ncursor 0 9\n"},
    {"xterm_ed2_ends_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[2JX"}, "         X\n\n\n\ncursor 0 9\n"},
    {"xterm_ed3_keeps_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[3JX"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"xterm_decsel_ends_due_wrap", "XTERM-256COLOR", {"\x1b[0\"q0123456789\x1b[?KX"}, "012345678X\n\n\n\ncursor 0 9\n"},
    {"xterm_guarded_el_ends_due_wrap", "XTERM-256COLOR", {"\x1bV\x1bW0123456789\x1b[KX"}, "012345678X\n\n\n\ncursor 0 9\n"},
    {"xterm_decsera_keeps_due_wrap", "XTERM-256COLOR", {"\x1b[0\"q0123456789\x1b[1;1;1;3${X"}, "   3456789\nX\n\n\ncursor 1 1\n"},
    {"vt220_el_keeps_due_wrap", "DEC-VT220", {"0123456789\x1b[KX"}, "012345678\nX\n\n\ncursor 1 1\n"},
    // xterm saves the due wrap with the cursor, and its restore makes it due
    // again; the 8-bit types save none.
    {"xterm_decsc_saves_due_wrap", "XTERM-256COLOR", {"0123456789\0337\r\n\0338X"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"xterm_scosc_saves_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[s\x1b[3;3H\x1b[uX"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"xterm_1048_saves_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[?1048h\x1b[3;3H\x1b[?1048lX"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"xterm_1049_saves_due_wrap", "XTERM-256COLOR", {"0123456789\x1b[?1049hxy\x1b[?1049lX"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"xterm_decrc_due_wrap_after_erase", "XTERM-256COLOR", {"0123456789\0337\x1b[2J\x1b[3;3Hz\0338X"}, "\nX\n  z\n\ncursor 1 1\n"},
    {"xterm_decrc_due_wrap_at_new_margin", "XTERM-256COLOR", {"\x1b[?6h0123456789\0337\x1b[?69h\x1b[1;5s\0338X"}, "0123456789\nX\n\n\ncursor 1 1\n"},
    {"xterm_decrc_due_wrap_beyond_margins", "XTERM-256COLOR", {"0123456789\0337\x1b[?69h\x1b[2;6s\0338X"}, "0123456789\n X\n\n\ncursor 1 2\n"},
    {"xterm_decrc_without_due_wrap", "XTERM-256COLOR", {"012345678\0337\x1b[1;10Hj\0338X"}, "012345678X\n\n\n\ncursor 0 9\n"},
    {"vt220_decsc_saves_no_wrap", "DEC-VT220", {"0123456789\0337\r\n\0338X"}, "012345678X\n\n\n\ncursor 0 9\n"},
    // Cursor addressing is kept on the screen.
    {"cup", "XTERM", {"\x1b[2;3HX"}, "\n  X\n\n\ncursor 1 3\n"},
    {"cup_clamped", "XTERM", {"\x1b[99;99HX\x1b[0;0HY"}, "Y\n\n\n         X\ncursor 0 1\n"},
    {"cursor_up_from_top", "XTERM", {"\x1b[5AX"}, "X\n\n\n\ncursor 0 1\n"},
    {"vt52_address", "VT52", {"\x1bY\"#X\x1bH\x1b" "CY"}, " Y\n\n   X\n\ncursor 0 2\n"},
    // Erasing.
    {"erase_line_end", "XTERM", {"abcdef\x1b[1;3H\x1b[K"}, "ab\n\n\n\ncursor 0 2\n"},
    {"erase_line_start", "XTERM", {"abcdef\x1b[1;3H\x1b[1K"}, "   def\n\n\n\ncursor 0 2\n"},
    {"erase_line", "XTERM", {"abcdef\x1b[1;3H\x1b[2K"}, "\n\n\n\ncursor 0 2\n"},
    {"erase_screen_end", "XTERM", {"aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[J"}, "aaa\nb\n\n\ncursor 1 1\n"},
    {"erase_screen_start", "XTERM", {"aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[1J"}, "\n  b\nccc\n\ncursor 1 1\n"},
    {"erase_screen", "XTERM", {"aaa\r\nbbb\x1b[2J"}, "\n\n\n\ncursor 1 3\n"},
    {"erase_chars", "XTERM", {"abcdef\x1b[1;2H\x1b[2X"}, "a  def\n\n\n\ncursor 0 1\n"},
    {"erase_chars_past_edge", "XTERM", {"abcdef\x1b[1;5H\x1b[99X"}, "abcd\n\n\n\ncursor 0 4\n"},
    // Inserting and deleting characters and lines.
    {"insert_chars", "XTERM", {"abcdef\x1b[1;2H\x1b[2@"}, "a  bcdef\n\n\n\ncursor 0 1\n"},
    {"insert_chars_push_off_edge", "XTERM", {"0123456789\x1b[1;1H\x1b[3@"}, "   0123456\n\n\n\ncursor 0 0\n"},
    {"insert_mode", "XTERM", {"abc\r\x1b[4hXY"}, "XYabc\n\n\n\ncursor 0 2\n"},
    // Insert mode opens room where each character lands, as a terminal
    // inserting one at a time does: what passes the right margin wraps to
    // the next line and gets its room there, however the bytes come.
    {"insert_mode_wraps", "DEC-VT220", {"0123456789\r\n0123456789\x1b[1;6H\x1b[4hABCDEFG"},
     "01234ABCDE\nFG01234567\n\n\ncursor 1 2\n"},
    {"insert_mode_wraps_split", "DEC-VT220", {"0123456789\r\n0123456789\x1b[1;6H\x1b[4hABC", "DE", "FG"},
     "01234ABCDE\nFG01234567\n\n\ncursor 1 2\n"},
    {"insert_mode_last_column_alone", "DEC-VT220", {"0123456789\r\nabcdefghij\x1b[1;10H\x1b[4h", "A", "B", "C"},
     "012345678A\nBCabcdefgh\n\n\ncursor 1 2\n"},
    {"insert_mode_wrap_scrolls", "DEC-VT220", {"\x1b[4;1H0123456789\x1b[4;9H\x1b[4hABC"},
     "\n\n01234567AB\nC\ncursor 3 1\n"},
    {"insert_mode_no_autowrap", "DEC-VT220", {"0123456789\x1b[1;6H\x1b[?7l\x1b[4hABCDEFG"},
     "01234ABCDG\n\n\n\ncursor 0 9\n"},
    {"insert_mode_style_keeps_wrap", "DEC-VT220", {"\x1b[1;9H\x1b[4hAB\x1b[1mC"}, "        AB\nC\n\n\ncursor 1 1\n"},
    {"insert_mode_cr_ends_wrap", "DEC-VT220", {"\x1b[1;9H\x1b[4hAB\rC"}, "C        A\n\n\n\ncursor 0 1\n"},
    // The emulator counts a column for each byte: the screen's UTF-8
    // characters leave blanks of the room behind them, alike wherever the
    // blocks end, also inside a character.
    {"insert_mode_utf8", "DEC-VT220", {"\x1b[1;9H\x1b[4h\xc3\xa9\xc3\xa9"},
     "        \xc3\xa9\n\xc3\xa9\n\n\ncursor 1 1\n"},
    {"insert_mode_utf8_split", "DEC-VT220", {"\x1b[1;9H\x1b[4h\xc3", "\xa9\xc3\xa9"},
     "        \xc3\xa9\n\xc3\xa9\n\n\ncursor 1 1\n"},
    // A byte that the screen holds back as the start of a character shows
    // only with the next text, after the SGR; the count of columns makes
    // room for it there, and the line wraps alike however the bytes come.
    {"insert_mode_held_byte", "DEC-VT220", {"\x1b[4hABCDEFG\xcf\x1b[1mXYZ"},
     "ABCDEFG\xc3\x8fXY\nZ\n\n\ncursor 1 1\n"},
    {"insert_mode_held_byte_split", "DEC-VT220", {"\x1b[4hABCDEFG\xcf\x1b[1mXY", "Z"},
     "ABCDEFG\xc3\x8fXY\nZ\n\n\ncursor 1 1\n"},
    {"delete_chars", "XTERM", {"abcdef\x1b[1;2H\x1b[2P"}, "adef\n\n\n\ncursor 0 1\n"},
    {"delete_chars_many", "XTERM", {"abcdef\x1b[1;3H\x1b[999P"}, "ab\n\n\n\ncursor 0 2\n"},
    {"insert_lines", "XTERM", {"a\r\nb\r\nc\r\nd\x1b[2;1H\x1b[L"}, "a\n\nb\nc\ncursor 1 0\n"},
    {"delete_lines", "XTERM", {"a\r\nb\r\nc\r\nd\x1b[2;1H\x1b[2M"}, "a\nd\n\n\ncursor 1 0\n"},
    // The scrolling region.
    {"region_scrolls_alone", "XTERM", {"A\r\nB\r\nC\r\nD\x1b[2;3r\x1b[3;1H\nX"}, "A\nC\nX\nD\ncursor 2 1\n"},
    {"region_reverse_index", "XTERM", {"A\r\nB\r\nC\r\nD\x1b[2;3r\x1b[2;1H\x1bMX"}, "A\nX\nB\nD\ncursor 1 1\n"},
    {"region_erase_display_2", "XTERM", {"A\r\nB\r\nC\r\nD\x1b[2;3r\x1b[2J"}, "A\n\n\nD\ncursor 0 0\n"},
    {"lf_below_region_stays", "XTERM", {"A\x1b[1;2r\x1b[4;1H\n\nX"}, "A\n\n\nX\ncursor 3 1\n"},
    {"bad_region_ignored", "XTERM", {"A\r\nB\r\nC\r\nD\x1b[3;2r\x1b[4;1H\nX"}, "B\nC\nD\nX\ncursor 3 1\n"},
    {"wrap_inside_region", "XTERM", {"top\x1b[2;3r\x1b[3;1H0123456789W"}, "top\n0123456789\nW\n\ncursor 2 1\n"},
    // UTF-8, also split across blocks.
    {"utf8", "XTERM", {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac"}, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\n\n\n\ncursor 0 5\n"},
    {"utf8_split_two", "XTERM", {"a\xc3", "\xa9" "b"}, "a\xc3\xa9" "b\n\n\n\ncursor 0 3\n"},
    {"utf8_split_three", "XTERM", {"\xe2", "\x82", "\xac!"}, "\xe2\x82\xac!\n\n\n\ncursor 0 2\n"},
    {"utf8_wraps_deferred", "XTERM", {"012345678\xc3\xa9", "\xc3\xa9"}, "012345678\xc3\xa9\n\xc3\xa9\n\n\ncursor 1 1\n"},
    {"latin1_fallback", "XTERM", {"\xe9t\xe9!"}, "\xc3\xa9t\xc3\xa9!\n\n\n\ncursor 0 4\n"},
    {"broken_sequence_as_latin1", "XTERM", {"\xe2\x82Z"}, "\xc3\xa2Z\n\n\n\ncursor 0 2\n"},
    // Resets.
    {"hard_reset", "XTERM", {"abc\x1b[2;3r\x1b[?7l\x1b" "cX"}, "X\n\n\n\ncursor 0 1\n"},
    {"soft_reset_keeps_text", "XTERM", {"abc\x1b[!pX"}, "abcX\n\n\n\ncursor 0 4\n"},
};

class EmulatedScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(EmulatedScreen, DrawsTheExpectedScreen)
{
    const ScreenCase& c = GetParam();
    Emulated e(c.type, 4, 10);
    e.FeedBlocks(c.blocks);
    EXPECT_EQ(e.Text(), c.screen);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmulatedScreen, testing::ValuesIn(screen_cases),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// REP shows what writing the character that many times shows, up to
// xterm's largest count of 65535, although the emulator writes fewer once
// the screen is full: the same text and the cursor in the same place, with
// margins, a region, insert mode, autowrap off and wide characters.
TEST(EmulatedScreenRepeat, ShowsWhatWritingItThatOftenShows)
{
    const struct {
        int32 rows, cols;
        const char* before;
        const char* ch;
        int64 count;
    } cases[] = {
        {4, 10, "", "a", 2147483647},
        {4, 10, "", "a", 65535},
        {4, 10, "", "a", 41},
        {4, 10, "\x1b[2;3H", "a", 12345},
        {5, 7, "\x1b[2;4r\x1b[3;2H", "a", 1001},
        {5, 7, "\x1b[5;1H", "a", 999},
        {4, 11, "", "\xe4\xb8\xad", 3001},
        {4, 10, "\x1b[1;5H", "\xe4\xb8\xad", 60000},
        {6, 12, "\x1b[?69h\x1b[3;10s\x1b[2;5r\x1b[3;4H", "a", 4321},
        {6, 12, "\x1b[?69h\x1b[2;9s\x1b[3;4H", "\xe4\xb8\xad", 7777},
        {4, 10, "x\r\x1b[4h", "a", 555},
        {4, 10, "\x1b[?7l", "a", 99},
    };
    for (const auto& c : cases) {
        Emulated repeated("XTERM-256COLOR", c.rows, c.cols);
        repeated.Feed(std::string(c.before) + c.ch + "\x1b[" + std::to_string(c.count) + "b");
        Emulated written("XTERM-256COLOR", c.rows, c.cols);
        std::string text = c.before;
        for (int64 i = 0; i <= std::min<int64>(c.count, 65535); i++)
            text += c.ch;
        written.Feed(text);
        EXPECT_EQ(repeated.Text(), written.Text()) << c.rows << "x" << c.cols << " " << c.count;
    }
}

// Every split of a sequence and a character over two blocks gives the same
// screen as the whole stream in one block.
TEST(EmulatedScreenSplit, AnySplitPointGivesTheSameScreen)
{
    const std::string stream = "\x1b[2;3Hab\x1b[1;31m\xc3\xa9\xe2\x82\xac\x1b[0m\r\n0123456789xy\x1b[3;1H\x1b[K";
    Emulated whole("XTERM", 4, 10);
    whole.Feed(stream);
    for (size_t cut = 1; cut < stream.size(); cut++) {
        Emulated split("XTERM", 4, 10);
        split.FeedBlocks({stream.substr(0, cut), stream.substr(cut)});
        EXPECT_EQ(split.Text(), whole.Text()) << "cut after byte " << cut;
        EXPECT_EQ(FormatAttrs(split.screen), FormatAttrs(whole.screen)) << "cut after byte " << cut;
    }
}

TEST(EmulatedScreenAttributes, StylesAndColoursReachTheCells)
{
    Emulated e("XTERM", 2, 20);
    e.Feed("\x1b[1;31mab\x1b[0m \x1b[4;5;7;42mcd\x1b[m \x1b[33;44mef\x1b[39;49mg\x1b[2K");
    e.Feed("\r\n\x1b[7mx\x1b[27my\x1b[44m\x1b[K");
    EXPECT_EQ(FormatAttrs(e.screen), "\n"
                                     "xy\n"
                                     "\t~ 0+1:i 2+18:bg5\n"
                                     "cursor 1 2\n");
}

TEST(EmulatedScreenAttributes, AttributeRunsOfOneRow)
{
    Emulated e("XTERM", 1, 20);
    e.Feed("\x1b[1;31mab\x1b[0m \x1b[4;5;7;42mcd\x1b[m \x1b[33;44mef\x1b[39;49mg");
    EXPECT_EQ(FormatAttrs(e.screen), "ab cd efg\n"
                                     "\t~ 0+2:b,fg2 3+2:iku,bg3 6+2:fg4,bg5\n"
                                     "cursor 0 9\n");
}

TEST(EmulatedScreenModes, ModeFlagsTitleAndBells)
{
    Emulated e("XTERM", 4, 10);
    e.Feed("\x1b[?5h\x1b[?25l\x1b]2;hello\x07\x07\x07");
    uint32 flags = e.screen.ModeFlags();
    EXPECT_NE(flags & TavTerminalInterface::MODE_REVERSE_SCREEN, 0u);
    EXPECT_NE(flags & TavTerminalInterface::MODE_CURSOR_HIDDEN, 0u);
    EXPECT_EQ(e.screen.Title(), "hello");
    EXPECT_EQ(e.screen.Bells(), 2u);
    e.Feed("\x1b[20h");
    EXPECT_STREQ(e.screen.EnterString(), "\r\n");
    e.Feed("\x1b" "c");
    EXPECT_EQ(e.screen.ModeFlags(), 0u);
    EXPECT_STREQ(e.screen.EnterString(), "\r");
    EXPECT_STREQ(e.screen.LinefeedString(), "\n");
}

TEST(EmulatedScreenAnswers, CursorPositionAndAttributes)
{
    Emulated e("VT220", 24, 80);
    e.Feed("\x1b[5;7H\x1b[6n\x1b[c");
    EXPECT_EQ(e.answers.sent, "\x1b[5;7R\x1b[?62c");
    e.answers.sent.clear();
    e.Feed("\x1b[99;99H\x1b[6n");
    EXPECT_EQ(e.answers.sent, "\x1b[24;80R");  // the terminal kept the cursor on the screen
}

TEST(EmulatedScreenResize, KeepsWhatFits)
{
    Emulated e("XTERM", 4, 10);
    e.Feed("abcdefghij\r\n12345\r\nxyz");
    e.screen.Resize(3, 6);
    EXPECT_EQ(e.Text(), "abcdef\n12345\nxyz\ncursor 2 3\n");
    e.screen.Resize(5, 12);
    EXPECT_EQ(e.Text(), "abcdef\n12345\nxyz\n\n\ncursor 2 3\n");
    e.Feed("\x1b[5;1HEND");  // the new rows are addressable
    EXPECT_EQ(hosttest::Lines(e.Text()).back(), "END");
}

TEST(EmulatedScreenResize, ShorterScreenKeepsTheCursorRow)
{
    Emulated e("XTERM", 4, 10);
    e.Feed("a\r\nb\r\nc\r\nd");
    e.screen.Resize(2, 10);
    EXPECT_EQ(e.Text(), "c\nd\ncursor 1 1\n");
    BMessage resized(B_VIEW_RESIZED);
    e.emulator->EmulateToRemote(&resized);  // the emulator may look at the new size
    e.Feed("\x1b[6n");
    EXPECT_EQ(e.answers.sent, "\x1b[2;2R");
}

}  // namespace
