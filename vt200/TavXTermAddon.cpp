// The record of the second image: one type, xterm as today's programs know
// it with TERM=xterm-256color and UTF-8, made with or without the host's
// terminal extension.
#include <cstring>
#include <new>

#include "vt200/TavVT200.h"

namespace {

const EmulationTypeInfo type_info = {
    int32(sizeof(EmulationTypeInfo)), "XTERM-256COLOR", "XTerm (UTF-8, 256 colours)", nullptr,
};

int32 DoCountEmulations()
{
    return 1;
}

// Every index gives the one record.
const EmulationTypeInfo* DoEmulationType(int32)
{
    return &type_info;
}

bool known(const char* name)
{
    return name != nullptr && strcmp(name, type_info.name) == 0;
}

TavEmulatorInterface* DoAllocEmulator(const char* name, TavTerminalInterface& terminal)
{
    if (!known(name))
        return nullptr;
    return new (std::nothrow) TavVT200(terminal, TavVT200::LEVEL_XTERM, TavVT200::PROFILE_XTERM256, nullptr);
}

// The emulator asks the terminal which version of the extension it offers,
// and drives one that reports none through the base operations only.
TavEmulatorInterface* DoAllocExtended(const char* name, TavTerminalExtension& terminal)
{
    if (!known(name))
        return nullptr;
    return new (std::nothrow) TavVT200(terminal, TavVT200::LEVEL_XTERM, TavVT200::PROFILE_XTERM256, &terminal);
}

}  // namespace

const EmulatorAddonExtended TavVT200::XTermAddonInterface = {
    {
        TAV_EMULATOR_INTERFACE_EXTENDED,
        "XTerm Emulator",
        "Tav Software",
        "Copyright (C) 1998-2026 Tav Software. All rights reserved.",
        __DATE__,
        __TIME__,
        1,
        "This emulator implements xterm as today's programs know it with TERM=xterm-256color: UTF-8 text, "
        "character sets, 256 and direct colours, the alternate screen, left and right margins, and xterm's "
        "keys, mouse reports and bracketed paste.",
        DoCountEmulations,
        DoEmulationType,
        DoAllocEmulator,
    },
    DoAllocExtended,
};
