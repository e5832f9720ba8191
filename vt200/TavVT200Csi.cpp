#include "vt200/TavVT200.h"

// Placeholder until control sequences are executed.
void TavVT200::doCSI(Command&) {}
