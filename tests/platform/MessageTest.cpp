// Messages: typed named fields whose lookups leave the caller's default in
// place when a field is missing or holds another type.
#include <string>

#include <gtest/gtest.h>

#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

TEST(BMessage, CodesAreFourCharactersBigEndian)
{
    // The first character is the highest byte: 5f '_', 4b 'K', 59 'Y', 44 'D'.
    EXPECT_EQ(B_KEY_DOWN, 0x5f4b5944u);  // '_KYD'
    EXPECT_EQ(B_MOUSE_DOWN, 0x5f4d444eu);
    EXPECT_EQ(B_MOUSE_MOVED, 0x5f4d4d56u);
    EXPECT_EQ(B_MOUSE_UP, 0x5f4d5550u);
    EXPECT_EQ(B_VIEW_RESIZED, 0x5f565253u);
    EXPECT_EQ(BMessage().what, 0u);
    EXPECT_EQ(BMessage(B_KEY_DOWN).what, B_KEY_DOWN);
}

TEST(BMessage, FieldsReadBackByNameAndType)
{
    BMessage msg(B_MOUSE_DOWN);
    EXPECT_EQ(msg.AddInt32("buttons", -7), B_OK);
    EXPECT_EQ(msg.AddString("bytes", "\xc3\xa9"), B_OK);
    EXPECT_EQ(msg.AddPoint("where", BPoint(1.5f, -2.0f)), B_OK);
    EXPECT_EQ(msg.CountFields(), 3);

    int32 buttons = 0;
    const char* bytes = nullptr;
    BPoint where;
    EXPECT_EQ(msg.FindInt32("buttons", &buttons), B_OK);
    EXPECT_EQ(msg.FindString("bytes", &bytes), B_OK);
    EXPECT_EQ(msg.FindPoint("where", &where), B_OK);
    EXPECT_EQ(buttons, -7);
    EXPECT_STREQ(bytes, "\xc3\xa9");
    // 1.5 and -2 are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(where.x, 1.5f);
    EXPECT_EQ(where.y, -2.0f);
}

TEST(BMessage, FailedLookupsKeepTheDefault)
{
    BMessage msg(B_KEY_DOWN);
    // The text looks like a number on purpose: FindInt32 must answer B_BAD_TYPE and not convert it
    // to 87.
    msg.AddString("key", "87");
    msg.AddInt32("bytes", 1);

    int32 value = 42;
    const char* text = "default";
    BPoint point(3.0f, 4.0f);
    struct Case {
        const char* name;
        status_t status;
        status_t expected;
    };
    // The lookups run here, in the order written, while the table is being filled. They share
    // value, text and point, so the checks after the loop cover every failed call at once. The
    // last entry asks for a point from a string field with a null out-pointer and expects
    // B_BAD_VALUE, so the null check outranks the type check.
    const Case cases[] = {
        {"missing int32", msg.FindInt32("modifiers", &value), B_NAME_NOT_FOUND},
        {"missing string", msg.FindString("other", &text), B_NAME_NOT_FOUND},
        {"missing point", msg.FindPoint("where", &point), B_NAME_NOT_FOUND},
        {"int32 of a string field", msg.FindInt32("key", &value), B_BAD_TYPE},
        {"string of an int32 field", msg.FindString("bytes", &text), B_BAD_TYPE},
        {"point of an int32 field", msg.FindPoint("bytes", &point), B_BAD_TYPE},
        {"null name", msg.FindInt32(nullptr, &value), B_BAD_VALUE},
        {"null out-pointer", msg.FindInt32("bytes", nullptr), B_BAD_VALUE},
        {"null string out-pointer", msg.FindString("key", nullptr), B_BAD_VALUE},
        {"null point out-pointer", msg.FindPoint("key", nullptr), B_BAD_VALUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.name;
    EXPECT_EQ(value, 42);
    EXPECT_STREQ(text, "default");
    EXPECT_EQ(point.x, 3.0f);
    EXPECT_EQ(point.y, 4.0f);
}

TEST(BMessage, RefusesNullNamesAndTexts)
{
    BMessage msg;
    EXPECT_EQ(msg.AddInt32(nullptr, 1), B_BAD_VALUE);
    EXPECT_EQ(msg.AddString("bytes", nullptr), B_BAD_VALUE);
    EXPECT_EQ(msg.AddPoint(nullptr, BPoint()), B_BAD_VALUE);
    // A refused add must leave nothing behind, not even a field without a value.
    EXPECT_EQ(msg.CountFields(), 0);
    EXPECT_FALSE(msg.HasField(nullptr));
}

TEST(BMessage, TheFirstFieldOfANameIsRead)
{
    BMessage msg;
    msg.AddInt32("key", 1);
    // A second add under the same name does not replace the first: the lookup still gives 1, not
    // 2.
    msg.AddInt32("key", 2);
    int32 key = 0;
    EXPECT_EQ(msg.FindInt32("key", &key), B_OK);
    EXPECT_EQ(key, 1);
    EXPECT_TRUE(msg.HasField("key"));
    // Names are compared with regard to case.
    EXPECT_FALSE(msg.HasField("Key"));
}

TEST(BMessage, CopiesAreIndependent)
{
    BMessage original(B_KEY_DOWN);
    original.AddString("bytes", "a");
    BMessage copy(original);
    copy.what = B_MOUSE_UP;
    // Emptying drops the fields but keeps the code: B_MOUSE_UP, set just before, is still there
    // when assigned is checked below. Refilling under the same name would show up in the original
    // if the two shared storage.
    copy.MakeEmpty();
    copy.AddString("bytes", "b");

    const char* text = nullptr;
    EXPECT_EQ(original.what, B_KEY_DOWN);
    ASSERT_EQ(original.FindString("bytes", &text), B_OK);
    EXPECT_STREQ(text, "a");

    BMessage assigned;
    assigned = copy;
    const BMessage& same = assigned;
    // Source and target are the same object here. An assignment that cleared its fields before
    // copying would lose "b".
    assigned = same;
    EXPECT_EQ(assigned.what, B_MOUSE_UP);
    // text still points at the original's "a", so a failed lookup has to stop the test before the
    // comparison.
    ASSERT_EQ(assigned.FindString("bytes", &text), B_OK);
    EXPECT_STREQ(text, "b");
    // Two assignments still leave one field: assigning replaces the fields and does not append to
    // them.
    EXPECT_EQ(assigned.CountFields(), 1);
}

}  // namespace
