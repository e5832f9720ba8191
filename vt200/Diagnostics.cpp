/*
 * Formats a received sequence between two texts for the debug output, first into a stack buffer
 * and, if that is too small, again into a string sized from the first pass.
 */
#include "vt200/Diagnostics.h"

#include "platform/Debug.h"
#include "support/TavSequenceWriter.h"
#include "support/TavString.h"
#include "vt200/Command.h"

namespace {

// Shared by both passes, so the length measured by the first holds for the second.
void writeLine(TavSequenceWriter& out, const char* before, const Command& cmd, const char* after)
{
    out.Plain(before);
    cmd.writeReadable(out);
    out.Plain(after);
}

}  // namespace

void ReportSequence(const char* before, const Command& cmd, const char* after)
{
    if (!_debug_enabled())
        return;
    char local[1024];
    TavSequenceWriter line(local, sizeof local);
    writeLine(line, before, cmd, after);
    if (line.Fits()) {
        _debugWrite(local);
        return;
    }
    // A long control string is spelt out into a record of its exact size.
    if (line.Length() > size_t(TavString::max_length))
        return;
    TavString text;
    // The length check above keeps this cast to int32 from overflowing.
    char* chars = text.ResizeString(int32(line.Length()));
    if (chars == nullptr)
        return;
    // One more than the text for the closing NUL: 1500 characters need a capacity of 1501.
    TavSequenceWriter whole(chars, line.Length() + 1);
    writeLine(whole, before, cmd, after);
    _debugWrite(chars);
}

void ReportUnknownCSI(const Command& cmd)
{
    ReportSequence("TavVT200: Unknown CSI: ", cmd, "\n");
}
