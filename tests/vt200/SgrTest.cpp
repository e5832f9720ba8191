// Select graphic rendition: each code of the table, the resets, and the
// one read-and-write of the style per code.
#include <gtest/gtest.h>

#include <string>

#include "VT200Driver.h"

using tavtest::escapeBytes;
using tavtest::VT200Driver;

namespace {

// Every call, queries included, without the closing FlushDisplay.
std::string sgr(const std::string& params, uint16 style)
{
    VT200Driver d;
    d.term.style = style;
    std::string calls = d.runAll("\e[" + params + "m");
    static const std::string flush = "FlushDisplay()\n";
    if (calls.size() >= flush.size() && calls.compare(calls.size() - flush.size(), flush.size(), flush) == 0)
        calls.erase(calls.size() - flush.size());
    EXPECT_EQ(d.debug(), "") << escapeBytes(params);
    return calls;
}

const char* const reset_all = "SetStyle(0)\nSetForeground(0)\nSetBackground(0)\n";

}  // namespace

TEST(Sgr, EveryCode)
{
    // Bits outside the four style bits (0x80 here) are left alone.
    struct StyleCase {
        int code;
        uint16 before;
        uint16 after;
    };
    // clang-format off
    const StyleCase styles[] = {
        //  code  before  after
        {   1,    0x80,   0x82 },  // bold
        {   4,    0x80,   0x88 },  // underline
        {   5,    0x80,   0x84 },  // blink
        {   7,    0x80,   0x81 },  // inverse
        {   22,   0x8f,   0x8d },
        {   24,   0x8f,   0x87 },
        {   25,   0x8f,   0x8b },
        {   27,   0x8f,   0x8e },
        {   1,    0x02,   0x02 },  // already set: still one read and one write
        {   22,   0x00,   0x00 },
    };
    // clang-format on
    for (const StyleCase& c : styles)
        EXPECT_EQ(sgr(std::to_string(c.code), c.before),
                  "CurrentStyle()\nSetStyle(" + std::to_string(c.after) + ")\n")
            << "code " << c.code;

    for (int code = 30; code <= 39; code++)
        EXPECT_EQ(sgr(std::to_string(code), 0), "SetForeground(" + std::to_string(code - 29) + ")\n");
    for (int code = 40; code <= 49; code++)
        EXPECT_EQ(sgr(std::to_string(code), 0), "SetBackground(" + std::to_string(code - 39) + ")\n");

    for (int code = 0; code <= 120; code++) {
        const bool handled = code == 0 || code == 1 || code == 4 || code == 5 || code == 7 || code == 22 ||
                             code == 24 || code == 25 || code == 27 || (code >= 30 && code <= 49);
        if (!handled) {
            EXPECT_EQ(sgr(std::to_string(code), 0x8f), "") << "code " << code;
        }
    }
    for (const char* ignored : {"196", "2147483647", "4294967295", "2147483648"})
        EXPECT_EQ(sgr(ignored, 0x8f), "") << ignored;
}

TEST(Sgr, ResetsAndSequences)
{
    EXPECT_EQ(sgr("", 0x8f), reset_all);
    EXPECT_EQ(sgr("0", 0x8f), reset_all);
    // A parameter that is not given is a 0.
    EXPECT_EQ(sgr(";1", 0x8f), std::string(reset_all) + "CurrentStyle()\nSetStyle(2)\n");
    EXPECT_EQ(sgr("1;31", 0), "CurrentStyle()\nSetStyle(2)\nSetForeground(2)\n");
    // Extended colours are not parsed: 38 is colour 9, 5 blink, 196 nothing.
    EXPECT_EQ(sgr("38;5;196", 0), "SetForeground(9)\nCurrentStyle()\nSetStyle(4)\n");
    EXPECT_EQ(sgr("39;49", 0), "SetForeground(10)\nSetBackground(10)\n");
    EXPECT_EQ(sgr("7;27;0;4", 0), "CurrentStyle()\nSetStyle(1)\nCurrentStyle()\nSetStyle(0)\n" + std::string(reset_all) +
                                      "CurrentStyle()\nSetStyle(8)\n");

    // 64 parameters are all applied; a 65th is dropped by the record.
    std::string params, expected;
    for (int i = 0; i < 65; i++) {
        params += (i ? ";" : "") + std::to_string(30 + i % 10);
        if (i < 64)
            expected += "SetForeground(" + std::to_string(1 + i % 10) + ")\n";
    }
    EXPECT_EQ(sgr(params, 0), expected);
}
