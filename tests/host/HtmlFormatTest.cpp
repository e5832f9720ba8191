// The HTML page of cells the terminal extension writes: every colour, the
// lines and styles, wide characters two cells of the grid, hyperlinks as
// links only to the targets a page may follow, in the screen's colours.
#include <gtest/gtest.h>

#include <cstring>

#include "ExtendedScreen.h"
#include "host/ScreenFormat.h"

using hosttest::ExtendedScreen;
using hosttest::MakePen;

namespace {

// The page's screen: what stands between <pre class="screen"> and </pre>.
std::string grid(const TavScreen& screen)
{
    std::string html = FormatHtml(screen);
    size_t start = html.find("<pre class=\"screen\">");
    size_t end = html.find("</pre>");
    if (start == std::string::npos || end == std::string::npos)
        return "no grid in " + html;
    start += strlen("<pre class=\"screen\">");
    return html.substr(start, end - start);
}

// A screen of one row with the cursor hidden, so that only the cells show.
struct OneRow : ExtendedScreen {
    explicit OneRow(int32 cols) : ExtendedScreen(1, cols)
    {
        screen.SetModeFlags(TavTerminalInterface::MODE_CURSOR_HIDDEN);
    }
};

TEST(FormatHtml, EveryColourAndStyle)
{
    using P = TavPen;
    const struct {
        TavPen pen;
        const char* span;
    } cases[] = {
        // The eight colours and the defaults are classes, as on the 8-bit
        // types' pages; the others are styles.
        {MakePen(0, TavIndexedColor(1)), "<span class=\"f2\">x</span>"},
        {MakePen(0, TavIndexedColor(196)), "<span style=\"color: #ff0000\">x</span>"},
        {MakePen(0, TavIndexedColor(9), TavIndexedColor(232)),
         "<span style=\"color: #ff0000; background: #080808\">x</span>"},
        {MakePen(0, TAV_COLOR_DEFAULT, TavDirectColor(16, 32, 48)), "<span style=\"background: #102030\">x</span>"},
        {MakePen(P::INVERSE, TavIndexedColor(196)), "<span class=\"f10\" style=\"background: #ff0000\">x</span>"},
        // Faint text is halfway to its background; invisible text is its
        // background's colour.
        {MakePen(P::FAINT), "<span style=\"color: #7f7f7f\">x</span>"},
        {MakePen(P::FAINT, TavDirectColor(255, 255, 255), TavIndexedColor(0)),
         "<span class=\"g1\" style=\"color: #7f7f7f\">x</span>"},
        {MakePen(P::INVISIBLE, TavIndexedColor(1), TavIndexedColor(4)), "<span class=\"f5 g5\">x</span>"},
        {MakePen(P::BOLD | P::ITALIC | P::BLINK), "<span class=\"b it k\">x</span>"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_SINGLE), "<span class=\"u\">x</span>"},
        {MakePen(0, 0, 0, TavIndexedColor(2), P::UNDERLINE_SINGLE),
         "<span style=\"text-decoration: underline #00cd00\">x</span>"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DOUBLE), "<span style=\"text-decoration: underline double\">x</span>"},
        {MakePen(0, 0, 0, TavDirectColor(255, 0, 0), P::UNDERLINE_CURLY),
         "<span style=\"text-decoration: underline wavy #ff0000\">x</span>"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DOTTED), "<span style=\"text-decoration: underline dotted\">x</span>"},
        {MakePen(0, 0, 0, 0, P::UNDERLINE_DASHED), "<span style=\"text-decoration: underline dashed\">x</span>"},
        {MakePen(P::STRIKE | P::OVERLINE), "<span style=\"text-decoration: line-through overline\">x</span>"},
    };
    for (const auto& c : cases) {
        OneRow s(4);
        s.Write(c.pen, "x");
        EXPECT_EQ(grid(s.screen), std::string(c.span) + "\n") << c.span;
    }
}

TEST(FormatHtml, AWideCharacterSpansTwoCellsOfTheGrid)
{
    OneRow s(10);
    s.Write("a\u4e2d").Write(MakePen(0, TavIndexedColor(1)), "\u6587e\u0301").Write(TavPen{}, "b");
    EXPECT_EQ(grid(s.screen),
              "a<span class=\"w\">\u4e2d</span><span class=\"f2\"><span class=\"w\">\u6587</span>"
              "e\u0301</span>b\n");
    // The cursor on either half marks the whole character.
    for (int32 col : {1, 2}) {
        s.screen.SetModeFlags(0);
        s.screen.SetCursor(0, col);
        EXPECT_EQ(grid(s.screen).rfind("a<span class=\"c\"><span class=\"w\">\u4e2d</span></span><span", 0), 0u)
            << col << " " << grid(s.screen);
    }
    EXPECT_NE(FormatHtml(s.screen).find(".w { display: inline-block; width: 2ch;"), std::string::npos);
}

TEST(FormatHtml, LinksOnlyToHttpHttpsAndFileTargets)
{
    const struct {
        const char* uri;
        const char* href;  // nullptr: shown as text
    } cases[] = {
        {"http://x.example/a", "http://x.example/a"},
        {"HTTPS://x.example/?a=1&b=\"2\"<3>'", "HTTPS://x.example/?a=1&amp;b=&quot;2&quot;&lt;3&gt;&#39;"},
        {"file:///etc/motd", "file:///etc/motd"},
        {"javascript:alert(1)", nullptr},
        {"data:text/html,<b>x</b>", nullptr},
        {"mailto:a@b.example", nullptr},
        {"httpx://x.example/", nullptr},
        {"xhttp://x.example/", nullptr},
        {"//x.example/", nullptr},
    };
    for (const auto& c : cases) {
        OneRow s(12);
        s.Write("<").Link(c.uri).Write("l&k").Link("").Write(">");
        std::string expected = c.href != nullptr ? std::string("&lt;<a href=\"") + c.href + "\">l&amp;k</a>&gt;\n"
                                                 : std::string("&lt;l&amp;k&gt;\n");
        EXPECT_EQ(grid(s.screen), expected) << c.uri;
        EXPECT_EQ(FollowableLink(c.uri), c.href != nullptr) << c.uri;
    }
    // A link's cells in other renditions are links each, with the spans
    // inside them.
    OneRow s(12);
    s.Link("https://x.example/").Write("a").Write(MakePen(TavPen::BOLD), "b").Link("").Write(TavPen{}, "c");
    EXPECT_EQ(grid(s.screen),
              "<a href=\"https://x.example/\">a</a>"
              "<a href=\"https://x.example/\"><span class=\"b\">b</span></a>c\n");
}

TEST(FormatHtml, DrawsInTheScreensColours)
{
    OneRow s(4);
    s.screen.SetColor(TavTerminalExtension::COLOR_FOREGROUND, 0x112233);
    s.screen.SetColor(TavTerminalExtension::COLOR_BACKGROUND, 0x445566);
    s.screen.SetColor(1, 0x800000);
    s.screen.SetColor(200, 0x010203);
    s.Write(MakePen(0, TavIndexedColor(200)), "x");
    std::string html = FormatHtml(s.screen);
    for (const char* rule : {"color: #112233; background: #445566; }", ".f2 { color: #800000; }",
                             ".f9 { color: #112233; }", ".g10 { background: #445566; }", "color: #010203\">x"})
        EXPECT_NE(html.find(rule), std::string::npos) << rule << "\n" << html;
    // A reverse screen exchanges the defaults, as xterm's reverse video
    // does, and leaves the other colours alone.
    s.screen.SetModeFlags(TavTerminalInterface::MODE_CURSOR_HIDDEN | TavTerminalInterface::MODE_REVERSE_SCREEN);
    s.At(0, 1).Write(MakePen(TavPen::INVERSE), "y");
    html = FormatHtml(s.screen);
    EXPECT_NE(html.find("color: #445566; background: #112233; }"), std::string::npos) << html;
    EXPECT_NE(html.find("<span style=\"color: #010203\">x</span><span class=\"f9 g10\">y</span>\n"), std::string::npos)
        << html;
}

}  // namespace
