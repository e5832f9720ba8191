// The second image's entry points: GetEmulatorAddon gives the xterm-256color
// record, whose first part is an ordinary add-on record.
#include "vt200/TavVT200.h"

extern "C" TAV_EXPORT const EmulatorAddon* GetEmulatorAddon()
{
    return &TavVT200::XTermAddonInterface.base;
}

// Started as a program, the add-on does nothing and fails.
int main()
{
    return 1;
}
