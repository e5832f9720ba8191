// Add-on images whose record is missing (TAV_FAKE_NULL_RECORD) or has no
// functions to count, describe and create emulators.
#include "framework/TavEmulatorInterface.h"

#ifndef TAV_FAKE_NULL_RECORD
namespace {

const EmulatorAddon record = {
    TAV_EMULATOR_INTERFACE_VERSION, "Hollow Emulator", "nobody", "", "Jan  1 2030", "00:00:00", 1, "",
    nullptr, nullptr, nullptr,
};

}  // namespace
#endif

extern "C" __attribute__((visibility("default"))) const EmulatorAddon* GetEmulatorAddon()
{
#ifdef TAV_FAKE_NULL_RECORD
    return nullptr;
#else
    return &record;
#endif
}
