// Loads an add-on image the way a host does and drives one emulator of each
// type a little, as a separate program run with a clean environment: it
// proves that the image (and the platform library it needs) can be found
// and loaded without any library path. The first image's record (of
// interface version 1) lists seven types; the second's (an extended record)
// one, which is also made with the terminal extension.
//
//     tav_vt200_image_load IMAGE [PLATFORM-DIR]
//
// With PLATFORM-DIR it also checks that libTavPlatform was loaded from
// that directory. Exit status 0 when everything holds.
#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/RecordingTerminal.h"
#include "framework/TavEmulatorInterface.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what.c_str());
        failures++;
    }
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string platformPath;

int findPlatform(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name != nullptr && strstr(info->dlpi_name, "libTavPlatform.so") != nullptr)
        platformPath = info->dlpi_name;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s IMAGE [PLATFORM-DIR]\n", argv[0]);
        return 2;
    }
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        fprintf(stderr, "FAILED: dlopen: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<GetEmulatorAddonFunc>(dlsym(handle, TAV_EMULATOR_ADDON_ENTRY));
    check(entry != nullptr, "GetEmulatorAddon is exported");
    const EmulatorAddon* addon = entry != nullptr ? entry() : nullptr;
    const bool extended = addon != nullptr && addon->interface_version == TAV_EMULATOR_INTERFACE_EXTENDED;
    check(addon != nullptr && (addon->interface_version == TAV_EMULATOR_INTERFACE_VERSION || extended),
          "the add-on record");
    if (addon != nullptr) {
        const int32 count = addon->count_emulations();
        if (extended)
            check(count == 1, "one emulation type");
        else
            check(count == 7, "seven emulation types");
        for (int32 i = 0; i < count; i++) {
            const char* name = addon->emulation_type(i)->name;
            tavtest::RecordingTerminal term;
            TavEmulatorInterface* emu = addon->alloc_emulator(name, term);
            check(emu != nullptr, std::string("an emulator for ") + name);
            if (emu == nullptr)
                continue;
            static const uchar request[] = "\x1b[5n";
            emu->EmulateToTTY(request, sizeof request - 1);
            check(term.sent == "\x1b[0n", std::string(name) + " answers a status request");
            delete emu;
            if (!extended)
                continue;
            // The same type for a terminal that offers the extension, which
            // it says it uses while it lives.
            const EmulatorAddonExtended* record = reinterpret_cast<const EmulatorAddonExtended*>(addon);
            tavtest::RecordingTerminal host;
            emu = record->alloc_extended(name, host);
            check(emu != nullptr && host.inUse == TAV_TERMINAL_EXTENSION_VERSION, std::string("an emulator for ") + name + " with the extension");
            if (emu == nullptr)
                continue;
            emu->EmulateToTTY(request, sizeof request - 1);
            check(host.sent == "\x1b[0n", std::string(name) + " with the extension answers a status request");
            delete emu;
            check(host.inUse == 0, std::string(name) + " lets go of the extension");
        }
    }
    dl_iterate_phdr(findPlatform, nullptr);
    check(!platformPath.empty(), "libTavPlatform is loaded");
    if (argc >= 3 && !platformPath.empty()) {
        const std::string dir = canonical(platformPath).substr(0, canonical(platformPath).rfind('/'));
        check(dir == canonical(argv[2]), "libTavPlatform comes from " + canonical(argv[2]) + ", not " + dir);
    }
    dlclose(handle);
    if (failures == 0)
        printf("%s: loaded and driven\n", argv[1]);
    return failures == 0 ? 0 : 1;
}
