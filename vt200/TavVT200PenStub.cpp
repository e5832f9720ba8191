// A stand-in until the character sets of the xterm-256color profile exist:
// they start empty.
#include "vt200/TavVT200.h"

void TavVT200::reset_charsets()
{
    charsets = CharsetState{};
}
