#include "vt200/TavVT200.h"

// Placeholder until mouse reports are built.
bool TavVT200::EmuTTYMouseDown(BMessage*, BPoint, int32)
{
    return false;
}

bool TavVT200::EmuTTYMouseUp(BMessage*, BPoint, int32)
{
    return false;
}

bool TavVT200::EmuTTYMouseGen(BMessage*, BPoint, int32)
{
    return false;
}

void TavVT200::build_lr(Command&, BMessage*) {}
