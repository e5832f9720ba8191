// The answers of the xterm-256color type: device attributes and status,
// XTVERSION, the window operations and DECRQSS, with the bytes xterm 379
// sends (recorded from Debian's xterm at its VT420 level), and the requests
// that are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::VT200Driver;
using tavtest::XTERM256;
using tavtest::XTERM256_BASE;

// Used by eight_bit_cases alone, which holds this level apart from the two xterm-256color ones:
// DA3, XTVERSION, DECXCPR, the size report and DECRQSS must stay unknown here, and DA1, DA2 and
// DECID keep shorter answers.
const int32 XTERM = TavVT200::LEVEL_XTERM;

// One answer as the recording terminal logs it.
std::string sent(const std::string& bytes)
{
    // The log shows control bytes escaped, so the expectation must escape them the same way: ESC [
    // 0 n becomes the line SendToRemote("\x1b[0n"). The closing newline lets a case join several
    // calls with +.
    return "SendToRemote(\"" + tavtest::escapeBytes(bytes) + "\")\n";
}

// Expected for DECID as well as DA1. Its first parameter, 64, is also the level that the DECSCL
// setting reports below, so the two have to change together.
const std::string DA1 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
// The 379 here is the version that XTVERSION spells out as XTerm(379); a change to one needs the
// other.
const std::string DA2 = "\x1b[>41;379;0c";

// As in the first image's report tests, the region's top is row 5 and its
// left margin column 2, which origin mode counts from.
const tavtest::Start report_start = {.top = 5, .left = 2};

// Three tables run on this fixture: Answers, EightBitXTerm and SetThenAsked. Labels such as DA1
// occur in more than one of them, and the instantiation prefix keeps the test names apart.
class XTermReportCase : public tavtest::SequenceTest {};

TEST_P(XTermReportCase, Run)
{
    // Cases in origin mode give only the cursor and rely on the margins from here. Cursor
    // positions count from 0, so row 10, column 4 is 11;5 in a plain CPR, but 10-5+1 = 6 and 4-2+1
    // = 3 in origin mode. Row 2, column 0 lies above and left of the margins and is told as 1;1,
    // not as a negative number. The far-off case pins both ends of the range: the largest row
    // stays 2147483647 instead of overflowing, and the smallest column becomes 1.
    tavtest::runSequence(GetParam(), report_start);
}

// The answers do not depend on the host's extension: each case runs with
// and without it.
std::vector<SequenceCase> report_cases()
{
    // clang-format off
    return tavtest::atLevels({XTERM256, XTERM256_BASE}, {
        // Attributes: xterm answers whenever the first parameter is 0 or
        // absent, and ESC Z as DA1; the width does not change the answer.
        {.label = "DA1", .bytes = "\x1b[c", .calls = sent(DA1)},
        {.label = "DA1 0", .bytes = "\x1b[0c", .calls = sent(DA1)},
        {.label = "DA1 0 0", .bytes = "\x1b[0;0c", .calls = sent(DA1)},
        {.label = "DA1 132 columns", .bytes = "\x1b[c", .calls = sent(DA1), .start = {.cols = 132}},
        {.label = "DECID", .bytes = "\x1bZ", .calls = sent(DA1)},
        {.label = "DA1 1", .bytes = "\x1b[1c", .debug = "TavVT200: Unknown DA: ESC [ 1 c\n"},
        {.label = "DA2", .bytes = "\x1b[>c", .calls = sent(DA2)},
        {.label = "DA2 0", .bytes = "\x1b[>0c", .calls = sent(DA2)},
        {.label = "DA2 1", .bytes = "\x1b[>1c", .debug = "TavVT200: Unknown DA: ESC [ > 1 c\n"},
        {.label = "DA3", .bytes = "\x1b[=c", .calls = sent("\x1bP!|00000000\x1b\\")},
        {.label = "DA3 0", .bytes = "\x1b[=0c", .calls = sent("\x1bP!|00000000\x1b\\")},
        {.label = "DA3 1", .bytes = "\x1b[=1c", .debug = "TavVT200: Unknown CSI: ESC [ = 1 c\n"},
        {.label = "XTVERSION", .bytes = "\x1b[>q", .calls = sent("\x1bP>|XTerm(379)\x1b\\")},
        {.label = "XTVERSION 0", .bytes = "\x1b[>0q", .calls = sent("\x1bP>|XTerm(379)\x1b\\")},
        {.label = "XTVERSION 1", .bytes = "\x1b[>1q", .debug = "TavVT200: Unknown CSI: ESC [ > 1 q\n"},

        // Status.
        {.label = "DSR 5", .bytes = "\x1b[5n", .calls = sent("\x1b[0n")},
        {.label = "CPR", .bytes = "\x1b[6n", .calls = sent("\x1b[11;5R"), .start = {.row = 10, .col = 4}},
        {.label = "CPR later parameters", .bytes = "\x1b[6;99n", .calls = sent("\x1b[11;5R"),
         .start = {.row = 10, .col = 4}},
        {.label = "CPR in origin mode", .bytes = "\x1b[6n", .calls = sent("\x1b[6;3R"),
         .start = {.row = 10, .col = 4, .origin = true}},
        {.label = "CPR above the region", .bytes = "\x1b[6n", .calls = sent("\x1b[1;1R"),
         .start = {.row = 2, .col = 0, .origin = true}},
        {.label = "DECXCPR", .bytes = "\x1b[?6n", .calls = sent("\x1b[?11;5;1R"), .start = {.row = 10, .col = 4}},
        {.label = "DECXCPR in origin mode", .bytes = "\x1b[?6n", .calls = sent("\x1b[?6;3;1R"),
         .start = {.row = 10, .col = 4, .origin = true}},
        {.label = "DECXCPR later parameters", .bytes = "\x1b[?6;99n", .calls = sent("\x1b[?1;1;1R")},
        {.label = "DECXCPR far off", .bytes = "\x1b[?6n", .calls = sent("\x1b[?2147483647;1;1R"),
         .start = {.row = 2147483647, .col = -2147483647 - 1}},
        {.label = "printer", .bytes = "\x1b[?15n", .calls = sent("\x1b[?13n")},
        {.label = "user-defined keys", .bytes = "\x1b[?25n", .calls = sent("\x1b[?21n")},
        {.label = "keyboard", .bytes = "\x1b[?26n", .calls = sent("\x1b[?27;1;0;0n")},
        {.label = "locator 53", .bytes = "\x1b[?53n", .calls = sent("\x1b[?50n")},
        {.label = "locator 55", .bytes = "\x1b[?55n", .calls = sent("\x1b[?50n")},
        {.label = "locator type", .bytes = "\x1b[?56n", .calls = sent("\x1b[?57;0n")},
        {.label = "data integrity", .bytes = "\x1b[?75n", .calls = sent("\x1b[?70n")},
        {.label = "sessions", .bytes = "\x1b[?85n", .calls = sent("\x1b[?83n")},
        {.label = "checksum", .bytes = "\x1b[?63;1n", .debug = "TavVT200: Unknown DSR: ESC [ ? 6 3 ; 1 n\n"},
        {.label = "macro space", .bytes = "\x1b[?62n", .debug = "TavVT200: Unknown DSR: ESC [ ? 6 2 n\n"},
        {.label = "no parameter", .bytes = "\x1b[n", .debug = "TavVT200: Unknown DSR: ESC [ n\n"},
        {.label = "unknown status", .bytes = "\x1b[7n", .debug = "TavVT200: Unknown DSR: ESC [ 7 n\n"},
        {.label = "status with intermediate", .bytes = "\x1b[5$n", .debug = "TavVT200: Unknown CSI: ESC [ 5 $ n\n"},

        // Window operations: the size in characters is told, nothing else.
        {.label = "text area size", .bytes = "\x1b[18t", .calls = sent("\x1b[8;30;100t"),
         .start = {.rows = 30, .cols = 100}},
        {.label = "title report refused", .bytes = "\x1b]2;secret\x07\x1b[21t", .calls = "SetTitle(\"secret\")\n",
         .debug = "TavVT200: Unknown CSI: ESC [ 2 1 t\n"},
        {.label = "icon report refused", .bytes = "\x1b[20t", .debug = "TavVT200: Unknown CSI: ESC [ 2 0 t\n"},
        {.label = "screen size refused", .bytes = "\x1b[19t", .debug = "TavVT200: Unknown CSI: ESC [ 1 9 t\n"},
        {.label = "pixel size refused", .bytes = "\x1b[14t", .debug = "TavVT200: Unknown CSI: ESC [ 1 4 t\n"},
        {.label = "title stack refused", .bytes = "\x1b[22;0t", .debug = "TavVT200: Unknown CSI: ESC [ 2 2 ; 0 t\n"},
        {.label = "resize refused", .bytes = "\x1b[8;50;100t", .debug = "TavVT200: Unknown CSI: ESC [ 8 ; 5 0 ; 1 0 0 t\n"},
        {.label = "size report marked", .bytes = "\x1b[>18t", .debug = "TavVT200: Unknown CSI: ESC [ > 1 8 t\n"},
    });
    // clang-format on
}
// ValuesIn copies the cases out of the temporary vector. The table repeats a label once for either
// level, so caseName has to tell the levels apart: gtest refuses duplicate names within one
// instantiation.
INSTANTIATE_TEST_SUITE_P(Answers, XTermReportCase, testing::ValuesIn(report_cases()), tavtest::caseName);

// The first image's XTERM type keeps its own answers.
// clang-format off
const SequenceCase eight_bit_cases[] = {
    {.label = "DA1", .level = XTERM, .bytes = "\x1b[c", .calls = sent("\x1b[?6c")},
    {.label = "DECID", .level = XTERM, .bytes = "\x1bZ", .calls = sent("\x1b/Z")},
    {.label = "DA2", .level = XTERM, .bytes = "\x1b[>c", .calls = sent("\x1b[>1;10;0c")},
    {.label = "DA3", .level = XTERM, .bytes = "\x1b[=c", .debug = "TavVT200: Unknown CSI: ESC [ = c\n"},
    {.label = "XTVERSION", .level = XTERM, .bytes = "\x1b[>q", .debug = "TavVT200: Unknown CSI: ESC [ > q\n"},
    {.label = "DECXCPR", .level = XTERM, .bytes = "\x1b[?6n", .debug = "TavVT200: Unknown DSR: ESC [ ? 6 n\n"},
    {.label = "size", .level = XTERM, .bytes = "\x1b[18t", .debug = "TavVT200: Unknown CSI: ESC [ 1 8 t\n"},
    {.label = "DECRQSS", .level = XTERM, .bytes = "\x1bP$qm\x1b\\", .debug = "TavVT200: Unknown DCS: ESC P $ q m ESC \\\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(EightBitXTerm, XTermReportCase, testing::ValuesIn(eight_bit_cases), tavtest::caseName);

// DECRQSS: the state the answer is built from, the request, the answer.
struct SettingCase {
    // Becomes the test's name, so it must be unique within the table.
    std::string label;
    // Has to finish or cancel whatever it begins, because Run expects the parser idle afterwards.
    // That is why the BEL case goes on with a CAN.
    std::string bytes;
    // The complete log expected; empty means that the request must get no answer at all.
    std::string calls;
    // Compared even when left out: a refused setting must be answered without a debug message,
    // while a DCS that is not taken as a request gives a message and no answer.
    std::string debug = "";
    // Puts the driver into the state to be reported. It runs on more than one driver, so it may
    // change nothing but the one it is given. Empty means the state after construction.
    std::function<void(VT200Driver&)> setup = {};
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SettingCase;
// without it a failing case would be printed as the raw bytes of the object. The request is
// escaped so that its ESC does not act on the terminal showing the test log.
void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << c.label << ": \"" << tavtest::escapeBytes(c.bytes) << "\"";
}

// The underline style travels inside the attributes, not as an argument of its own. A colour left
// at its default adds nothing to the SGR answer, so a case about the underline colour passes the
// default for the first two.
TavPen penOf(uint32 attributes, TavColor fg = TAV_COLOR_DEFAULT, TavColor bg = TAV_COLOR_DEFAULT,
             TavColor ul = TAV_COLOR_DEFAULT)
{
    return TavPen{attributes, fg, bg, ul};
}

std::function<void(VT200Driver&)> withPen(const TavPen& pen)
{
    // The pen is written straight into the emulator, so these cases do not depend on how SGR is
    // parsed. It is captured by value because the argument is often a temporary, long gone when
    // the setup runs.
    return [pen](VT200Driver& d) { d.emu().pen = pen; };
}

std::string setting(const std::string& value)
{
    return sent("\x1bP1$r" + value + "\x1b\\");
}

// The 0 marks a refused request, and no text follows the r, which leaves no room for any part of
// the request.
const std::string no_setting = sent("\x1bP0$r\x1b\\");

// The pen with the longest SGR text, and that text.
const TavPen everything = {TavPen::BOLD | TavPen::FAINT | TavPen::ITALIC | TavPen::BLINK | TavPen::INVERSE |
                               TavPen::INVISIBLE | TavPen::STRIKE | TavPen::OVERLINE | TavPen::UNDERLINE |
                               TavPen::UNDERLINE_DOTTED << TavPen::UNDERLINE_SHIFT,
                           TavDirectColor(255, 255, 255), TavDirectColor(255, 255, 255), TavDirectColor(255, 255, 255)};
// Follows the order of the answer, not of the numbers: 2, 3 and 9 come after 8, and the colours
// come last. The dotted style gives 4:4, and components of 255 take three digits each. The empty
// field after 38:2 is the colour space, which is left blank.
const std::string longest_sgr = "0;1;4:4;5;7;8;2;3;9;53;38:2::255:255:255;48:2::255:255:255;58:2::255:255:255m";

// The expected colour forms depend on the index: 1 as foreground is 31, 9 is 91, 12 as background
// is 104, and from 16 up the long form is used, as 38:5:17 and 48:5:200. The underline colour has
// no short form, so index 3 is 58:5:3. Margins are kept from 0 and told from 1: 2 and 9 give 3;10.
// A left margin of -5 is told as 1, and a right one of 2147483647 stays as it is, where adding 1
// would overflow.
std::vector<SettingCase> setting_cases()
{
    // The flag and the style both belong to an underline. The shift binds tighter than the |, so
    // only the style is moved into its bits. The single style is told as a plain 4.
    const uint32 underline = TavPen::UNDERLINE | TavPen::UNDERLINE_SINGLE << TavPen::UNDERLINE_SHIFT;
    // The same for the other styles: curly is told as 4:3 and dashed as 4:5, in the place of the
    // 4, but double as 21, after the 9 of strike.
    auto styled = [](uint32 style) { return TavPen::UNDERLINE | style << TavPen::UNDERLINE_SHIFT; };
    // clang-format off
    return {
        // The pen, in xterm's order and forms.
        {"SGR default", "\x1bP$qm\x1b\\", setting("0m")},
        {"SGR bold underline red on 200", "\x1bP$qm\x1b\\", setting("0;1;4;31;48:5:200m"),
         "", withPen(penOf(TavPen::BOLD | underline, TavIndexedColor(1), TavIndexedColor(200)))},
        {"SGR every attribute", "\x1bP$qm\x1b\\", setting("0;1;4;5;7;8;2;3;9;53m"), "",
         withPen(penOf(TavPen::BOLD | underline | TavPen::BLINK | TavPen::INVERSE | TavPen::INVISIBLE |
                       TavPen::FAINT | TavPen::ITALIC | TavPen::STRIKE | TavPen::OVERLINE))},
        {"SGR double underline", "\x1bP$qm\x1b\\", setting("0;9;21m"), "",
         withPen(penOf(TavPen::STRIKE | styled(TavPen::UNDERLINE_DOUBLE)))},
        {"SGR curly underline with its colour", "\x1bP$qm\x1b\\", setting("0;4:3;58:5:3m"), "",
         withPen(penOf(styled(TavPen::UNDERLINE_CURLY), TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT, TavIndexedColor(3)))},
        {"SGR dashed underline, direct colour", "\x1bP$qm\x1b\\", setting("0;4:5;58:2::1:2:3m"), "",
         withPen(penOf(styled(TavPen::UNDERLINE_DASHED), TAV_COLOR_DEFAULT, TAV_COLOR_DEFAULT,
                       TavDirectColor(1, 2, 3)))},
        {"SGR bright colours", "\x1bP$qm\x1b\\", setting("0;91;104m"), "",
         withPen(penOf(0, TavIndexedColor(9), TavIndexedColor(12)))},
        {"SGR cube and direct", "\x1bP$qm\x1b\\", setting("0;38:5:17;48:2::10:20:30m"), "",
         withPen(penOf(0, TavIndexedColor(17), TavDirectColor(10, 20, 30)))},
        {"SGR longest", "\x1bP$qm\x1b\\", setting(longest_sgr), "", withPen(everything)},
        // The margins as the terminal keeps them.
        {"DECSTBM", "\x1bP$qr\x1b\\", setting("3;10r"), "",
         [](VT200Driver& d) { d.term.regionTop = 2; d.term.regionBottom = 9; }},
        {"DECSTBM whole screen", "\x1bP$qr\x1b\\", setting("1;24r")},
        {"DECSLRM", "\x1bP$qs\x1b\\", setting("5;30s"), "",
         [](VT200Driver& d) { d.term.regionLeft = 4; d.term.regionRight = 29; }},
        {"DECSLRM whole width", "\x1bP$qs\x1b\\", setting("1;80s")},
        {"DECSLRM off the screen", "\x1bP$qs\x1b\\", setting("1;2147483647s"), "",
         [](VT200Driver& d) { d.term.regionLeft = -5; d.term.regionRight = 2147483647; }},
        // The cursor style, protection and the conformance level.
        {"DECSCUSR default", "\x1bP$q q\x1b\\", setting("1 q")},
        {"DECSCUSR 3", "\x1bP$q q\x1b\\", setting("3 q"), "", [](VT200Driver& d) { d.emu().cursor_style = 3; }},
        {"DECSCUSR 6", "\x1bP$q q\x1b\\", setting("6 q"), "", [](VT200Driver& d) { d.emu().cursor_style = 6; }},
        {"DECSCA off", "\x1bP$q\"q\x1b\\", setting("0\"q")},
        {"DECSCA on", "\x1bP$q\"q\x1b\\", setting("1\"q"), "", withPen(penOf(TavPen::PROTECTED))},
        {"DECSCL", "\x1bP$q\"p\x1b\\", setting("64;1\"p")},
        // Anything else is refused, and nothing of the request comes back.
        {"unknown setting", "\x1bP$qx\x1b\\", no_setting},
        {"lines per page", "\x1bP$qt\x1b\\", no_setting},
        {"SGR twice", "\x1bP$qmm\x1b\\", no_setting},
        {"blank before SGR", "\x1bP$q m\x1b\\", no_setting},
        {"empty request", "\x1bP$q\x1b\\", no_setting},
        {"text to echo", "\x1bP$qhello world\x1b\\", no_setting},
        // xterm answers only a request without parameters, ended by ST.
        {"with a parameter", "\x1bP1$qm\x1b\\", "", "TavVT200: Unknown DCS: ESC P 1 $ q m ESC \\\n"},
        // BEL does not end a DCS, so a request cancelled after it is not answered.
        {"BEL does not end it", "\x1bP$qm\x07\x18", ""},
        {"other DCS", "\x1bP1;1|17/61\x1b\\", "", "TavVT200: Unknown DCS: ESC P 1 ; 1 | 1 7 / 6 1 ESC \\\n"},
    };
    // clang-format on
}

// Needs a fixture of its own because its parameter carries a setup function and no level.
class XTermSettingCase : public testing::TestWithParam<SettingCase> {};

// A case runs at both levels, first in one piece against the expected calls and debug text, then
// cut into blocks, where the calls must come out the same.
TEST_P(XTermSettingCase, Run)
{
    const SettingCase& c = GetParam();
    for (int32 level : {XTERM256, XTERM256_BASE}) {
        // Shared by the whole run and the split runs, so that they start from the same state.
        auto setup = [&](VT200Driver& d) {
            // Calling an empty std::function would throw.
            if (c.setup)
                c.setup(d);
            // Comes after the setup, so that nothing logged up to here counts as part of the
            // answer.
            d.clear();
        };
        // A new driver for either level keeps the pen, margins and cursor style of one run out of
        // the next.
        VT200Driver d(level);
        setup(d);
        EXPECT_EQ(d.run(c.bytes), c.calls) << tavtest::levelName(level);
        EXPECT_EQ(d.debug(), c.debug) << tavtest::levelName(level);
        // A string still open here would swallow whatever text came next, which the calls alone
        // would not show.
        EXPECT_EQ(d.emu().state, 0);
        // An empty result means that no cut changed the calls. The drivers used for it need the
        // same setup, or they would report the default state.
        EXPECT_EQ(tavtest::splitMismatch(level, c.bytes, setup), "") << tavtest::levelName(level);
    }
}

INSTANTIATE_TEST_SUITE_P(Decrqss, XTermSettingCase, testing::ValuesIn(setting_cases()),
                         [](const testing::TestParamInfo<SettingCase>& info) {
                             // Names may hold only letters, digits and underscores, hence the list
                             // of characters for nameOf to deal with. The level is not part of the
                             // name, since the test body loops over both.
                             return tavtest::nameOf(info.param.label, " ,.-");
                         });

// The settings as their own sequences leave them; the resets give the
// cursor its default shape again, as xterm's do.
// clang-format off
const SequenceCase set_then_asked_cases[] = {
    {.label = "DECSCUSR", .level = XTERM256, .bytes = "\x1b[3 q\x1bP$q q\x1b\\",
     .calls = "SetCursorStyle(3)\n" + setting("3 q")},
    {.label = "DECSCUSR out of range", .level = XTERM256, .bytes = "\x1b[3 q\x1b[8 q\x1bP$q q\x1b\\",
     .calls = "SetCursorStyle(3)\n" + setting("3 q")},
    {.label = "DECSCUSR without the extension", .level = XTERM256_BASE, .bytes = "\x1b[4 q\x1bP$q q\x1b\\",
     .calls = setting("4 q")},
    {.label = "DECSCUSR then DECSTR", .level = XTERM256, .bytes = "\x1b[3 q\x1b[!p\x1bP$q q\x1b\\",
     .calls = "SetCursorStyle(3)\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n"
              "SetHorizontalMargins(0,79)\nSetScrollRegion(0,23)\nSetCursorStyle(0)\n" + setting("1 q")},
    {.label = "DECSCUSR then RIS", .level = XTERM256, .bytes = "\x1b[5 q\x1b" "c\x1bP$q q\x1b\\",
     .calls = "SetCursorStyle(5)\nResetTerminal(true)\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\n"
              "SetEnterString(\"\\r\")\nSetCursorStyle(0)\nSetPen(plain)\nSetHorizontalMargins(0,79)\n"
              "SetReportModes(0x0)\n" + setting("1 q")},
    {.label = "DECSCA", .level = XTERM256, .bytes = "\x1b[1\"q\x1bP$q\"q\x1b\\", .calls = "SetPen(protected)\n" + setting("1\"q")},
    {.label = "DECSTBM", .level = XTERM256, .bytes = "\x1b[3;10r\x1bP$qr\x1b\\",
     .calls = "SetScrollRegion(2,9)\nSetCursor(0,0)\n" + setting("3;10r")},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(SetThenAsked, XTermReportCase, testing::ValuesIn(set_then_asked_cases), tavtest::caseName);

// However long or strange the requests, no answer holds any of the
// received text or is longer than the longest of the answers, the SGR
// setting of a pen with everything set.
TEST(XTermReports, NoAnswerEchoesTheRequest)
{
    // The bound is 5 bytes of introducer, 77 of SGR text and 2 of ST, 84 in all.
    const size_t longest = std::string("\x1bP1$r" + longest_sgr + "\x1b\\").size();
    VT200Driver d(XTERM256);
    // With this pen the last request gets an answer of exactly the longest length, so the bound is
    // reached and not merely kept.
    d.emu().pen = everything;
    // Gives the colour questions for index 1 and, below, for the foreground a known value to
    // answer with.
    d.term.colors[1] = 0x123456;
    d.term.colors[TavTerminalExtension::COLOR_FOREGROUND] = 0x000000;
    // Q is a letter that none of the genuine answers holds. It is also a final byte: in the
    // control sequences below the first Q ends the sequence and the rest arrives as text.
    const std::string filler(4000, 'Q');
    const std::string requests[] = {
        "\x1bP$q" + filler + "\x1b\\",
        "\x1bP$qm" + filler + "\x1b\\",
        "\x1bP$q\"" + filler + "\x1b\\",
        "\x1b]4;1;?;" + filler + "\x07",
        "\x1b]4;" + filler + ";?\x07",
        "\x1b]10;?;" + filler + "\x07",
        "\x1b]52;c;?" + filler + "\x07",
        "\x1b]2;" + filler + "\x07\x1b[21t\x1b[20t",
        "\x1b[>" + filler + "q",
        "\x1b[4294967295;4294967295t\x1b[18;" + filler + "t",
        "\x1bP$qm\x1b\\",
    };
    // Counted so that the test cannot pass by getting no answers, in which case the checks in the
    // inner loop would never run.
    size_t answered = 0;
    for (const std::string& request : requests) {
        // Empties the answers of the request before, which would otherwise be counted again. The
        // pen and colours stay, as the later requests need them.
        d.clear();
        d.feed(request);
        answered += d.term.answers.size();
        for (const std::string& answer : d.term.answers) {
            // Two in a row are enough to show any echoed stretch of the filler longer than a
            // single byte.
            EXPECT_EQ(answer.find("QQ"), std::string::npos) << tavtest::escapeBytes(answer);
            EXPECT_LE(answer.size(), longest) << tavtest::escapeBytes(answer);
        }
    }
    // The three refused settings, the two colours asked first and the pen.
    EXPECT_EQ(answered, 6u);
}

}  // namespace
