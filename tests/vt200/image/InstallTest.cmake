# Installs the add-on (the component "addon": image, platform library,
# interface headers, pkg-config file) into an empty prefix and loads the
# installed image from there with a clean environment (no library path), as
# a host would.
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
    "${lib}/libTavPlatform.so.2"
    "${lib}/pkgconfig/tavvt200.pc"
    "${inc}/framework/TavTerminalInterface.h"
    "${inc}/framework/TavEmulatorInterface.h"
    "${inc}/platform/SupportDefs.h"
    "${inc}/platform/Message.h"
    "${inc}/platform/Debug.h")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The image and its platform library load from the prefix alone.
execute_process(COMMAND env -i "${LOADER}" "${lib}/libTavVT200.so" "${lib}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "loading the installed image failed (${rc}):\n${out}")
endif()
message(STATUS "${out}")

# The installed headers are enough to write a host: implement the terminal,
# drive the emulator, build messages.
file(WRITE "${PREFIX}/host-check.cpp" [=[
#include "framework/TavEmulatorInterface.h"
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
