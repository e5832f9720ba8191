// The three orders: number-aware (four forms over one walk), without case,
// and plain bytes, for C strings, counted ranges and TavString members,
// including borrowed strings whose lent text goes on past their length.
#include "support/TavStringCompare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TavString.h"

namespace {

// Pairs that every number-aware form orders alike, case-sensitive or not.
struct Ordered {
    const char* a;
    const char* b;
    int expected;
};

const Ordered number_aware_cases[] = {
    {"item9",   "item10",  -1},
    {"item10",  "item9",    1},
    {"file08",  "file09",  -1},
    {"file007", "file7",    1},
    {"0",       "00",      -1},
    {"12",      "12",       0},
    {"a1b",     "a1c",     -1},
    {"a1",      "a1b",     -1},
    {"a1b",     "a1",       1},
    {"a1",      "ab",      -1},
    {"abc",     "abd",     -1},
    {"",        "x",       -1},
    {"",        "",         0},
    {"x12y3",   "x12y10",  -1},
    {"10a",     "9b",       1},
    {"v1.10",   "v1.9",     1},
};

// The counted forms over the whole text and its terminator, as a member does.
size_t Span(const char* a, const char* b)
{
    return std::min(strlen(a), strlen(b)) + 1;
}

}  // namespace

TEST(TavStringCompare, NumberAwareFormsAgree)
{
    for (const Ordered& c : number_aware_cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        size_t n = Span(c.a, c.b);
        EXPECT_EQ(strnumcmp(c.a, c.b), c.expected);
        EXPECT_EQ(strcasenumcmp(c.a, c.b), c.expected);
        EXPECT_EQ(memnumcmp(c.a, c.b, n), c.expected);
        EXPECT_EQ(memcasenumcmp(c.a, c.b, n), c.expected);
        EXPECT_EQ(TavString(c.a).NumCompare(TavString(c.b)), c.expected);
        EXPECT_EQ(TavString(c.a).INumCompare(c.b), c.expected);
    }
}

TEST(TavStringCompare, CaseMatters)
{
    EXPECT_EQ(strcasenumcmp("Item10", "item9"), 1);
    EXPECT_EQ(strcasenumcmp("ABC", "abc"), 0);
    EXPECT_EQ(memcasenumcmp("ABC", "abc", 3), 0);
    EXPECT_EQ(memcasecmp("ABC", "abc", 3), 0);
    EXPECT_EQ(strnumcmp("ABC", "abc"), -1);
    EXPECT_EQ(memnumcmp("ABC", "abc", 3), -1);
    EXPECT_EQ(TavString("Hello").ICompare(TavString("HELLO")), 0);
    EXPECT_EQ(TavString("Hello").ICompare("HELLp"), -1);
    // Without case, '_' (0x5f) faces 'a' rather than 'A' and sorts first.
    EXPECT_EQ(memcasecmp("_", "A", 1), -1);
}

TEST(TavStringCompare, HighBytesAreSignedExceptInCompare)
{
    const char e9[] = "\xe9";
    EXPECT_EQ(strnumcmp(e9, "a"), -1);
    EXPECT_EQ(memnumcmp(e9, "a", 1), -1);
    EXPECT_EQ(strcasenumcmp(e9, "a"), -1);
    EXPECT_EQ(memcasecmp(e9, "A", 1), -1);
    EXPECT_EQ(strnumcmp("\x80", "\xff"), -1);
    EXPECT_EQ(strcasenumcmp("\xff", "\x01"), -1);
    EXPECT_EQ(TavString(e9).Compare("a"), 1);
    EXPECT_EQ(TavString(e9).ICompare("a"), -1);
    EXPECT_EQ(TavString(e9).NumCompare("a"), -1);
}

TEST(TavStringCompare, NullsAndSamePointer)
{
    const char* text = "abc";
    EXPECT_EQ(strnumcmp(nullptr, ""), -1);
    EXPECT_EQ(strnumcmp("", nullptr), 1);
    EXPECT_EQ(strcasenumcmp(nullptr, nullptr), 0);
    EXPECT_EQ(memnumcmp(nullptr, "a", 1), -1);
    EXPECT_EQ(memcasenumcmp("a", nullptr, 1), 1);
    EXPECT_EQ(memcasecmp(nullptr, "a", 1), -1);
    EXPECT_EQ(memcasecmp("a", nullptr, 1), 1);
    EXPECT_EQ(memcasecmp(nullptr, nullptr, 1), 0);
    EXPECT_EQ(strnumcmp(text, text), 0);
    EXPECT_EQ(memnumcmp(text, text, 3), 0);
    EXPECT_EQ(memcasecmp(text, text, 3), 0);
    // A count of 0 compares nothing.
    EXPECT_EQ(memnumcmp("a", "b", 0), 0);
    EXPECT_EQ(memcasenumcmp("a", "b", 0), 0);
    EXPECT_EQ(memcasecmp("a", "b", 0), 0);
}

TEST(TavStringCompare, CountedFormsStopAtCount)
{
    // The digits seen so far decide when the count ends inside a run.
    EXPECT_EQ(memnumcmp("123", "129", 2), 0);
    EXPECT_EQ(memnumcmp("123", "129", 3), -1);
    EXPECT_EQ(memnumcmp("12", "13", 1), 0);
    // A longer run still wins when it shows within the count.
    EXPECT_EQ(memnumcmp("100", "99x", 3), 1);
    // NUL is an ordinary byte in the counted forms.
    EXPECT_EQ(memcasecmp("a\0x", "a\0y", 3), -1);
    EXPECT_EQ(memnumcmp("a\0x", "a\0y", 3), -1);
    EXPECT_EQ(memcasenumcmp("a\0X", "a\0x", 3), 0);
    EXPECT_EQ(strnumcmp("a\0x", "a\0y"), 0);
}

TEST(TavStringCompare, CountedFormsReadNoFurtherThanCount)
{
    // Exactly sized heap ranges without terminators: reading past them is
    // caught by the address sanitizer build.
    std::vector<char> a = {'x', '1', '2'};
    std::vector<char> b = {'x', '1', '2'};
    EXPECT_EQ(memnumcmp(a.data(), b.data(), 3), 0);
    EXPECT_EQ(memcasenumcmp(a.data(), b.data(), 3), 0);
    EXPECT_EQ(memcasecmp(a.data(), b.data(), 3), 0);
}

TEST(TavStringCompare, MembersOnNullAndEmptyStrings)
{
    TavString null;
    TavString empty("");
    EXPECT_EQ(null.Compare(TavString()), 0);
    EXPECT_EQ(null.Compare(empty), -1);
    EXPECT_EQ(empty.Compare(null), 1);
    EXPECT_EQ(null.Compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(empty.Compare(static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(null.Compare(""), -1);
    EXPECT_EQ(empty.Compare(""), 0);
    EXPECT_EQ(null.ICompare(TavString()), 0);
    EXPECT_EQ(null.NumCompare(empty), -1);
    EXPECT_EQ(empty.INumCompare(null), 1);
}

TEST(TavStringCompare, MembersOrderNullCStringLikeCompare)
{
    const char* none = nullptr;
    TavString null;
    TavString text("abc");
    EXPECT_EQ(text.ICompare(none), text.Compare(none));
    EXPECT_EQ(text.NumCompare(none), 1);
    EXPECT_EQ(text.INumCompare(none), 1);
    EXPECT_EQ(null.ICompare(none), 0);
    EXPECT_EQ(null.NumCompare(none), 0);
    EXPECT_EQ(null.INumCompare(none), 0);
    EXPECT_EQ(TavString("").NumCompare(none), 1);
}

TEST(TavStringCompare, MembersSeeWhereTheShorterTextEnds)
{
    EXPECT_EQ(TavString("abc").Compare(TavString("abcd")), -1);
    EXPECT_EQ(TavString("abcd").Compare("abc"), 1);
    EXPECT_EQ(TavString("x10").NumCompare(TavString("x9")), 1);
    EXPECT_EQ(TavString("x9").NumCompare("x10"), -1);
    EXPECT_EQ(TavString("abc").ICompare("ABCD"), -1);
    // Owned texts may hold NULs inside their length.
    TavString withNul("a\0b", 3, true);
    EXPECT_EQ(withNul.Compare(TavString("a\0c", 3, true)), -1);
    // Only the byte after the shorter text is looked at: there the NUL
    // inside faces the terminator of "a".
    EXPECT_EQ(withNul.Compare(TavString("a")), 0);
    EXPECT_EQ(withNul.NumCompare(TavString("a\0b", 3, true)), 0);
}

TEST(TavStringCompare, BorrowedTextEndsAtItsLength)
{
    // The lent text goes on after the borrowed length: the byte just after
    // the borrowed text must read as a terminator, as for an owned string.
    const char lent[] = "abcz9";
    TavString ab(lent, 2, false);
    TavString ownedAb("ab");
    TavString abc(lent, 3, false);
    struct Member {
        const char* name;
        int (TavString::*withString)(const TavString&) const;
        int (TavString::*withText)(const char*) const;
    };
    const Member members[] = {
        {"Compare",     &TavString::Compare,     &TavString::Compare},
        {"ICompare",    &TavString::ICompare,    &TavString::ICompare},
        {"NumCompare",  &TavString::NumCompare,  &TavString::NumCompare},
        {"INumCompare", &TavString::INumCompare, &TavString::INumCompare},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ((ab.*m.withString)(ownedAb), 0);
        EXPECT_EQ((ownedAb.*m.withString)(ab), 0);
        EXPECT_EQ((ab.*m.withText)("ab"), 0);
        EXPECT_EQ((ab.*m.withText)("abc"), -1);
        // Same lent pointer, different lengths: not the same text.
        EXPECT_EQ((ab.*m.withString)(abc), -1);
        EXPECT_EQ((abc.*m.withString)(ab), 1);
    }
    // A run of digits that stops at the borrowed length is a shorter number.
    TavString nine("912", 1, false);
    TavString x9("x9z", 2, false);
    EXPECT_EQ(nine.NumCompare("9"), 0);
    EXPECT_EQ(x9.NumCompare("x9"), 0);
    EXPECT_EQ(x9.INumCompare("x10"), -1);
}

TEST(TavStringCompare, BorrowedExactBufferIsNotReadPast)
{
    // Heap text of exactly the borrowed length: the sanitizer build catches
    // any read of the byte after it.
    std::vector<char> a = {'i', 't', 'e', 'm', '1'};
    std::vector<char> b = {'I', 'T', 'E', 'M', '1', '0'};
    TavString sa(a.data(), int32(a.size()), false);
    TavString sb(b.data(), int32(b.size()), false);
    EXPECT_EQ(sa.Compare(sb), 1);
    EXPECT_EQ(sa.ICompare(sb), -1);
    EXPECT_EQ(sa.NumCompare(sb), 1);
    EXPECT_EQ(sa.INumCompare(sb), -1);
    EXPECT_EQ(sb.INumCompare(sa), 1);
}
