# Installs the add-on (the component "addon": both images, the platform
# library, the interface headers with the terminal extension's, the
# pkg-config file and the CMake package) into an empty prefix and loads each
# installed image from there with a clean environment (no library path), as
# a host would; then moves the prefix and builds a small host against it with
# find_package, which loads both images from their new place.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DLIBDIR=lib -DINCLUDEDIR=include
#         -DLOADER=... -DCXX=... [-DCONSUMER_FLAGS=...] -P InstallTest.cmake
foreach(var BUILD_DIR PREFIX LIBDIR INCLUDEDIR LOADER CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "InstallTest.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-moved" "${PREFIX}-consumer")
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
    "${lib}/cmake/TavVT200/TavVT200Config.cmake"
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
    bool WrapPending() const override { return false; }
    void SetWrapPending(bool) override {}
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

# The CMake package finds the prefix from its own place too: the tree is
# moved before a host is built against it.
file(RENAME "${PREFIX}" "${PREFIX}-moved")
set(moved "${PREFIX}-moved")
set(consumer "${PREFIX}-consumer")
file(WRITE "${consumer}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.18)
project(TavConsumer LANGUAGES CXX)
find_package(TavVT200 2 CONFIG REQUIRED)
add_executable(consumer consumer.cpp)
set_target_properties(consumer PROPERTIES CXX_STANDARD 20)
target_link_libraries(consumer PRIVATE TavVT200::Platform TavVT200::Interfaces)
target_compile_definitions(consumer PRIVATE
  VT200_ADDON="${TavVT200_ADDON}" XTERM_ADDON="${TavVT200_XTERM_ADDON}"
  XTERM_TARGET_FILE="$<TARGET_FILE:TavVT200::XTermImage>")
]=])
# Both images load from the paths the package gives, the extension's header
# compiles, and the platform library links.
file(WRITE "${consumer}/consumer.cpp" [=[
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "framework/TavEmulatorInterface.h"
#include "framework/TavTerminalExtension.h"
#include "platform/Message.h"

static int show(const char* path)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        fprintf(stderr, "dlopen %s: %s\n", path, dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<GetEmulatorAddonFunc>(dlsym(handle, TAV_EMULATOR_ADDON_ENTRY));
    const EmulatorAddon* addon = entry != nullptr ? entry() : nullptr;
    if (addon == nullptr || addon->count_emulations() < 1)
        return 1;
    printf("%s\n", addon->emulation_type(0)->name);
    return 0;
}

int main()
{
    BMessage message(B_KEY_DOWN);
    message.AddInt32("extension", TAV_TERMINAL_EXTENSION_VERSION);
    int32 version = 0;
    if (message.FindInt32("extension", &version) != B_OK || version != 2)
        return 1;
    if (strcmp(XTERM_ADDON, XTERM_TARGET_FILE) != 0) {
        fprintf(stderr, "%s is not %s\n", XTERM_ADDON, XTERM_TARGET_FILE);
        return 1;
    }
    return show(VT200_ADDON) + show(XTERM_ADDON);
}
]=])
set(flags "")
if(CONSUMER_FLAGS)
  set(flags "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${consumer}" -B "${consumer}/build" "-DCMAKE_CXX_COMPILER=${CXX}"
    "-DCMAKE_PREFIX_PATH=${moved}" ${flags}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring a host with find_package(TavVT200) failed (${rc}):\n${out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${consumer}/build"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building a host with find_package(TavVT200) failed (${rc}):\n${out}")
endif()
execute_process(COMMAND env -i "${consumer}/build/consumer"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "XTERM\nXTERM-256COLOR\n")
  message(FATAL_ERROR "the host built with find_package(TavVT200) did not load both images (${rc}):\n${out}${err}")
endif()
message(STATUS "find_package host: ${out}")
