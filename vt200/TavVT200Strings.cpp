#include "vt200/Diagnostics.h"
#include "vt200/TavVT200.h"

void TavVT200::doDCS(Command& cmd)
{
    // The xterm-256color profile answers DECRQSS; every other device
    // control string (user-defined keys, sixels, the rest) is consumed.
    if (xterm256()) [[unlikely]] {
        xterm_dcs(cmd);
        return;
    }
    ReportSequence("TavVT200: Unknown DCS: ", cmd, "\n");
}

void TavVT200::doOSC(Command cmd)
{
    // Only xterm understands operating system commands; of those, 0 (icon
    // name and title) and 2 (title) set the window title, and the icon name
    // alone (1) and the others are quietly dropped. The xterm-256color
    // profile, at the xterm level too, knows more of them.
    if (level != LEVEL_XTERM) {
        ReportSequence("TavVT200: Unknown OSC: ", cmd, "\n");
        return;
    }
    if (cmd.param_count == 0)
        return;
    if (xterm256()) [[unlikely]] {
        xterm_osc(cmd);
        return;
    }
    if (cmd.params[0] == 0 || cmd.params[0] == 2)
        terminal->SetTitle(cmd.data.IsNull() ? "" : cmd.data.GetString());
}

void TavVT200::doPM(Command& cmd)
{
    ReportSequence("TavVT200: Unknown PM: ", cmd, "\n");
}

void TavVT200::doAPC(Command& cmd)
{
    ReportSequence("TavVT200: Unknown APC: ", cmd, "\n");
}
