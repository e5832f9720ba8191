// Focus reports of the xterm-256color profile: CSI I when the window gains
// the focus and CSI O when it loses it, while the program has asked for them
// (1004).
#include "vt200/TavVT200.h"

bool TavVT200::EmuTTYFocus(BMessage* msg, bool active)
{
    if (!xterm256() || !modes[XTMFEM])
        return TavEmulator::EmuTTYFocus(msg, active);
    Command report;
    report.setType(Command::TYPE_CSI);
    report.setTerminator(active ? 'I' : 'O');
    sendCommand(report);
    return true;
}
