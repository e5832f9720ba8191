// A terminal that keeps only what an emulator reads back: the cursor, the
// scrolling region and margins, the style, the mode flags and the two
// line-ending strings. It draws nothing, so an emulator running over it
// costs only its own work. It offers the terminal extension, whose
// operations it takes and drops, so that an emulator of the xterm-256color
// type made with it (alloc_extended) does all the work it does for a host
// that offers the extension.
#ifndef TAV_BENCH_NULL_TERMINAL_H
#define TAV_BENCH_NULL_TERMINAL_H

#include <cstring>

#include "framework/TavTerminalExtension.h"

namespace tavbench {

class NullTerminal : public TavTerminalExtension {
public:
    NullTerminal(int32 rows, int32 cols) : rows(rows), cols(cols), bottom(rows - 1) {}
    virtual ~NullTerminal() = default;

    void ResetTerminal(bool) override
    {
        row = col = 0;
        top = 0;
        bottom = rows - 1;
        left = 0;
        right = cols - 1;
        style = 0;
    }
    void SetModeFlags(uint32 value) override { flags = value; }
    uint32 ModeFlags() const override { return flags; }
    void SetLinefeedString(const char* string) override { keep(linefeed, string); }
    const char* LinefeedString() const override { return linefeed; }
    void SetEnterString(const char* string) override { keep(enter, string); }
    const char* EnterString() const override { return enter; }
    void SetTitle(const char*) override {}
    void GetScreenSize(int32* r, int32* c) const override
    {
        if (r != nullptr)
            *r = rows;
        if (c != nullptr)
            *c = cols;
    }
    void SetCursor(int32 r, int32 c) override
    {
        row = clamp(r, rows);
        col = clamp(c, cols);
    }
    void GetCursor(int32* r, int32* c) const override
    {
        if (r != nullptr)
            *r = row;
        if (c != nullptr)
            *c = col;
    }
    int32 ColumnAt(float x) const override { return int32(x); }
    int32 RowAt(float y) const override { return int32(y); }
    void SetScrollRegion(int32 t, int32 b) override
    {
        top = clamp(t, rows);
        bottom = clamp(b, rows);
        if (bottom < top)
            bottom = top;
    }
    void GetScrollRegion(int32* t, int32* b, int32* l, int32* r) const override
    {
        if (t != nullptr)
            *t = top;
        if (b != nullptr)
            *b = bottom;
        if (l != nullptr)
            *l = left;
        if (r != nullptr)
            *r = right;
    }
    void SetStyle(uint16 value) override { style = value; }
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
    // The cursor follows the text only roughly, without looking at the
    // bytes: a lone line feed goes down a row (staying at the region's bottom,
    // where a screen would scroll) and any other run moves right, stopping at
    // the last column. Carriage returns inside runs are not looked for, so
    // that the terminal's own cost stays next to nothing.
    void WriteDisplay(const uchar* data, size_t len, uint32) override
    {
        if (len == 1 && data[0] == '\n') {
            if (row != bottom && row < rows - 1)
                row++;
            return;
        }
        col = len >= size_t(cols - col) ? cols - 1 : col + int32(len);
    }
    void SendToRemote(const uchar*, size_t) override {}

    // The extension: nothing is drawn, so only the margins are kept (the
    // emulator reads them back through GetScrollRegion).
    int32 ExtensionVersion() const override { return TAV_TERMINAL_EXTENSION_VERSION; }
    uint32 ExtensionFlags() const override { return 0; }
    void UseExtension(int32) override {}
    void SetPen(const TavPen&) override {}
    void SelectAlternateScreen(bool, bool) override {}
    void SetHorizontalMargins(int32 l, int32 r) override
    {
        left = clamp(l, cols);
        right = clamp(r, cols);
        if (right < left)
            right = left;
    }
    void FillRect(int32, int32, int32, int32, uint32) override {}
    void EraseRect(int32, int32, int32, int32, bool) override {}
    void CopyRect(int32, int32, int32, int32, int32, int32) override {}
    void EraseHistory() override {}
    void SetHyperlink(const char*, const char*) override {}
    void SetCursorStyle(int32) override {}
    void SetReportModes(uint32) override {}
    void SetClipboard(const char*, const uchar*, size_t) override {}
    bool GetColor(int32, uint32*) const override { return false; }
    bool WrapPending() const override { return false; }
    void SetWrapPending(bool) override {}

private:
    static int32 clamp(int32 value, int32 count) { return value < 0 ? 0 : value >= count ? count - 1 : value; }
    static void keep(char (&area)[8], const char* string)
    {
        area[0] = '\0';
        if (string != nullptr)
            strncat(area, string, sizeof area - 1);
    }

    int32 rows;
    int32 cols;
    int32 row = 0;
    int32 col = 0;
    int32 top = 0;
    int32 bottom;
    int32 left = 0;
    int32 right = cols - 1;
    uint16 style = 0;
    uint32 flags = 0;
    char linefeed[8] = "\n";
    char enter[8] = "\r";
};

}  // namespace tavbench

#endif
