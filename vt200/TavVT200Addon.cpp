// The VT200/XTerm add-on record: seven emulation types at four levels, and
// the allocation of an emulator for a type name.
#include <cstring>
#include <new>

#include "vt200/TavVT200.h"

namespace {

// The level an emulator of each type is created at is the index of the
// primary record of its family, so EmulationType() can index by level.
struct TypeLevel {
    EmulationTypeInfo info;
    int32 level;
};

// clang-format off
const TypeLevel type_info[] = {
    //  size                          name          long_name       alias_of        level
    { { int32(sizeof(EmulationTypeInfo)), "XTERM",     "X Terminal",  nullptr     },  TavVT200::LEVEL_XTERM },
    { { int32(sizeof(EmulationTypeInfo)), "DEC-VT220", "DEC VT220",   nullptr     },  TavVT200::LEVEL_VT220 },
    { { int32(sizeof(EmulationTypeInfo)), "VT220",     "DEC VT220",   "DEC-VT220" },  TavVT200::LEVEL_VT220 },
    { { int32(sizeof(EmulationTypeInfo)), "DEC-VT100", "DEC VT100",   nullptr     },  TavVT200::LEVEL_VT100 },
    { { int32(sizeof(EmulationTypeInfo)), "VT100",     "DEC VT100",   "DEC-VT100" },  TavVT200::LEVEL_VT100 },
    { { int32(sizeof(EmulationTypeInfo)), "DEC-VT52",  "DEC VT52",    nullptr     },  TavVT200::LEVEL_VT52  },
    { { int32(sizeof(EmulationTypeInfo)), "VT52",      "DEC VT52",    "DEC-VT52"  },  TavVT200::LEVEL_VT52  },
};
// clang-format on

const int32 type_count = int32(sizeof type_info / sizeof type_info[0]);

int32 DoCountEmulations()
{
    return type_count;
}

// Indices out of range are clamped, never rejected.
const EmulationTypeInfo* DoEmulationType(int32 index)
{
    if (index < 0)
        index = 0;
    if (index > type_count - 1)
        index = type_count - 1;
    return &type_info[index].info;
}

// Only the short names match, byte for byte.
TavEmulatorInterface* DoAllocEmulator(const char* name, TavTerminalInterface& terminal)
{
    if (name == nullptr)
        return nullptr;
    for (const TypeLevel& type : type_info)
        if (strcmp(name, type.info.name) == 0)
            return new (std::nothrow) TavVT200(terminal, type.level);
    return nullptr;
}

}  // namespace

const EmulatorAddon TavVT200::AddonInterface = {
    TAV_EMULATOR_INTERFACE_VERSION,
    "VT200/XTerm Emulator",
    "Tav Software",
    "Copyright (C) 1998-2000 Tav Software. All rights reserved.",
    __DATE__,
    __TIME__,
    6,
    "This emulator implements the basic protocol used by DEC VT200, VT100, VT52 emulators.  "
    "In addition, it implements a fairly complete X Terminal emulation, which is very similar "
    "to the VT200 and VT100.  All of these terminals (except the VT52) are based on the "
    "standard ANSI terminal control sequences.",
    DoCountEmulations,
    DoEmulationType,
    DoAllocEmulator,
};

const EmulationTypeInfo* TavVT200::EmulationType() const
{
    if (profile == PROFILE_XTERM256)
        return XTermAddonInterface.base.emulation_type(0);
    return DoEmulationType(level);
}
