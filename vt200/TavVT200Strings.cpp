#include "platform/Debug.h"
#include "vt200/TavVT200.h"

namespace {

// A control string as it arrived, its body and controls spelt out; not even
// built when nobody reads the diagnostics.
void report_string(const char* kind, const Command& cmd)
{
    if (!_debug_enabled())
        return;
    const TavString text = cmd.toString();
    _debugPrintf("TavVT200: Unknown %s: %s\n", kind, text.IsNull() ? "" : text.GetString());
}

}  // namespace

void TavVT200::doDCS(Command& cmd)
{
    report_string("DCS", cmd);
}

void TavVT200::doOSC(Command cmd)
{
    // Only xterm understands operating system commands; of those, 0 (icon
    // name and title) and 2 (title) set the window title, and the icon name
    // alone (1) and the others are quietly dropped.
    if (level != LEVEL_XTERM) {
        report_string("OSC", cmd);
        return;
    }
    if (cmd.param_count == 0)
        return;
    if (cmd.params[0] == 0 || cmd.params[0] == 2)
        terminal->SetTitle(cmd.data.IsNull() ? "" : cmd.data.GetString());
}

void TavVT200::doPM(Command& cmd)
{
    report_string("PM", cmd);
}

void TavVT200::doAPC(Command& cmd)
{
    report_string("APC", cmd);
}
