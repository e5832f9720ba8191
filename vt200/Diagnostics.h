// Diagnostic lines that name a received sequence. A line is built on the
// stack (a long control string aside) and not at all when nobody reads the
// diagnostics, so reporting what the emulator does not know costs the byte
// path no allocation.
#ifndef TAV_VT200_DIAGNOSTICS_H
#define TAV_VT200_DIAGNOSTICS_H

struct Command;

// Writes `before`, the readable form of `cmd` and `after` as one text.
void ReportSequence(const char* before, const Command& cmd, const char* after);

// The line for a control sequence that the emulator does not know.
void ReportUnknownCSI(const Command& cmd);

#endif
