// The output formats: what the remote computer sent never reaches the
// user's terminal or an HTML page as it was sent.
#include <gtest/gtest.h>

#include <regex>

#include "HostTestSupport.h"
#include "host/ScreenFormat.h"

using hosttest::Emulated;

namespace {

TEST(RemoveControls, KeepsTextDropsEveryControl)
{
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
    EXPECT_EQ(rest.find('\x1b'), std::string::npos) << out;
    for (char c : rest)
        EXPECT_TRUE(c == '\n' || uchar(c) >= 0x20) << out;
}

TEST(FormatAnsi, DrawsRowsWithTheirRenditions)
{
    Emulated e("XTERM", 3, 12);
    e.Feed("\x1b[1;31mred\x1b[0m plain\r\n\x1b[7mrev\x1b[m \x1b[42mbg\x1b[0m");
    EXPECT_EQ(FormatAnsi(e.screen), "\x1b[0;1;31mred\x1b[0m plain\x1b[0m\n"
                                    "\x1b[0;7mrev\x1b[0m \x1b[0;42mbg\x1b[0m\n"
                                    "\x1b[0m\n");
}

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
    EXPECT_NE(html.find("&lt;i&gt;&amp;amp;&quot;&#39;&lt;/i&gt;"), std::string::npos) << html;
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    e.screen.SetTitle("a\x1b[31m\x07\xc2\x9b" "b");  // a title with controls in it, as another emulator might set
    html = FormatHtml(e.screen);
    EXPECT_NE(html.find("<title>a[31mb</title>"), std::string::npos) << html;
    for (char c : html)
        EXPECT_TRUE(c == '\n' || uchar(c) >= 0x20) << int(uchar(c));
}

TEST(FormatHtml, RenditionsBecomeClasses)
{
    Emulated e("XTERM", 1, 20);
    e.Feed("\x1b[1;4;31mA\x1b[0;5;44mB\x1b[0;7;32mC\x1b[0;7mD\x1b[0m\x1b[?25l");
    std::string html = FormatHtml(e.screen);
    EXPECT_NE(html.find("<span class=\"f2 b u\">A</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("<span class=\"g5 k\">B</span>"), std::string::npos) << html;
    // Inverse swaps the colours: green on the default background becomes
    // the default background's colour on green.
    EXPECT_NE(html.find("<span class=\"f10 g3\">C</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("<span class=\"f10 g9\">D</span>"), std::string::npos) << html;
    EXPECT_NE(html.find(".f2 { color: #cd0000; }"), std::string::npos);
}

TEST(FormatHtml, MarksTheCursorCell)
{
    Emulated e("XTERM", 1, 10);
    e.Feed("ab\x1b[1;2H");
    EXPECT_NE(FormatHtml(e.screen).find("a<span class=\"c\">b</span>\n"), std::string::npos);
}

TEST(ParseScreenFormat, KnowsTheFourNames)
{
    ScreenFormat f;
    EXPECT_TRUE(ParseScreenFormat("html", &f));
    EXPECT_EQ(f, ScreenFormat::Html);
    EXPECT_TRUE(ParseScreenFormat("attrs", &f));
    EXPECT_EQ(f, ScreenFormat::Attrs);
    EXPECT_FALSE(ParseScreenFormat("HTML", &f));
    EXPECT_FALSE(ParseScreenFormat("", &f));
}

}  // namespace
