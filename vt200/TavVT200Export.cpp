// The image's entry points: GetEmulatorAddon, the one function a host looks
// up by name, and a main that reports the image is not a program.
#include "vt200/TavVT200.h"

extern "C" TAV_EXPORT const EmulatorAddon* GetEmulatorAddon()
{
    return &TavVT200::AddonInterface;
}

// Started as a program, the add-on does nothing and fails.
int main()
{
    return 1;
}
