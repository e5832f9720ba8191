// Device status and attribute answers at every level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::VT200Driver;

const int32 XTERM = TavVT200::LEVEL_XTERM;
const int32 VT220 = TavVT200::LEVEL_VT220;
const int32 VT100 = TavVT200::LEVEL_VT100;
const int32 VT52 = TavVT200::LEVEL_VT52;

struct Case {
    const char* name;
    std::string bytes;
    std::string sent;  // escaped, one SendToRemote each, joined by '|'
    std::string debug = "";
    int32 cursorRow = 0, cursorCol = 0;
    bool origin = false;
};

void runCases(int32 level, int32 cols, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        auto setup = [&](VT200Driver& d) {
            d.term.setSize(24, cols);
            d.term.regionTop = 5;
            d.term.regionLeft = 2;
            d.emu().modes[TavVT200::DECOM] = c.origin;
            d.term.cursorRow = c.cursorRow;
            d.term.cursorCol = c.cursorCol;
        };
        VT200Driver d(level);
        setup(d);
        d.feed(c.bytes);
        std::string sent;
        for (const std::string& answer : d.term.answers)
            sent += (sent.empty() ? "" : "|") + tavtest::escapeBytes(answer);
        EXPECT_EQ(sent, c.sent) << c.name << " at level " << level;
        EXPECT_EQ(d.debug(), c.debug) << c.name << " at level " << level;
        EXPECT_EQ(d.emu().state, 0) << c.name;
        EXPECT_EQ(tavtest::splitMismatch(level, c.bytes, setup), "") << c.name;
    }
}

TEST(Reports, DeviceStatus)
{
    for (int32 level : {XTERM, VT220, VT100, VT52}) {
        runCases(level, 80, {
            {"CPR home", "\x1b[6n", "\\e[1;1R"},
            {"CPR", "\x1b[6n", "\\e[11;5R", "", 10, 4},
            {"CPR ignores later parameters", "\x1b[6;99n", "\\e[11;5R", "", 10, 4},
            {"CPR in origin mode", "\x1b[6n", "\\e[6;3R", "", 10, 4, true},
            {"CPR above the region", "\x1b[6n", "\\e[1;1R", "", 2, 0, true},
            // Positions the terminal reports far off still give a sane answer.
            {"CPR far off", "\x1b[6n", "\\e[2147483647;1R", "", 2147483647, -2147483647 - 1},
            {"status", "\x1b[5n", "\\e[0n"},
            {"printer", "\x1b[?15n", "\\e[?13n"},
            {"user keys", "\x1b[?25n", "\\e[?21n"},
            {"unknown DEC status", "\x1b[?6n", "", "TavVT200: Unknown DSR: ESC [ ? 6 n\n"},
            {"unknown DEC status 26", "\x1b[?26n", "", "TavVT200: Unknown DSR: ESC [ ? 2 6 n\n"},
            {"no parameter", "\x1b[n", "", "TavVT200: Unknown DSR: ESC [ n\n"},
            {"default parameter", "\x1b[;6n", "", "TavVT200: Unknown DSR: ESC [ ; 6 n\n"},
            {"unknown status", "\x1b[7n", "", "TavVT200: Unknown DSR: ESC [ 7 n\n"},
        });
    }
}

TEST(Reports, DeviceAttributes)
{
    runCases(VT220, 80, {
        {"primary", "\x1b[c", "\\e[?62c"},
        {"primary 0", "\x1b[0c", "\\e[?62c"},
        {"identify", "\x1bZ", "\\e[?62c"},
        {"secondary", "\x1b[>c", "\\e[>1;10;0c"},
        {"secondary 0", "\x1b[>0c", "\\e[>1;10;0c"},
    });
    runCases(VT220, 131, {{"primary, 131 columns", "\x1b[c", "\\e[?62c"}});
    runCases(VT220, 132, {
        {"primary, 132 columns", "\x1b[c", "\\e[?62;1c"},
        {"identify, 132 columns", "\x1bZ", "\\e[?62;1c"},
    });
    for (int32 level : {XTERM, VT100, VT52}) {
        runCases(level, 132, {
            {"primary", "\x1b[c", "\\e[?6c"},
            {"identify", "\x1bZ", "\\e/Z"},
            {"secondary", "\x1b[>c", "\\e[>1;10;0c"},
        });
    }
}

TEST(Reports, EachAnswerIsOneCommandInOneCall)
{
    VT200Driver d(VT220);
    EXPECT_TRUE(d.emu().sendDA(TavVT200::DA_SECONDARY));
    Command request;
    request.type = Command::TYPE_CSI;
    request.addParam(5);
    request.setTerminator('n');
    EXPECT_TRUE(d.emu().doDSR(request));
    request.parseInterChar('$');
    EXPECT_FALSE(d.emu().doDSR(request));
    EXPECT_EQ(d.debug(), "TavVT200: Unknown DSR: ESC [ 5 $ n\n");
    Command marked;
    marked.type = Command::TYPE_CSI;
    marked.addParam(15, Command::MARK_GT);
    marked.setTerminator('n');
    EXPECT_FALSE(d.emu().doDSR(marked));
    EXPECT_EQ(d.term.calls(), "SendToRemote(\"\\e[>1;10;0c\")\nSendToRemote(\"\\e[0n\")\n");
}

}  // namespace
