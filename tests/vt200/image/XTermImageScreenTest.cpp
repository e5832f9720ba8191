// The second image over the reference host's screen, as tavterm runs it:
// loaded with dlopen and its type made for a TavScreen. Made with
// alloc_extended, what only the extension carries (wide characters, colours
// beyond the eight, hyperlinks, the alternate screen) must land in the
// screen's cells across the image's boundary, where a mismatch of the two
// sides' tables of operations would show first; made with alloc_emulator
// for the same screen, the screen keeps the base interface's rules.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/TavEmulatorInterface.h"
#include "framework/TavTerminalExtension.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"
#include "platform/InterfaceDefs.h"

namespace {

const char* const type_name = "XTERM-256COLOR";

void receive(TavEmulatorInterface& emu, const std::string& bytes)
{
    emu.EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
}

class XTermImageScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = dlopen(TAV_XTERM_IMAGE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto entry = reinterpret_cast<GetEmulatorAddonFunc>(dlsym(handle, TAV_EMULATOR_ADDON_ENTRY));
        ASSERT_NE(entry, nullptr) << dlerror();
        const EmulatorAddon* addon = entry();
        ASSERT_NE(addon, nullptr);
        ASSERT_GE(addon->interface_version, TAV_EMULATOR_INTERFACE_EXTENDED);
        record = reinterpret_cast<const EmulatorAddonExtended*>(addon);
    }
    void TearDown() override
    {
        if (handle != nullptr)
            dlclose(handle);
    }

    void* handle = nullptr;
    const EmulatorAddonExtended* record = nullptr;
};

// A wide character between narrow ones, in a colour of the 256, and a
// hyperlink after it.
const std::string wide_colour_link = "ab\e[38;5;196m\xe4\xb8\xad\e[0m|\e]8;;http://example.com/\e\\L\e]8;;\e\\";

}  // namespace

TEST_F(XTermImageScreen, CellsTakeWhatTheExtensionCarries)
{
    TavScreen screen(3, 12);
    std::unique_ptr<TavEmulatorInterface> emu(record->alloc_extended(type_name, screen));
    ASSERT_NE(emu, nullptr);
    EXPECT_EQ(screen.ExtensionInUse(), 2);

    receive(*emu, wide_colour_link);
    EXPECT_EQ(screen.CursorColumn(), 6);
    const TavCell* row = screen.Row(0);
    EXPECT_EQ(screen.CellCharacter(row[2]), 0x4e2du);
    EXPECT_EQ(TavScreen::CellHalf(row[2]), 2);
    EXPECT_EQ(TavScreen::CellHalf(row[3]), 0);
    EXPECT_EQ(screen.CellPen(row[2]).foreground, TavIndexedColor(196));
    EXPECT_EQ(screen.CellPen(row[3]).foreground, TavIndexedColor(196));
    EXPECT_EQ(screen.CellPen(row[4]).foreground, TavColor(TAV_COLOR_DEFAULT));
    EXPECT_EQ(screen.CellLink(row[4]), 0u);
    ASSERT_NE(screen.CellLink(row[5]), 0u);
    EXPECT_EQ(screen.LinkUri(screen.CellLink(row[5])), "http://example.com/");

    receive(*emu, "\r\n\e[48;2;16;32;48;4:3mX\e[m");
    const TavPen pen = screen.CellPen(screen.Row(1)[0]);
    EXPECT_EQ(pen.background, TavDirectColor(16, 32, 48));
    EXPECT_EQ(pen.UnderlineStyle(), uint32(TavPen::UNDERLINE_CURLY));

    // The alternate screen and back: the normal screen as it was, the
    // cursor where it was.
    const std::string before = FormatText(screen);
    receive(*emu, "\e[?1049h");
    EXPECT_TRUE(screen.OnAlternateScreen());
    receive(*emu, "\e[2J\e[HALT");
    EXPECT_EQ(FormatText(screen), "ALT\n\n\ncursor 0 3\n");
    receive(*emu, "\e[?1049l");
    EXPECT_FALSE(screen.OnAlternateScreen());
    EXPECT_EQ(FormatText(screen), before);

    emu.reset();
    EXPECT_EQ(screen.ExtensionInUse(), 0);
}

TEST_F(XTermImageScreen, ABaseHostKeepsTheBaseRules)
{
    TavScreen screen(3, 12);
    TavTerminalInterface& plain = screen;
    std::unique_ptr<TavEmulatorInterface> emu(record->base.alloc_emulator(type_name, plain));
    ASSERT_NE(emu, nullptr);
    EXPECT_EQ(screen.ExtensionInUse(), 0);

    // Every character in one cell, the colour as the nearest of the eight
    // (red, the base interface's 2), no hyperlink.
    receive(*emu, "\e[38;5;196m");
    EXPECT_EQ(screen.Foreground(), 2);
    receive(*emu, "\e[m" + wide_colour_link);
    EXPECT_EQ(screen.CursorColumn(), 5);
    EXPECT_EQ(TavScreen::CellHalf(screen.Row(0)[2]), 1);
    EXPECT_EQ(screen.CellLink(screen.Row(0)[4]), 0u);

    // The alternate screen is not there: the switch is ignored.
    const std::string before = FormatText(screen);
    receive(*emu, "\e[?1049h");
    EXPECT_FALSE(screen.OnAlternateScreen());
    EXPECT_EQ(FormatText(screen), before);
}
