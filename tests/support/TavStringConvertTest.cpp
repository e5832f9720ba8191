// TavString conversions: number text, reading numbers, and the readable names
// of bytes and sequences.
#include "support/TavString.h"
#include "support/TavSequenceWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <random>
#include <string>

namespace {

// A null string comes out as an empty one here, so a test that must tell the two apart asks IsNull
// itself. The length is passed on, which keeps NULs inside the text and allows for borrowed
// strings with no terminator.
std::string Text(const TavString& s)
{
    return s.IsNull() ? std::string() : std::string(s.GetString(), size_t(s.Length()));
}

}  // namespace

// ---- number text ------------------------------------------------------------

TEST(TavStringNumberText, Integers)
{
    struct Case {
        int32 value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-5, "-5"},
        {42, "42"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        TavString made(c.value, 99);
        EXPECT_EQ(Text(made), c.text);
        EXPECT_TRUE(made.IsOwned());
        // Text copies by length and would not notice a missing terminator, so the byte just after
        // the text is checked on its own.
        EXPECT_EQ(made.GetString()[made.Length()], '\0');

        // The old text is longer than any of the numbers, so leftovers of it would show in the
        // result.
        TavString assigned("old text here");
        assigned = c.value;
        EXPECT_EQ(Text(assigned), c.text);

        // The number is appended as its digits, not as a character: 42 after "n=" gives "n=42".
        // The + operator below must give the same text.
        TavString appended("n=");
        appended += c.value;
        EXPECT_EQ(Text(appended), std::string("n=") + c.text);
        EXPECT_EQ(Text(TavString("n=") + c.value), std::string("n=") + c.text);
    }
}

// Two digits fit in the room of the ten-character text, so assigning them must leave the text
// pointer where it was.
TEST(TavStringNumberText, AssignmentReusesOwnRecord)
{
    TavString s("0123456789");
    const char* before = s.GetString();
    s = int32(77);
    EXPECT_EQ(s.GetString(), before);
    EXPECT_EQ(Text(s), "77");
}

// Floats are written with six decimals and no exponent. FLT_MAX thus takes 39 digits, a point and
// 6 decimals, 46 characters, and its negative takes 47. The digits of 1e30f are those of the
// nearest float, not an error in the formatting.
TEST(TavStringNumberText, FloatsHoldTheWholeText)
{
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.500000"},
        {-1.5f, "-1.500000"},
        {0.0f, "0.000000"},
        {1e30f, "1000000015047466219876688855040.000000"},
        {FLT_MAX, "340282346638528859811704183484516925440.000000"},
        {-FLT_MAX, "-340282346638528859811704183484516925440.000000"},
    };
    for (const Case& c : cases) {
        TavString s(c.value);
        EXPECT_EQ(Text(s), c.text);
        EXPECT_EQ(s.GetString()[s.Length()], '\0');
    }
}

// ---- reading numbers --------------------------------------------------------

TEST(TavStringAsInt, Table)
{
    // The flag tells whether the number ends cleanly, at a blank or at the end of the text: "4 2"
    // gives 4 and true, while "42x" gives 42 and false. Empty and blank texts count as a good 0.
    // Base 0 takes the base from the prefix, so "0x10" is 16 and "010" is 8.
    struct Case {
        const char* text;
        int32 base;
        int32 value;
        bool ok;
    } cases[] = {
        {"42", 10, 42, true},
        {" 42 ", 10, 42, true},
        {"42x", 10, 42, false},
        {"x", 10, 0, false},
        {"4 2", 10, 4, true},
        {"", 10, 0, true},
        {"   ", 10, 0, true},
        {"-17\t", 10, -17, true},
        {"ff", 16, 255, true},
        {"0x10", 0, 16, true},
        {"010", 0, 8, true},
        // Beyond int32 the value saturates, as a 32-bit strtol does.
        {"99999999999", 10, INT32_MAX, true},
        {"-99999999999", 10, INT32_MIN, true},
        // A base strtol does not know reads nothing.
        {"42", 1, 0, false},
        {"42", 37, 0, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected flag makes a call that never writes it fail.
        bool ok = !c.ok;
        EXPECT_EQ(TavString(c.text).AsInt(c.base, &ok), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(TavString(c.text).AsInt(c.base), c.value);
    }
}

TEST(TavStringAsInt, NullAndBorrowed)
{
    bool ok = true;
    // A null string reads as 0 like an empty one, but the flag is false.
    EXPECT_EQ(TavString().AsInt(10, &ok), 0);
    EXPECT_FALSE(ok);

    // Only the string's own bytes are read, not the rest of the lent text.
    const char lent[] = "123456";
    EXPECT_EQ(TavString(lent, 3, false).AsInt(10, &ok), 123);
    EXPECT_TRUE(ok);

    // Borrowing 100 bytes takes in the blanks alone and reads as a blank text, 0 and true.
    // Borrowing 102 adds the first two sevens and gives 77, not 77777.
    std::string longText(100, ' ');
    longText += "77777";
    EXPECT_EQ(TavString(longText.c_str(), 100, false).AsInt(10, &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TavString(longText.c_str(), 102, false).AsInt(10, &ok), 77);
    EXPECT_TRUE(ok);

    // A record resized in place has no terminator where the text now ends.
    TavString s("12345");
    s.ResizeString(2);
    EXPECT_EQ(s.AsInt(10, &ok), 12);
    EXPECT_TRUE(ok);
}

TEST(TavStringAsDouble, Table)
{
    // No count of decimals can be negative, so finding this value afterwards shows that the call
    // left the variable alone, as it must when the flag is false.
    const int32 unwritten = -99;
    struct Case {
        const char* text;
        double value;
        bool ok;
        int32 decimals;
    } cases[] = {
        {"3.25", 3.25, true, 2},
        {"7", 7.0, true, 0},
        {"1.", 1.0, true, 0},
        {" -0.125 ", -0.125, true, 3},
        {"2.5abc", 2.5, false, unwritten},
        {"x", 0.0, false, unwritten},
        {"", 0.0, true, 0},
        // A point only in the text after the number says nothing about it.
        {"5 x.yz", 5.0, true, 0},
        {"12 3.5", 12.0, true, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        int32 decimals = unwritten;
        EXPECT_DOUBLE_EQ(TavString(c.text).AsDouble(&ok, &decimals), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;

        // The decimals follow the same rule when the caller does not ask for the flag.
        decimals = unwritten;
        TavString(c.text).AsDouble(nullptr, &decimals);
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
}

TEST(TavStringAsDouble, NullAndBorrowed)
{
    bool ok = true;
    int32 decimals = -99;
    EXPECT_EQ(TavString().AsDouble(&ok, &decimals), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(decimals, -99);

    // The four borrowed bytes are "3.25"; reading on into "xyz" would turn the flag false.
    EXPECT_DOUBLE_EQ(TavString("3.25xyz", 4, false).AsDouble(&ok, &decimals), 3.25);
    EXPECT_TRUE(ok);
    EXPECT_EQ(decimals, 2);
}

// ---- readable names ---------------------------------------------------------

TEST(TavStringNames, EveryClassOfByte)
{
    // Bytes with a name, or spelt as $ and two hex digits, give strings borrowed from the tables
    // or other lasting text, while bytes that stand for themselves give owned strings of one
    // character.
    struct Case {
        uchar byte;
        const char* name;
        bool borrowed;
    } cases[] = {
        {0x00, "NUL", true}, {0x07, "BEL", true}, {0x1b, "ESC", true}, {0x1f, "US", true},
        {0x20, "[]", true},  {0x21, "!", false},  {'A', "A", false},   {0x7e, "~", false},
        {0x7f, "DEL", true}, {0x80, "$80", true}, {0x84, "IND", true}, {0x9a, "$9a", true},
        {0x9b, "CSI", true}, {0x9f, "APC", true}, {0xa0, "\xa0", false}, {0xfe, "\xfe", false},
        {0xff, "$ff", true},
    };
    for (const Case& c : cases) {
        // Where char is signed, bytes from 0x80 up arrive as negative values and must still find
        // their names.
        TavString name = TavString::CharToString(char(c.byte));
        EXPECT_EQ(Text(name), c.name) << int(c.byte);
        EXPECT_EQ(name.IsOwned(), !c.borrowed) << int(c.byte);
    }
    // Names are the table entries themselves, so naming allocates nothing.
    EXPECT_EQ(TavString::CharToString(0x1b).GetString(), TavString::codes_00_20[0x1b]);
    // The second table starts at 0x7f, so 0x9b is entry 28.
    EXPECT_EQ(TavString::CharToString(char(0x9b)).GetString(), TavString::codes_7f_9f[0x9b - 0x7f]);
}

TEST(TavStringNames, TablesAreComplete)
{
    // Both ranges, 0x00 to 0x20 and 0x7f to 0x9f, hold 33 bytes including their ends.
    for (int i = 0; i < 33; i++) {
        ASSERT_NE(TavString::codes_00_20[i], nullptr) << i;
        ASSERT_NE(TavString::codes_7f_9f[i], nullptr) << i;
    }
    // Entries late in each table are checked by name, since one left out or doubled earlier would
    // shift them.
    EXPECT_STREQ(TavString::codes_00_20[0x0d], "CR");
    EXPECT_STREQ(TavString::codes_00_20[0x1a], "SUB");
    EXPECT_STREQ(TavString::codes_7f_9f[0x90 - 0x7f], "DCS");
    EXPECT_STREQ(TavString::codes_7f_9f[0x9c - 0x7f], "ST");
}

TEST(TavStringNames, Sequences)
{
    // The bytes are a std::string because one case holds a NUL. In the last case the literal is
    // split after \x9b, as the hex escape would otherwise take in the 2 as well.
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"\x1b[1m", "ESC [ 1 m"},
        {"\r\n", "CR LF"},
        {"A", "A"},
        {" ", "[]"},
        {std::string("a\0b", 3), "a NUL b"},
        {"\x9b" "2J\xff", "CSI 2 J $ff"},
    };
    for (const Case& c : cases) {
        TavString seq = TavString(c.bytes.data(), int32(c.bytes.size())).AsSequence();
        EXPECT_EQ(Text(seq), c.text);
        EXPECT_EQ(seq.GetString()[seq.Length()], '\0');
    }
    // Only the string's own bytes are named.
    EXPECT_EQ(Text(TavString("\x1b[H", 2, false).AsSequence()), "ESC [");

    // Null, empty and zero-length borrowed strings all give an owned empty string, so the result
    // needs no null check.
    for (const TavString& empty : {TavString(), TavString(""), TavString("abc", 0, false)}) {
        TavString seq = empty.AsSequence();
        EXPECT_FALSE(seq.IsNull());
        EXPECT_TRUE(seq.IsOwned());
        EXPECT_EQ(seq.Length(), 0);
    }
}

// A diagnostic line written into a caller's buffer: plain text around one
// sequence spelt out in pieces. At every buffer size the whole length is
// known, and the buffer holds either all of the line or nothing.
TEST(TavStringNames, SequenceWriterFillsOrLeavesEmpty)
{
    const std::string first("\x1bP1$q", 5), second("a\0b \x9c\xff", 6);
    const std::string line = "Unknown: ESC P 1 $ q a NUL b [] ST $ff!\n";
    // Naming the joined pieces in one go gives the text the writer must match, including the
    // single blank between "q" and "a" where the pieces meet.
    const std::string spelt = Text((TavString(first.data(), int32(first.size())) + TavString(second.data(), int32(second.size()))).AsSequence());
    ASSERT_EQ("Unknown: " + spelt + "!\n", line);

    // The line has 40 characters, so it fits from a capacity of 41, which leaves room for the
    // terminator.
    for (size_t capacity = 0; capacity <= line.size() + 2; capacity++) {
        // The extra '#' lies just past the capacity given to the writer and must survive.
        std::string buffer(capacity + 1, '#');
        // With no buffer at all the writer still measures the line.
        TavSequenceWriter out(capacity > 0 ? buffer.data() : nullptr, capacity);
        out.Plain("Unknown: ");
        out.Bytes(reinterpret_cast<const uchar*>(first.data()), first.size());
        out.Bytes(reinterpret_cast<const uchar*>(second.data()), second.size());
        out.Plain("!\n");
        EXPECT_EQ(out.Length(), line.size()) << capacity;
        EXPECT_EQ(out.Fits(), capacity > line.size()) << capacity;
        if (out.Fits()) {
            EXPECT_STREQ(out.Text(), line.c_str());
        } else if (capacity > 0) {
            EXPECT_STREQ(out.Text(), "") << capacity;
        }
        EXPECT_EQ(buffer[capacity], '#') << "written past the buffer at " << capacity;
    }
}

// Long texts, mostly of bytes that stand for themselves (which go sixteen at
// a time) with a named byte now and then, spelt into buffers of every size
// around their length: the same text as naming byte after byte.
TEST(TavStringNames, SequenceWriterSpellsLongTexts)
{
    // The fixed seed makes each run use the same texts.
    std::mt19937 rng(3);
    for (int round = 0; round < 400; round++) {
        std::string bytes;
        const size_t n = rng() % 120;
        // Seven times in eight the byte is from 0x21 to 0x7e, which stands for itself; otherwise
        // it may be any value.
        for (size_t k = 0; k < n; k++)
            bytes += char(rng() % 8 ? 0x21 + rng() % 0x5e : rng() % 256);
        std::string expected;
        for (size_t k = 0; k < bytes.size(); k++) {
            // NameOf gives null for a byte that stands for itself, and the byte is then copied as
            // it is.
            const char* name = TavSequenceWriter::NameOf(uchar(bytes[k]));
            expected += (k ? " " : "") + (name ? std::string(name) : bytes.substr(k, 1));
        }
        // The first size just holds the text and its terminator, the second has room to spare, the
        // third is one byte short, and the last may fall anywhere from 0 to 199.
        for (size_t capacity : {expected.size() + 1, expected.size() + 40, expected.size(), size_t(rng() % 200)}) {
            std::string buffer(capacity + 1, '#');
            TavSequenceWriter out(capacity > 0 ? buffer.data() : nullptr, capacity);
            // In two pieces, so that the second goes on after a blank.
            const size_t cut = bytes.empty() ? 0 : rng() % bytes.size();
            // The cut may be 0, and an empty first piece must not leave a blank in front of the
            // second.
            out.Bytes(reinterpret_cast<const uchar*>(bytes.data()), cut);
            out.Bytes(reinterpret_cast<const uchar*>(bytes.data()) + cut, bytes.size() - cut);
            ASSERT_EQ(out.Length(), expected.size()) << round;
            ASSERT_EQ(out.Fits(), capacity > expected.size()) << round;
            if (out.Fits()) {
                ASSERT_EQ(std::string(out.Text()), expected) << round;
            }
            ASSERT_EQ(buffer[capacity], '#') << "written past the buffer in round " << round;
        }
    }
}
