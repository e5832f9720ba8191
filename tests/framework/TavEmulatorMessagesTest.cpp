// User-interface messages through EmulateToRemote(BMessage*): a probe
// emulator logs the typed calls the base dispatch makes.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/RecordingTerminal.h"
#include "framework/TavEmulator.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

using tavtest::RecordingTerminal;

// Checks that TavEmulator::EmulateToRemote turns a BMessage into the matching typed EmuTTY call
// and returns that call's answer. The probe's overrides go through note(), which logs the call as
// text, keeps the message pointer and returns a settable answer. A test fills a message, sends it,
// and compares the log and the RecordingTerminal's own record with what it expects. Key tests feed
// tables to runKeyCases, which builds a new terminal and emulator for each row. Plain TavEmulator
// objects show what the base operations answer.
class ProbeEmulator : public TavEmulator {
public:
    using TavEmulator::TavEmulator;

    std::vector<std::string> log;
    // Entry i belongs to log[i]; it is null for a resize, whose operation gets no message. The
    // pointers are borrowed from locals of the tests, so compare them only while those messages
    // live.
    std::vector<BMessage*> messages;
    // Returned by each override. Setting it to false shows that the dispatch passes the
    // operation's answer on rather than a fixed value.
    bool answer = true;

    bool EmuTTYKeyPress(BMessage* msg, int32 key, int32 modifiers) override
    {
        return note(msg, format("EmuTTYKeyPress(0x%x,0x%x)", key, modifiers));
    }
    bool EmuTTYMouseDown(BMessage* msg, BPoint where, int32 buttons) override
    {
        return note(msg, mouse("EmuTTYMouseDown", where, buttons));
    }
    bool EmuTTYMouseMove(BMessage* msg, BPoint where, int32 buttons) override
    {
        return note(msg, mouse("EmuTTYMouseMove", where, buttons));
    }
    bool EmuTTYMouseUp(BMessage* msg, BPoint where, int32 buttons) override
    {
        return note(msg, mouse("EmuTTYMouseUp", where, buttons));
    }
    bool EmuTTYResize(int32 columns, int32 rows) override
    {
        return note(nullptr, format("EmuTTYResize(%d,%d)", columns, rows));
    }
    bool EmuTTYMouseWheel(BMessage* msg, BPoint where, int32 delta) override
    {
        return note(msg, format("EmuTTYMouseWheel(%g,%g,%d)", double(where.x), double(where.y), delta));
    }
    bool EmuTTYFocus(BMessage* msg, bool active) override
    {
        return note(msg, format("EmuTTYFocus(%s)", active ? "true" : "false"));
    }
    bool EmuTTYPaste(BMessage* msg, const char* text) override
    {
        // Joined as a string because format() would cut a long paste at 95 characters. The text
        // must not be null, so a paste message without text has to arrive as an empty string.
        return note(msg, "EmuTTYPaste(\"" + std::string(text) + "\")");
    }

private:
    template <class... Args>
    static std::string format(const char* f, Args... args)
    {
        // snprintf cuts longer text to 95 characters and a terminator instead of overrunning. The
        // longest key call, with both numbers at 0xffffffff, takes 37.
        char text[96];
        snprintf(text, sizeof text, f, args...);
        return text;
    }
    static std::string mouse(const char* name, BPoint where, int32 buttons)
    {
        return format("%s(%g,%g,%d)", name, double(where.x), double(where.y), buttons);
    }
    bool note(BMessage* msg, std::string text)
    {
        log.push_back(std::move(text));
        messages.push_back(msg);
        return answer;
    }
};

// Must use the same format string as the probe's EmuTTYKeyPress, or the key cases fail. A
// modifiers value of -1 prints as 0xffffffff.
std::string hexKey(int32 key, int32 modifiers)
{
    char text[64];
    snprintf(text, sizeof text, "EmuTTYKeyPress(0x%x,0x%x)", key, modifiers);
    return text;
}

// One row of a key table. An empty optional leaves the field out of the message, which is a
// different input from a field holding 0 or an empty string.
struct KeyCase {
    const char* name;
    std::optional<int32> key;
    std::optional<const char*> bytes;
    std::optional<int32> modifiers;
    int32 expectedKey;
    int32 expectedModifiers;
};

void runKeyCases(const std::vector<KeyCase>& cases)
{
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for each row, so the log starts empty and index 0 is this row's call.
        RecordingTerminal terminal;
        ProbeEmulator emulator(terminal);
        BMessage msg(B_KEY_DOWN);
        if (c.key)
            msg.AddInt32("key", *c.key);
        if (c.bytes)
            msg.AddString("bytes", *c.bytes);
        if (c.modifiers)
            msg.AddInt32("modifiers", *c.modifiers);
        EXPECT_TRUE(emulator.EmulateToRemote(&msg));
        // ASSERT leaves the function on failure, because log[0] below would be out of range. The
        // rows after a failing one are then not run.
        ASSERT_EQ(emulator.log.size(), 1u);
        EXPECT_EQ(emulator.log[0], hexKey(c.expectedKey, c.expectedModifiers));
        EXPECT_EQ(emulator.messages[0], &msg);
        EXPECT_EQ(terminal.allCalls(), "");
    }
}

constexpr int32 NUM = B_NUM_LOCK;
// SHIFT and CONTROL join the general bit with the bit of one side, so the keypad cases can tell
// whether both kinds are dropped together.
constexpr int32 SHIFT = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
constexpr int32 CONTROL = B_CONTROL_KEY | B_RIGHT_CONTROL_KEY;
constexpr int32 FFFD = TavEmulator::REPLACEMENT_CHARACTER;

TEST(TavEmulatorKeys, MappedKeysPassTheirSpecialValueWithModifiersUnchanged)
{
    // The text plays no part once the raw code has an entry: 0x57 gives KEY_UP with "x" and with
    // no text. Missing key and modifiers fields count as 0, and raw code 0 has its own entry, so
    // "a" there still gives KEY_NONE.
    runKeyCases({
        {"cursor up, whatever its text", 0x57, "x", SHIFT | CONTROL, TavEmulator::KEY_UP, SHIFT | CONTROL},
        {"cursor up without text", 0x57, std::nullopt, std::nullopt, TavEmulator::KEY_UP, 0},
        {"F1", 0x02, std::nullopt, B_OPTION_KEY, TavEmulator::KEY_F1, B_OPTION_KEY},
        {"F12", 0x0d, std::nullopt, 0, TavEmulator::KEY_F12, 0},
        {"Backspace", 0x1e, "\x08", 0, TavEmulator::KEY_BACKSPACE, 0},
        {"Tab", 0x26, "\t", SHIFT, TavEmulator::KEY_TAB, SHIFT},
        {"Enter", 0x47, "\n", 0, TavEmulator::KEY_ENTER, 0},
        {"keypad Enter is not a Num Lock key", 0x5b, "\n", NUM, TavEmulator::KEY_PAD_ENTER, NUM},
        {"Space", 0x5e, " ", 0, TavEmulator::KEY_SPACE, 0},
        {"SysRq", 0x7e, std::nullopt, 0, TavEmulator::KEY_SYS_REQ, 0},
        {"Break, the last raw code", 0x7f, std::nullopt, 0, TavEmulator::KEY_BREAK, 0},
        {"raw code 0", 0x00, "a", 0, TavEmulator::KEY_NONE, 0},
        {"a message without a key code is raw code 0", std::nullopt, "a", 0, TavEmulator::KEY_NONE, 0},
    });
}

TEST(TavEmulatorKeys, FieldsOfAnotherTypeLeaveTheDefaults)
{
    RecordingTerminal terminal;
    ProbeEmulator emulator(terminal);
    BMessage msg(B_KEY_DOWN);
    // The string "87" is 0x57 in decimal, the cursor up code. Expecting KEY_NONE shows that the
    // field is looked up by type and its text is not converted.
    msg.AddString("key", "87");
    msg.AddInt32("bytes", 'a');
    msg.AddString("modifiers", "1");
    EXPECT_TRUE(emulator.EmulateToRemote(&msg));
    EXPECT_EQ(emulator.log, std::vector<std::string>{hexKey(TavEmulator::KEY_NONE, 0)});
}

TEST(TavEmulatorKeys, KeypadKeysFollowNumLockAndShift)
{
    // Control wins: the special value is sent, the Control bits are dropped and Shift stays.
    // Without Control, Shift inverts Num Lock and its bits are dropped: NUM alone gives '8' with
    // NUM, SHIFT alone gives '8' with 0, and both together give KEY_UP with NUM. When the
    // character is chosen but the message has no text, the key is 0. Other bits, such as
    // B_COMMAND_KEY, stay.
    runKeyCases({
        {"keypad 8, Num Lock off, no Shift", 0x38, "8", 0, TavEmulator::KEY_UP, 0},
        {"keypad 8, Num Lock on with Shift", 0x38, "8", NUM | SHIFT | B_RIGHT_SHIFT_KEY, TavEmulator::KEY_UP, NUM},
        {"keypad 8, Num Lock on, no Shift", 0x38, "8", NUM, '8', NUM},
        {"keypad 8, Shift without Num Lock", 0x38, "8", SHIFT, '8', 0},
        {"keypad 8 with Control", 0x38, "8", NUM | CONTROL | B_LEFT_CONTROL_KEY, TavEmulator::KEY_UP, NUM},
        {"keypad 8 with Control keeps Shift", 0x38, "8", SHIFT | B_CONTROL_KEY, TavEmulator::KEY_UP, SHIFT},
        {"keypad 8, Num Lock on, no text", 0x38, std::nullopt, NUM, 0, NUM},
        {"keypad 9 is keypad 8, not Page Up", 0x39, "9", 0, TavEmulator::KEY_UP, 0},
        {"keypad 7", 0x37, "7", 0, TavEmulator::KEY_HOME, 0},
        {"keypad 3", 0x5a, "3", 0, TavEmulator::KEY_PAGE_DOWN, 0},
        {"keypad 0", 0x64, "0", 0, TavEmulator::KEY_INSERT, 0},
        {"keypad .", 0x65, ".", NUM, '.', NUM},
        {"other modifiers pass through", 0x48, "4", B_COMMAND_KEY, TavEmulator::KEY_LEFT, B_COMMAND_KEY},
    });
}

TEST(TavEmulatorKeys, UnmappedKeysPassTheirCharacter)
{
    // Raw codes outside 0 to 127 must not index the table: 128 + 0x57 would become cursor up if
    // the code were masked to seven bits, and a negative one would read before the table. Missing
    // and empty text both give 0. With modifiers -1 the Shift, Control and Num Lock bits all stay,
    // since this is not a keypad key.
    runKeyCases({
        {"Escape has no entry", 0x01, "\x1b", 0, 0x1b, 0},
        {"keypad 5 has no entry", 0x49, "5", NUM, '5', NUM},
        {"a character key", 0x3c, "a", SHIFT, 'a', SHIFT},
        {"only the first character counts", 0x3c, "abc", 0, 'a', 0},
        {"empty text", 0x3c, "", 0, 0, 0},
        {"no text", 0x3c, std::nullopt, std::nullopt, 0, 0},
        {"raw code 128", 128, "a", 0, 'a', 0},
        {"raw code 128 + cursor up", 128 + 0x57, "a", 0, 'a', 0},
        {"negative raw code", -1, "a", 0, 'a', 0},
        {"smallest raw code", INT32_MIN, "a", 0, 'a', 0},
        {"largest raw code", INT32_MAX, "a", 0, 'a', 0},
        {"all modifier bits", 0x3c, "a", -1, 'a', -1},
    });
}

// Characters come out as their code point below 0x10000; anything that is
// not well-formed UTF-8, or lies above the Basic Multilingual Plane where it
// could pass for a special key value, comes out as U+FFFD.
TEST(TavEmulatorKeys, KeyTextIsDecodedAsStrictUtf8)
{
    // In the first row c3 a9 gives 3 << 6 | 0x29 = 0xe9. The overlong rows would decode to values
    // that a shorter form holds, such as c1 bf to 0x7f, and ed a0 80 would be the surrogate
    // 0xd800. "\xc3" "A" is split because the hex escape would otherwise take in the A as another
    // digit. The last row shows that a keypad key typing its character uses the same decoding.
    runKeyCases({
        {"two bytes: e acute", 0x3c, "\xc3\xa9", 0, 0xe9, 0},
        {"smallest two-byte form", 0x3c, "\xc2\x80", 0, 0x80, 0},
        {"three bytes: euro sign", 0x3c, "\xe2\x82\xac", 0, 0x20ac, 0},
        {"U+FFFF", 0x3c, "\xef\xbf\xbf", 0, 0xffff, 0},
        {"U+FFFD itself", 0x3c, "\xef\xbf\xbd", 0, 0xfffd, 0},
        {"text after the first character", 0x3c, "\xc3\xa9z", 0, 0xe9, 0},
        {"U+10000 would be KEY_UP", 0x3c, "\xf0\x90\x80\x80", 0, FFFD, 0},
        {"U+10020 would be KEY_NONE", 0x3c, "\xf0\x90\x80\xa0", 0, FFFD, 0},
        {"U+30000 would be a keypad value", 0x3c, "\xf0\xb0\x80\x80", 0, FFFD, 0},
        {"U+1F600", 0x3c, "\xf0\x9f\x98\x80", 0, FFFD, 0},
        {"U+10FFFF", 0x3c, "\xf4\x8f\xbf\xbf", 0, FFFD, 0},
        {"above U+10FFFF", 0x3c, "\xf4\x90\x80\x80", 0, FFFD, 0},
        {"lead F5", 0x3c, "\xf5\x80\x80\x80", 0, FFFD, 0},
        {"continuation byte 80 first", 0x3c, "\x80", 0, FFFD, 0},
        {"continuation byte BF first", 0x3c, "\xbf\xbf", 0, FFFD, 0},
        {"lead F8, an old five-byte form", 0x3c, "\xf8\x88\x80\x80\x80", 0, FFFD, 0},
        {"lead FC, an old six-byte form", 0x3c, "\xfc\x80\x80\x80\x80\x80", 0, FFFD, 0},
        {"byte FE", 0x3c, "\xfe", 0, FFFD, 0},
        {"byte FF", 0x3c, "\xff", 0, FFFD, 0},
        {"two-byte lead at the end", 0x3c, "\xc3", 0, FFFD, 0},
        {"three-byte form cut short", 0x3c, "\xe2\x82", 0, FFFD, 0},
        {"four-byte form cut short", 0x3c, "\xf0\x90\x80", 0, FFFD, 0},
        {"ASCII where a continuation belongs", 0x3c, "\xc3" "A", 0, FFFD, 0},
        {"lead where a continuation belongs", 0x3c, "\xe2\xc3\xa9", 0, FFFD, 0},
        {"overlong NUL", 0x3c, "\xc0\x80", 0, FFFD, 0},
        {"overlong two-byte form", 0x3c, "\xc1\xbf", 0, FFFD, 0},
        {"overlong three-byte form", 0x3c, "\xe0\x9f\xbf", 0, FFFD, 0},
        {"overlong four-byte form", 0x3c, "\xf0\x8f\xbf\xbf", 0, FFFD, 0},
        {"encoded surrogate", 0x3c, "\xed\xa0\x80", 0, FFFD, 0},
        {"keypad key typing ill-formed text", 0x38, "\xc3", NUM, FFFD, NUM},
    });
}

TEST(TavEmulatorMouse, MouseMessagesPassPositionAndButtons)
{
    struct Case {
        uint32 what;
        std::optional<BPoint> where;
        std::optional<int32> buttons;
        const char* call;
    };
    // Rows without fields still make the call, with zeros for what is missing. Negative positions
    // pass unclamped.
    const Case cases[] = {
        {B_MOUSE_DOWN, BPoint(12.5f, 40.0f), B_SECONDARY_MOUSE_BUTTON, "EmuTTYMouseDown(12.5,40,2)"},
        {B_MOUSE_MOVED, BPoint(3.0f, 7.25f), B_PRIMARY_MOUSE_BUTTON, "EmuTTYMouseMove(3,7.25,1)"},
        {B_MOUSE_UP, BPoint(-1.0f, 2.0f), 0, "EmuTTYMouseUp(-1,2,0)"},
        {B_MOUSE_DOWN, std::nullopt, std::nullopt, "EmuTTYMouseDown(0,0,0)"},
        {B_MOUSE_UP, BPoint(5.0f, 6.0f), std::nullopt, "EmuTTYMouseUp(5,6,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        RecordingTerminal terminal;
        ProbeEmulator emulator(terminal);
        BMessage msg(c.what);
        if (c.where)
            msg.AddPoint("where", *c.where);
        if (c.buttons)
            msg.AddInt32("buttons", *c.buttons);
        EXPECT_TRUE(emulator.EmulateToRemote(&msg));
        EXPECT_EQ(emulator.log, std::vector<std::string>{c.call});
        EXPECT_EQ(emulator.messages, std::vector<BMessage*>{&msg});
        EXPECT_EQ(terminal.allCalls(), "");
    }
}

TEST(TavEmulatorMessages, ResizeAsksTheTerminalAndPassesColumnsFirst)
{
    RecordingTerminal terminal;
    terminal.setSize(30, 100);
    ProbeEmulator emulator(terminal);
    // The message carries no size, so the numbers can come only from the terminal. They differ, so
    // swapped arguments would show.
    BMessage msg(B_VIEW_RESIZED);
    EXPECT_TRUE(emulator.EmulateToRemote(&msg));
    EXPECT_EQ(emulator.log, std::vector<std::string>{"EmuTTYResize(100,30)"});
    EXPECT_EQ(terminal.allCalls(), "GetScreenSize()\n");
}

TEST(TavEmulatorMessages, TheCallsAnswerIsTheResult)
{
    RecordingTerminal terminal;
    ProbeEmulator emulator(terminal);
    emulator.answer = false;
    // Empty messages are enough here: each of these kinds makes its call even with no fields.
    for (uint32 what : {B_KEY_DOWN, B_MOUSE_DOWN, B_MOUSE_MOVED, B_MOUSE_UP, B_VIEW_RESIZED}) {
        BMessage msg(what);
        EXPECT_FALSE(emulator.EmulateToRemote(&msg));
    }
    // Five calls prove that false came from the operation and not from a message declined before
    // it.
    EXPECT_EQ(emulator.log.size(), 5u);
}

TEST(TavEmulatorMessages, OtherMessagesAndNullAreDeclined)
{
    RecordingTerminal terminal;
    ProbeEmulator emulator(terminal);
    for (uint32 what : {uint32(B_KEY_UP), uint32(0), uint32(0xffffffff)}) {
        BMessage msg(what);
        // A mapped key code, so the message is declined for its kind and not for missing data.
        msg.AddInt32("key", 0x57);
        EXPECT_FALSE(emulator.EmulateToRemote(&msg));
    }
    EXPECT_FALSE(emulator.EmulateToRemote(nullptr));
    EXPECT_TRUE(emulator.log.empty());
    EXPECT_EQ(terminal.allCalls(), "");
}

// The dumb terminal handles nothing, so the host acts on every message.
TEST(TavEmulatorMessages, DumbEmulatorDeclinesEveryMessage)
{
    RecordingTerminal terminal;
    TavEmulator emulator(terminal);
    for (uint32 what : {B_KEY_DOWN, B_MOUSE_DOWN, B_MOUSE_MOVED, B_MOUSE_UP}) {
        BMessage msg(what);
        msg.AddInt32("key", 0x57);
        msg.AddString("bytes", "a");
        EXPECT_FALSE(emulator.EmulateToRemote(&msg));
    }
    BMessage resize(B_VIEW_RESIZED);
    EXPECT_FALSE(emulator.EmulateToRemote(&resize));
    // The size is read before the resize operation is called, so the query is recorded even though
    // the base class declines.
    EXPECT_EQ(terminal.allCalls(), "GetScreenSize()\n");
}

// The wheel, focus and paste messages, each with its fields present,
// missing or of another type.
TEST(TavEmulatorMessages, WheelFocusAndPastePassTheirFields)
{
    struct Case {
        const char* name;
        uint32 what;
        void (*fill)(BMessage&);
        const char* call;  // nullptr: declined without a call
    };
    // A missing or mistyped field is treated by kind: the wheel call gets zeros and the paste call
    // an empty string, but an activation without an int32 "active" makes no call. Any non-zero
    // value counts as active, so -5 gives true.
    const Case cases[] = {
        {"wheel up", B_MOUSE_WHEEL_CHANGED,
         [](BMessage& m) {
             m.AddPoint("where", BPoint(12.5f, 40.0f));
             m.AddInt32("be:wheel_delta_y", -1);
         },
         "EmuTTYMouseWheel(12.5,40,-1)"},
        {"wheel down three steps", B_MOUSE_WHEEL_CHANGED,
         [](BMessage& m) {
             m.AddInt32("be:wheel_delta_y", 3);
             m.AddPoint("where", BPoint(-1.0f, 2.0f));
         },
         "EmuTTYMouseWheel(-1,2,3)"},
        {"wheel without fields", B_MOUSE_WHEEL_CHANGED, [](BMessage&) {}, "EmuTTYMouseWheel(0,0,0)"},
        {"wheel fields of another type", B_MOUSE_WHEEL_CHANGED,
         [](BMessage& m) {
             m.AddString("be:wheel_delta_y", "1");
             m.AddInt32("where", 5);
         },
         "EmuTTYMouseWheel(0,0,0)"},
        {"focus in", B_WINDOW_ACTIVATED, [](BMessage& m) { m.AddInt32("active", 1); }, "EmuTTYFocus(true)"},
        {"focus out", B_WINDOW_ACTIVATED, [](BMessage& m) { m.AddInt32("active", 0); }, "EmuTTYFocus(false)"},
        {"focus, any other value", B_WINDOW_ACTIVATED, [](BMessage& m) { m.AddInt32("active", -5); }, "EmuTTYFocus(true)"},
        {"focus without a field", B_WINDOW_ACTIVATED, [](BMessage&) {}, nullptr},
        {"focus field of another type", B_WINDOW_ACTIVATED, [](BMessage& m) { m.AddString("active", "1"); }, nullptr},
        {"paste", B_PASTE, [](BMessage& m) { m.AddString("text", "a\nb"); }, "EmuTTYPaste(\"a\nb\")"},
        {"paste without text", B_PASTE, [](BMessage&) {}, "EmuTTYPaste(\"\")"},
        {"paste text of another type", B_PASTE, [](BMessage& m) { m.AddInt32("text", 'a'); }, "EmuTTYPaste(\"\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTerminal terminal;
        ProbeEmulator emulator(terminal);
        BMessage msg(c.what);
        c.fill(msg);
        // The probe answers true, so the result is false only where no call is expected.
        EXPECT_EQ(emulator.EmulateToRemote(&msg), c.call != nullptr);
        if (c.call == nullptr) {
            EXPECT_TRUE(emulator.log.empty());
        } else {
            EXPECT_EQ(emulator.log, std::vector<std::string>{c.call});
            EXPECT_EQ(emulator.messages, std::vector<BMessage*>{&msg});
        }
        EXPECT_EQ(terminal.allCalls(), "");
    }

    // The operation's answer is the result.
    RecordingTerminal terminal;
    ProbeEmulator emulator(terminal);
    emulator.answer = false;
    for (uint32 what : {B_MOUSE_WHEEL_CHANGED, B_WINDOW_ACTIVATED, B_PASTE}) {
        BMessage msg(what);
        // Without this field the activation message would be declined before its call, and the
        // count below would be 2 instead of 3. The other two kinds need no fields.
        msg.AddInt32("active", 1);
        EXPECT_FALSE(emulator.EmulateToRemote(&msg));
    }
    EXPECT_EQ(emulator.log.size(), 3u);
}

// The base class declines them, so the host scrolls, pastes and so on.
TEST(TavEmulatorMessages, DumbEmulatorDeclinesWheelFocusAndPaste)
{
    RecordingTerminal terminal;
    TavEmulator emulator(terminal);
    for (uint32 what : {B_MOUSE_WHEEL_CHANGED, B_WINDOW_ACTIVATED, B_PASTE}) {
        BMessage msg(what);
        // Each message carries the fields of all three kinds, so a false answer comes from the
        // base operation and not from a missing field.
        msg.AddInt32("be:wheel_delta_y", -1);
        msg.AddInt32("active", 1);
        msg.AddString("text", "pasted");
        EXPECT_FALSE(emulator.EmulateToRemote(&msg));
    }
    EXPECT_EQ(terminal.allCalls(), "");
}

TEST(TavEmulatorKeymap, HoldsExactlyTheListedKeys)
{
    // Zero marks a raw code without an entry, so the comparison adds 1 for each one present. The
    // total catches an entry added or lost elsewhere than at the codes checked below.
    int32 entries = 0;
    for (int32 value : TavEmulator::keymap)
        entries += value != 0;
    EXPECT_EQ(entries, 43);
    for (int32 raw : {0x01, 0x11, 0x1d, 0x22, 0x49, 0x4b, 0x5c, 0x66, 0x7d})
        EXPECT_EQ(TavEmulator::keymap[raw], 0) << "raw code " << raw;
    EXPECT_EQ(TavEmulator::keymap[0x39], TavEmulator::KEY_KEYPAD + TavEmulator::KEY_UP);
    EXPECT_EQ(TavEmulator::keymap[0x65], 0x3001c);
}

}  // namespace
