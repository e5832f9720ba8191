// Device status and attribute answers at every level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::VT200Driver;

// Checks the exact bytes sent back for status and attribute requests, and the debug text for
// requests that get no answer. The table rows go through the parser as raw bytes, starting from a
// set cursor, scroll region and width. The last test skips the parser and hands the emulator
// records it has built itself.
const int32 XTERM = TavVT200::LEVEL_XTERM;
const int32 VT220 = TavVT200::LEVEL_VT220;
const int32 VT100 = TavVT200::LEVEL_VT100;
const int32 VT52 = TavVT200::LEVEL_VT52;

// Each case starts with the scroll region's top at row 5 and its left
// margin at column 2, which origin mode counts from.
const tavtest::Start report_start = {.top = 5, .left = 2};

class ReportCase : public tavtest::SequenceTest {};

TEST_P(ReportCase, Run)
{
    // The region of report_start holds even where a case sets its own start. Row 10, column 4
    // answers 11;5 as a plain 1-based position, but in origin mode 10-5+1 = 6 and 4-2+1 = 3. Row
    // 2, column 0 lies outside the region and is held at 1;1.
    tavtest::runSequence(GetParam(), report_start);
}

// Every level answers the status requests alike.
// clang-format off
const std::vector<SequenceCase> status_cases = tavtest::atLevels({XTERM, VT220, VT100, VT52}, {
    {.label = "CPR home", .bytes = "\x1b[6n", .calls = "SendToRemote(\"\\e[1;1R\")\n"},
    {.label = "CPR", .bytes = "\x1b[6n", .calls = "SendToRemote(\"\\e[11;5R\")\n", .start = {.row = 10, .col = 4}},
    {.label = "CPR ignores later parameters", .bytes = "\x1b[6;99n", .calls = "SendToRemote(\"\\e[11;5R\")\n",
     .start = {.row = 10, .col = 4}},
    {.label = "CPR in origin mode", .bytes = "\x1b[6n", .calls = "SendToRemote(\"\\e[6;3R\")\n",
     .start = {.row = 10, .col = 4, .origin = true}},
    {.label = "CPR above the region", .bytes = "\x1b[6n", .calls = "SendToRemote(\"\\e[1;1R\")\n",
     .start = {.row = 2, .col = 0, .origin = true}},
    // Positions the terminal reports far off still give a sane answer.
    {.label = "CPR far off", .bytes = "\x1b[6n", .calls = "SendToRemote(\"\\e[2147483647;1R\")\n",
     .start = {.row = 2147483647, .col = -2147483647 - 1}},
    {.label = "status", .bytes = "\x1b[5n", .calls = "SendToRemote(\"\\e[0n\")\n"},
    {.label = "printer", .bytes = "\x1b[?15n", .calls = "SendToRemote(\"\\e[?13n\")\n"},
    {.label = "user keys", .bytes = "\x1b[?25n", .calls = "SendToRemote(\"\\e[?21n\")\n"},
    {.label = "unknown DEC status", .bytes = "\x1b[?6n", .debug = "TavVT200: Unknown DSR: ESC [ ? 6 n\n"},
    {.label = "unknown DEC status 26", .bytes = "\x1b[?26n", .debug = "TavVT200: Unknown DSR: ESC [ ? 2 6 n\n"},
    {.label = "no parameter", .bytes = "\x1b[n", .debug = "TavVT200: Unknown DSR: ESC [ n\n"},
    {.label = "default parameter", .bytes = "\x1b[;6n", .debug = "TavVT200: Unknown DSR: ESC [ ; 6 n\n"},
    {.label = "unknown status", .bytes = "\x1b[7n", .debug = "TavVT200: Unknown DSR: ESC [ 7 n\n"},
});
// clang-format on
INSTANTIATE_TEST_SUITE_P(DeviceStatus, ReportCase, testing::ValuesIn(status_cases), tavtest::caseName);

// The VT220 tells a screen of 132 columns or more; the other levels answer
// as a VT102 whatever the width.
std::vector<SequenceCase> attribute_cases()
{
    // clang-format off
    std::vector<SequenceCase> cases = {
        {"primary", VT220, "\x1b[c", "SendToRemote(\"\\e[?62c\")\n"},
        {"primary 0", VT220, "\x1b[0c", "SendToRemote(\"\\e[?62c\")\n"},
        {"identify", VT220, "\x1bZ", "SendToRemote(\"\\e[?62c\")\n"},
        {"secondary", VT220, "\x1b[>c", "SendToRemote(\"\\e[>1;10;0c\")\n"},
        {"secondary 0", VT220, "\x1b[>0c", "SendToRemote(\"\\e[>1;10;0c\")\n"},
        {"primary, 131 columns", VT220, "\x1b[c", "SendToRemote(\"\\e[?62c\")\n", "", {.cols = 131}},
        {"primary, 132 columns", VT220, "\x1b[c", "SendToRemote(\"\\e[?62;1c\")\n", "", {.cols = 132}},
        {"identify, 132 columns", VT220, "\x1bZ", "SendToRemote(\"\\e[?62;1c\")\n", "", {.cols = 132}},
    };
    // These rows name no level; atLevels supplies it. All run at 132 columns, the width at which
    // the VT220 adds ";1", so an answer without it shows that the width plays no part here.
    for (const SequenceCase& c : tavtest::atLevels({XTERM, VT100, VT52}, {
             {.label = "primary", .bytes = "\x1b[c", .calls = "SendToRemote(\"\\e[?6c\")\n", .start = {.cols = 132}},
             {.label = "identify", .bytes = "\x1bZ", .calls = "SendToRemote(\"\\e/Z\")\n", .start = {.cols = 132}},
             {.label = "secondary", .bytes = "\x1b[>c", .calls = "SendToRemote(\"\\e[>1;10;0c\")\n", .start = {.cols = 132}},
         }))
        cases.push_back(c);
    // clang-format on
    return cases;
}
INSTANTIATE_TEST_SUITE_P(DeviceAttributes, ReportCase, testing::ValuesIn(attribute_cases()), tavtest::caseName);

// The return value tells whether a request was answered. The terminal's calls are compared only at
// the end, so they also prove that the two refused requests sent nothing.
TEST(Reports, EachAnswerIsOneCommandInOneCall)
{
    VT200Driver d(VT220);
    EXPECT_TRUE(d.emu().sendDA(TavVT200::DA_SECONDARY));
    // Built by hand to equal ESC [ 5 n, the status request.
    Command request;
    request.type = Command::TYPE_CSI;
    request.addParam(5);
    request.setTerminator('n');
    EXPECT_TRUE(d.emu().doDSR(request));
    // The same record is used again, so doDSR must leave it as it was. With the intermediate
    // added, 5 no longer matches, and the '$' is reported before the 'n' although it was added
    // after it.
    request.parseInterChar('$');
    EXPECT_FALSE(d.emu().doDSR(request));
    EXPECT_EQ(d.debug(), "TavVT200: Unknown DSR: ESC [ 5 $ n\n");
    Command marked;
    marked.type = Command::TYPE_CSI;
    // 15 is the printer request only with the '?' mark; with '>' the same number must be refused.
    marked.addParam(15, Command::MARK_GT);
    marked.setTerminator('n');
    EXPECT_FALSE(d.emu().doDSR(marked));
    // No FlushDisplay() appears, since nothing was fed through the pump, which ends each block
    // with one.
    EXPECT_EQ(d.term.calls(), "SendToRemote(\"\\e[>1;10;0c\")\nSendToRemote(\"\\e[0n\")\n");
}

}  // namespace
