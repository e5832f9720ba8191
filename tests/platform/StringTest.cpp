// The platform's string class: text in, text out, always NUL-terminated.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/String.h"

namespace {

TEST(BString, ConvertsFromAndToText)
{
    struct Case {
        const char* name;
        BString value;
        const char* text;
    };
    // A limit is an upper bound, not a length: with "ab\0cd" and 5 the text ends at the NUL after
    // two bytes. Zero and negative limits give the empty string.
    const Case cases[] = {
        {"default", BString(), ""},
        {"from text", BString("abc"), "abc"},
        {"from null", BString(nullptr), ""},
        {"from empty", BString(""), ""},
        {"limited", BString("abcdef", 3), "abc"},
        {"limit past the NUL", BString("ab\0cd", 5), "ab"},
        {"limit 0", BString("abc", 0), ""},
        {"negative limit", BString("abc", -1), ""},
        {"high bytes", BString("\xc3\xa9\xff"), "\xc3\xa9\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Even a default or null-built string must hand out a real pointer.
        ASSERT_NE(c.value.String(), nullptr);
        EXPECT_STREQ(c.value.String(), c.text);
        // Length counts bytes, not characters: the high-byte case has length 3.
        EXPECT_EQ(c.value.Length(), int32(strlen(c.text)));
    }
}

TEST(BString, CopiesOwnTheirText)
{
    char source[] = "hello";
    BString original(source);
    source[0] = 'j';
    EXPECT_STREQ(original.String(), "hello");

    BString copy(original);
    BString assigned;
    assigned = original;
    // Changed only after both copies exist, so a copy sharing the original's buffer would now read
    // "bye".
    original.SetTo("bye");
    EXPECT_STREQ(copy.String(), "hello");
    EXPECT_STREQ(assigned.String(), "hello");
    EXPECT_TRUE(copy == assigned);
    EXPECT_TRUE(copy != original);

    const BString& same = assigned;
    assigned = same;
    EXPECT_STREQ(assigned.String(), "hello");
    // Null text wins over a positive limit: the result is empty, and four bytes are not read.
    assigned.SetTo(nullptr, 4);
    EXPECT_STREQ(assigned.String(), "");
    EXPECT_EQ(assigned.Length(), 0);
}

TEST(BString, SetToMayReadItsOwnText)
{
    BString s("abcdef");
    // The source lies inside the buffer being replaced: offset 2, three bytes, "cde". Releasing or
    // overwriting that buffer before the copy is taken would break this.
    s.SetTo(s.String() + 2, 3);
    EXPECT_STREQ(s.String(), "cde");
}

TEST(BString, EqualityComparesLengthAndBytes)
{
    EXPECT_TRUE(BString("ab") == BString("ab"));
    // "ab" is a prefix of "abc", so comparing only the shorter length would wrongly find them
    // equal.
    EXPECT_FALSE(BString("ab") == BString("abc"));
    EXPECT_FALSE(BString("ab") == BString("ac"));
    EXPECT_TRUE(BString() == BString(""));
}

}  // namespace
