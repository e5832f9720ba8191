// The receive machine's table of byte classes, and the window scan the pump
// uses for UTF-8 text: the table says of every byte what the state machine's
// rules say of it, and the window finds exactly what find_class finds, for
// every run of a block and wherever the block ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vt200/ByteScan.h"
#include "vt200/TavVT200.h"

namespace {

const ByteClasses& classes = TavVT200::byte_classes;

TEST(ByteClass, EveryByteHasTheClassesOfItsRange)
{
    for (int b = 0; b < 256; b++) {
        const uchar c = uchar(b);
        const bool c0 = c < 0x20, c1 = c >= 0x80 && c < 0xa0, del = c == 0x7f;
        const bool high = c >= 0xa0;
        auto check = [&](uchar bit, bool member, const char* name) {
            EXPECT_EQ((classes.of[c] & bit) != 0, member) << name << " of " << b;
        };
        check(BYTE_SPECIAL, TavVT200::char_flags[c] != 0, "special");
        check(BYTE_CONTROL, c0 || c1, "control");
        check(BYTE_NO_CELL, c0 || del, "no cell");
        check(BYTE_STRING_END, c0 || c1 || del, "string end");
        check(BYTE_INTERMEDIATE, c >= 0x20 && c <= 0x2f, "intermediate");
        check(BYTE_PARAMETER, c >= 0x30 && c <= 0x3f, "parameter");
        check(BYTE_FINAL, (c >= 0x40 && c <= 0x7e) || high, "final");
        check(BYTE_ESC_FINAL, (c >= 0x20 && c <= 0x7e) || high, "ESC final");
    }
}

// Runs from p to the end of a block, one after the other, as the pump asks
// for them: the window's answer and find_class's.
std::string runsDiffer(const std::vector<uchar>& block, uchar mask)
{
    const uchar* begin = block.data();
    const uchar* end = begin + block.size();
    ClassWindow window;
    for (const uchar* p = begin; p != end;) {
        const uchar* plain = find_class(classes, mask, begin, p, end);
        const uchar* windowed = window.find(classes, mask, begin, p, end);
        if (plain != windowed)
            return "run from " + std::to_string(p - begin) + " of " + std::to_string(block.size()) + ": " +
                   std::to_string(plain - begin) + " against " + std::to_string(windowed - begin);
        p = plain == end ? end : plain + 1;
    }
    return "";
}

TEST(ByteClass, WindowFindsWhatTheScanFinds)
{
    // Every byte value at every place of blocks around one and two windows.
    for (size_t size : {size_t(1), size_t(15), size_t(63), size_t(64), size_t(65), size_t(100), size_t(128),
                        size_t(129)}) {
        for (int b = 0; b < 256; b++) {
            for (size_t pos = 0; pos < size; pos += size > 70 ? 3 : 1) {
                std::vector<uchar> block(size, 'a');
                block[pos] = uchar(b);
                ASSERT_EQ(runsDiffer(block, BYTE_SPECIAL), "") << "byte " << b << " at " << pos;
            }
        }
    }
    // UTF-8-like text: many C1 codes, members and not, and blocks of every
    // length, for each class that is scanned for.
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; round++) {
        std::vector<uchar> block(rng() % 300);
        for (uchar& c : block)
            c = rng() % 3 ? uchar(0x80 + rng() % 0x20) : rng() % 2 ? uchar('a' + rng() % 26) : uchar(rng());
        for (uchar mask : {uchar(BYTE_SPECIAL), uchar(BYTE_NO_CELL), uchar(BYTE_STRING_END)})
            ASSERT_EQ(runsDiffer(block, mask), "") << "round " << round << " mask " << int(mask);
    }
}

}  // namespace
