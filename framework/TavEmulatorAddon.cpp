// The dumb terminal's add-on record: one emulation type, "DUMB", served by the
// base emulator itself. Nothing exported returns it; a host that wants a dumb
// terminal reaches it as TavEmulator::AddonInterface.
#include <cstring>
#include <new>

#include "framework/TavEmulator.h"

namespace {

// The record's size field tells a host how large the record really is on
// this platform, so that it can step through a table of them.
const EmulationTypeInfo type_info[] = {
    // size                       name    long name        alias of
    { sizeof(EmulationTypeInfo),  "DUMB", "Dumb Terminal", nullptr },
};

int32 DoCountEmulations()
{
    return 1;
}

// There is one type, so every index, negative ones included, names it.
const EmulationTypeInfo* DoEmulationType(int32)
{
    return &type_info[0];
}

// The name is matched byte for byte; the display name never matches.
TavEmulatorInterface* DoAllocEmulator(const char* name, TavTerminalInterface& terminal)
{
    if (name == nullptr || strcmp(name, type_info[0].name) != 0)
        return nullptr;
    return new (std::nothrow) TavEmulator(terminal);
}

}  // namespace

const EmulatorAddon TavEmulator::AddonInterface = {
    TAV_EMULATOR_INTERFACE_VERSION,
    "Basic Emulator",
    "Tav Software",
    "Copyright (c) 1998-2000 Tav Software.",
    __DATE__,
    __TIME__,
    2,
    "A default emulator add-on that implements the simplest type of emulation possible: a dumb terminal.",
    DoCountEmulations,
    DoEmulationType,
    DoAllocEmulator,
};

const EmulationTypeInfo* TavEmulator::EmulationType() const
{
    return &type_info[0];
}
