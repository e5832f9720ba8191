// Readable names of bytes, as every diagnostic shows sequences.
#include <string>

#include <gtest/gtest.h>

#include "framework/TavEmulator.h"

namespace {

// Checks the readable names of bytes, singly through charToString and joined by blanks through
// sequenceToString. The expected names come from literals and from the two code tables, which
// TavEmulator must share with TavString. text() copies a TavString by its length and reads a null
// buffer as empty, so results compare as std::string.
std::string text(const TavString& s)
{
    return s.GetString() != nullptr ? std::string(s.GetString(), size_t(s.Length())) : std::string();
}

TEST(TavEmulatorNames, SequencesShowEachByteByNameSeparatedByBlanks)
{
    struct Case {
        std::string bytes;
        std::string names;
    };
    const Case cases[] = {
        {"", ""},
        {"\x1b[A", "ESC [ A"},
        {"\x1b q", "ESC [] q"},
        {"\x9b", "CSI"},
        {"\x80", "$80"},
        {"\x9a", "$9a"},
        {"\xff", "$ff"},
        {"\xe9", "\xe9"},
        {"\x7f\xa0\x9f", "DEL \xa0 APC"},
        {"\r\n", "CR LF"},
        {std::string("a\0b", 3), "a NUL b"},
        {"\x1bP1$r\x1b\\", "ESC P 1 $ r ESC \\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        // Built from pointer and length, so the NUL inside "a\0b" counts as a byte and gets its
        // name.
        TavString seq(c.bytes.data(), int32(c.bytes.size()));
        EXPECT_EQ(text(TavEmulator::sequenceToString(seq)), c.names);
    }
    EXPECT_EQ(text(TavEmulator::sequenceToString(TavString())), "");
}

TEST(TavEmulatorNames, EveryByteHasOneName)
{
    // The counter is an int because a uchar would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; b++) {
        std::string name = text(TavEmulator::charToString(uchar(b)));
        SCOPED_TRACE(b);
        if (b <= 0x20)
            EXPECT_EQ(name, TavEmulator::codes_00_20[b]);
        else if (b >= 0x7f && b <= 0x9f)
            EXPECT_EQ(name, TavEmulator::codes_7f_9f[b - 0x7f]);
        else if (b == 0xff)
            EXPECT_EQ(name, "$ff");
        else
            EXPECT_EQ(name, std::string(1, char(b)));
    }
    EXPECT_STREQ(TavEmulator::codes_00_20[0x00], "NUL");
    EXPECT_STREQ(TavEmulator::codes_00_20[0x1b], "ESC");
    EXPECT_STREQ(TavEmulator::codes_00_20[0x20], "[]");
    EXPECT_STREQ(TavEmulator::codes_7f_9f[0x00], "DEL");
    EXPECT_STREQ(TavEmulator::codes_7f_9f[0x9b - 0x7f], "CSI");
    EXPECT_STREQ(TavEmulator::codes_7f_9f[0x9f - 0x7f], "APC");
}

// The emulator and the string library show bytes with one set of names.
TEST(TavEmulatorNames, TablesAreTheStringLibrarys)
{
    // Comparing addresses makes even an identical copy of a table fail.
    EXPECT_EQ(&TavEmulator::codes_00_20, &TavString::codes_00_20);
    EXPECT_EQ(&TavEmulator::codes_7f_9f, &TavString::codes_7f_9f);
}

}  // namespace
