// A terminal that keeps only what the emulator reads back (size, cursor,
// region, style, flags, strings) and does nothing else, so that measuring an
// emulator measures the emulator and not a screen.
#ifndef TAV_FUZZ_LIMITS_NULL_TERMINAL_H
#define TAV_FUZZ_LIMITS_NULL_TERMINAL_H

#include <algorithm>

#include "framework/TavTerminalInterface.h"

// Setters store a value and the matching getters hand it back, while the calls that draw, erase,
// insert, delete or scroll have empty bodies. The cursor and the scroll region are clamped against
// rows and cols at the moment they are set. The fields are public, so a size written straight into
// rows and cols leaves the cursor and region as they were until the next reset or set.
class NullTerminal final : public TavTerminalInterface {
public:
    int32 rows = 24;
    int32 cols = 80;
    int32 row = 0;
    int32 col = 0;
    int32 top = 0;
    int32 bottom = 23;
    uint32 flags = 0;
    uint16 style = 0;
    const char* linefeed = "\n";
    const char* enter = "\r";
    // A running total of the lengths sent; the bytes themselves are dropped, and ResetTerminal
    // does not set it back to zero.
    size_t sentBytes = 0;

    // The region becomes the full height of the current rows; size, flags and both strings
    // survive.
    void ResetTerminal(bool) override { row = col = top = 0, bottom = rows - 1, style = 0; }
    void SetModeFlags(uint32 f) override { flags = f; }
    uint32 ModeFlags() const override { return flags; }
    // The emulator passes only its own constant strings here.
    void SetLinefeedString(const char* s) override { linefeed = s; }
    const char* LinefeedString() const override { return linefeed; }
    void SetEnterString(const char* s) override { enter = s; }
    const char* EnterString() const override { return enter; }
    void SetTitle(const char*) override {}
    void GetScreenSize(int32* r, int32* c) const override
    {
        if (r)
            *r = rows;
        if (c)
            *c = cols;
    }
    void SetCursor(int32 r, int32 c) override
    {
        // With 24 rows, 30 becomes 23 and -1 becomes 0. std::clamp needs its low bound not above
        // its high one, so rows and cols must be at least 1.
        row = std::clamp(r, 0, rows - 1);
        col = std::clamp(c, 0, cols - 1);
    }
    void GetCursor(int32* r, int32* c) const override
    {
        if (r)
            *r = row;
        if (c)
            *c = col;
    }
    int32 ColumnAt(float) const override { return 0; }
    int32 RowAt(float) const override { return 0; }
    void SetScrollRegion(int32 t, int32 b) override
    {
        top = std::clamp(t, 0, rows - 1);
        // The lower bound is the top just stored, so the region never comes out inverted: 10 and 5
        // give 10 and 10.
        bottom = std::clamp(b, top, rows - 1);
    }
    void GetScrollRegion(int32* t, int32* b, int32* l, int32* r) const override
    {
        if (t)
            *t = top;
        if (b)
            *b = bottom;
        // No side margins are kept, so the region spans the full width, 0 to 79 for 80 columns.
        if (l)
            *l = 0;
        if (r)
            *r = cols - 1;
    }
    void SetStyle(uint16 s) override { style = s; }
    void SetForeground(int32) override {}
    void SetBackground(int32) override {}
    uint16 CurrentStyle() const override { return style; }
    void ScrollLines(int32, int32, int32) override {}
    void ScrollRegion(int32) override {}
    void EraseChars(int32, int32, uchar, uint32) override {}
    void DeleteChars(int32, int32, uchar, uint32) override {}
    void InsertChars(int32, int32, uchar, uint32) override {}
    void EraseToLineEnd(uchar, uint32) override {}
    void EraseToLineStart(uchar, uint32) override {}
    void EraseLine(uchar, uint32) override {}
    void EraseToScreenEnd(uchar, uint32) override {}
    void EraseToScreenStart(uchar, uint32) override {}
    void FlushDisplay() override {}
    void WriteDisplay(const uchar*, size_t, uint32) override {}
    void SendToRemote(const uchar*, size_t len) override { sentBytes += len; }
};

#endif
