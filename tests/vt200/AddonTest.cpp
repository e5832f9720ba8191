// The VT200 add-on record: the seven types, their clamping, allocation by
// exact name and the level each type creates.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "VT200Driver.h"

using tavtest::RecordingTerminal;
using tavtest::VT200Driver;

namespace {

const EmulatorAddon& addon = TavVT200::AddonInterface;

struct TypeRow {
    const char* name;
    const char* long_name;
    const char* alias_of;
    // An alias row holds the index of the record it stands for: "VT220" at index 2 has 1, "VT52"
    // at index 6 has 5.
    int32 primary;  // index of the record EmulationType() gives
};

// clang-format off
const TypeRow types[] = {
    { "XTERM",     "X Terminal", nullptr,     0 },
    { "DEC-VT220", "DEC VT220",  nullptr,     1 },
    { "VT220",     "DEC VT220",  "DEC-VT220", 1 },
    { "DEC-VT100", "DEC VT100",  nullptr,     3 },
    { "VT100",     "DEC VT100",  "DEC-VT100", 3 },
    { "DEC-VT52",  "DEC VT52",   nullptr,     5 },
    { "VT52",      "DEC VT52",   "DEC-VT52",  5 },
};
// clang-format on

std::string text(const char* s)
{
    // Primary types have a null alias_of, and std::string cannot be built from a null pointer. The
    // marker lets null and text be compared in one way.
    return s ? s : "(null)";
}

}  // namespace

TEST(Addon, Record)
{
    EXPECT_EQ(addon.interface_version, 1);
    EXPECT_STREQ(addon.name, "VT200/XTerm Emulator");
    EXPECT_STREQ(addon.vendor, "Tav Software");
    ASSERT_NE(addon.copyright, nullptr);
    EXPECT_NE(std::string(addon.copyright).find("Tav Software"), std::string::npos);
    // "Nov 30 2000" and "20:21:02".
    ASSERT_NE(addon.build_date, nullptr);
    ASSERT_NE(addon.build_time, nullptr);
    EXPECT_EQ(strlen(addon.build_date), 11u);
    EXPECT_EQ(strlen(addon.build_time), 8u);
    EXPECT_EQ(addon.addon_version, 6);
    EXPECT_STREQ(addon.description,
                 "This emulator implements the basic protocol used by DEC VT200, VT100, VT52 emulators.  In addition, "
                 "it implements a fairly complete X Terminal emulation, which is very similar to the VT200 and VT100.  "
                 "All of these terminals (except the VT52) are based on the standard ANSI terminal control sequences.");
}

TEST(Addon, TypesAndClamping)
{
    // This has to stop the test on a mismatch, because the loop below indexes both the add-on's
    // list and the seven rows above.
    ASSERT_EQ(addon.count_emulations(), 7);
    for (int32 i = 0; i < 7; i++) {
        const EmulationTypeInfo* info = addon.emulation_type(i);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->size, int32(sizeof(EmulationTypeInfo)));
        EXPECT_EQ(text(info->name), text(types[i].name));
        EXPECT_EQ(text(info->long_name), text(types[i].long_name));
        EXPECT_EQ(text(info->alias_of), text(types[i].alias_of));
    }
    // Out-of-range indexes give the record at the nearer end, not null. Pointers are compared, so
    // an equal copy would not pass.
    EXPECT_EQ(addon.emulation_type(-1), addon.emulation_type(0));
    EXPECT_EQ(addon.emulation_type(INT32_MIN), addon.emulation_type(0));
    EXPECT_EQ(addon.emulation_type(7), addon.emulation_type(6));
    EXPECT_EQ(addon.emulation_type(1000), addon.emulation_type(6));
    EXPECT_EQ(addon.emulation_type(INT32_MAX), addon.emulation_type(6));
}

TEST(Addon, AllocationByExactName)
{
    RecordingTerminal term;
    for (const TypeRow& row : types) {
        // The caller owns the emulator. The terminal is declared outside the loop and so outlives
        // each emulator built on it.
        std::unique_ptr<TavEmulatorInterface> emu(addon.alloc_emulator(row.name, term));
        ASSERT_NE(emu, nullptr) << row.name;
        // An emulator made under an alias reports the primary record: "VT100" at index 4 gives the
        // record at index 3.
        EXPECT_EQ(emu->EmulationType(), addon.emulation_type(row.primary)) << row.name;
        EXPECT_EQ(emu->EmulatorVersion(), 19980826);
    }
    for (const char* name : {"vt100", "Xterm", "DEC VT100", "X Terminal", "", "VT100 ", "DUMB", "VT"})
        EXPECT_EQ(addon.alloc_emulator(name, term), nullptr) << name;
    EXPECT_EQ(addon.alloc_emulator(nullptr, term), nullptr);
    // Construction reads the terminal back and writes nothing to it.
    EXPECT_EQ(term.calls(), "");
}

TEST(Addon, LevelsAndEmulationType)
{
    RecordingTerminal term;
    std::unique_ptr<TavEmulatorInterface> vt52(addon.alloc_emulator("VT52", term));
    // The static cast is not checked at run time and relies on the add-on creating a TavVT200. The
    // assertion below catches only a null result.
    auto* probe = static_cast<TavVT200*>(vt52.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->EmulationType()->name, "DEC-VT52");

    // The level picks the record; levels out of range are clamped.
    for (auto [level, name] : {std::pair{0, "XTERM"}, {1, "DEC-VT220"}, {3, "DEC-VT100"}, {5, "DEC-VT52"}}) {
        // A level works as an index into the type list. The levels used here are those of the
        // primary records, so the names come out without aliases.
        VT200Driver d(level);
        EXPECT_STREQ(d.emu().EmulationType()->name, name);
    }
    VT200Driver d(TavVT200::LEVEL_VT52);
    // DECANM starts out off at the VT52 level and on at the VT100 level, so the level also sets
    // the initial modes.
    EXPECT_FALSE(d.emu().modes[TavVT200::DECANM]);
    d.emu().level = -5;
    EXPECT_STREQ(d.emu().EmulationType()->name, "XTERM");
    // 99 is clamped to the last index, 6, whose record is the alias "VT52". Level 5 gives
    // "DEC-VT52" instead.
    d.emu().level = 99;
    EXPECT_STREQ(d.emu().EmulationType()->name, "VT52");
    VT200Driver vt100(TavVT200::LEVEL_VT100);
    EXPECT_TRUE(vt100.emu().modes[TavVT200::DECANM]);
}
