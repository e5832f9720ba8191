#include "vt200/TavVT200.h"

// Placeholder until the add-on record exists.
const EmulatorAddon TavVT200::AddonInterface = {};

const EmulationTypeInfo* TavVT200::EmulationType() const
{
    return nullptr;
}
