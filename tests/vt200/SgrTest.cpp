// Select graphic rendition: each code of the table, the resets, and the
// one read-and-write of the style per code. The expected calls include the
// queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;

// CSI params m on a terminal whose style is `style`.
SequenceCase sgr(const std::string& label, const std::string& params, uint16 style, const std::string& calls)
{
    return {.label = label, .bytes = "\e[" + params + "m", .calls = calls, .start = {.style = style}, .queries = true};
}

// The one read and one write of the style that a style code makes.
std::string readWrite(uint16 after)
{
    return "CurrentStyle()\nSetStyle(" + std::to_string(after) + ")\n";
}

const std::string reset_all = "SetStyle(0)\nSetForeground(0)\nSetBackground(0)\n";

class SgrCase : public tavtest::SequenceTest {};

TEST_P(SgrCase, Run)
{
    tavtest::runSequence(GetParam());
}

// Bits outside the four style bits (0x80 here) are left alone.
// clang-format off
const SequenceCase style_cases[] = {
    //  label                      params  before  calls
    sgr("bold",                    "1",    0x80,   readWrite(0x82)),
    sgr("underline",               "4",    0x80,   readWrite(0x88)),
    sgr("blink",                   "5",    0x80,   readWrite(0x84)),
    sgr("inverse",                 "7",    0x80,   readWrite(0x81)),
    sgr("bold off",                "22",   0x8f,   readWrite(0x8d)),
    sgr("underline off",           "24",   0x8f,   readWrite(0x87)),
    sgr("blink off",               "25",   0x8f,   readWrite(0x8b)),
    sgr("inverse off",             "27",   0x8f,   readWrite(0x8e)),
    // Already as asked: still one read and one write.
    sgr("bold when bold",          "1",    0x02,   readWrite(0x02)),
    sgr("bold off when not bold",  "22",   0x00,   readWrite(0x00)),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(EveryCode, SgrCase, testing::ValuesIn(style_cases), tavtest::caseName);

TEST(Sgr, Colours)
{
    for (int code = 30; code <= 39; code++)
        tavtest::runSequence(sgr("foreground", std::to_string(code), 0, "SetForeground(" + std::to_string(code - 29) + ")\n"));
    for (int code = 40; code <= 49; code++)
        tavtest::runSequence(sgr("background", std::to_string(code), 0, "SetBackground(" + std::to_string(code - 39) + ")\n"));
}

TEST(Sgr, OtherCodesChangeNothing)
{
    for (int code = 0; code <= 120; code++) {
        const bool handled = code == 0 || code == 1 || code == 4 || code == 5 || code == 7 || code == 22 ||
                             code == 24 || code == 25 || code == 27 || (code >= 30 && code <= 49);
        if (!handled)
            tavtest::runSequence(sgr("unhandled", std::to_string(code), 0x8f, ""));
    }
    for (const char* ignored : {"196", "2147483647", "4294967295", "2147483648"})
        tavtest::runSequence(sgr("ignored", ignored, 0x8f, ""));
}

// 64 parameters are all applied; a 65th is dropped by the record.
SequenceCase sixty_five_colours()
{
    std::string params, calls;
    for (int i = 0; i < 65; i++) {
        params += (i ? ";" : "") + std::to_string(30 + i % 10);
        if (i < 64)
            calls += "SetForeground(" + std::to_string(1 + i % 10) + ")\n";
    }
    return sgr("65 colours", params, 0, calls);
}

// clang-format off
const SequenceCase reset_cases[] = {
    sgr("no parameter",         "",          0x8f,   reset_all),
    sgr("0",                    "0",         0x8f,   reset_all),
    // A parameter that is not given is a 0.
    sgr("parameter not given",  ";1",        0x8f,   reset_all + readWrite(2)),
    sgr("bold and green",       "1;31",      0,      readWrite(2) + "SetForeground(2)\n"),
    // Extended colours are not parsed: 38 is colour 9, 5 blink, 196 nothing.
    sgr("extended colour",      "38;5;196",  0,      "SetForeground(9)\n" + readWrite(4)),
    sgr("default colours",      "39;49",     0,      "SetForeground(10)\nSetBackground(10)\n"),
    sgr("reset among styles",   "7;27;0;4",  0,      readWrite(1) + readWrite(0) + reset_all + readWrite(8)),
    sixty_five_colours(),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ResetsAndSequences, SgrCase, testing::ValuesIn(reset_cases), tavtest::caseName);

}  // namespace
