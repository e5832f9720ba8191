// The output formats: what the remote computer sent never reaches the
// user's terminal or an HTML page as it was sent; text, attrs and ANSI show
// wide characters, marks, every colour and attribute and the hyperlinks of
// the cells the terminal extension writes. The page and the picture have
// files of their own.
#include <gtest/gtest.h>

#include <regex>

#include "ExtendedScreen.h"
#include "HostTestSupport.h"
#include "host/ScreenFormat.h"

using hosttest::Emulated;
using hosttest::ExtendedScreen;
using hosttest::MakePen;
using hosttest::RunTavterm;

namespace {

// Only the control bytes go, and the printable rest of a sequence stays as text, so an OSC title
// sequence leaves "]0;evil". A byte that starts no valid UTF-8 form is read as Latin-1 on its own.
// The overlong c0 9b thus becomes U+00C0, written c3 80, and a dropped U+009B, and the surrogate
// ed a0 80 becomes U+00ED, U+00A0 and a dropped U+0080.
TEST(RemoveControls, KeepsTextDropsEveryControl)
{
    // Literals such as "\x07" "b" are split because a hex escape takes every hex digit after it;
    // joined, the b would become part of the number.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain title", "plain title"},
        {"a\x1b]0;evil\x07" "b", "a]0;evilb"},
        {"\x01\x1f\x7f", ""},
        {"a\x9b" "31m", "a31m"},                       // a C1 byte on its own
        {"a\xc2\x9b" "31m\xc2\x9d", "a31m"},           // C1 controls encoded as UTF-8
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"caf\xe9", "caf\xc3\xa9"},                    // Latin-1 becomes UTF-8
        {"\xc0\x9b\xe0\x80\x9b", "\xc3\x80\xc3\xa0"}, // overlong forms are no way around it
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0"},         // nor are surrogates
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveControls(c.in), c.out) << c.in;
}

TEST(EscapeHtml, EscapesWhatHtmlGivesAMeaningTo)
{
    // The ampersand of the text is escaped once, and those of the entities written for the other
    // characters are left alone: '&' comes out as &#39;&amp;&#39;, not with &amp;#39; in it.
    EXPECT_EQ(EscapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(FormatAnsi, WritesOnlyItsOwnSequences)
{
    Emulated e("XTERM", 3, 12);
    // Sequences the emulator does not act on, C1 controls as text and as
    // UTF-8, and a title: none of it may come out as it went in.
    e.Feed("\x1b[1;31mred\x1b[0m\x1b[?1049h\x1bP1$qm\x9c\x1b]2;\x1b[31mt\x07\xc2\x9b" "2J\x80\x9b" "5n\r\n");
    e.Feed("\x1b[7mrev\x1b[m \x1b[42mbg\x1b[0m");
    std::string out = FormatAnsi(e.screen);
    // Every ESC starts an SGR sequence of the form this host writes.
    std::string rest = std::regex_replace(out, std::regex("\x1b\\[0(;[0-9]+)*m"), "");
    // With the host's own SGR sequences cut out, any ESC still there came from the input.
    EXPECT_EQ(rest.find('\x1b'), std::string::npos) << out;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as
    // negative and fail the test for ordinary UTF-8.
    for (char c : rest)
        EXPECT_TRUE(c == '\n' || uchar(c) >= 0x20) << out;
}

// Each sequence starts from 0, so a rendition never depends on the one before it. Every row ends
// with a reset, even the empty third one, and plain blanks at the end are left out: "red plain"
// fills 9 of 12 columns and nothing is written for the other 3.
TEST(FormatAnsi, DrawsRowsWithTheirRenditions)
{
    Emulated e("XTERM", 3, 12);
    e.Feed("\x1b[1;31mred\x1b[0m plain\r\n\x1b[7mrev\x1b[m \x1b[42mbg\x1b[0m");
    EXPECT_EQ(FormatAnsi(e.screen), "\x1b[0;1;31mred\x1b[0m plain\x1b[0m\n"
                                    "\x1b[0;7mrev\x1b[0m \x1b[0;42mbg\x1b[0m\n"
                                    "\x1b[0m\n");
}

// The screen's reversal and a cell's own inverse cancel out, so a and b gain the 7 while c loses
// it. The untouched fourth cell has to be written as a space here, since its reversed background
// can be seen.
TEST(FormatAnsi, ReverseScreenInvertsEveryCell)
{
    Emulated e("XTERM", 1, 4);
    e.Feed("ab\x1b[7mc\x1b[m\x1b[?5h");
    EXPECT_EQ(FormatAnsi(e.screen), "\x1b[0;7mab\x1b[0mc\x1b[0;7m \x1b[0m\n");
}

TEST(FormatHtml, EscapesCellsAndTitle)
{
    Emulated e("XTERM", 2, 20);
    e.Feed("\x1b]2;<b>\"&'</b>\x07<i>&amp;\"'</i>");
    std::string html = FormatHtml(e.screen);
    EXPECT_NE(html.find("<title>&lt;b&gt;&quot;&amp;&#39;&lt;/b&gt;</title>"), std::string::npos) << html;
    // Text that already looks escaped is escaped again, so &amp; becomes &amp;amp; and the browser
    // shows what the screen showed.
    EXPECT_NE(html.find("&lt;i&gt;&amp;amp;&quot;&#39;&lt;/i&gt;"), std::string::npos) << html;
    // These two searches cover the whole page, so they also fail if the page's own markup starts
    // to use a bare <i> or <b>.
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    e.screen.SetTitle("a\x1b[31m\x07\xc2\x9b" "b");  // a title with controls in it, as another emulator might set
    html = FormatHtml(e.screen);
    // SetTitle takes the title past the emulator's parser, so the formatter has to drop the
    // controls itself. ESC, BEL and the two-byte U+009B go and the printable "[31m" stays.
    EXPECT_NE(html.find("<title>a[31mb</title>"), std::string::npos) << html;
    for (char c : html)
        EXPECT_TRUE(c == '\n' || uchar(c) >= 0x20) << int(uchar(c));
}

TEST(FormatHtml, RenditionsBecomeClasses)
{
    Emulated e("XTERM", 1, 20);
    e.Feed("\x1b[1;4;31mA\x1b[0;5;44mB\x1b[0;7;32mC\x1b[0;7mD\x1b[0m\x1b[?25l");
    std::string html = FormatHtml(e.screen);
    // Classes f and g number the foreground and background from 1: SGR 31 is colour index 1 and
    // gives f2, SGR 44 is index 4 and gives g5. Numbers 9 and 10 stand for the default foreground
    // and background.
    EXPECT_NE(html.find("<span class=\"f2 b u\">A</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("<span class=\"g5 k\">B</span>"), std::string::npos) << html;
    // Inverse swaps the colours: green on the default background becomes
    // the default background's colour on green.
    EXPECT_NE(html.find("<span class=\"f10 g3\">C</span>"), std::string::npos) << html;
    // With no colours set, inverse swaps the defaults themselves: text in the background's colour,
    // f10, on the foreground's, g9.
    EXPECT_NE(html.find("<span class=\"f10 g9\">D</span>"), std::string::npos) << html;
    EXPECT_NE(html.find(".f2 { color: #cd0000; }"), std::string::npos);
    // The 8-bit types' pages and pictures are light grey on black, as they
    // always were.
    for (const char* rule : {"display: inline-block; color: #e5e5e5; background: #000000; }", ".f9 { color: #e5e5e5; }",
                             ".g10 { background: #000000; }"})
        EXPECT_NE(html.find(rule), std::string::npos) << rule;
    // A cell of the picture is 9 wide and 18 high, so 1 row of 20 columns gives 180 by 18.
    EXPECT_NE(FormatSvg(e.screen).find("<rect x=\"0\" y=\"0\" width=\"180\" height=\"18\" fill=\"#000000\"/>"),
              std::string::npos);
}

// What tavterm prints is drawn after the emulator is gone: the screen's
// own colours still hold for the xterm-256color type, the old page's for
// the 8-bit ones.
TEST(FormatHtml, TheDefaultColoursAreTheTypes)
{
    const struct {
        const char* type;
        const char* page;
        const char* picture;
    } cases[] = {
        {"XTERM-256COLOR", "color: #000000; background: #ffffff; }", "fill=\"#ffffff\"/>"},
        {"XTERM", "color: #e5e5e5; background: #000000; }", "fill=\"#000000\"/>"},
        {"VT220", "color: #e5e5e5; background: #000000; }", "fill=\"#000000\"/>"},
    };
    // Each type is replayed twice from the same input, once as a page and once as a picture, since
    // both must agree on the default background. The size is rows by columns: 2x4 gives a picture
    // of 4 * 9 = 36 by 2 * 18 = 36.
    for (const auto& c : cases) {
        hosttest::Result r = RunTavterm({"replay", "-t", c.type, "-s", "2x4", "--format", "html", "-"}, "ab");
        EXPECT_NE(r.out.find(c.page), std::string::npos) << c.type << " " << r.out << r.err;
        r = RunTavterm({"replay", "-t", c.type, "-s", "2x4", "--format", "svg", "-"}, "ab");
        EXPECT_NE(r.out.find("<rect x=\"0\" y=\"0\" width=\"36\" height=\"36\" " + std::string(c.picture)),
                  std::string::npos)
            << c.type << " " << r.out << r.err;
    }
}

TEST(FormatHtml, MarksTheCursorCell)
{
    Emulated e("XTERM", 1, 10);
    // The cursor sequence counts from 1, so 1;2 puts the cursor back on the b. Only that cell gets
    // a span, and the blanks after it are left out.
    e.Feed("ab\x1b[1;2H");
    EXPECT_NE(FormatHtml(e.screen).find("a<span class=\"c\">b</span>\n"), std::string::npos);
}

TEST(ParseScreenFormat, KnowsTheFiveNames)
{
    ScreenFormat f;
    EXPECT_TRUE(ParseScreenFormat("html", &f));
    EXPECT_EQ(f, ScreenFormat::Html);
    EXPECT_TRUE(ParseScreenFormat("attrs", &f));
    EXPECT_EQ(f, ScreenFormat::Attrs);
    EXPECT_TRUE(ParseScreenFormat("svg", &f));
    EXPECT_EQ(f, ScreenFormat::Svg);
    // Names are matched with their case, so HTML is refused where html is accepted.
    EXPECT_FALSE(ParseScreenFormat("HTML", &f));
    EXPECT_FALSE(ParseScreenFormat("", &f));
    EXPECT_STREQ(ScreenFormatNames(), "text, attrs, ansi, html, svg");
}

TEST(FormatText, WritesWideCharactersOnceAndMarksAfterTheirCharacter)
{
    const struct {
        int32 rows, cols;
        const char* text;
        const char* screen;
    } cases[] = {
        {1, 10, "\u4e2d\u6587|end", "\u4e2d\u6587|end\ncursor 0 8\n"},
        {1, 10, "e\u0301a\u0308\u0331!", "e\u0301a\u0308\u0331!\ncursor 0 3\n"},
        {1, 6, "\u4e2d\u0301x", "\u4e2d\u0301x\ncursor 0 3\n"},
        {1, 6, "\U0001f600x", "\U0001f600x\ncursor 0 3\n"},
        // Wrapped whole at the margin.
        {2, 5, "abcd\u4e2d", "abcd\n\u4e2d\ncursor 1 2\n"},
        // A blank over the first half of one blanks its second.
        {1, 6, "\u4e2d\u6587\r x", " x\u6587\ncursor 0 2\n"},
    };
    // The cursor line counts rows and columns from 0, and in cells, not characters: two wide
    // characters and "|end" leave the cursor at 2 + 2 + 4 = 8, while combining marks do not move
    // it.
    for (const auto& c : cases) {
        ExtendedScreen s(c.rows, c.cols);
        s.Write(c.text);
        EXPECT_EQ(FormatText(s.screen), c.screen) << c.text;
    }
}

TEST(FormatAttrs, CodesForEveryColourAndAttribute)
{
    using P = TavPen;
    // Index 1 shows as fg2 or bg2, because the first eight colours are numbered from 1. From index
    // 8 on the index itself follows a colon, so fg8 is index 7 and fg:8 is index 8. Anything that
    // reads these codes must keep the two forms apart.
    const TavColor red = TavIndexedColor(1);
    // MakePen takes the attributes, foreground, background, underline colour and underline style
    // in that order. A plain 0 for a colour means the default and gives no code, whereas
    // TavIndexedColor(0) is a colour of its own, fg1.
    const struct {
        TavPen pen;
        const char* code;
    } cases[] = {
        // The eight ANSI colours keep the 8-bit types' numbers, 1 to 8.
        {MakePen(0, TavIndexedColor(0)), "fg1"},
        {MakePen(0, TavIndexedColor(7), red), "fg8,bg2"},
        // The other indexed colours by their index, direct ones in hex.
        {MakePen(0, TavIndexedColor(8)), "fg:8"},
        {MakePen(0, TavIndexedColor(196), TavIndexedColor(255)), "fg:196,bg:255"},
        {MakePen(0, TavDirectColor(10, 20, 30), TavDirectColor(255, 255, 255)), "fg#0a141e,bg#ffffff"},
        {MakePen(0, TAV_COLOR_DEFAULT, TavDirectColor(0, 0, 0)), "bg#000000"},
        {MakePen(P::INVERSE | P::BOLD | P::BLINK | P::UNDERLINE), "ibku"},
        {MakePen(P::FAINT), "faint"},
        {MakePen(P::ITALIC), "italic"},
        {MakePen(P::INVISIBLE), "invisible"},
        {MakePen(P::STRIKE), "strike"},
        {MakePen(P::OVERLINE), "overline"},
        {MakePen(P::PROTECTED), "protected"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_SINGLE), "u"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DOUBLE), "u,u:double"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_CURLY), "u,u:curly"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DOTTED), "u,u:dotted"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DASHED), "u,u:dashed"},
        {MakePen(0, 0, 0, TavIndexedColor(2), P::UNDERLINE_SINGLE), "u,uc3"},
        {MakePen(0, 0, 0, TavIndexedColor(100), P::UNDERLINE_CURLY), "u,u:curly,uc:100"},
        {MakePen(0, 0, 0, TavDirectColor(255, 0, 0), P::UNDERLINE_SINGLE), "u,uc#ff0000"},
        {MakePen(P::BOLD | P::ITALIC | P::STRIKE, red, TavDirectColor(1, 2, 3), TavIndexedColor(9),
                 P::UNDERLINE_DASHED),
         "bu,italic,strike,u:dashed,fg2,bg#010203,uc:9"},
    };
    for (const auto& c : cases) {
        ExtendedScreen s(1, 4);
        s.Write(c.pen, "x");
        // A run is written as its first column, a plus, its length in cells and then the codes, so
        // 0+1 is the single cell at column 0.
        EXPECT_EQ(FormatAttrs(s.screen), "x\n\t~ 0+1:" + std::string(c.code) + "\ncursor 0 1\n") << c.code;
    }
}

TEST(FormatAttrs, RunsCountCellsAndAWideCharacterIsTwo)
{
    // The a takes column 0, the wide character columns 1 and 2, and the b column 3. That makes the
    // run 1+2 and leaves the cursor at 4; the cells in the default pen give no run.
    ExtendedScreen s(1, 8);
    s.Write("a").Write(MakePen(0, TavIndexedColor(196)), "\u4e2d").Write(TavPen{}, "b");
    EXPECT_EQ(FormatAttrs(s.screen), "a\u4e2db\n\t~ 1+2:fg:196\ncursor 0 4\n");
}

// The same SGR sequences give the same codes whichever image draws them;
// only the xterm-256color type has the colours beyond the eight.
TEST(FormatAttrs, BothImagesShowTheEightColoursAlike)
{
    // Unlike the HTML classes, these codes do not swap the colours of an inverse cell: 31 and 44
    // stay fg2 and bg5, and the i tells of the inverse.
    const struct {
        const char* type;
        const char* stream;
        const char* runs;
    } cases[] = {
        {"XTERM", "\x1b[1;4;5;7;31;44mx", "\t~ 0+1:ibku,fg2,bg5\n"},
        {"XTERM-256COLOR", "\x1b[1;4;5;7;31;44mx", "\t~ 0+1:ibku,fg2,bg5\n"},
        {"XTERM-256COLOR", "\x1b[38;5;196;48;2;1;2;3mx", "\t~ 0+1:fg:196,bg#010203\n"},
        {"XTERM-256COLOR", "\x1b[2;3;9;53;4:3;58;5;4mx", "\t~ 0+1:u,faint,italic,strike,overline,u:curly,uc5\n"},
    };
    for (const auto& c : cases) {
        hosttest::Result r = RunTavterm({"replay", "-t", c.type, "-s", "1x4", "--format", "attrs", "-"}, c.stream);
        EXPECT_EQ(r.out, "x\n" + std::string(c.runs) + "cursor 0 1\n") << c.type << " " << c.stream << r.err;
    }
}

TEST(FormatAttrs, ListsReverseScreenAndTheLinksInTheOrderTheRowsShowThem)
{
    ExtendedScreen s(3, 12);
    // The link made first is shown last, and one that nothing shows any
    // more is not listed.
    s.At(2, 0).Link("https://z.example/").Write("z").Link("");
    s.At(0, 0).Link("https://gone.example/").Write("g").Link("");
    // This writes over the g, the only cell of the gone.example link, which therefore drops out of
    // the list.
    s.At(0, 0).Link("file:///tmp/y", "one").Write("ab").Link("").Write(" ");
    s.Link("https://z.example/").Write("cd").Link("");
    // The DEL and ESC leave no trace in the output: column 1 shows as a blank and link:1 covers
    // just the e.
    s.At(1, 0).Link("file:///tmp/y", "one").Write("e\x7f\x1b").Link("");
    s.screen.SetHyperlink("", "https://a.example/\x1b[31m\x07");  // as another emulator might set
    s.At(1, 2).Write("f").Link("");
    // Reversing the screen adds one line after the cursor's and changes none of the runs.
    s.screen.SetModeFlags(TavTerminalInterface::MODE_REVERSE_SCREEN);
    EXPECT_EQ(FormatAttrs(s.screen),
              "ab cd\n\t~ 0+2:link:1 3+2:link:2\n"
              "e f\n\t~ 0+1:link:1 2+1:link:3\n"
              "z\n\t~ 0+1:link:2\n"
              "cursor 1 3\n"
              "reverse-screen\n"
              "link:1 id=one file:///tmp/y\n"
              "link:2 https://z.example/\n"
              "link:3 https://a.example/[31m\n");
}

TEST(AnsiRendition, EveryColourAttributeAndUnderline)
{
    using P = TavPen;
    // Indexes 0 to 7 use 30 and 40 plus the index, 8 to 15 use 90 and 100 plus the index less 8 (9
    // gives 91, 12 gives 104), and higher ones the 38;5 and 48;5 forms. Underline styles and
    // colours use colons inside one parameter; with semicolons, the 3 of 4:3 would be read as
    // italic.
    const struct {
        TavPen pen;
        bool reverse;
        const char* sgr;
    } cases[] = {
        {MakePen(0), false, "\x1b[0m"},
        {MakePen(0), true, "\x1b[0;7m"},
        {MakePen(P::INVERSE), true, "\x1b[0m"},
        {MakePen(0, TavIndexedColor(3), TavIndexedColor(6)), false, "\x1b[0;33;46m"},
        {MakePen(0, TavIndexedColor(9), TavIndexedColor(12)), false, "\x1b[0;91;104m"},
        {MakePen(0, TavIndexedColor(16), TavIndexedColor(255)), false, "\x1b[0;38;5;16;48;5;255m"},
        {MakePen(0, TavDirectColor(1, 2, 3), TavDirectColor(255, 0, 128)), false, "\x1b[0;38;2;1;2;3;48;2;255;0;128m"},
        {MakePen(P::BOLD | P::FAINT | P::ITALIC | P::BLINK | P::INVERSE | P::INVISIBLE | P::STRIKE | P::OVERLINE),
         false, "\x1b[0;1;2;3;5;7;8;9;53m"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_SINGLE), false, "\x1b[0;4m"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DOUBLE), false, "\x1b[0;21m"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_CURLY), false, "\x1b[0;4:3m"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DOTTED), false, "\x1b[0;4:4m"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DASHED), false, "\x1b[0;4:5m"},
        {MakePen(0, 0, 0, TavIndexedColor(100), P::UNDERLINE_SINGLE), false, "\x1b[0;4;58:5:100m"},
        {MakePen(0, 0, 0, TavDirectColor(1, 2, 3), P::UNDERLINE_CURLY), false, "\x1b[0;4:3;58:2::1:2:3m"},
    };
    // The message starts one character in, past the ESC, so a failure prints the sequence as text
    // and does not recolour the terminal it is printed on.
    for (const auto& c : cases)
        EXPECT_EQ(AnsiRendition(c.pen, c.reverse), c.sgr) << c.sgr + 1;
}

TEST(FormatAnsi, DrawsWideCharactersOnceInTheirPen)
{
    ExtendedScreen s(2, 8);
    // The mark stays with its e, and both characters share one pen, so a single sequence serves
    // for them; the plain bar then needs a reset before it.
    s.Write(MakePen(0, TavIndexedColor(196)), "\u4e2de\u0301").Write(TavPen{}, "|\r\n");
    s.Write(MakePen(0, 0, TavDirectColor(0, 0, 255)), "\u6587");
    EXPECT_EQ(FormatAnsi(s.screen),
              "\x1b[0;38;5;196m\u4e2de\u0301\x1b[0m|\x1b[0m\n"
              "\x1b[0;48;2;0;0;255m\u6587\x1b[0m\n");
}

TEST(FormatAnsi, WritesOnlyItsOwnSequencesForTheXtermType)
{
    hosttest::Result r =
        RunTavterm({"replay", "-t", "XTERM-256COLOR", "-s", "3x20", "--format", "ansi", "-"},
                   "\x1b[4:3;58:2::1:2:3;38;2;9;9;9mcurly\x1b[0m\x1b]8;;https://x/\x1b[31m\x1b\\link\x1b]8;;\x1b\\\r\n"
                   "\x1b]2;\x1b[31mt\x07\x1bP1$qm\x1b\\\x1b[53;21;38;5;200mover\x1b[m\x1b[?5h");
    ASSERT_EQ(r.status, 0) << r.err;
    // The 7 comes from the reverse screen, which is set after the text was written: the reversal
    // is applied when the screen is drawn and not stored in the cells.
    EXPECT_NE(r.out.find("\x1b[0;4:3;7;38;2;9;9;9;58:2::1:2:3mcurly"), std::string::npos) << r.out;
    // This pattern also allows colons, which the underline styles and colours need. As every other
    // ESC fails the test, the hyperlink in the input must not come out as a sequence either.
    std::string rest = std::regex_replace(r.out, std::regex("\x1b\\[0(;[0-9:]+)*m"), "");
    EXPECT_EQ(rest.find('\x1b'), std::string::npos) << r.out;
    for (char c : rest)
        EXPECT_TRUE(c == '\n' || uchar(c) >= 0x20) << r.out;
}

TEST(Tavterm, HelpDescribesTheFormatsAsTheyAre)
{
    hosttest::Result r = RunTavterm({"--help"});
    ASSERT_EQ(r.status, 0);
    // The words are looked for anywhere in the help, so a new or renamed code of the attrs format
    // has to be added to the help and to this list by hand.
    for (const char* word : {"text", "attrs", "ansi", "html", "svg", "faint", "italic", "invisible", "strike",
                             "overline", "u:curly", "fgN", "fg:N", "fg#rrggbb", "uc:N", "link:N", "reverse-screen"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    r = RunTavterm({"replay", "-t", "XTERM-256COLOR", "-s", "2x4", "--format", "svg", "-"}, "\x1b[41mab");
    // Searching backwards from position 0 can match only at the very start, so nothing may come
    // before the svg element.
    EXPECT_EQ(r.out.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"36\" height=\"36\"", 0), 0u) << r.out;
    // The two red cells side by side are drawn as one rectangle, 2 * 9 = 18 wide.
    EXPECT_NE(r.out.find("<rect x=\"0\" y=\"0\" width=\"18\" height=\"18\" fill=\"#cd0000\"/>"), std::string::npos)
        << r.out;
}

}  // namespace
