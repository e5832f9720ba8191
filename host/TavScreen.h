// An in-memory terminal screen: a grid of cells, the cursor, the scrolling
// region, the mode flags and the strings an emulator keeps in its terminal.
//
// The cells are a CellGrid (host/CellGrid.h). Text is decoded from UTF-8 as
// it arrives, a character split over two writes included; a byte that does
// not start a well-formed sequence is shown as the Latin-1 character of the
// same value, since an 8-bit remote host may send those.
//
// TavScreen.cpp holds the terminal's state and its edits, TavScreenText.cpp
// the writing of text.
#ifndef TAV_HOST_TAV_SCREEN_H
#define TAV_HOST_TAV_SCREEN_H

#include <string>

#include "framework/TavTerminalInterface.h"
#include "host/CellGrid.h"
#include "host/TavCell.h"
#include "host/Utf8.h"
#include "platform/SupportDefs.h"

class TavScreen : public TavTerminalInterface {
public:
    // Receives what the emulator sends to the remote computer.
    class Remote {
    public:
        virtual void Send(const uchar* data, size_t len) = 0;

    protected:
        ~Remote() = default;
    };

    TavScreen(int32 rows, int32 cols);
    virtual ~TavScreen() = default;
    TavScreen(const TavScreen&) = delete;
    TavScreen& operator=(const TavScreen&) = delete;

    void SetRemote(Remote* remote) { this->remote = remote; }
    // The size of a cell in view coordinates, for ColumnAt and RowAt.
    void SetCellSize(float width, float height);
    // Keeps what fits; the cursor row stays on the screen, the rows above
    // it giving way when the screen gets shorter.
    void Resize(int32 rows, int32 cols);

    int32 Rows() const { return grid.Rows(); }
    int32 Columns() const { return grid.Columns(); }
    int32 CursorRow() const { return cursorRow; }
    int32 CursorColumn() const { return cursorCol; }
    bool WrapPending() const { return wrapPending; }
    // The cells of a row. Its blanks not yet stored are stored first, so
    // that reading a row is not safe at the same time as reading another.
    const TavCell* Row(int32 row) const { return grid.Row(row); }
    const std::string& Title() const { return title; }
    uint32 Bells() const { return bells; }
    int32 Foreground() const { return pen.fg; }
    int32 Background() const { return pen.bg; }
    // Counts every change of the title, so that a viewer notices one.
    uint32 TitleChanges() const { return titleChanges; }

    // TavTerminalInterface.
    void ResetTerminal(bool hard) override;
    void SetModeFlags(uint32 flags) override { modeFlags = flags; }
    uint32 ModeFlags() const override { return modeFlags; }
    void SetLinefeedString(const char* string) override { linefeed = string != nullptr ? string : ""; }
    const char* LinefeedString() const override { return linefeed.c_str(); }
    void SetEnterString(const char* string) override { enter = string != nullptr ? string : ""; }
    const char* EnterString() const override { return enter.c_str(); }
    void SetTitle(const char* title) override;
    void GetScreenSize(int32* rows, int32* cols) const override;
    void SetCursor(int32 row, int32 col) override;
    void GetCursor(int32* row, int32* col) const override;
    int32 ColumnAt(float x) const override;
    int32 RowAt(float y) const override;
    void SetScrollRegion(int32 top, int32 bottom) override;
    void GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const override;
    void SetStyle(uint16 style) override { pen.style = uint8(style); }
    void SetForeground(int32 color) override { pen.fg = colorIndex(color); }
    void SetBackground(int32 color) override { pen.bg = colorIndex(color); }
    uint16 CurrentStyle() const override { return pen.style; }
    void ScrollLines(int32 top, int32 bottom, int32 n) override
    {
        scrollLines(top, bottom, n);
        trackCursor();
    }
    void ScrollRegion(int32 n) override { ScrollLines(regionTop, regionBottom, n); }
    void EraseChars(int32 from, int32 to, uchar fill, uint32 style) override;
    void DeleteChars(int32 from, int32 to, uchar fill, uint32 style) override;
    void InsertChars(int32 from, int32 to, uchar fill, uint32 style) override;
    void EraseToLineEnd(uchar fill, uint32 style) override;
    void EraseToLineStart(uchar fill, uint32 style) override;
    void EraseLine(uchar fill, uint32 style) override;
    void EraseToScreenEnd(uchar fill, uint32 style) override;
    void EraseToScreenStart(uchar fill, uint32 style) override;
    void FlushDisplay() override {}
    void WriteDisplay(const uchar* data, size_t len, uint32 flags) override;
    void SendToRemote(const uchar* data, size_t len) override;

private:
    // 9 and 10 come from SGR 38 and 39 (extended and default colour); both
    // show as the default colour here.
    static uint8 colorIndex(int32 color) { return uint32(color) - 1 < 8 ? uint8(color) : 0; }
    bool autowrap() const { return (modeFlags & MODE_NO_AUTOWRAP) == 0; }
    // Erased cells take the current background, as on xterm.
    TavCell blank(uchar fill, uint32 style) const
    {
        return TavCell{IsControlCharacter(fill) ? uint32(' ') : uint32(fill), uint8(style), 0, pen.bg, 0};
    }
    // Finds the cursor row's cells again, after the cursor moved to another
    // row or the rows were moved.
    void trackCursor()
    {
        cursorBlock = grid.Block(cursorRow);
        cursorLine = grid.Cells(cursorBlock);
    }
    // Rows scrolled in are blanks of the current background.
    void scrollLines(int32 top, int32 bottom, int32 n) { grid.ScrollLines(top, bottom, n, packCell(blank(' ', 0))); }

    // Text (TavScreenText.cpp).
    void lineFeed();
    void carriageReturn();
    // Moves the cursor for a lone CR or LF, nothing held back; says whether
    // b was one.
    bool lineControl(uchar b);
    // A character after one written into the last column starts a new line
    // first, when autowrap is on (which the writer passes, as it passes the
    // width below).
    void wrapIfPending(bool autowrap);
    // Stores the cursor row's blanks up to the cursor, where a run of text
    // starts, unless a wrap is pending and the run starts on the next row.
    void openCursorRow();
    // End a write that stored the cells of the cursor row up to column
    // end: the row is written that far, and the cursor stands after it or,
    // at the end of the row (cols, its width), on the last cell. A writer
    // that knows which of the two it is calls wroteWithin or wroteRow.
    void wroteWithin(CellGrid::RowState& row, int32 end);
    void wroteRow(CellGrid::RowState& row, int32 cols, bool autowrap);
    void wroteTo(CellGrid::RowState& row, int32 end, int32 cols, bool autowrap);
    void putChar(uint32 ch);
    // Writes n bytes of printable ASCII at p from the cursor on, across rows
    // as autowrap takes them.
    void writeAsciiRows(const uchar* p, size_t n);
    // Writes the run of printable ASCII and whole, well-formed UTF-8
    // characters at p; returns where it ends.
    const uchar* writeRun(const uchar* p, const uchar* end);
    // Writes the bytes from p to end: text, CR, LF and BEL.
    void writeText(const uchar* p, const uchar* end);
    // The same for a run of printable ASCII first, with no wrap pending,
    // nothing held back and the row written up to the cursor.
    void writeStart(const uchar* data, size_t len);
    void showLatin1(const uchar* bytes, size_t n);
    // Handles the lead byte at p of a character that writeRun could not
    // take; returns where the bytes it took end.
    const uchar* brokenSequence(const uchar* p, const uchar* end);
    // Takes the bytes at p that complete the held-back character; returns
    // where they end.
    const uchar* resumePending(const uchar* p, const uchar* end);

    CellGrid grid;
    int32 cursorRow = 0;
    int32 cursorCol = 0;
    // The block of the cursor row and its cells, kept by trackCursor.
    uint32 cursorBlock = 0;
    TavCell* cursorLine = nullptr;
    // A character went into the last column with autowrap on: the next one
    // starts a new line first, as on DEC terminals.
    bool wrapPending = false;
    int32 regionTop = 0;
    int32 regionBottom = 0;
    // The rendition of the next character; its ch is always 0, so that a
    // cell is the pen with the character or'ed in.
    TavCell pen = {0, 0, 0, 0, 0};
    uint32 modeFlags = 0;
    std::string linefeed = "\n";
    std::string enter = "\r";
    std::string title;
    uint32 titleChanges = 0;
    uint32 bells = 0;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    // The bytes of a UTF-8 character not yet complete at the end of a write.
    uchar pending[4] = {};
    uint8 pendingLength = 0;
    uint8 pendingNeeded = 0;
    Remote* remote = nullptr;
};

#endif
