// Mouse reports: mouse messages in through EmulateToRemote, the six-byte
// reports out, for the three mouse modes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "VT200Driver.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using tavtest::escapeBytes;
using tavtest::VT200Driver;

namespace {

// The recording terminal's cells are 8 by 16 view units.
BPoint cell(int32 row, int32 col)
{
    return BPoint(float(col) * 8.0f + 1.0f, float(row) * 16.0f + 1.0f);
}

// One mouse message through the base emulator's dispatch; the result and
// the bytes sent.
std::pair<bool, std::string> click(VT200Driver& d, uint32 what, BPoint where, int32 modifiers, bool withModifiers = true)
{
    d.clear();
    BMessage msg(what);
    msg.AddPoint("where", where);
    msg.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
    if (withModifiers)
        msg.AddInt32("modifiers", modifiers);
    const bool handled = d.emu().EmulateToRemote(&msg);
    EXPECT_LE(d.term.answers.size(), 1u);
    return {handled, d.term.sent};
}

std::string report(uchar button, uchar col, uchar row)
{
    return std::string("\e[M") + char(button) + char(col) + char(row);
}

}  // namespace

TEST(Mouse, ReportsByMode)
{
    struct ModeCase {
        const char* setup;
        bool releases;  // whether releases are reported
    };
    const ModeCase modes[] = {{"\e[?9h", false}, {"\e[?1000h", true}, {"\e[?1001h", true}, {"\e[?1000h\e[?9h", false}};
    for (const ModeCase& m : modes) {
        SCOPED_TRACE(escapeBytes(m.setup));
        VT200Driver d;
        d.feed(m.setup);
        auto press = click(d, B_MOUSE_DOWN, cell(0, 0), 0);
        EXPECT_TRUE(press.first);
        EXPECT_EQ(escapeBytes(press.second), escapeBytes(report(0x20, 0x21, 0x21)));
        auto release = click(d, B_MOUSE_UP, cell(0, 0), 0);
        EXPECT_EQ(release.first, m.releases);
        EXPECT_EQ(escapeBytes(release.second), m.releases ? escapeBytes(report(0x23, 0x21, 0x21)) : "");
        // Movement is never reported, shift-clicks belong to the host.
        EXPECT_FALSE(click(d, B_MOUSE_MOVED, cell(3, 3), 0).first);
        EXPECT_FALSE(click(d, B_MOUSE_DOWN, cell(3, 3), B_SHIFT_KEY).first);
        EXPECT_FALSE(click(d, B_MOUSE_UP, cell(3, 3), B_SHIFT_KEY | B_CONTROL_KEY).first);
        EXPECT_EQ(d.term.sent, "");
    }

    // With no mouse mode, or after resetting it, nothing is reported.
    VT200Driver d;
    EXPECT_FALSE(click(d, B_MOUSE_DOWN, cell(0, 0), 0).first);
    d.feed("\e[?1001h\e[?1001l");
    EXPECT_FALSE(click(d, B_MOUSE_DOWN, cell(0, 0), 0).first);
    EXPECT_EQ(d.term.sent, "");
}

TEST(Mouse, ButtonBytesAndCells)
{
    VT200Driver d;
    d.feed("\e[?1000h");
    // clang-format off
    struct { uint32 what; int32 modifiers; int32 row, col; uchar button, x, y; } cases[] = {
        { B_MOUSE_DOWN, B_CONTROL_KEY,                 0,   0,   0x21, 0x21, 0x21 },
        { B_MOUSE_DOWN, B_OPTION_KEY,                  0,   0,   0x22, 0x21, 0x21 },
        { B_MOUSE_DOWN, B_OPTION_KEY | B_CONTROL_KEY,  0,   0,   0x22, 0x21, 0x21 },
        { B_MOUSE_UP,   B_CONTROL_KEY | B_OPTION_KEY,  0,   0,   0x23, 0x21, 0x21 },
        { B_MOUSE_DOWN, B_NUM_LOCK | B_COMMAND_KEY,    4,   9,   0x20, 0x2a, 0x25 },
        { B_MOUSE_DOWN, 0,                             0,   222, 0x20, 0xff, 0x21 },
        { B_MOUSE_DOWN, 0,                             0,   223, 0x20, 0x00, 0x21 },
        { B_MOUSE_DOWN, 0,                             300, 479, 0x20, 0x00, 0x4d },
    };
    // clang-format on
    for (const auto& c : cases) {
        auto got = click(d, c.what, cell(c.row, c.col), c.modifiers);
        EXPECT_TRUE(got.first);
        // Six bytes, a wrapped 0x00 included.
        EXPECT_EQ(got.second.size(), 6u);
        EXPECT_EQ(escapeBytes(got.second), escapeBytes(report(c.button, c.x, c.y)));
    }

    // A message without modifiers is a plain press.
    auto plain = click(d, B_MOUSE_DOWN, cell(1, 1), 0, false);
    EXPECT_EQ(escapeBytes(plain.second), escapeBytes(report(0x20, 0x22, 0x22)));
    // A press reached directly without a message.
    d.clear();
    EXPECT_TRUE(d.emu().EmuTTYMouseGen(nullptr, cell(0, 0), 0));
    EXPECT_EQ(escapeBytes(d.term.sent), escapeBytes(report(0x20, 0x21, 0x21)));
}

// Positions far off the screen: the cell numbers are the terminal's, and the
// report cuts them to a byte without any signed overflow.
TEST(Mouse, PositionsFarOffTheScreen)
{
    VT200Driver d;
    d.feed("\e[?9h");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    struct { float x, y; uchar cx, cy; } cases[] = {
        { -8.0f,    -16.0f,   0x20, 0x20 },  // cell -1
        { -1e30f,   1e30f,    0x21, 0x20 },  // INT32_MIN + 33, INT32_MAX + 33
        { -inf,     inf,      0x21, 0x20 },
        { nan,      nan,      0x21, 0x21 },
        { 1e9f,     -1e9f,    uchar((125000000u + 33u) & 0xff), uchar((0u - 62500000u + 33u) & 0xff) },
    };
    // clang-format on
    for (const auto& c : cases) {
        auto got = click(d, B_MOUSE_DOWN, BPoint(c.x, c.y), 0);
        EXPECT_TRUE(got.first);
        EXPECT_EQ(escapeBytes(got.second), escapeBytes(report(0x20, c.cx, c.cy))) << c.x << "," << c.y;
    }
}

TEST(Mouse, RestoredModesTogether)
{
    // A restore can leave the MIT mode set beside another; releases then
    // follow the MIT mode and are not reported.
    VT200Driver d;
    d.feed("\e[?9h\e[?9s\e[?1000h\e[?9r");
    ASSERT_TRUE(d.emu().modes[TavVT200::MITMRM]);
    ASSERT_TRUE(d.emu().modes[TavVT200::XTMMWM]);
    EXPECT_TRUE(click(d, B_MOUSE_DOWN, cell(0, 0), 0).first);
    EXPECT_FALSE(click(d, B_MOUSE_UP, cell(0, 0), 0).first);
}
