// Diagnostics that nobody reads: a host that installs the discard sink gets
// the same terminal calls and answers, and the emulator does not build the
// readable text of the sequences it would have reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fixtures/DebugCapture.h"
#include "fixtures/RecordingTerminal.h"
#include "fixtures/StringAllocations.h"
#include "platform/Debug.h"
#include "vt200/TavVT200.h"

namespace {

using tavtest::DebugCapture;
using tavtest::RecordingTerminal;

// Installs the discard sink while it lives.
class Discarding {
public:
    Discarding() { previous = _set_debug_sink(_debug_discard, nullptr, &previousContext); }
    ~Discarding() { _set_debug_sink(previous, previousContext, nullptr); }

private:
    debug_sink previous = nullptr;
    void* previousContext = nullptr;
};

void collect(const char* text, void* context)
{
    *static_cast<std::string*>(context) += text;
}

TEST(Diagnostics, EnabledUnlessDiscarded)
{
    std::string seen;
    EXPECT_TRUE(_debug_enabled());  // standard error
    {
        Discarding quiet;
        EXPECT_FALSE(_debug_enabled());
        // The length is still reported; no sink sees the line.
        EXPECT_EQ(_debugPrintf("TavVT200: %s %d\n", "dropped", 12), 21);
        void* context = nullptr;
        EXPECT_EQ(_set_debug_sink(collect, &seen, &context), &_debug_discard);
        EXPECT_TRUE(_debug_enabled());
        _debugPrintf("TavVT200: kept\n");
        EXPECT_EQ(_set_debug_sink(_debug_discard, nullptr, nullptr), &collect);
        EXPECT_FALSE(_debug_enabled());
        _debugPrintf("TavVT200: dropped\n");
    }
    EXPECT_TRUE(_debug_enabled());
    EXPECT_EQ(seen, "TavVT200: kept\n");
}

// Every kind of reported sequence: the calls and answers do not depend on
// whether anybody reads the lines, and no line costs a string.
TEST(Diagnostics, DiscardedReportsChangeNothingAndBuildNothing)
{
    const std::string reported =
        "\x1b(B\x1b#8\x1bQ"                      // ESC sequences
        "\x1b[1$p\x1b[s\x1b[>5;1t\x1b[?7J"        // control sequences
        "\x1b[1c\x1b[>1c\x1b[?999h\x1b[>4h"     // device attributes, modes
        "\x1b[?99n\x1b[7n"                       // status requests
        "\x9c\x1b\\"                             // string terminators outside strings
        "\x1bP1$qm\x9c\x1b^private\x9c\x1b_app\x9c\x1b]2;title\x9c"
        "text\x1b[5n\x1b[6n\x1b[c";              // and what is answered
    for (int32 level : {TavVT200::LEVEL_XTERM, TavVT200::LEVEL_VT220, TavVT200::LEVEL_VT100}) {
        const uchar* bytes = reinterpret_cast<const uchar*>(reported.data());
        RecordingTerminal readTerm, quietTerm;
        TavVT200 read(readTerm, level), quiet(quietTerm, level);
        std::string lines;
        {
            DebugCapture capture;
            read.EmulateToTTY(bytes, reported.size());
            lines = capture.text();
        }
        EXPECT_GE(std::count(lines.begin(), lines.end(), '\n'), 15) << level << "\n" << lines;

        Discarding discarding;
        quiet.EmulateToTTY(bytes, reported.size());
        EXPECT_EQ(quietTerm.allCalls(), readTerm.allCalls()) << level;
        EXPECT_EQ(quietTerm.sent, readTerm.sent) << level;

        // Warm, the emulator allocates only for the text it has to build.
        {
            tavtest::StringAllocations counted;
            quiet.EmulateToTTY(bytes, reported.size());
            EXPECT_EQ(counted.made(), 0u) << level;
        }
        // Lines that are read are built on the stack: warm, the emulator
        // makes no string for them either.
        {
            DebugCapture capture;
            tavtest::StringAllocations counted;
            read.EmulateToTTY(bytes, reported.size());
            EXPECT_EQ(counted.made(), 0u) << level;
            EXPECT_EQ(capture.text(), lines) << level;
        }
    }
}

}  // namespace
