// The second image's record: one type, allocated with and without the
// host's terminal extension, which the emulator tells the terminal it uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VT200Driver.h"

using tavtest::RecordingTerminal;

namespace {

const EmulatorAddonExtended& xterm = TavVT200::XTermAddonInterface;

}  // namespace

TEST(XTermAddon, RecordOffersOneTypeAndTheExtendedAllocation)
{
    EXPECT_EQ(xterm.base.interface_version, TAV_EMULATOR_INTERFACE_EXTENDED);
    EXPECT_STREQ(xterm.base.vendor, "Tav Software");
    ASSERT_EQ(xterm.base.count_emulations(), 1);
    for (int32 index : {-1, 0, 1, 7}) {
        const EmulationTypeInfo* info = xterm.base.emulation_type(index);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->size, int32(sizeof(EmulationTypeInfo)));
        EXPECT_STREQ(info->name, "XTERM-256COLOR");
        EXPECT_STREQ(info->long_name, "XTerm (UTF-8, 256 colours)");
        EXPECT_EQ(info->alias_of, nullptr);
    }
    EXPECT_NE(xterm.alloc_extended, nullptr);
}

TEST(XTermAddon, AllocatesOnlyItsTypeByExactName)
{
    RecordingTerminal term;
    for (const char* name : {"XTERM", "xterm-256color", "XTERM-256COLOR ", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(xterm.base.alloc_emulator(name, term), nullptr) << (name ? name : "(null)");
        EXPECT_EQ(xterm.alloc_extended(name, term), nullptr) << (name ? name : "(null)");
    }
    std::unique_ptr<TavEmulatorInterface> plain(xterm.base.alloc_emulator("XTERM-256COLOR", term));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->EmulationType(), xterm.base.emulation_type(0));
    // Without the extension the terminal hears nothing of it.
    EXPECT_EQ(term.calls().find("UseExtension"), std::string::npos);
}

TEST(XTermAddon, TellsTheTerminalWhileItUsesTheExtension)
{
    RecordingTerminal term, other;
    std::unique_ptr<TavEmulatorInterface> e(xterm.alloc_extended("XTERM-256COLOR", term));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(term.inUse, 2);
    EXPECT_STREQ(e->EmulationType()->name, "XTERM-256COLOR");
    // Attached again to the same terminal it keeps the extension; to another,
    // which may offer none, it drops it and says so to the first.
    e->AttachTerminal(term);
    EXPECT_EQ(term.inUse, 2);
    e->AttachTerminal(other);
    EXPECT_EQ(term.inUse, 0);
    EXPECT_EQ(other.calls().find("UseExtension"), std::string::npos);
    e.reset();

    // A terminal that reports no version of the extension is driven without it.
    RecordingTerminal old;
    old.extensionVersion = 0;
    e.reset(xterm.alloc_extended("XTERM-256COLOR", old));
    ASSERT_NE(e, nullptr);
    e.reset();
    EXPECT_EQ(old.calls().find("UseExtension"), std::string::npos);

    // Going away, the emulator lets go of the extension.
    RecordingTerminal last;
    e.reset(xterm.alloc_extended("XTERM-256COLOR", last));
    e.reset();
    EXPECT_EQ(last.inUse, 0);
    EXPECT_NE(last.calls().find("UseExtension(0)"), std::string::npos);
}
