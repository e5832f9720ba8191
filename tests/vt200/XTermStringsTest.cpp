// The control strings of the xterm-256color type: titles made sound,
// hyperlinks and the clipboard passed to the host only when checked (and
// allowed), colours told only from the host's values, and every other
// string consumed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::VT200Driver;
using tavtest::XTERM256;
using tavtest::XTERM256_BASE;

const int32 XTERM = TavVT200::LEVEL_XTERM;

std::string sent(const std::string& bytes)
{
    return "SendToRemote(\"" + tavtest::escapeBytes(bytes) + "\")\n";
}

std::string title(const std::string& text)
{
    return "SetTitle(\"" + tavtest::escapeBytes(text) + "\")\n";
}

std::string link(const std::string& id, const std::string& uri)
{
    return "SetHyperlink(\"" + tavtest::escapeBytes(id) + "\",\"" + tavtest::escapeBytes(uri) + "\")\n";
}

std::string clipboard(const std::string& selections, const std::string& bytes)
{
    return "SetClipboard(\"" + selections + "\",\"" + tavtest::escapeBytes(bytes) + "\")\n";
}

const std::string FFFD = "\xef\xbf\xbd";

class XTermStringCase : public tavtest::SequenceTest {};

TEST_P(XTermStringCase, Run)
{
    const auto d = tavtest::runSequence(GetParam());
    EXPECT_EQ(d->emu().command.type, 0);
    EXPECT_EQ(d->emu().command.data.Length(), 0);
}

// Titles, with or without the extension alike. 0 and 2 set the title; the
// icon name (1) has no place and is dropped; xterm wants the ';'.
// clang-format off
const std::vector<SequenceCase> title_cases = tavtest::atLevels({XTERM256, XTERM256_BASE}, {
    {.label = "OSC 0 BEL", .bytes = "\x1b]0;hello\x07", .calls = title("hello")},
    {.label = "OSC 2 BEL", .bytes = "\x1b]2;hello\x07", .calls = title("hello")},
    {.label = "OSC 2 ST", .bytes = "\x1b]2;hello\x1b\\", .calls = title("hello")},
    {.label = "OSC 2 empty", .bytes = "\x1b]2;\x07", .calls = title("")},
    {.label = "OSC 2 keeps its semicolons", .bytes = "\x1b]2;a b;c\x07", .calls = title("a b;c")},
    {.label = "OSC 1 dropped", .bytes = "\x1b]1;icon\x07"},
    {.label = "no semicolon", .bytes = "\x1b]2:abc\x07"},
    {.label = "no number", .bytes = "\x1b];abc\x07"},
    {.label = "OSC 02", .bytes = "\x1b]02;zero two\x07", .calls = title("zero two")},
    // Numbers xterm does not know, and those whose effects are not here
    // (fonts, resources, the pointer), are dropped without a word, as the
    // first image's XTERM type drops them.
    {.label = "font", .bytes = "\x1b]50;?\x07"},
    {.label = "notification", .bytes = "\x1b]777;notify;a;b\x07"},
    {.label = "large number", .bytes = "\x1b]99999;x\x07"},
    // The resets of colours have nothing to reset.
    {.label = "palette reset", .bytes = "\x1b]104;1;2\x07"},
    {.label = "foreground reset", .bytes = "\x1b]110;\x07"},
    {.label = "background reset", .bytes = "\x1b]111;\x1b\\"},
    {.label = "cursor colour reset", .bytes = "\x1b]112;\x07"},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Titles, XTermStringCase, testing::ValuesIn(title_cases), tavtest::caseName);

// The other control strings are consumed whole and reported as the first
// image's XTERM type reports them.
// clang-format off
const std::vector<SequenceCase> consumed_cases = tavtest::atLevels({XTERM256, XTERM256_BASE}, {
    {.label = "DECUDK", .bytes = "\x1bP1;1|17/61\x1b\\", .debug = "TavVT200: Unknown DCS: ESC P 1 ; 1 | 1 7 / 6 1 ESC \\\n"},
    {.label = "sixel", .bytes = "\x1bPq#0~~\x1b\\", .debug = "TavVT200: Unknown DCS: ESC P q # 0 ~ ~ ESC \\\n"},
    {.label = "PM", .bytes = "\x1b^x\x1b\\", .debug = "TavVT200: Unknown PM: ESC ^ x\n"},
    {.label = "APC", .bytes = "\x1b_Gf=1;abc\x1b\\", .debug = "TavVT200: Unknown APC: ESC _ G f = 1 ; a b c ESC \\\n"},
    {.label = "text after", .bytes = "\x1b_x\x1b\\z", .calls = "WriteDisplay(\"z\",2)\n",
     .debug = "TavVT200: Unknown APC: ESC _ x\n"},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(Consumed, XTermStringCase, testing::ValuesIn(consumed_cases), tavtest::caseName);

// OSC 8. Without the extension hyperlinks are dropped.
std::vector<SequenceCase> hyperlink_cases()
{
    const std::string uri_max = "http://e/" + std::string(2083 - 9, 'u');
    const std::string id_max(250, 'i');
    // clang-format off
    std::vector<SequenceCase> cases = {
        {.label = "link", .level = XTERM256, .bytes = "\x1b]8;;http://example.com/\x1b\\",
         .calls = link("", "http://example.com/")},
        {.label = "link by BEL", .level = XTERM256, .bytes = "\x1b]8;;file:///tmp/a\x07", .calls = link("", "file:///tmp/a")},
        {.label = "link with id", .level = XTERM256, .bytes = "\x1b]8;id=x1;http://a/\x07", .calls = link("x1", "http://a/")},
        {.label = "id among other parameters", .level = XTERM256, .bytes = "\x1b]8;foo=bar:id=7:z=;u\x07", .calls = link("7", "u")},
        {.label = "target keeps semicolons", .level = XTERM256, .bytes = "\x1b]8;;http://a/b;c;d\x07",
         .calls = link("", "http://a/b;c;d")},
        {.label = "link text end", .level = XTERM256, .bytes = "\x1b]8;;http://a/\x07text\x1b]8;;\x07",
         .calls = link("", "http://a/") + "WriteDisplay(\"text\",2)\n" + link("", "")},
        {.label = "end with id", .level = XTERM256, .bytes = "\x1b]8;id=1;\x07", .calls = link("", "")},
        {.label = "no target field", .level = XTERM256, .bytes = "\x1b]8;http://a/\x07"},
        {.label = "longest target", .level = XTERM256, .bytes = "\x1b]8;;" + uri_max + "\x07", .calls = link("", uri_max)},
        {.label = "target too long", .level = XTERM256, .bytes = "\x1b]8;;" + uri_max + "u\x07", .calls = link("", "")},
        {.label = "longest id", .level = XTERM256, .bytes = "\x1b]8;id=" + id_max + ";u\x07", .calls = link(id_max, "u")},
        {.label = "id too long", .level = XTERM256, .bytes = "\x1b]8;id=" + id_max + "i;u\x07", .calls = link("", "u")},
        {.label = "no extension", .level = XTERM256_BASE, .bytes = "\x1b]8;id=1;http://a/\x07"},
        {.label = "no extension, end", .level = XTERM256_BASE, .bytes = "\x1b]8;;\x07"},
    };
    // clang-format on
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Hyperlinks, XTermStringCase, testing::ValuesIn(hyperlink_cases()), tavtest::caseName);

// A string with what the host offers: the clipboard allowed or not, the
// colours it tells.
struct HostCase {
    std::string label;
    std::string bytes;
    std::string calls;
    std::function<void(tavtest::RecordingTerminal&)> host = {};
    int32 level = XTERM256;
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.label << ": \"" << tavtest::escapeBytes(c.bytes) << "\" at " << tavtest::levelName(c.level);
}

class XTermHostCase : public testing::TestWithParam<HostCase> {};

TEST_P(XTermHostCase, Run)
{
    const HostCase& c = GetParam();
    auto setup = [&](VT200Driver& d) {
        if (c.host)
            c.host(d.term);
        d.clear();
    };
    VT200Driver d(c.level);
    setup(d);
    EXPECT_EQ(d.run(c.bytes), c.calls);
    EXPECT_EQ(d.debug(), "");
    EXPECT_EQ(d.emu().state, 0);
    EXPECT_EQ(tavtest::splitMismatch(c.level, c.bytes, setup), "");
}

std::string hostCaseName(const testing::TestParamInfo<HostCase>& info)
{
    return tavtest::nameOf(info.param.label, " ,.-");
}

void allowClipboard(tavtest::RecordingTerminal& t)
{
    t.extensionFlags = TavTerminalExtension::ALLOW_CLIPBOARD_WRITE;
}

// OSC 52 writes only what the host allows and decodes soundly; a read is
// never answered, allowed or not.
// clang-format off
const HostCase clipboard_cases[] = {
    {"write", "\x1b]52;c;aGVsbG8=\x07", clipboard("c", "hello"), allowClipboard},
    {"write by ST", "\x1b]52;c;aGVsbG8=\x1b\\", clipboard("c", "hello"), allowClipboard},
    {"not allowed", "\x1b]52;c;aGVsbG8=\x07", ""},
    {"other flags", "\x1b]52;c;aGVsbG8=\x07", "", [](tavtest::RecordingTerminal& t) { t.extensionFlags = ~0u & ~uint32(TavTerminalExtension::ALLOW_CLIPBOARD_WRITE); }},
    {"no extension", "\x1b]52;c;aGVsbG8=\x07", "", allowClipboard, XTERM256_BASE},
    {"selection and cut buffer by default", "\x1b]52;;aGk=\x07", clipboard("s0", "hi"), allowClipboard},
    {"selections once each, known ones only", "\x1b]52;xcpc 7q;aGk=\x07", clipboard("cp7q", "hi"), allowClipboard},
    {"no known selection", "\x1b]52;xyz;aGk=\x07", clipboard("s0", "hi"), allowClipboard},
    {"without padding", "\x1b]52;c;aGk\x07", clipboard("c", "hi"), allowClipboard},
    {"binary", "\x1b]52;p;AAEC/w==\x07", clipboard("p", std::string("\x00\x01\x02\xff", 4)), allowClipboard},
    {"empty data clears", "\x1b]52;c;\x07", clipboard("c", ""), allowClipboard},
    {"read", "\x1b]52;c;?\x07", "", allowClipboard},
    {"read not allowed", "\x1b]52;c;?\x07", ""},
    {"invalid byte", "\x1b]52;c;aGV$bG8=\x07", "", allowClipboard},
    {"data after padding", "\x1b]52;c;aGk=aGk=\x07", "", allowClipboard},
    {"too much padding", "\x1b]52;c;aG===\x07", "", allowClipboard},
    {"a symbol short", "\x1b]52;c;aGVsb\x07", "", allowClipboard},
    {"no data field", "\x1b]52;c\x07", "", allowClipboard},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Clipboard, XTermHostCase, testing::ValuesIn(clipboard_cases), hostCaseName);

// The host tells colour 1, 200, the foreground and the background, not
// colour 2 or the cursor's.
void someColors(tavtest::RecordingTerminal& t)
{
    t.colors[1] = 0xcd0000;
    t.colors[200] = 0xff00d7;
    t.colors[TavTerminalExtension::COLOR_FOREGROUND] = 0x000000;
    t.colors[TavTerminalExtension::COLOR_BACKGROUND] = 0xffffff;
}

void allColors(tavtest::RecordingTerminal& t)
{
    for (uint32& c : t.colors)
        c = 0x102030;
}

// clang-format off
const HostCase color_cases[] = {
    {"palette", "\x1b]4;1;?\x07", sent("\x1b]4;1;rgb:cdcd/0000/0000\x07"), someColors},
    {"palette by ST", "\x1b]4;1;?\x1b\\", sent("\x1b]4;1;rgb:cdcd/0000/0000\x1b\\"), someColors},
    {"palette 200", "\x1b]4;200;?\x1b\\", sent("\x1b]4;200;rgb:ffff/0000/d7d7\x1b\\"), someColors},
    {"palette colour not told", "\x1b]4;2;?\x07", "", someColors},
    {"several, one answer each", "\x1b]4;1;?;2;?;200;?\x07",
     sent("\x1b]4;1;rgb:cdcd/0000/0000\x07") + sent("\x1b]4;200;rgb:ffff/0000/d7d7\x07"), someColors},
    {"index printed again", "\x1b]4;001;?\x07", sent("\x1b]4;1;rgb:cdcd/0000/0000\x07"), someColors},
    {"beyond the palette", "\x1b]4;256;?\x07", "", allColors},
    {"index not a number", "\x1b]4; 1;?;-1;?;1x;?\x07", "", allColors},
    {"long index", "\x1b]4;4294967297;?\x07", "", allColors},
    {"only a lone question mark", "\x1b]4;1;??\x07", "", allColors},
    {"setting dropped", "\x1b]4;1;rgb:12/34/56\x07", "", allColors},
    {"setting then asking", "\x1b]4;1;rgb:12/34/56;2;?\x07", sent("\x1b]4;2;rgb:1010/2020/3030\x07"), allColors},
    {"index without a colour", "\x1b]4;1\x07", "", allColors},
    {"foreground", "\x1b]10;?\x07", sent("\x1b]10;rgb:0000/0000/0000\x07"), someColors},
    {"background", "\x1b]11;?\x1b\\", sent("\x1b]11;rgb:ffff/ffff/ffff\x1b\\"), someColors},
    {"cursor not told", "\x1b]12;?\x07", "", someColors},
    {"cursor", "\x1b]12;?\x07", sent("\x1b]12;rgb:1010/2020/3030\x07"), allColors},
    {"the next ones in turn", "\x1b]10;?;?;?;?\x07",
     sent("\x1b]10;rgb:1010/2020/3030\x07") + sent("\x1b]11;rgb:1010/2020/3030\x07") +
     sent("\x1b]12;rgb:1010/2020/3030\x07"), allColors},
    {"a set skipped", "\x1b]10;red;?\x07", sent("\x1b]11;rgb:ffff/ffff/ffff\x07"), someColors},
    {"pointer colour", "\x1b]13;?\x07", "", allColors},
    {"no colour told", "\x1b]4;1;?\x07\x1b]10;?\x07", ""},
    {"no extension", "\x1b]4;1;?\x07\x1b]10;?\x07", "", allColors, XTERM256_BASE},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Colors, XTermHostCase, testing::ValuesIn(color_cases), hostCaseName);

TEST(XTermStrings, ColorAnswersAreBounded)
{
    // A string may ask for a colour many times over; it gets at most one
    // answer for each colour of the palette.
    VT200Driver d(XTERM256, allColors);
    std::string many = "\x1b]4";
    for (int i = 0; i < 600; i++)
        many += ";7;?";
    d.feed(many + "\x07");
    EXPECT_EQ(d.term.answers.size(), 256u);
}

// The title's text as the receive machine hands it on, UTF-8 included.
std::string titleOf(const std::string& body, int32 level = XTERM256)
{
    VT200Driver d(level);
    Command cmd;
    cmd.type = Command::TYPE_OSC;
    cmd.addParam(2);
    cmd.setTerminator(';');
    cmd.data.Append(reinterpret_cast<const uchar*>(body.data()), int32(body.size()));
    d.emu().doOSC(cmd);
    const std::string calls = d.term.calls();
    const std::string open = "SetTitle(\"", close = "\")\n";
    if (calls.compare(0, open.size(), open) != 0 || calls.size() < open.size() + close.size())
        return "(no title: " + calls + ")";
    return d.term.title;
}

TEST(XTermStrings, TitlesAreSoundUtf8WithoutControls)
{
    const struct {
        const char* label;
        std::string body;
        std::string title;
    } cases[] = {
        {"ASCII", "plain", "plain"},
        {"two bytes", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"three bytes", "\xe2\x94\x90\xe2\x80\x9d", "\xe2\x94\x90\xe2\x80\x9d"},
        {"four bytes", "\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},
        {"edges", "\xc2\xa0\xef\xbf\xbf\xf4\x8f\xbf\xbf\xed\x9f\xbf\xee\x80\x80",
         "\xc2\xa0\xef\xbf\xbf\xf4\x8f\xbf\xbf\xed\x9f\xbf\xee\x80\x80"},
        {"stray continuation", "a\x80z", "a" + FFFD + "z"},
        {"byte that starts nothing", "a\xff\xfe\xc0\xc1z", "a" + FFFD + FFFD + FFFD + FFFD + "z"},
        {"cut short", "a\xe2\x94z", "a" + FFFD + "z"},
        {"cut short at the end", "a\xf0\x9f\x98", "a" + FFFD},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", FFFD + FFFD + FFFD + FFFD + FFFD},
        {"surrogate", "\xed\xa0\x80", FFFD + FFFD + FFFD},
        {"above U+10FFFF", "\xf4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
        {"C0 controls and DEL", std::string("a\x00\x01\x1b[31m\x07\x7fz", 11), "a[31mz"},
        {"C1 controls as characters", "a\xc2\x80\xc2\x9b" "2J\xc2\x9fz", "a2Jz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleOf(c.body), c.title) << c.label;
    // The first image's XTERM type hands its titles on as it always did.
    EXPECT_EQ(titleOf("a\xff", XTERM), "a\xff");
}

TEST(XTermStrings, TitlesKeepTheBound)
{
    // Malformed bytes grow to three each; the title stays within the bound
    // of a string's text and ends at a character boundary.
    const std::string bad = titleOf(std::string(Command::MAX_DATA, '\xff'));
    std::string expected;
    while (expected.size() + FFFD.size() <= size_t(Command::MAX_DATA))
        expected += FFFD;
    EXPECT_EQ(bad, expected);
    const std::string edge = titleOf(std::string(Command::MAX_DATA - 1, 'x') + "\xc3\xa9");
    EXPECT_EQ(edge, std::string(Command::MAX_DATA - 1, 'x'));
}

TEST(XTermStrings, HyperlinkPartsArePrintableAscii)
{
    // Bytes from 0x80 up reach these once the receive machine keeps them as
    // string text; a target with any is not passed on, an id with any is
    // dropped.
    auto linkOf = [](const std::string& body, int32 level = XTERM256) {
        VT200Driver d(level);
        Command cmd;
        cmd.type = Command::TYPE_OSC;
        cmd.addParam(8);
        cmd.setTerminator(';');
        cmd.data.Append(reinterpret_cast<const uchar*>(body.data()), int32(body.size()));
        d.emu().doOSC(cmd);
        return d.term.calls();
    };
    EXPECT_EQ(linkOf(";http://\xc3\xa9/"), link("", ""));
    EXPECT_EQ(linkOf(std::string(";http://a/\x01", 12)), link("", ""));
    EXPECT_EQ(linkOf("id=\xc3\xa9;http://a/"), link("", "http://a/"));
    EXPECT_EQ(linkOf("id=a b;http://a/ b"), link("a b", "http://a/ b"));
    EXPECT_EQ(linkOf(";http://a/", XTERM256_BASE), "");
    EXPECT_EQ(linkOf(";http://a/", XTERM), "");
}

TEST(XTermStrings, ResetsWithoutTextAreAccepted)
{
    for (int32 number : {104, 110, 111, 112}) {
        VT200Driver d(XTERM256, allColors);
        Command cmd;
        cmd.type = Command::TYPE_OSC;
        cmd.addParam(number);
        d.emu().doOSC(cmd);
        EXPECT_EQ(d.term.calls(), "") << number;
        EXPECT_EQ(d.debug(), "") << number;
    }
}

// The profile keeps the bytes 0x80 to 0xff as string text (at the 8-bit
// XTERM level 0x90, 0x9b and 0x9d end the string as C1 controls).
// clang-format off
const SequenceCase utf8_byte_cases[] = {
    {.label = "title with line drawing", .level = XTERM256, .bytes = "\x1b]2;\xe2\x94\x90 \xe2\x80\x9d\x07",
     .calls = title("\xe2\x94\x90 \xe2\x80\x9d")},
    {.label = "title with a C1 control encoded", .level = XTERM256, .bytes = "\x1b]0;a\xc2\x9b" "b\x1b\\",
     .calls = title("ab")},
    {.label = "link with UTF-8 target refused", .level = XTERM256, .bytes = "\x1b]8;;http://\xc4\x9b/\x07",
     .calls = link("", "")},
};
// clang-format on
class XTermUtf8StringCase : public tavtest::SequenceTest {};
TEST_P(XTermUtf8StringCase, Run)
{
    tavtest::runSequence(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Utf8Strings, XTermUtf8StringCase, testing::ValuesIn(utf8_byte_cases), tavtest::caseName);

}  // namespace
