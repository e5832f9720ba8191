// tavterm as an interactive terminal: the user's shell in a pseudo-terminal
// through the emulator, the emulated screen drawn on the user's terminal.
#ifndef TAV_HOST_INTERACTIVE_H
#define TAV_HOST_INTERACTIVE_H

#include "host/Options.h"

class AddonLoader;

// The exit status: the shell's, or 2 when it cannot start.
int RunInteractive(const AddonLoader& loader, const Options& options);

#endif
