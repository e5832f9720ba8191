// The host's terminal: a screen of cells with a cursor, a scrolling region
// and a rendition, and the link to the remote computer.
//
// Hosts implement this class; emulators call it. Rows and columns are
// 0-based. A null out-pointer is skipped. Style bits: 1 inverse, 2 bold,
// 4 blink, 8 underline (0x80 marks cells opened by insert mode).
//
// Binary contract: emulators built elsewhere reach these operations by their
// slot in the virtual table, so the operations stand in exactly this order
// and nothing virtual comes before them (the destructor is protected and not
// virtual: an emulator never deletes its terminal).
#ifndef TAV_FRAMEWORK_TERMINAL_INTERFACE_H
#define TAV_FRAMEWORK_TERMINAL_INTERFACE_H

#include "platform/SupportDefs.h"

class TavTerminalInterface {
public:
    // Mode-flag bits of SetModeFlags/ModeFlags.
    enum : uint32 {
        MODE_SMOOTH_SCROLL = 0x01,
        MODE_NO_AUTOWRAP = 0x04,
        MODE_REVERSE_SCREEN = 0x08,
        MODE_CURSOR_HIDDEN = 0x10,
    };
    // Style bits of SetStyle/CurrentStyle.
    enum : uint16 {
        STYLE_INVERSE = 0x01,
        STYLE_BOLD = 0x02,
        STYLE_BLINK = 0x04,
        STYLE_UNDERLINE = 0x08,
        STYLE_INSERTED = 0x80,
    };
    // Flags of WriteDisplay.
    enum : uint32 {
        WRITE_UPDATE_NOW = 0,
        WRITE_MORE_FOLLOWS = 2,
    };

    // Initial state; a full reset if hard, else a soft one.
    virtual void ResetTerminal(bool hard) = 0;
    virtual void SetModeFlags(uint32 flags) = 0;
    virtual uint32 ModeFlags() const = 0;
    // Kept by the terminal; emulators always set "\n".
    virtual void SetLinefeedString(const char* string) = 0;
    virtual const char* LinefeedString() const = 0;
    // Kept by the terminal; "\r\n" or "\r".
    virtual void SetEnterString(const char* string) = 0;
    virtual const char* EnterString() const = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void GetScreenSize(int32* rows, int32* cols) const = 0;
    // Values off the screen are clamped by the terminal.
    virtual void SetCursor(int32 row, int32 col) = 0;
    virtual void GetCursor(int32* row, int32* col) const = 0;
    // The column and row under a view position.
    virtual int32 ColumnAt(float x) const = 0;
    virtual int32 RowAt(float y) const = 0;
    // Inclusive rows.
    virtual void SetScrollRegion(int32 top, int32 bottom) = 0;
    // left and right are the first and last column.
    virtual void GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const = 0;
    virtual void SetStyle(uint16 style) = 0;
    // 0 default, 1 to 8 the ANSI colours, also 9 and 10.
    virtual void SetForeground(int32 color) = 0;
    virtual void SetBackground(int32 color) = 0;
    virtual uint16 CurrentStyle() const = 0;
    // Rows top..bottom move down n (up if n < 0); blanks fill.
    virtual void ScrollLines(int32 top, int32 bottom, int32 n) = 0;
    // The same on the scrolling region.
    virtual void ScrollRegion(int32 n) = 0;
    // On the cursor row: columns from..to filled; `to` may pass the last column.
    virtual void EraseChars(int32 from, int32 to, uchar fill, uint32 style) = 0;
    // from..to removed, the rest moves left.
    virtual void DeleteChars(int32 from, int32 to, uchar fill, uint32 style) = 0;
    // to-from+1 cells inserted at from; what is pushed past the edge is lost.
    virtual void InsertChars(int32 from, int32 to, uchar fill, uint32 style) = 0;
    // Erasing keeps the cursor where it is.
    virtual void EraseToLineEnd(uchar fill, uint32 style) = 0;
    virtual void EraseToLineStart(uchar fill, uint32 style) = 0;
    virtual void EraseLine(uchar fill, uint32 style) = 0;
    virtual void EraseToScreenEnd(uchar fill, uint32 style) = 0;
    virtual void EraseToScreenStart(uchar fill, uint32 style) = 0;
    // Brings the screen up to date.
    virtual void FlushDisplay() = 0;
    // Text at the cursor in the current style; "\n" goes to the next row, the
    // region scrolling at its bottom; CR goes to column 0. flags 2: more
    // follows, 0: update now. len 0 (data may be null) only updates.
    virtual void WriteDisplay(const uchar* data, size_t len, uint32 flags) = 0;
    // Bytes for the remote computer, sent unchanged.
    virtual void SendToRemote(const uchar* data, size_t len) = 0;

protected:
    ~TavTerminalInterface() = default;
};

#endif
