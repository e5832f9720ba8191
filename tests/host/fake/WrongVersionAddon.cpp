// An add-on record of an interface version this host does not know.
#include "framework/TavEmulatorInterface.h"

namespace {

int32 countEmulations()
{
    return 0;
}

const EmulationTypeInfo* emulationType(int32)
{
    return nullptr;
}

TavEmulatorInterface* allocEmulator(const char*, TavTerminalInterface&)
{
    return nullptr;
}

const EmulatorAddon record = {
    3, "Future Emulator", "nobody", "", "Jan  1 2030", "00:00:00", 1, "", countEmulations, emulationType, allocEmulator,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const EmulatorAddon* GetEmulatorAddon()
{
    return &record;
}
