// A stand-in until the rendition of the xterm-256color profile exists: the
// pen goes to the host's extension whole.
#include "vt200/TavVT200.h"

void TavVT200::apply_pen()
{
    if (extension != nullptr)
        extension->SetPen(pen);
}
