// Opens an emulator image and reaches its add-on record, the only way the
// host knows an emulator: through GetEmulatorAddon and the interfaces.
#ifndef TAV_HOST_ADDON_LOADER_H
#define TAV_HOST_ADDON_LOADER_H

#include <string>
#include <vector>

#include "framework/TavEmulatorInterface.h"

class TavTerminalExtension;
class TavTerminalInterface;

class AddonLoader {
public:
    AddonLoader() = default;
    ~AddonLoader();
    AddonLoader(const AddonLoader&) = delete;
    AddonLoader& operator=(const AddonLoader&) = delete;

    // Loads the image and checks its record; on failure *error holds one
    // line (without a newline) saying what is wrong.
    bool Open(const std::string& path, std::string* error);
    const EmulatorAddon* Addon() const { return addon; }
    const std::string& Path() const { return path; }

    // The emulation types in the record's order.
    std::vector<const EmulationTypeInfo*> Types() const;
    // The names of the types, separated by ", ".
    std::string TypeNames() const;

    // Whether one of the types is named exactly so.
    bool Knows(const std::string& type) const;

    // A new emulator of the named type bound to the terminal (the caller
    // deletes it before the loader goes); null with *error set for a name
    // that the image does not know. With the terminal's extension (the
    // same object as terminal) it is made through the extended record's
    // allocation where the image has one.
    TavEmulatorInterface* Create(const std::string& type, TavTerminalInterface& terminal, std::string* error) const;
    TavEmulatorInterface* Create(const std::string& type, TavTerminalInterface& terminal,
                                 TavTerminalExtension* extension, std::string* error) const;

private:
    void* handle = nullptr;
    const EmulatorAddon* addon = nullptr;
    std::string path;
};

// Where tavterm looks for the image when neither --addon nor TAV_ADDON
// names one: the installed image beside an installed binary, then the
// image of the build tree.
std::vector<std::string> DefaultAddonPaths(const std::string& executable);

// The images of the emulators that come together, in the folder of the
// given one: libTavVT200.so (the seven 8-bit types) and libTavXTerm.so
// (XTERM-256COLOR).
std::vector<std::string> AddonImagesBeside(const std::string& image);

#endif
