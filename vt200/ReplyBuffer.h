// Bytes for the remote computer gathered on the stack: what a key types, a
// mouse report, a piece of pasted text. Nothing is allocated, and the bytes
// stay intact should the terminal feed something back into the emulator
// before SendToRemote returns.
#ifndef TAV_VT200_REPLY_BUFFER_H
#define TAV_VT200_REPLY_BUFFER_H

#include <cstddef>

#include "framework/TavTerminalInterface.h"
#include "platform/SupportDefs.h"

template <size_t Capacity>
struct ReplyBuffer {
    uchar bytes[Capacity];
    size_t length = 0;

    size_t room() const { return Capacity - length; }
    // Bytes beyond the capacity are dropped; callers size the buffer for
    // what they add, or send it when room() runs short.
    void add(uchar c)
    {
        if (length < Capacity)
            bytes[length++] = c;
    }
    void add(const char* text)
    {
        for (const char* p = text; *p != '\0'; p++)
            add(uchar(*p));
    }
    void addDecimal(uint32 value)
    {
        uchar digits[10];
        size_t count = 0;
        do {
            digits[count++] = uchar('0' + value % 10u);
            value /= 10u;
        } while (value != 0);
        while (count > 0)
            add(digits[--count]);
    }
    // One SendToRemote call with what was gathered, which is then empty.
    void sendTo(TavTerminalInterface& terminal)
    {
        if (length != 0)
            terminal.SendToRemote(bytes, length);
        length = 0;
    }
};

#endif
