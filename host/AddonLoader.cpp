/*
 * Loads a shared library, asks its entry function for a record of function pointers, and lists
 * emulation types and makes emulators through that record. Open has to succeed first: until then
 * the record pointer is null, the type list is empty and Create fails with an error. The two free
 * functions at the end only put together candidate paths and do not check that the files exist.
 */
#include "host/AddonLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#ifndef TAV_BUILD_ADDON_PATH
#define TAV_BUILD_ADDON_PATH ""
#endif
#ifndef TAV_INSTALL_ADDON_RELATIVE
// Taken from the executable's folder: /usr/bin/tavterm gives
// /usr/bin/../lib/tavterm/libTavVT200.so.
#define TAV_INSTALL_ADDON_RELATIVE "../lib/tavterm/libTavVT200.so"
#endif

// Closing may unmap the image, so the record and the functions it points to must not be used
// afterwards.
AddonLoader::~AddonLoader()
{
    if (handle != nullptr)
        dlclose(handle);
}

bool AddonLoader::Open(const std::string& imagePath, std::string* error)
{
    path = imagePath;
    // Clears any older error, so that the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a session;
    // RTLD_LOCAL keeps the image's symbols from resolving references in libraries loaded later.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        *error = "cannot load the add-on " + path + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    void* symbol = dlsym(handle, TAV_EMULATOR_ADDON_ENTRY);
    if (symbol == nullptr) {
        *error = "the add-on " + path + " has no " TAV_EMULATOR_ADDON_ENTRY " function";
        return false;
    }
    GetEmulatorAddonFunc entry = reinterpret_cast<GetEmulatorAddonFunc>(symbol);
    addon = entry();
    if (addon == nullptr) {
        *error = "the add-on " + path + " returned no add-on record";
        return false;
    }
    // Checked before any function pointer is read, since the version tells which layout the record
    // has.
    if (addon->interface_version != TAV_EMULATOR_INTERFACE_VERSION &&
        addon->interface_version != TAV_EMULATOR_INTERFACE_EXTENDED) {
        *error = "the add-on " + path + " has interface version " + std::to_string(addon->interface_version) +
                 ", this host needs version " + std::to_string(TAV_EMULATOR_INTERFACE_VERSION) + " or " +
                 std::to_string(TAV_EMULATOR_INTERFACE_EXTENDED);
        // Back to null, so that Types and Create treat the loader as not opened; the handle stays
        // for the destructor to close.
        addon = nullptr;
        return false;
    }
    // Checked once here, so Types and Create call these three without testing them again.
    if (addon->count_emulations == nullptr || addon->emulation_type == nullptr || addon->alloc_emulator == nullptr) {
        *error = "the add-on " + path + " lacks the functions of its record";
        addon = nullptr;
        return false;
    }
    return true;
}

std::vector<const EmulationTypeInfo*> AddonLoader::Types() const
{
    std::vector<const EmulationTypeInfo*> types;
    if (addon == nullptr)
        return types;
    int32 count = addon->count_emulations();
    // The bound of 1000 limits what a wrong count can cost; a negative count gives an empty list.
    for (int32 i = 0; i < count && i < 1000; i++) {
        const EmulationTypeInfo* info = addon->emulation_type(i);
        // Entries without a name are dropped, so TypeNames and Knows can use name unchecked, and
        // an index in the result may differ from the record's.
        if (info != nullptr && info->name != nullptr)
            types.push_back(info);
    }
    return types;
}

std::string AddonLoader::TypeNames() const
{
    std::string names;
    for (const EmulationTypeInfo* info : Types())
        names += (names.empty() ? "" : ", ") + std::string(info->name);
    return names;
}

bool AddonLoader::Knows(const std::string& type) const
{
    for (const EmulationTypeInfo* info : Types())
        if (type == info->name)
            return true;
    return false;
}

TavEmulatorInterface* AddonLoader::Create(const std::string& type, TavTerminalInterface& terminal,
                                          std::string* error) const
{
    return Create(type, terminal, nullptr, error);
}

TavEmulatorInterface* AddonLoader::Create(const std::string& type, TavTerminalInterface& terminal,
                                          TavTerminalExtension* extension, std::string* error) const
{
    TavEmulatorInterface* emulator = nullptr;
    if (addon != nullptr) {
        // A record of the extended version is the first part of a longer one.
        const EmulatorAddonExtended* extended = addon->interface_version >= TAV_EMULATOR_INTERFACE_EXTENDED
                                                    ? reinterpret_cast<const EmulatorAddonExtended*>(addon)
                                                    : nullptr;
        // The extended call needs the caller's extension, a record of that version and a filled-in
        // pointer; otherwise the plain call serves. A null from the extended call is not retried
        // with the plain one.
        if (extension != nullptr && extended != nullptr && extended->alloc_extended != nullptr)
            emulator = extended->alloc_extended(type.c_str(), *extension);
        else
            emulator = addon->alloc_emulator(type.c_str(), terminal);
    }
    // Reached for a refused name and also when no record is open, where the list of types is
    // empty. On success *error is left untouched.
    if (emulator == nullptr)
        *error = "unknown emulation type \"" + type + "\"; the types are: " + TypeNames();
    return emulator;
}

std::vector<std::string> DefaultAddonPaths(const std::string& executable)
{
    std::vector<std::string> paths;
    std::string dir;
    char resolved[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n > 0) {
        resolved[n] = '\0';
        dir = resolved;
    } else {
        dir = executable;
    }
    size_t slash = dir.rfind('/');
    // "/usr/bin/tavterm" gives "/usr/bin"; a bare name without a slash gives the current folder.
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    // An installed binary uses the image installed with it, even while the
    // build tree it came from still exists.
    paths.push_back(dir + "/" TAV_INSTALL_ADDON_RELATIVE);
    if (strlen(TAV_BUILD_ADDON_PATH) > 0)
        paths.push_back(TAV_BUILD_ADDON_PATH);
    return paths;
}

// Only the folder of image counts: /opt/a/libTavXTerm.so gives both names in /opt/a, itself among
// them.
std::vector<std::string> AddonImagesBeside(const std::string& image)
{
    static const char* const images[] = {"libTavVT200.so", "libTavXTerm.so"};
    size_t slash = image.rfind('/');
    std::string dir = slash == std::string::npos ? "." : image.substr(0, slash);
    std::vector<std::string> paths;
    for (const char* name : images)
        paths.push_back(dir + "/" + name);
    return paths;
}
