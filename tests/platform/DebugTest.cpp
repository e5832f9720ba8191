// The debug output: every formatted line reaches the installed sink whole.
#include <string>

#include <gtest/gtest.h>

#include "fixtures/DebugCapture.h"
#include "platform/Debug.h"

namespace {

TEST(DebugPrint, SinkReceivesEachLineAsFormatted)
{
    tavtest::DebugCapture capture;
    // The return value counts the newline but no terminating NUL: 10 for "TavVT200: ", 8 for
    // "unknown ", 4 for "ESC ", 8 for the argument and 1 for "\n" make 31.
    EXPECT_EQ(_debugPrintf("TavVT200: unknown ESC %s\n", "ESC [] q"), 31);
    _debugPrintf("TavVT200: %d of %u\n", -1, 2u);
    EXPECT_EQ(capture.text(), "TavVT200: unknown ESC ESC [] q\nTavVT200: -1 of 2\n");
}

TEST(DebugPrint, LongLinesArriveComplete)
{
    tavtest::DebugCapture capture;
    std::string body(5000, 'x');
    // The 11 is the ten-character prefix plus the newline, so 5011 here.
    EXPECT_EQ(_debugPrintf("TavVT200: %s\n", body.c_str()), int(body.size() + 11));
    EXPECT_EQ(capture.text(), "TavVT200: " + body + "\n");
}

struct Collected {
    std::string text;
};

void collect(const char* text, void* context)
{
    // Appends, so a line passes the checks even if it comes in several calls. The context must
    // point to a Collected, as the cast is unchecked.
    static_cast<Collected*>(context)->text += text;
}

TEST(DebugPrint, InstallingReturnsThePreviousSinkAndContext)
{
    Collected outer;
    Collected inner;
    void* context = &outer;
    // Standard error is reported as no sink.
    EXPECT_EQ(_set_debug_sink(collect, &outer, &context), nullptr);
    // context held &outer before the call, so null here shows that the call wrote to it.
    EXPECT_EQ(context, nullptr);

    EXPECT_EQ(_set_debug_sink(collect, &inner, &context), &collect);
    EXPECT_EQ(context, &outer);
    _debugPrintf("to inner\n");

    EXPECT_EQ(_set_debug_sink(collect, &outer, nullptr), &collect);
    _debugPrintf("to outer\n");

    // Null restores standard error, whatever context comes with it.
    EXPECT_EQ(_set_debug_sink(nullptr, &inner, &context), &collect);
    EXPECT_EQ(context, &outer);
    // Reports a null context, so the &inner passed with the null sink was not kept. It also leaves
    // no pointer to these locals installed.
    EXPECT_EQ(_set_debug_sink(nullptr, nullptr, &context), nullptr);
    EXPECT_EQ(context, nullptr);

    EXPECT_EQ(inner.text, "to inner\n");
    EXPECT_EQ(outer.text, "to outer\n");
}

}  // namespace
