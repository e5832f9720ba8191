// The base emulator: construction, the configuration that it does not have,
// reset, sending, and the receive pump that splits what the remote computer
// sends into runs of plain text and single special bytes.
#include "framework/TavEmulator.h"

#include "platform/Message.h"

TavEmulator::TavEmulator(TavTerminalInterface& terminal) : terminal(&terminal) {}

TavEmulator::~TavEmulator() {}

int32 TavEmulator::GetConfiguration(BMessage*) const
{
    return 0;
}

int32 TavEmulator::PutConfiguration(const BMessage*)
{
    return 0;
}

int32 TavEmulator::Configure(TavVector<BView*>&)
{
    return 0;
}

void TavEmulator::AttachTerminal(TavTerminalInterface& terminal)
{
    this->terminal = &terminal;
}

void TavEmulator::Reset(bool hard)
{
    terminal->ResetTerminal(hard);
}

void TavEmulator::EmulateToRemote(const uchar* data, size_t len)
{
    terminal->SendToRemote(data, len);
}

bool TavEmulator::EmulateToRemote(BMessage* msg)
{
    if (msg == nullptr)
        return false;
    return EmuTTYMessage(msg);
}

// Plain text goes to the screen in one write per run, with the update held
// back (more follows) until the closing write of the block. A block of one
// byte, the common case of interactive echo, is written and shown at once.
void TavEmulator::EmulateToTTY(const uchar* data, size_t len)
{
    if (len == 1) {
        if (EmuRemoteNextSpecial(data, 1) != data) {
            terminal->WriteDisplay(data, 1, TavTerminalInterface::WRITE_UPDATE_NOW);
            return;
        }
        if (EmuRemoteChar(*data))
            terminal->WriteDisplay(data, 1, TavTerminalInterface::WRITE_UPDATE_NOW);
        terminal->WriteDisplay(nullptr, 0, TavTerminalInterface::WRITE_UPDATE_NOW);
        return;
    }

    while (len > 0) {
        const uchar* special = EmuRemoteNextSpecial(data, len);
        if (special > data) {
            // A run never reaches past the block, even if a derived scanner
            // answers with an address beyond its end.
            size_t run = size_t(special - data);
            if (run > len)
                run = len;
            terminal->WriteDisplay(data, run, TavTerminalInterface::WRITE_MORE_FOLLOWS);
            data += run;
            len -= run;
            if (len == 0)
                break;
        }
        if (EmuRemoteChar(*data))
            terminal->WriteDisplay(data, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
        data++;
        len--;
    }
    terminal->WriteDisplay(data, 0, TavTerminalInterface::WRITE_UPDATE_NOW);
}

bool TavEmulator::EmuRemoteChar(uchar)
{
    return true;
}

const uchar* TavEmulator::EmuRemoteNextSpecial(const uchar* data, size_t len)
{
    return data + len;
}
