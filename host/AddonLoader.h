// Opens an emulator image and reaches its add-on record, the only way the
// host knows an emulator: through GetEmulatorAddon and the interfaces.
#ifndef TAV_HOST_ADDON_LOADER_H
#define TAV_HOST_ADDON_LOADER_H

#include <string>
#include <vector>

#include "framework/TavEmulatorInterface.h"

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

    // A new emulator of the named type bound to the terminal (the caller
    // deletes it before the loader goes); null with *error set for a name
    // that the image does not know.
    TavEmulatorInterface* Create(const std::string& type, TavTerminalInterface& terminal, std::string* error) const;

private:
    void* handle = nullptr;
    const EmulatorAddon* addon = nullptr;
    std::string path;
};

// Where tavterm looks for the image when neither --addon nor TAV_ADDON
// names one: the installed image beside an installed binary, then the
// image of the build tree.
std::vector<std::string> DefaultAddonPaths(const std::string& executable);

#endif
