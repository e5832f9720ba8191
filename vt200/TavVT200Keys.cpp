#include "vt200/TavVT200.h"

// Placeholder until keys are translated.
bool TavVT200::EmuTTYKeyPress(BMessage*, int32, int32)
{
    return false;
}
