// TavString storage: the three forms, copy on write, record growth,
// appending, raw-buffer access, reading, and what happens when a length
// cannot be stored or a record cannot be allocated.
#include "support/TavString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/String.h"

namespace {

// The cast picks the overloads that take uchar text. A null pointer stays null, which the append
// cases rely on.
const uchar* U(const char* text)
{
    return reinterpret_cast<const uchar*>(text);
}

// The text with its exact length, NULs included.
std::string Text(const TavString& s)
{
    // Null and owned empty both come out as "" here, so a test that has to tell them apart must
    // also check IsNull() or IsOwned().
    return s.IsNull() ? std::string() : std::string(s.GetString(), size_t(s.Length()));
}

// Makes every record allocation fail while it is in scope.
class FailingAllocation {
public:
    // The hook is static, so it affects every TavString, not just those in the test's scope.
    // Strings a test needs must be built before this object.
    FailingAllocation() : saved(TavString::allocate) { TavString::allocate = fail; }
    // Without the restore, every later test in the same process would also see its allocations
    // fail.
    ~FailingAllocation() { TavString::allocate = saved; }

private:
    static void* fail(size_t) { return nullptr; }
    void* (*saved)(size_t);
};

}  // namespace

// ---- forms ------------------------------------------------------------------

TEST(TavStringForms, NullFromDefaultAndNullText)
{
    // The casts choose between the char and uchar constructors. The third string states a length
    // of 5, but null text overrides it and the length reads 0.
    for (const TavString& s : {TavString(), TavString(static_cast<const char*>(nullptr)),
                               TavString(static_cast<const uchar*>(nullptr), 5, false)}) {
        EXPECT_TRUE(s.IsNull());
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s.GetString(), nullptr);
        EXPECT_EQ(s.Length(), 0);
        EXPECT_FALSE(s.IsOwned());
        // -1 means there is no record at all, which keeps it distinct from the capacity 0 of an
        // owned empty string.
        EXPECT_EQ(s.Capacity(), -1);
        EXPECT_EQ(s.RefCount(), 0);
    }
}

TEST(TavStringForms, EmptyCopiedTextOwnsRecordOfCapacityZero)
{
    TavString s("");
    EXPECT_FALSE(s.IsNull());
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.IsOwned());
    // Capacity leaves out the terminator: a record of capacity 0 still holds the NUL that
    // GetString() points to.
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_EQ(s.RefCount(), 1);
    EXPECT_STREQ(s.GetString(), "");
}

TEST(TavStringForms, CopiedTextHasExactCapacityAndTerminator)
{
    const char text[] = "hello";
    TavString s(text);
    EXPECT_NE(s.GetString(), text);
    EXPECT_EQ(s.Capacity(), 5);
    EXPECT_STREQ(s.GetString(), "hello");

    // The source has 'l' at index 3, so the copy must write its own NUL there instead of relying
    // on the text it was given.
    TavString partial(text, 3);
    EXPECT_EQ(Text(partial), "hel");
    EXPECT_EQ(partial.GetString()[3], '\0');
    EXPECT_EQ(partial.Capacity(), 3);

    // A stated length is taken as it is: the NUL at index 1 does not end the copy, and all three
    // bytes arrive.
    TavString fromBytes(U("a\0b"), 3);
    EXPECT_EQ(Text(fromBytes), std::string("a\0b", 3));
}

TEST(TavStringForms, BorrowedTextIsNotCopied)
{
    const char text[] = "borrowed";
    // With false the string only points at the text, so the array must outlive it. The length -1
    // measures up to the NUL, giving 8.
    TavString s(text, -1, false);
    EXPECT_EQ(s.GetString(), text);
    EXPECT_EQ(s.Length(), 8);
    EXPECT_FALSE(s.IsOwned());
    EXPECT_EQ(s.Capacity(), -1);

    // Copying a borrowed string copies the pointer, not the bytes, so the copy depends on the
    // lender's array just as the first string does.
    TavString copy(s);
    EXPECT_EQ(copy.GetString(), text);
    EXPECT_EQ(copy.Length(), 8);
    EXPECT_FALSE(copy.IsOwned());
}

TEST(TavStringForms, BorrowedLengthZeroOverTextIsNotEmpty)
{
    // IsEmpty() goes by the first byte, not by the length. Here that byte is 'a', so a string of
    // length 0 still counts as not empty.
    TavString s("abc", 0, false);
    EXPECT_EQ(s.Length(), 0);
    EXPECT_FALSE(s.IsNull());
    EXPECT_FALSE(s.IsEmpty());
}

TEST(TavStringForms, SingleByte)
{
    TavString s('x');
    EXPECT_EQ(Text(s), "x");
    EXPECT_TRUE(s.IsOwned());
    EXPECT_EQ(s.Capacity(), 1);
    // A single byte is counted even when it is NUL, unlike text, where a leading NUL measures as
    // length 0.
    EXPECT_EQ(TavString('\0').Length(), 1);
}

TEST(TavStringForms, BStringBothWays)
{
    // An empty BString becomes an owned empty string, never the null form. As null converts to an
    // empty BString, a round trip turns null into owned empty.
    TavString fromEmpty{BString()};
    EXPECT_FALSE(fromEmpty.IsNull());
    EXPECT_TRUE(fromEmpty.IsOwned());
    EXPECT_EQ(fromEmpty.Length(), 0);

    TavString fromText{BString("term")};
    EXPECT_EQ(Text(fromText), "term");

    BString fromNull = TavString();
    EXPECT_STREQ(fromNull.String(), "");
    EXPECT_EQ(fromNull.Length(), 0);

    // Only the stated four bytes cross over, although the lent text has no NUL after them.
    BString fromBorrowed = TavString("abcdef", 4, false);
    EXPECT_STREQ(fromBorrowed.String(), "abcd");
}

TEST(TavStringForms, FreeStringGivesNull)
{
    TavString s("abc");
    s.FreeString();
    EXPECT_TRUE(s.IsNull());
    EXPECT_EQ(s.Length(), 0);
    EXPECT_FALSE(s.IsOwned());
}

// ---- sharing and copy on write ----------------------------------------------

TEST(TavStringSharing, CopySharesRecord)
{
    TavString a("shared");
    TavString b(a);
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(a.RefCount(), 2);
    TavString c;
    // Assigning from b adds a third holder to the record that a created. Each FreeString() below
    // gives up one hold, and the bytes stay until a lets go as well.
    c = b;
    EXPECT_EQ(a.RefCount(), 3);
    c.FreeString();
    b.FreeString();
    EXPECT_EQ(a.RefCount(), 1);
}

TEST(TavStringSharing, WritingACopyLeavesTheOriginal)
{
    TavString a("abc");
    TavString b(a);
    // The record has two holders here, so b has to move to one of its own before writing. That
    // leaves a count of 1 on each side.
    b += 'd';
    EXPECT_EQ(Text(a), "abc");
    EXPECT_EQ(a.Length(), 3);
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(Text(b), "abcd");
    EXPECT_NE(b.GetString(), a.GetString());
    EXPECT_EQ(b.RefCount(), 1);
}

TEST(TavStringSharing, SetOnSharedRecordCopies)
{
    TavString a("abcdef");
    TavString b(a);
    // "xy" would fit the capacity of 6, but sharing decides first: writing in place would change a
    // as well.
    b.Set(U("xy"), -1);
    EXPECT_EQ(Text(a), "abcdef");
    EXPECT_EQ(Text(b), "xy");
    EXPECT_EQ(a.RefCount(), 1);
}

TEST(TavStringSharing, SetReusesOwnRecord)
{
    TavString s("abcdef");
    const char* before = s.GetString();
    // A sole holder with enough room keeps its record, so the pointer is unchanged and the
    // capacity stays 6 although the length drops to 3.
    s.Set(U("xyz"), -1);
    EXPECT_EQ(s.GetString(), before);
    EXPECT_EQ(Text(s), "xyz");
    EXPECT_EQ(s.Capacity(), 6);
    s = U("qq");
    EXPECT_EQ(s.GetString(), before);
    EXPECT_EQ(Text(s), "qq");
    // Null text gives the null form whatever length is stated. It does not leave an owned empty
    // string.
    s.Set(nullptr, 3);
    EXPECT_TRUE(s.IsNull());
}

TEST(TavStringSharing, SelfAssignmentChangesNothing)
{
    TavString owned("abc");
    TavString other(owned);
    const char* text = owned.GetString();
    TavString& alias = owned;
    // Self-assignment must not drop the hold it is about to take, nor add another: the count stays
    // 2, for owned and other.
    owned = alias;
    EXPECT_EQ(owned.GetString(), text);
    EXPECT_EQ(owned.RefCount(), 2);
    EXPECT_EQ(Text(owned), "abc");

    const char lent[] = "lent";
    TavString borrowed(lent, -1, false);
    TavString& borrowedAlias = borrowed;
    borrowed = borrowedAlias;
    EXPECT_EQ(borrowed.GetString(), lent);
    EXPECT_FALSE(borrowed.IsOwned());
}

TEST(TavStringSharing, AssignmentTakesTheOtherForm)
{
    const char lent[] = "lent";
    TavString s("owned");
    // The owned record is given up and only the pointer is taken over. It stays valid after the
    // temporary is gone because it points into lent, not into the temporary.
    s = TavString(lent, -1, false);
    EXPECT_EQ(s.GetString(), lent);
    EXPECT_FALSE(s.IsOwned());
    s = TavString();
    EXPECT_TRUE(s.IsNull());
}

// ---- appending --------------------------------------------------------------

TEST(TavStringAppend, SingleBytesGrowTheRecord)
{
    // Capacity after the n-th byte: the first record fits exactly, each
    // replacement doubles what is needed.
    const std::vector<int32> expected = {1,  6,  6,  6,  6,  6,  14, 14, 14, 14,
                                         14, 14, 14, 14, 30, 30, 30, 30};
    TavString s;
    // Following the table, the record is replaced at bytes 2, 7 and 15, each time one byte past
    // the old capacity of 1, 6 and 14. In between, the capacity must not move.
    for (size_t i = 0; i < expected.size(); i++) {
        s += uchar('a' + i);
        EXPECT_EQ(s.Capacity(), expected[i]) << "after byte " << i + 1;
        EXPECT_EQ(s.Length(), int32(i + 1));
        // The terminator has to follow every append, including those that fill the record exactly,
        // such as byte 6 in capacity 6.
        EXPECT_EQ(s.GetString()[i + 1], '\0');
    }
    EXPECT_EQ(Text(s), "abcdefghijklmnopqr");
}

TEST(TavStringAppend, CharAppendsTheByteNotItsNumber)
{
    TavString s("x");
    // Were the char promoted to an integer, the int32 overload would append the digits "97"
    // instead of the letter.
    s += 'a';
    EXPECT_EQ(Text(s), "xa");
    EXPECT_EQ(Text(s + 'b'), "xab");
    EXPECT_EQ(Text(s), "xa");
}

TEST(TavStringAppend, NulByteLengthensAndMakesEmpty)
{
    TavString s;
    // The byte counts towards the length, yet IsEmpty() looks at the first byte and finds NUL.
    // Appending "z" later makes the length 2 without changing that answer.
    s += uchar(0);
    EXPECT_EQ(s.Length(), 1);
    EXPECT_TRUE(s.IsEmpty());
    s += "z";
    EXPECT_EQ(Text(s), std::string("\0z", 2));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(TavStringAppend, EmptyOrNulFirstTextChangesNothing)
{
    struct Case {
        const char* text;
        // The first byte decides: "\0abc" adds nothing even with a stated length of 4. A NUL
        // further in does not stop an append, as "x\0y" shows in the test of explicit lengths.
        int32 length;
    } cases[] = {{nullptr, 3}, {"", 5}, {"\0abc", 4}, {"", -1}};
    for (const Case& c : cases) {
        TavString s("ab");
        const char* before = s.GetString();
        s.Append(U(c.text), c.length);
        EXPECT_EQ(s.GetString(), before);
        EXPECT_EQ(Text(s), "ab");

        TavString null;
        null.Append(U(c.text), c.length);
        EXPECT_TRUE(null.IsNull());
    }
}

TEST(TavStringAppend, ExplicitAndMeasuredLengths)
{
    TavString s("a");
    s.Append(U("bcdef"), 2);
    EXPECT_EQ(Text(s), "abc");
    // All three bytes go in, so the length grows from 3 to 6. The text after it is measured and
    // brings it to 8.
    s.Append(U("x\0y"), 3);
    EXPECT_EQ(Text(s), std::string("abcx\0y", 6));
    s += "zz";
    EXPECT_EQ(s.Length(), 8);
}

TEST(TavStringAppend, StringToItselfDoubles)
{
    TavString s("abc");
    // Source and target are the same string, so the source length must be the one from before the
    // append: 3 becomes 6, then 12.
    s += s;
    EXPECT_EQ(Text(s), "abcabc");
    s += s;
    EXPECT_EQ(Text(s), "abcabcabcabc");
}

TEST(TavStringAppend, OwnTextByPointer)
{
    // The appended bytes lie in the record that the resize replaces.
    TavString s("abc");
    s.Append(s, -1);
    EXPECT_EQ(Text(s), "abcabc");

    TavString t("hello");
    // The source starts at index 1 of the string's own text and gives "ell". It has to be read
    // before the old record is released.
    t.Append(U(t.GetString() + 1), 3);
    EXPECT_EQ(Text(t), "helloell");

    TavString u("abcdef");
    // Here the bytes from index 2 up to the NUL become the whole text.
    u.Set(U(u.GetString() + 2), -1);
    EXPECT_EQ(Text(u), "cdef");
}

TEST(TavStringAppend, OwnTextWithRoomIsWrittenInPlace)
{
    // A sole holder with a large enough record keeps it, also when the bytes
    // it is given lie inside that record.
    TavString s("ab");
    s += 'c';  // record of capacity 7
    const char* record = s.GetString();
    // 3 + 3 bytes fit in capacity 7, so no new record is needed, and the source bytes stay where
    // they are while the copy goes in behind them.
    s += s;
    EXPECT_EQ(Text(s), "abcabc");
    EXPECT_EQ(s.GetString(), record);
    EXPECT_EQ(s.Capacity(), 7);

    TavString u("abcdef");
    record = u.GetString();
    // Four bytes move from offset 2 to offset 0 within one record. The ranges overlap, so the copy
    // must cope with that, as memmove does.
    u.Set(U(u.GetString() + 2), -1);
    EXPECT_EQ(Text(u), "cdef");
    EXPECT_EQ(u.GetString(), record);
    EXPECT_EQ(u.Capacity(), 6);

    const char* before = s.GetString();
    // The length goes from 6 to 7, exactly the capacity. The terminator is not counted, so this
    // still needs no new record.
    s.Append(U(s.GetString() + 1), 1);
    EXPECT_EQ(Text(s), "abcabcb");
    EXPECT_EQ(s.GetString(), before);
    EXPECT_EQ(s.Capacity(), 7);
}

TEST(TavStringAppend, StringForms)
{
    TavString s("a");
    s += TavString();
    // The length decides for a TavString operand: 0 adds nothing although the lent text starts
    // with 'x'. The next operand adds just its first two bytes.
    s += TavString("xyz", 0, false);
    EXPECT_EQ(Text(s), "a");
    s += TavString("bcd", 2, false);
    EXPECT_EQ(Text(s), "abc");
    s += TavString("d");
    EXPECT_EQ(Text(s), "abcd");

    // An owned empty string has a non-zero length word: the null string
    // becomes owned and empty.
    TavString null;
    null += TavString("");
    EXPECT_TRUE(null.IsOwned());
    EXPECT_EQ(null.Length(), 0);
}

TEST(TavStringAppend, BorrowedThenAppendedOwnsCopy)
{
    const char lent[] = "abcdef";
    TavString s(lent, 3, false);
    // Writing behind the third byte in place would overwrite the lender's 'd'. The three bytes are
    // copied into a record first, and the 'X' goes there.
    s += uchar('X');
    EXPECT_TRUE(s.IsOwned());
    EXPECT_EQ(Text(s), "abcX");
    EXPECT_STREQ(lent, "abcdef");
}

TEST(TavStringAppend, PlusLeavesTheOperandUnchanged)
{
    TavString s("ab");
    EXPECT_EQ(Text(s + TavString("cd")), "abcd");
    EXPECT_EQ(Text(s + U("ef")), "abef");
    EXPECT_EQ(Text(s + static_cast<const uchar*>(nullptr)), "ab");
    EXPECT_EQ(Text(s + uchar('!')), "ab!");
    // An int32 is appended as decimal digits, while the uchar above is appended as one byte.
    EXPECT_EQ(Text(s + int32(12)), "ab12");
    EXPECT_EQ(Text(s), "ab");
    // No sum may leave a hold on the record of s once its temporaries are gone.
    EXPECT_EQ(s.RefCount(), 1);
}

// ---- writable text -------------------------------------------------------------

TEST(TavStringBuffer, LockAndUnlock)
{
    TavString s;
    // The size given to LockBuffer() includes the terminator, so 10 leaves room for a text of
    // length 9.
    char* chars = s.LockBuffer(10);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(s.Length(), 9);
    // The fourth byte is the NUL, and UnlockBuffer(-1) needs it to measure the new length as 3.
    memcpy(chars, "abc", 4);
    s.UnlockBuffer(-1);
    EXPECT_EQ(Text(s), "abc");

    chars = s.LockBuffer(10);
    ASSERT_NE(chars, nullptr);
    // All nine bytes are filled and the test writes no NUL, so measuring must still stop at 9.
    memset(chars, 'x', 9);
    s.UnlockBuffer(-1);
    EXPECT_EQ(Text(s), "xxxxxxxxx");

    // A size of 0 keeps the present length of 9, and UnlockBuffer(4) then cuts the text and sets a
    // new terminator.
    s.LockBuffer(0);
    EXPECT_EQ(s.Length(), 9);
    s.UnlockBuffer(4);
    EXPECT_EQ(Text(s), "xxxx");
    EXPECT_EQ(s.GetString()[4], '\0');
}

TEST(TavStringBuffer, UnlockWithoutTextGivesOwnedEmpty)
{
    TavString s;
    s.UnlockBuffer(-1);
    EXPECT_TRUE(s.IsOwned());
    EXPECT_EQ(s.Length(), 0);
}

TEST(TavStringBuffer, ResizeKeepsLeadingBytes)
{
    TavString s("abcdef");
    s.SetLength(3);
    EXPECT_EQ(Text(s), "abc");
    EXPECT_EQ(s.Capacity(), 6);
    // Growing from 3 to 5 fits the capacity of 6. Just the first three bytes are compared, because
    // the caller is expected to fill the new ones.
    char* chars = s.NewString(5);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(std::string(chars, 3), "abc");
    EXPECT_EQ(s.Length(), 5);

    const char lent[] = "lentext";
    TavString b(lent, -1, false);
    // A borrowed string cannot be cut in place, as the terminator would land in the lender's
    // array. The four bytes move to a record of exactly that capacity.
    chars = b.ResizeString(4);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(Text(b), "lent");
    EXPECT_EQ(b.Capacity(), 4);
    EXPECT_STREQ(lent, "lentext");
}

// ---- reading --------------------------------------------------------------------

TEST(TavStringRead, IndexOutsideTheTextReadsZero)
{
    TavString s("abc");
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[2], 'c');
    for (int32 index : {-1, 3, 4, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(s[index], 0) << index;
        // An index outside the text gives a reference to the one static byte temp, so the
        // addresses can be compared. Index 3, equal to the length, already counts as outside.
        EXPECT_EQ(&s[index], &TavString::temp);
    }
    EXPECT_EQ(TavString()[0], 0);
    // Index 1 lies inside the lent text but outside the stated length, so 'b' must not show.
    EXPECT_EQ(TavString("abc", 1, false)[1], 0);
}

TEST(TavStringRead, Offsets)
{
    // The bytes sit at a=0, b=1, c=2, a=3, NUL=4, b=5. A search for 0 finds the NUL inside the
    // text at 4, not the terminator at 6.
    TavString s(U("abca\0b"), 6);
    EXPECT_EQ(s.OffsetOf('a'), 0);
    EXPECT_EQ(s.ROffsetOf('a'), 3);
    EXPECT_EQ(s.OffsetOf('b'), 1);
    EXPECT_EQ(s.ROffsetOf('b'), 5);
    EXPECT_EQ(s.OffsetOf(0), 4);
    EXPECT_EQ(s.OffsetOf('z'), -1);
    EXPECT_EQ(s.ROffsetOf('z'), -1);
    EXPECT_EQ(TavString().OffsetOf('a'), -1);
    EXPECT_EQ(TavString().ROffsetOf('a'), -1);
    // Only the string's own bytes count, not the rest of a lent text.
    EXPECT_EQ(TavString("abcd", 2, false).OffsetOf('d'), -1);
}

TEST(TavStringRead, InsertAndReplaceLeaveTheString)
{
    TavString s("abc");
    EXPECT_EQ(&s.Insert(TavString("x"), 1), &s);
    EXPECT_EQ(&s.Replace(TavString("x"), 0, 2), &s);
    EXPECT_EQ(Text(s), "abc");
}

TEST(TavStringRead, ReadFromForms)
{
    const char lent[] = "abcdef";
    TavString s("old");
    s.ReadFrom(lent, 4, false);
    EXPECT_EQ(s.GetString(), lent);
    EXPECT_EQ(s.Length(), 4);
    // The string is borrowing lent at this point, and reading the same array with true replaces
    // the loan with a copy of two bytes.
    s.ReadFrom(U(lent), 2, true);
    EXPECT_TRUE(s.IsOwned());
    EXPECT_EQ(Text(s), "ab");
    s.ReadFrom(static_cast<const char*>(nullptr), 3, true);
    EXPECT_TRUE(s.IsNull());
    // There is no up-to-the-NUL form: a negative length is an empty text.
    s.ReadFrom(lent, -1, true);
    EXPECT_TRUE(s.IsOwned());
    EXPECT_EQ(s.Length(), 0);
    // When borrowing, the pointer is kept even though the length becomes 0.
    s.ReadFrom(lent, -7, false);
    EXPECT_EQ(s.GetString(), lent);
    EXPECT_EQ(s.Length(), 0);
}

// ---- lengths that cannot be stored, allocations that fail -------------------

TEST(TavStringLimits, UnstorableLengthsLeaveTheString)
{
    // max_length + 1 is the smallest length that must be refused, and the extremes of int32 check
    // that the test itself does not overflow.
    for (int32 n : {-1, INT32_MIN, INT32_MAX, TavString::max_length + 1}) {
        TavString s("abc");
        const char* before = s.GetString();
        EXPECT_EQ(s.ResizeString(n), nullptr) << n;
        EXPECT_EQ(s.NewString(n), nullptr) << n;
        s.SetLength(n);
        // Negative lengths are left out because they are valid for these calls: -1 asks Set() and
        // UnlockBuffer() to measure, and ReadFrom() takes it as empty.
        if (n > 0) {
            // Refused before a byte of the (much shorter) text is read.
            s.UnlockBuffer(n);
            s.Set(U("xyz"), n);
            s.ReadFrom("xyz", n, true);
            s.Append(U("xyz"), n);
        }
        EXPECT_EQ(s.GetString(), before) << n;
        EXPECT_EQ(Text(s), "abc") << n;
        EXPECT_EQ(s.Capacity(), 3) << n;
    }
    TavString s("abc");
    EXPECT_EQ(s.LockBuffer(INT32_MAX), nullptr);
    EXPECT_EQ(Text(s), "abc");

    // A constructor has no earlier text to keep, so a refused length leaves the null form.
    EXPECT_TRUE(TavString(U("abc"), INT32_MAX, true).IsNull());
}

TEST(TavStringLimits, AppendPastTheLengthLimitChangesNothing)
{
    // A lent text whose stated length is near the limit; nothing reads it
    // because every append is refused before any byte moves.
    const char lent[] = "abc";
    TavString s(lent, TavString::max_length, false);
    s += "abc";
    s += uchar('x');
    s += 'y';
    s += int32(12345);
    s += TavString("abc");
    s.Append(U("abcdef"), 3);
    EXPECT_EQ(s.GetString(), lent);
    // The operand is already at the limit itself, so the combined length must be refused before
    // any record is made or byte read.
    s += s;
    EXPECT_EQ(s.GetString(), lent);
    EXPECT_EQ(s.Length(), TavString::max_length);
    EXPECT_FALSE(s.IsOwned());
}

TEST(TavStringLimits, FailedAllocationLeavesTheString)
{
    TavString owned("abc");
    // The second holder means that even a write that fits the capacity needs a new record, which
    // is what makes the calls below fail.
    TavString sharer(owned);
    const char lent[] = "lent";
    TavString borrowed(lent, -1, false);
    FailingAllocation failing;

    EXPECT_TRUE(TavString("text").IsNull());
    EXPECT_TRUE(TavString('c').IsNull());
    EXPECT_TRUE(TavString(1.5f).IsNull());
    EXPECT_TRUE(TavString(int32(7), 0).IsNull());

    // Growing past the capacity, and writing a shared record, both need a
    // new record.
    owned += "defg";
    owned += uchar('h');
    owned += 'i';
    owned += int32(42);
    owned += owned;
    owned.Set(U("zzzz"), -1);
    owned = int32(1234567);
    // Two bytes would fit the capacity of 3, but the record is shared, so shortening needs a new
    // one too.
    owned.SetLength(2);
    EXPECT_EQ(owned.LockBuffer(5), nullptr);
    EXPECT_EQ(owned.ResizeString(1), nullptr);
    owned.UnlockBuffer(-1);
    EXPECT_EQ(Text(owned), "abc");
    // A failed write must not have given up its hold on the shared record, so the count is still
    // 2.
    EXPECT_EQ(owned.RefCount(), 2);

    borrowed += 'x';
    // The loan may be dropped only once the new record exists. Otherwise the failure would leave
    // the string without its text.
    borrowed.ReadFrom(lent, 2, true);
    EXPECT_EQ(borrowed.GetString(), lent);
    EXPECT_FALSE(borrowed.IsOwned());

    TavString null;
    null += "abc";
    null.SetLength(3);
    EXPECT_TRUE(null.IsNull());

    // Copies and borrowed forms need no allocation.
    TavString copy(owned);
    EXPECT_EQ(copy.GetString(), owned.GetString());
    EXPECT_FALSE(TavString::CharToString(0x1b).IsNull());
}
