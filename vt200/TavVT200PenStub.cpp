// Stand-ins until the rendition and the character sets of the
// xterm-256color profile exist: the pen goes to the host's extension whole,
// and the character sets start empty.
#include "vt200/TavVT200.h"

void TavVT200::apply_pen()
{
    if (extension != nullptr)
        extension->SetPen(pen);
}

void TavVT200::reset_charsets()
{
    charsets = CharsetState{};
}
