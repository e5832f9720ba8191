// The SVG picture: a well-formed document whatever the cells and title
// hold, every cell at its place in the grid, colours, styles and lines
// drawn, and the cursor in its shape.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ExtendedScreen.h"
#include "XmlCheck.h"
#include "host/ScreenFormat.h"

using hosttest::ExtendedScreen;
using hosttest::MakePen;
using hosttest::XmlProblem;

namespace {

// Plain substring search, so an expected part has to match the picture byte for byte, attribute
// order and spacing included.
bool contains(const std::string& svg, const std::string& part)
{
    return svg.find(part) != std::string::npos;
}

TEST(FormatSvg, IsAWellFormedDocumentWhateverTheScreenHolds)
{
    ExtendedScreen s(2, 10);
    // XML 1.0 forbids ESC, BEL and U+FFFE even as character references, so escaping alone cannot
    // make this title legal; the bytes \xef\xbf\xbe are U+FFFE in UTF-8.
    s.screen.SetTitle("<b>\"t&t'</b>\x1b[31m\x07\xef\xbf\xbe");
    s.Write(MakePen(TavPen::BOLD, TavDirectColor(1, 2, 3)), "<&>\"' \xef\xbf\xbe\xef\xbf\xbf\r\n");
    // The target has & and < in it, to be escaped inside an attribute as well as in text. The
    // linked text mixes wide characters, letters with one and two combining marks and a bare &,
    // and takes 7 of the 10 columns, so nothing wraps.
    s.Link("https://x/?a=1&b=<2>").Write(TavPen{}, "\u4e2de\u0301a\u0308\u0331\U0001f600&").Link("");
    std::string svg = FormatSvg(s.screen);
    EXPECT_EQ(XmlProblem(svg), "") << svg;
    // rfind with position 0 can match only at the start, which makes this a prefix test. Ten
    // columns of 9 and two rows of 18 give 90 by 36.
    EXPECT_EQ(
        svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"36\" viewBox=\"0 0 90 36\"", 0), 0u)
        << svg;
    // The two control characters are gone, the rest of the escape sequence stays as ordinary text,
    // and U+FFFE has become U+FFFD.
    EXPECT_TRUE(contains(svg, "<title>&lt;b&gt;&quot;t&amp;t&#39;&lt;/b&gt;[31m\ufffd</title>")) << svg;
    // The part starts at the closing > of the tag, so the bold and colour attributes before it do
    // not matter. The run ends at the apostrophe because the blank after it is not drawn.
    EXPECT_TRUE(contains(svg, ">&lt;&amp;&gt;&quot;&#39;</text>")) << svg;
    EXPECT_TRUE(contains(svg, ">\ufffd</text>")) << svg;
    // The offset counts from 0: "<svg><a>" is 8 characters long, so the & is at 8. Without these
    // two checks, a checker that accepted everything would let the other tests pass.
    EXPECT_EQ(XmlProblem("<svg><a>&</a></svg>"), "bare & at 8");  // the checker itself
    EXPECT_EQ(XmlProblem("<svg><a></svg>"), "</svg> closes a");
}

// A cell is 9 wide and 18 high. Text in column c is centred at 9c + 4.5 with its baseline at 18r +
// 14 for row r, so the d of "ab d", in column 3, is at 31.5 and the second row's baseline is at
// 32. A wide character is centred on the edge between its two cells.
TEST(FormatSvg, DrawsEveryCellInItsPlace)
{
    using P = TavPen;
    // Lines are placed from the top of their row: an overline at 0, a strike at 9, a single
    // underline at 15 and the second line of a double one at 17. In row 1 the strike is therefore
    // at 18 + 9 = 27. Faint black on white is halfway, 127 or 7f in each channel. A curly
    // underline below two cells has four half waves of 4.5, 18 in all.
    const struct {
        const char* name;
        std::function<void(ExtendedScreen&)> draw;
        std::vector<std::string> parts;   // each in the picture
        std::vector<std::string> absent;  // none of them
    } cases[] = {
        {"ascii runs, one x a character, blanks left out",
         [](ExtendedScreen& s) { s.Write("ab d"); },
         {"<text x=\"4.5 13.5 31.5\" y=\"14\" fill=\"#000000\">abd</text>"},
         {}},
        {"the second row",
         [](ExtendedScreen& s) { s.At(1, 1).Write("z"); },
         {"<text x=\"13.5\" y=\"32\" fill=\"#000000\">z</text>"},
         {}},
        {"the page and a background run",
         [](ExtendedScreen& s) { s.At(1, 2).Write(MakePen(0, 0, TavIndexedColor(1)), "   "); },
         {"<rect x=\"0\" y=\"0\" width=\"90\" height=\"36\" fill=\"#ffffff\"/>",
          "<rect x=\"18\" y=\"18\" width=\"27\" height=\"18\" fill=\"#cd0000\"/>"},
         {"<text"}},
        {"a wide character centred on its two cells, a mark with its letter",
         [](ExtendedScreen& s) { s.Write("a\u4e2de\u0301"); },
         {"<text x=\"4.5\" y=\"14\" fill=\"#000000\">a</text>",
          "<text x=\"18\" y=\"14\" fill=\"#000000\">\u4e2d</text>",
          "<text x=\"31.5\" y=\"14\" fill=\"#000000\">e\u0301</text>"},
         {}},
        {"colours of every kind",
         [](ExtendedScreen& s) {
             s.Write(MakePen(0, TavIndexedColor(196), TavDirectColor(1, 2, 3)), "a");
             // Inverse swaps the pair: indexed colour 4 fills the cell, and the default
             // background, white, becomes the text colour.
             s.Write(MakePen(P::INVERSE, TavIndexedColor(4)), "b");
         },
         {"<rect x=\"0\" y=\"0\" width=\"9\" height=\"18\" fill=\"#010203\"/>",
          "<text x=\"4.5\" y=\"14\" fill=\"#ff0000\">a</text>",
          "<rect x=\"9\" y=\"0\" width=\"9\" height=\"18\" fill=\"#0000ee\"/>",
          "<text x=\"13.5\" y=\"14\" fill=\"#ffffff\">b</text>"},
         {}},
        {"bold, italic, faint",
         [](ExtendedScreen& s) { s.Write(MakePen(P::BOLD | P::ITALIC | P::FAINT), "a"); },
         {"<text x=\"4.5\" y=\"14\" fill=\"#7f7f7f\" font-weight=\"bold\" font-style=\"italic\">a</text>"},
         {}},
        {"invisible text is not drawn, nor are its lines",
         [](ExtendedScreen& s) { s.Write(MakePen(P::INVISIBLE | P::STRIKE, 0, 0, 0, P::UNDERLINE_SINGLE), "a"); },
         {},
         {"<text", "height=\"1\""}},
        {"a single underline in the text's colour",
         [](ExtendedScreen& s) { s.Write(MakePen(0, TavIndexedColor(2), 0, 0, P::UNDERLINE_SINGLE), "ab"); },
         {"<rect x=\"0\" y=\"15\" width=\"18\" height=\"1\" fill=\"#00cd00\"/>"},
         {}},
        {"a double underline in its own colour",
         [](ExtendedScreen& s) { s.Write(MakePen(0, 0, 0, TavIndexedColor(1), P::UNDERLINE_DOUBLE), "a"); },
         {"<rect x=\"0\" y=\"15\" width=\"9\" height=\"1\" fill=\"#cd0000\"/>",
          "<rect x=\"0\" y=\"17\" width=\"9\" height=\"1\" fill=\"#cd0000\"/>"},
         {}},
        {"a curly underline, half a wave a half cell",
         [](ExtendedScreen& s) { s.Write(MakePen(0, 0, 0, TavDirectColor(0, 0, 255), P::UNDERLINE_CURLY), "ab"); },
         {"<path d=\"M0 16.5 q2.25 -3 4.5 0 t4.5 0 t4.5 0 t4.5 0\" fill=\"none\" stroke=\"#0000ff\""},
         {}},
        {"dotted and dashed underlines",
         [](ExtendedScreen& s) {
             // Each pen draws its own line, so the second starts at x 9. A stroke 1 wide centred
             // on 15.5 covers 15 to 16, the same band as the single underline's rectangle.
             s.Write(MakePen(0, 0, 0, 0, P::UNDERLINE_DOTTED), "a")
                 .Write(MakePen(0, 0, 0, 0, P::UNDERLINE_DASHED), "b");
         },
         {"<line x1=\"0\" y1=\"15.5\" x2=\"9\" y2=\"15.5\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
          "stroke-dasharray=\"1 2\"/>",
          "<line x1=\"9\" y1=\"15.5\" x2=\"18\" y2=\"15.5\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
          "stroke-dasharray=\"4 2\"/>"},
         {}},
        {"strike and overline",
         [](ExtendedScreen& s) { s.At(1, 0).Write(MakePen(P::STRIKE | P::OVERLINE), "ab"); },
         {"<rect x=\"0\" y=\"27\" width=\"18\" height=\"1\" fill=\"#000000\"/>",
          "<rect x=\"0\" y=\"18\" width=\"18\" height=\"1\" fill=\"#000000\"/>"},
         {}},
        {"a reverse screen exchanges the defaults",
         [](ExtendedScreen& s) {
             // The loop has hidden the cursor already; naming that flag again lets this one call
             // give the whole state the case needs.
             s.screen.SetModeFlags(TavTerminalInterface::MODE_REVERSE_SCREEN |
                                   TavTerminalInterface::MODE_CURSOR_HIDDEN);
             s.Write("a");
         },
         {"<rect x=\"0\" y=\"0\" width=\"90\" height=\"36\" fill=\"#000000\"/>",
          "<text x=\"4.5\" y=\"14\" fill=\"#ffffff\">a</text>"},
         {}},
    };
    for (const auto& c : cases) {
        ExtendedScreen s(2, 10);
        // A visible cursor would add a rectangle and could recolour the text below it, confusing
        // the parts looked for. It is hidden before draw runs, so a case can still set other
        // modes.
        s.screen.SetModeFlags(TavTerminalInterface::MODE_CURSOR_HIDDEN);
        c.draw(s);
        std::string svg = FormatSvg(s.screen);
        EXPECT_EQ(XmlProblem(svg), "") << c.name;
        for (const std::string& part : c.parts)
            EXPECT_TRUE(contains(svg, part)) << c.name << ": " << part << "\n" << svg;
        for (const std::string& part : c.absent)
            EXPECT_FALSE(contains(svg, part)) << c.name << ": " << part << "\n" << svg;
    }
}

// The scheme is matched without regard to case and as a whole: HTTPS is accepted and kept as
// written, while httpx is refused although it begins with http. A refused target loses the link
// but not its text.
TEST(FormatSvg, LinksOnlyToHttpHttpsAndFileTargets)
{
    const struct {
        const char* uri;
        const char* href;  // nullptr: no link
    } cases[] = {
        {"http://x.example/a", "http://x.example/a"},
        {"HTTPS://x.example/?a=1&b=\"2\"<3>'", "HTTPS://x.example/?a=1&amp;b=&quot;2&quot;&lt;3&gt;&#39;"},
        {"file:///etc/motd", "file:///etc/motd"},
        {"javascript:alert(1)", nullptr},
        {"data:image/svg+xml,<svg/onload=alert(1)>", nullptr},
        {"httpx://x.example/", nullptr},
    };
    for (const auto& c : cases) {
        ExtendedScreen s(1, 10);
        s.screen.SetModeFlags(TavTerminalInterface::MODE_CURSOR_HIDDEN);
        // The < is in column 0, l and & in 1 and 2, the wide character in 3 and 4, centred at 36,
        // and the > in 5.
        s.Write("<").Link(c.uri).Write("l&\u4e2d").Link("").Write(">");
        std::string svg = FormatSvg(s.screen);
        EXPECT_EQ(XmlProblem(svg), "") << c.uri << "\n" << svg;
        // The linked cells are a run of their own, the wide character in it.
        const std::string linked =
            "<text x=\"13.5 22.5\" y=\"14\" fill=\"#000000\">l&amp;</text>\n"
            "<text x=\"36\" y=\"14\" fill=\"#000000\">\u4e2d</text>\n";
        // Without a link the same text elements are still expected, so a refused target also ends
        // the runs on either side of it.
        if (c.href != nullptr)
            EXPECT_TRUE(contains(svg, std::string("<a href=\"") + c.href + "\">\n" + linked + "</a>\n")) << svg;
        else
            EXPECT_TRUE(contains(svg, linked) && !contains(svg, "<a ")) << svg;
        // Each neighbour must be the entire content of its own text element; one joined to the
        // linked run would not match.
        EXPECT_TRUE(contains(svg, ">&lt;</text>") && contains(svg, ">&gt;</text>")) << svg;
    }
}

TEST(FormatSvg, DrawsTheCursorInItsShape)
{
    const struct {
        // 0, 1 and 2 give a block, 3 and 4 an underline 2 high at the bottom of the cell, and 6 a
        // bar 2 wide at its left. Blinking and steady styles are expected to look the same. Only
        // the block recolours its text, which splits "ab" into two elements; under an underline it
        // stays one run.
        int32 style;  // DECSCUSR
        int32 col;
        std::vector<std::string> parts;
    } cases[] = {
        // A block in the cursor's colour, its cell's text in the colour of
        // the background it covers.
        {2,
         1,
         {"<rect x=\"9\" y=\"0\" width=\"9\" height=\"18\" fill=\"#000000\"/>",
          "<text x=\"4.5\" y=\"14\" fill=\"#000000\">a</text>", "<text x=\"13.5\" y=\"14\" fill=\"#ffffff\">b</text>"}},
        {0,
         2,
         {"<rect x=\"18\" y=\"0\" width=\"18\" height=\"18\" fill=\"#000000\"/>",
          "<text x=\"27\" y=\"14\" fill=\"#ffffff\">\u4e2d</text>"}},
        // On the second half of a wide character it covers both.
        {1, 3, {"<rect x=\"18\" y=\"0\" width=\"18\" height=\"18\" fill=\"#000000\"/>"}},
        {4,
         1,
         {"<rect x=\"9\" y=\"16\" width=\"9\" height=\"2\" fill=\"#000000\"/>",
          "<text x=\"4.5 13.5\" y=\"14\" fill=\"#000000\">ab</text>"}},
        {3, 2, {"<rect x=\"18\" y=\"16\" width=\"18\" height=\"2\" fill=\"#000000\"/>"}},
        {6, 1, {"<rect x=\"9\" y=\"0\" width=\"2\" height=\"18\" fill=\"#000000\"/>"}},
    };
    for (const auto& c : cases) {
        ExtendedScreen s(1, 6);
        s.Write("ab\u4e2d");
        s.screen.SetCursorStyle(c.style);
        // Writing moves the cursor, so it is placed after the text. The wide character is in
        // columns 2 and 3.
        s.screen.SetCursor(0, c.col);
        std::string svg = FormatSvg(s.screen);
        for (const std::string& part : c.parts)
            EXPECT_TRUE(contains(svg, part)) << c.style << " " << c.col << ": " << part << "\n" << svg;
        // Hidden, it is not drawn: the page is the only rectangle.
        s.screen.SetModeFlags(TavTerminalInterface::MODE_CURSOR_HIDDEN);
        svg = FormatSvg(s.screen);
        // The second search starts one past the first match, so it finds any further rectangle.
        // The text has the default background, so no cell adds one.
        EXPECT_EQ(svg.find("<rect", svg.find("<rect") + 1), std::string::npos) << svg;
    }
}

}  // namespace
