# Installs the add-on (the component "addon": both images, the platform
# library, the interface headers with the terminal extension's, the
# pkg-config file) into an empty prefix and loads each installed image from
# there with a clean environment (no library path), as a host would.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DLIBDIR=lib -DINCLUDEDIR=include
#         -DLOADER=... -DCXX=... -P InstallTest.cmake
foreach(var BUILD_DIR PREFIX LIBDIR INCLUDEDIR LOADER CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "InstallTest.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component addon --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}")
endif()

set(lib "${PREFIX}/${LIBDIR}")
set(inc "${PREFIX}/${INCLUDEDIR}/tav")
foreach(file
    "${lib}/libTavVT200.so"
    "${lib}/libTavXTerm.so"
    "${lib}/libTavPlatform.so.2"
    "${lib}/pkgconfig/tavvt200.pc"
    "${inc}/framework/TavTerminalInterface.h"
    "${inc}/framework/TavEmulatorInterface.h"
    "${inc}/framework/TavTerminalExtension.h"
    "${inc}/platform/SupportDefs.h"
    "${inc}/platform/Message.h"
    "${inc}/platform/Debug.h")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Each image and its platform library load from the prefix alone.
foreach(image libTavVT200.so libTavXTerm.so)
  execute_process(COMMAND env -i "${LOADER}" "${lib}/${image}" "${lib}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "loading the installed ${image} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${out}")
endforeach()

# The installed headers are enough to write a host: implement the terminal
# and its extension (every operation, or the class could not be made),
# drive the emulator with and without the extension, build messages.
file(WRITE "${PREFIX}/host-check.cpp" [=[
#include "framework/TavEmulatorInterface.h"
#include "framework/TavTerminalExtension.h"
#include "framework/TavTerminalInterface.h"
#include "platform/Debug.h"
#include "platform/Message.h"
int check(const EmulatorAddon* addon, TavTerminalInterface& terminal)
{
    BMessage key(B_KEY_DOWN);
    TavEmulatorInterface* emu = addon->alloc_emulator(addon->emulation_type(0)->name, terminal);
    bool handled = emu->EmulateToRemote(&key);
    delete emu;
    return handled ? 1 : 0;
}
class HostTerminal final : public TavTerminalExtension {
public:
    void ResetTerminal(bool) override {}
    void SetModeFlags(uint32) override {}
    uint32 ModeFlags() const override { return 0; }
    void SetLinefeedString(const char*) override {}
    const char* LinefeedString() const override { return "\n"; }
    void SetEnterString(const char*) override {}
    const char* EnterString() const override { return "\r"; }
    void SetTitle(const char*) override {}
    void GetScreenSize(int32* rows, int32* cols) const override { *rows = 24; *cols = 80; }
    void SetCursor(int32, int32) override {}
    void GetCursor(int32* row, int32* col) const override { *row = *col = 0; }
    int32 ColumnAt(float) const override { return 0; }
    int32 RowAt(float) const override { return 0; }
    void SetScrollRegion(int32, int32) override {}
    void GetScrollRegion(int32*, int32*, int32*, int32*) const override {}
    void SetStyle(uint16) override {}
    void SetForeground(int32) override {}
    void SetBackground(int32) override {}
    uint16 CurrentStyle() const override { return 0; }
    void ScrollLines(int32, int32, int32) override {}
    void ScrollRegion(int32) override {}
    void EraseChars(int32, int32, uchar, uint32) override {}
    void DeleteChars(int32, int32, uchar, uint32) override {}
    void InsertChars(int32, int32, uchar, uint32) override {}
    void EraseToLineEnd(uchar, uint32) override {}
    void EraseToLineStart(uchar, uint32) override {}
    void EraseLine(uchar, uint32) override {}
    void EraseToScreenEnd(uchar, uint32) override {}
    void EraseToScreenStart(uchar, uint32) override {}
    void FlushDisplay() override {}
    void WriteDisplay(const uchar*, size_t, uint32) override {}
    void SendToRemote(const uchar*, size_t) override {}
    int32 ExtensionVersion() const override { return TAV_TERMINAL_EXTENSION_VERSION; }
    uint32 ExtensionFlags() const override { return ALLOW_CLIPBOARD_WRITE; }
    void UseExtension(int32) override {}
    void SetPen(const TavPen& pen) override { last = pen; }
    void SelectAlternateScreen(bool, bool) override {}
    void SetHorizontalMargins(int32, int32) override {}
    void FillRect(int32, int32, int32, int32, uint32) override {}
    void EraseRect(int32, int32, int32, int32, bool) override {}
    void CopyRect(int32, int32, int32, int32, int32, int32) override {}
    void EraseHistory() override {}
    void SetHyperlink(const char*, const char*) override {}
    void SetCursorStyle(int32) override {}
    void SetReportModes(uint32) override {}
    void SetClipboard(const char*, const uchar*, size_t) override {}
    bool GetColor(int32 which, uint32* rgb) const override { *rgb = 0; return which == COLOR_FOREGROUND; }
    TavPen last = {};
};
int checkExtended(const EmulatorAddon* addon)
{
    if (addon->interface_version < TAV_EMULATOR_INTERFACE_EXTENDED)
        return 0;
    const EmulatorAddonExtended* record = reinterpret_cast<const EmulatorAddonExtended*>(addon);
    HostTerminal terminal;
    TavEmulatorInterface* emu = record->alloc_extended(addon->emulation_type(0)->name, terminal);
    static const uchar bytes[] = "\x1b[38;5;196m";
    emu->EmulateToTTY(bytes, sizeof bytes - 1);
    delete emu;
    return TavColorIsIndexed(terminal.last.foreground) ? 1 : 0;
}
]=])
execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only -Wall -Wextra -Werror "-I${inc}" "${PREFIX}/host-check.cpp"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed headers do not compile on their own:\n${out}")
endif()

# pkg-config finds the prefix from the file's own place.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  execute_process(COMMAND env -i "PKG_CONFIG_PATH=${lib}/pkgconfig" "${PKG_CONFIG}" --variable=addon tavvt200
    RESULT_VARIABLE rc OUTPUT_VARIABLE addon ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config failed: ${err}")
  endif()
  file(REAL_PATH "${addon}" addon_real)
  file(REAL_PATH "${lib}/libTavVT200.so" image_real)
  if(NOT addon_real STREQUAL image_real)
    message(FATAL_ERROR "pkg-config names ${addon}, not ${lib}/libTavVT200.so")
  endif()
endif()
