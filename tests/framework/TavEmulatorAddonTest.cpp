// The dumb add-on record, the base emulator's own operations, and the binary
// contract that hosts built elsewhere rely on: the slot of every virtual
// operation and the offset of every record field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "fixtures/RecordingTerminal.h"
#include "framework/TavEmulator.h"
#include "platform/Message.h"

namespace {

using tavtest::RecordingTerminal;

// A reference rather than a copy, so the checks read the very record that the emulator class
// exposes. The tests share nothing else: each one that needs a terminal makes its own, so they can
// run in any order.
const EmulatorAddon& dumb = TavEmulator::AddonInterface;

TEST(TavEmulatorAddon, DescribesTheDumbTerminal)
{
    EXPECT_EQ(dumb.interface_version, 1);
    EXPECT_STREQ(dumb.name, "Basic Emulator");
    EXPECT_STREQ(dumb.vendor, "Tav Software");
    // An ASSERT ends the test here on failure, which matters because building a std::string from a
    // null pointer on the next line is undefined.
    ASSERT_NE(dumb.copyright, nullptr);
    EXPECT_NE(std::string(dumb.copyright).find("Copyright"), std::string::npos);
    // The form of the compiler's __DATE__, in which a day below 10 is padded with a blank instead
    // of a zero, as in "Jan  5 2024"; hence the blank in [ 1-3]. regex_match must cover the whole
    // text, so extra characters at either end fail too.
    EXPECT_TRUE(std::regex_match(dumb.build_date, std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}"))) << dumb.build_date;
    EXPECT_TRUE(std::regex_match(dumb.build_time, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << dumb.build_time;
    EXPECT_EQ(dumb.addon_version, 2);
    EXPECT_STREQ(dumb.description,
                 "A default emulator add-on that implements the simplest type of emulation possible: a dumb terminal.");
    // The pointers are checked before the first call through one of them, since a null one would
    // crash the whole test program instead of failing this test.
    ASSERT_NE(dumb.count_emulations, nullptr);
    ASSERT_NE(dumb.emulation_type, nullptr);
    ASSERT_NE(dumb.alloc_emulator, nullptr);
    EXPECT_EQ(dumb.count_emulations(), 1);
}

TEST(TavEmulatorAddon, EveryIndexNamesTheOneType)
{
    const EmulationTypeInfo* type = dumb.emulation_type(0);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->size, int32(sizeof(EmulationTypeInfo)));
    EXPECT_STREQ(type->name, "DUMB");
    EXPECT_STREQ(type->long_name, "Dumb Terminal");
    EXPECT_EQ(type->alias_of, nullptr);
    // Only index 0 lies within the count of 1. The others, negative and extreme ones included,
    // must give the same pointer, not merely a record with equal contents.
    for (int32 index : {1, 7, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(dumb.emulation_type(index), type) << "index " << index;
}

TEST(TavEmulatorAddon, AllocatesOnlyForTheExactName)
{
    RecordingTerminal terminal;
    // The names vary case, add a blank at either end, extend the name, or give the long name, so a
    // comparison by prefix or without case would be caught. The cast on nullptr is needed: without
    // it the list elements have no common type to deduce.
    for (const char* name : {"XTERM", "dumb", "Dumb", "DUMB ", " DUMB", "DUMBER", "Dumb Terminal", "", (const char*)nullptr})
        EXPECT_EQ(dumb.alloc_emulator(name, terminal), nullptr) << (name ? name : "(null)");

    // The caller owns the emulator and deletes it through the interface, which relies on the
    // virtual destructor asserted further down. Being declared after the terminal, it is destroyed
    // before it.
    std::unique_ptr<TavEmulatorInterface> emulator(dumb.alloc_emulator("DUMB", terminal));
    ASSERT_NE(emulator, nullptr);
    EXPECT_EQ(emulator->EmulationType(), dumb.emulation_type(0));
    EXPECT_EQ(emulator->EmulatorVersion(), 19980826);
    // It is bound to the terminal it was made for, and creating it called
    // nothing on that terminal.
    EXPECT_EQ(terminal.allCalls(), "");
    emulator->EmulateToTTY(reinterpret_cast<const uchar*>("hi"), 2);
    EXPECT_EQ(terminal.allCalls(), "WriteDisplay(\"hi\",2)\nWriteDisplay(\"\",0)\n");
}

TEST(TavEmulatorBase, ResetSendAndAttachGoToTheTerminal)
{
    // Two terminals, so that a call reaching the wrong one shows up in that one's log.
    RecordingTerminal first;
    RecordingTerminal second;
    TavEmulator emulator(first);
    EXPECT_EQ(first.allCalls(), "");

    emulator.Reset(true);
    emulator.Reset(false);
    // Three bytes: ESC, "[" and "A". The hex escape ends at "[", which is no hex digit, and the
    // recorder shows ESC as \e.
    emulator.EmulateToRemote(reinterpret_cast<const uchar*>("\x1b[A"), 3);
    EXPECT_EQ(first.allCalls(), "ResetTerminal(true)\nResetTerminal(false)\nSendToRemote(\"\\e[A\")\n");

    // The log is emptied before the switch, so that an empty log afterwards proves that Reset no
    // longer reaches the old terminal.
    first.clear();
    emulator.AttachTerminal(second);
    EXPECT_EQ(second.allCalls(), "");
    emulator.Reset(true);
    EXPECT_EQ(first.allCalls(), "");
    EXPECT_EQ(second.allCalls(), "ResetTerminal(true)\n");
}

TEST(TavEmulatorBase, HasNothingToConfigure)
{
    RecordingTerminal terminal;
    TavEmulator emulator(terminal);
    BMessage values;
    TavVector<BView*> views;
    EXPECT_EQ(emulator.GetConfiguration(&values), 0);
    EXPECT_EQ(emulator.PutConfiguration(&values), 0);
    EXPECT_EQ(emulator.Configure(views), 0);
    // Both message calls were given this one message, so a count of 0 shows that neither left a
    // field in it.
    EXPECT_EQ(values.CountFields(), 0);
    EXPECT_TRUE(views.IsEmpty());
    EXPECT_EQ(emulator.EmulationType(), dumb.emulation_type(0));
    EXPECT_EQ(terminal.allCalls(), "");
}

// Hosts read the records field by field: every field sits at its place in
// the platform's natural layout (a pointer-sized step per field).
TEST(TavBinaryContract, RecordFieldsKeepTheirOrder)
{
    // With 8-byte pointers the name is expected at 8 and the record size at 32; with 4-byte
    // pointers, at 4 and 16. A field narrower than a pointer still takes a full step when a
    // pointer follows, because of alignment.
    constexpr size_t P = sizeof(void*);
    // offsetof is only sure to work on standard-layout types, so this is settled at compile time.
    static_assert(std::is_standard_layout_v<EmulationTypeInfo> && std::is_standard_layout_v<EmulatorAddon>);
    EXPECT_EQ(offsetof(EmulationTypeInfo, size), 0u);
    EXPECT_EQ(offsetof(EmulationTypeInfo, name), 1 * P);
    EXPECT_EQ(offsetof(EmulationTypeInfo, long_name), 2 * P);
    EXPECT_EQ(offsetof(EmulationTypeInfo, alias_of), 3 * P);
    // The size catches what the offsets cannot: a field appended at the end moves no earlier field
    // but makes the record larger.
    EXPECT_EQ(sizeof(EmulationTypeInfo), 4 * P);

    EXPECT_EQ(offsetof(EmulatorAddon, interface_version), 0u);
    EXPECT_EQ(offsetof(EmulatorAddon, name), 1 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, vendor), 2 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, copyright), 3 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, build_date), 4 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, build_time), 5 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, addon_version), 6 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, description), 7 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, count_emulations), 8 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, emulation_type), 9 * P);
    EXPECT_EQ(offsetof(EmulatorAddon, alloc_emulator), 10 * P);
    EXPECT_EQ(sizeof(EmulatorAddon), 11 * P);
}

// The slot of a virtual operation, read from its member pointer: in the
// Itanium C++ ABI that g++ and clang use on x86, a pointer to a virtual
// member holds 1 plus the byte offset of its slot in the virtual table.
template <class Member>
long slotOf(Member member)
{
    // Mirrors the two words of a member pointer in that ABI. Only ptr is decoded; adj, the
    // adjustment of the object pointer, is ignored.
    struct {
        uintptr_t ptr;
        ptrdiff_t adj;
    } repr;
    // The copy takes sizeof repr bytes out of member, so a smaller member pointer would be read
    // past its end.
    static_assert(sizeof(Member) == sizeof(repr));
    memcpy(&repr, &member, sizeof repr);
    // For a function that is not virtual, ptr is the plain address of the code, which is even, so
    // the low bit tells the two apart.
    if ((repr.ptr & 1) == 0)
        return -1;  // not virtual
    // With 8-byte pointers a ptr of 41 means byte offset 40, which is slot 5.
    return long((repr.ptr - 1) / sizeof(void*));
}

#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
// Limited to x86 because some other platforms, ARM among them, keep the virtual mark in adj, where
// this decoding would go wrong.
#define TAV_SLOTS_READABLE 1
#else
// Defined as 0 rather than left out, because the tests use the name in an ordinary if.
#define TAV_SLOTS_READABLE 0
#endif

TEST(TavBinaryContract, TerminalOperationsKeepTheirSlots)
{
    // A run-time test, so the rest of the body is compiled even where it is skipped, and its
    // static_assert still holds there.
    if (!TAV_SLOTS_READABLE)
        GTEST_SKIP() << "member pointers do not show slots on this platform";
    // Nothing virtual may stand before the operations: an emulator never
    // deletes its terminal.
    static_assert(!std::has_virtual_destructor_v<TavTerminalInterface>);
    using T = TavTerminalInterface;
    // The position in this list is the expected slot, from ResetTerminal at 0 to SendToRemote at
    // 31, so the entries must stay in table order. An operation that stops being virtual gives -1,
    // which matches no position.
    const long slots[] = {
        slotOf(&T::ResetTerminal),      slotOf(&T::SetModeFlags),       slotOf(&T::ModeFlags),
        slotOf(&T::SetLinefeedString),  slotOf(&T::LinefeedString),     slotOf(&T::SetEnterString),
        slotOf(&T::EnterString),        slotOf(&T::SetTitle),           slotOf(&T::GetScreenSize),
        slotOf(&T::SetCursor),          slotOf(&T::GetCursor),          slotOf(&T::ColumnAt),
        slotOf(&T::RowAt),              slotOf(&T::SetScrollRegion),    slotOf(&T::GetScrollRegion),
        slotOf(&T::SetStyle),           slotOf(&T::SetForeground),      slotOf(&T::SetBackground),
        slotOf(&T::CurrentStyle),       slotOf(&T::ScrollLines),        slotOf(&T::ScrollRegion),
        slotOf(&T::EraseChars),         slotOf(&T::DeleteChars),        slotOf(&T::InsertChars),
        slotOf(&T::EraseToLineEnd),     slotOf(&T::EraseToLineStart),   slotOf(&T::EraseLine),
        slotOf(&T::EraseToScreenEnd),   slotOf(&T::EraseToScreenStart), slotOf(&T::FlushDisplay),
        slotOf(&T::WriteDisplay),       slotOf(&T::SendToRemote),
    };
    for (long i = 0; i < long(std::size(slots)); i++)
        EXPECT_EQ(slots[i], i) << "operation " << i;
}

TEST(TavBinaryContract, EmulatorOperationsKeepTheirSlots)
{
    if (!TAV_SLOTS_READABLE)
        GTEST_SKIP() << "member pointers do not show slots on this platform";
    // A virtual destructor in this base would take table slots of its own and could shift the
    // operations; the interface below it is where the destructor belongs.
    static_assert(!std::has_virtual_destructor_v<TavConfigurableI>);
    static_assert(std::has_virtual_destructor_v<TavEmulatorInterface>);
    using I = TavEmulatorInterface;
    using E = TavEmulator;
    // The configuration operations come first; the destructor takes the two
    // slots after them (the complete and the deleting destructor).
    struct Expected {
        const char* name;
        long slot;
        long expected;
    };
    // Slots 3 and 4 have no row, as C++ allows no pointer to a destructor; the jump from 2 to 5
    // accounts for them. The casts pick one of the two EmulateToRemote overloads, whose bare name
    // would be ambiguous.
    const Expected slots[] = {
        {"GetConfiguration", slotOf(&I::GetConfiguration), 0},
        {"PutConfiguration", slotOf(&I::PutConfiguration), 1},
        {"Configure", slotOf(&I::Configure), 2},
        {"EmulatorVersion", slotOf(&I::EmulatorVersion), 5},
        {"AttachTerminal", slotOf(&I::AttachTerminal), 6},
        {"Reset", slotOf(&I::Reset), 7},
        {"EmulationType", slotOf(&I::EmulationType), 8},
        {"EmulateToTTY", slotOf(&I::EmulateToTTY), 9},
        {"EmulateToRemote(data)", slotOf(static_cast<void (I::*)(const uchar*, size_t)>(&I::EmulateToRemote)), 10},
        {"EmulateToRemote(msg)", slotOf(static_cast<bool (I::*)(BMessage*)>(&I::EmulateToRemote)), 11},
        {"EmuTTYMessage", slotOf(&E::EmuTTYMessage), 12},
        {"EmuTTYKeyPress", slotOf(&E::EmuTTYKeyPress), 13},
        {"EmuTTYMouseDown", slotOf(&E::EmuTTYMouseDown), 14},
        {"EmuTTYMouseMove", slotOf(&E::EmuTTYMouseMove), 15},
        {"EmuTTYMouseUp", slotOf(&E::EmuTTYMouseUp), 16},
        {"EmuTTYResize", slotOf(&E::EmuTTYResize), 17},
        {"EmuRemoteChar", slotOf(&E::EmuRemoteChar), 18},
        {"EmuRemoteNextSpecial", slotOf(&E::EmuRemoteNextSpecial), 19},
    };
    for (const Expected& s : slots)
        EXPECT_EQ(s.slot, s.expected) << s.name;
}

// Operations added to the base emulator later come after all of the above,
// so that an emulator built against the earlier table keeps its slots.
TEST(TavBinaryContract, LaterEmulatorOperationsFollowTheOthers)
{
    if (!TAV_SLOTS_READABLE)
        GTEST_SKIP() << "member pointers do not show slots on this platform";
    using E = TavEmulator;
    // Numbering goes on from EmuRemoteNextSpecial at 19. Putting a new virtual operation between
    // these would move the later ones and fail here.
    EXPECT_EQ(slotOf(&E::EmuTTYMouseWheel), 20);
    EXPECT_EQ(slotOf(&E::EmuTTYFocus), 21);
    EXPECT_EQ(slotOf(&E::EmuTTYPaste), 22);
}

}  // namespace
