// Pascal strings: the in-place conversions, the copying ones with their
// buffer sizes, and the count that must always match the bytes copied.
#include "support/TavPascalString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The Pascal string at p: its length byte, then that many bytes.
std::string Pascal(const uchar* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string C(const uchar* p)
{
    return std::string(reinterpret_cast<const char*>(p));
}

}  // namespace

TEST(TavPascalString, InPlaceRoundTrip)
{
    uchar s[8] = "abc";
    EXPECT_EQ(i2pstr(s), s);
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(Pascal(s), "abc");
    EXPECT_EQ(p2istr(s), s);
    EXPECT_EQ(C(s), "abc");

    uchar empty[2] = {0, 'x'};
    i2pstr(empty);
    EXPECT_EQ(empty[0], 0);
    p2istr(empty);
    EXPECT_EQ(empty[0], 0);
}

TEST(TavPascalString, InPlaceKeepsOnly255Bytes)
{
    std::vector<uchar> s(301, 'a');
    for (size_t i = 0; i < 300; ++i)
        s[i] = uchar('a' + i % 26);
    s[300] = 0;
    std::vector<uchar> original = s;
    i2pstr(s.data());
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(0, memcmp(s.data() + 1, original.data(), 255));
    // The bytes after the 255 that were moved are left as they were.
    EXPECT_EQ(0, memcmp(s.data() + 256, original.data() + 256, 45));
}

TEST(TavPascalString, CopyToPascalCutsToBuffer)
{
    struct Case {
        const char* source;
        int32 size;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 4, "abc"},
        {"abc",    4, "abc"},
        {"ab",     4, "ab"},
        {"abc",    1, ""},
        {"",       9, ""},
    };
    for (const Case& c : cases) {
        uchar dst[16];
        memset(dst, 0xee, sizeof dst);
        i2pstrncpy(dst, reinterpret_cast<const uchar*>(c.source), c.size);
        EXPECT_EQ(Pascal(dst), c.expected) << c.source << " in " << c.size;
        // A Pascal string has no terminator, so nothing is written after it.
        EXPECT_EQ(dst[1 + strlen(c.expected)], 0xee) << c.source << " in " << c.size;
    }
}

TEST(TavPascalString, CopyToPascalCountMatchesBytesInLargeBuffer)
{
    std::string source(300, 'q');
    std::vector<uchar> dst(400, 0xee);
    i2pstrncpy(dst.data(), reinterpret_cast<const uchar*>(source.c_str()), 400);
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(Pascal(dst.data()), source.substr(0, 255));
    EXPECT_EQ(dst[256], 0xee);

    // Exactly one Pascal string's worth of buffer takes all 255 bytes.
    std::vector<uchar> exact(256, 0xee);
    i2pstrncpy(exact.data(), reinterpret_cast<const uchar*>(source.c_str()), 256);
    EXPECT_EQ(exact[0], 255);
}

TEST(TavPascalString, CopyToC)
{
    const uchar hello[] = {5, 'h', 'e', 'l', 'l', 'o'};
    uchar dst[8];
    memset(dst, 0xee, sizeof dst);
    p2istrncpy(dst, hello, 3);
    EXPECT_EQ(C(dst), "he");

    p2istrncpy(dst, hello, 8);
    EXPECT_EQ(C(dst), "hello");

    const uchar none[] = {0, 'x'};
    p2istrncpy(dst, none, 8);
    EXPECT_EQ(C(dst), "");

    p2istrncpy(dst, hello, 1);
    EXPECT_EQ(dst[0], 0);
}

TEST(TavPascalString, CopyingFormsIgnoreSizeBelowOne)
{
    const uchar pascal[] = {3, 'a', 'b', 'c'};
    const uchar cstring[] = "abc";
    for (int32 size : {0, -1, -300}) {
        uchar dst[4] = {0xee, 0xee, 0xee, 0xee};
        i2pstrncpy(dst, cstring, size);
        p2istrncpy(dst, pascal, size);
        for (uchar b : dst)
            EXPECT_EQ(b, 0xee) << size;
    }
}

TEST(TavPascalString, CopiesMayOverlap)
{
    // Converting into the same buffer is the in-place case done by the
    // copying forms.
    uchar s[8] = "abcd";
    i2pstrncpy(s, s, 8);
    EXPECT_EQ(Pascal(s), "abcd");
    p2istrncpy(s, s, 8);
    EXPECT_EQ(C(s), "abcd");
}
