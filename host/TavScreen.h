// An in-memory terminal screen: a grid of cells, the cursor, the scrolling
// region, the mode flags and the strings an emulator keeps in its terminal.
//
// The rows are reached through an index over one block of cells, so that
// scrolling a region moves row numbers instead of cells and allocates
// nothing. Each row also keeps how far it was written and the blank that
// fills the rest, so that erasing to the end of a row, scrolling a blank
// row in or clearing the screen costs the same on any width; the blanks are
// stored when something is written past them or the row is read. Text is
// decoded from UTF-8 as it arrives, a character split over two writes
// included; a byte that does not start a well-formed sequence is shown as
// the Latin-1 character of the same value, since an 8-bit remote host may
// send those.
#ifndef TAV_HOST_TAV_SCREEN_H
#define TAV_HOST_TAV_SCREEN_H

#include <string>
#include <vector>

#include "framework/TavTerminalInterface.h"
#include "platform/SupportDefs.h"

// One character cell: 8 bytes.
struct TavCell {
    uint32 ch;   // Unicode code point; never a control character
    uint8 style; // STYLE_* bits of TavTerminalInterface
    uint8 fg;    // 0 default, 1 to 8 the ANSI colours black to white
    uint8 bg;    // the same
    uint8 spare;

    bool operator==(const TavCell&) const = default;
};
static_assert(sizeof(TavCell) == 8, "a cell is eight bytes");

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

    int32 Rows() const { return rows; }
    int32 Columns() const { return cols; }
    int32 CursorRow() const { return cursorRow; }
    int32 CursorColumn() const { return cursorCol; }
    bool WrapPending() const { return wrapPending; }
    // The cells of a row. Its blanks not yet stored are stored first, so
    // that reading a row is not safe at the same time as reading another.
    const TavCell* Row(int32 row) const
    {
        uint32 b = block(row);
        if (rowState[b].stale > rowState[b].used)
            settle(b);
        return &cells[size_t(b) * size_t(cols)];
    }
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
    // What a block of cells holds: the cells from column used on are all
    // tail (a packed TavCell). Those from column stale on are also stored
    // as tail; the ones between used and stale may hold anything until they
    // are written or the row is read.
    struct RowState {
        int32 used;
        int32 stale;
        uint64 tail;
    };

    // 9 and 10 come from SGR 38 and 39 (extended and default colour); both
    // show as the default colour here.
    static uint8 colorIndex(int32 color) { return uint32(color) - 1 < 8 ? uint8(color) : 0; }
    uint32 block(int32 row) const { return rowSlots[size_t(firstSlot) + size_t(row)]; }
    TavCell* blockCells(uint32 b) { return &cells[size_t(b) * size_t(cols)]; }
    void resetRows();
    // Finds the cursor row's cells again, after the cursor moved to another
    // row or the rows were moved.
    void trackCursor()
    {
        cursorBlock = block(cursorRow);
        cursorLine = &cells[size_t(cursorBlock) * size_t(cols)];
    }
    void scrollLines(int32 top, int32 bottom, int32 n);
    // Stores the tail over the stale cells of block b, for a reader.
    void settle(uint32 b) const;
    // Stores the tail over the stale cells of block b before column to, so
    // that a write from there on leaves no unstored cell behind it.
    void storeGap(uint32 b, int32 to);
    TavCell blank(uchar fill, uint32 style) const;
    void fillRow(int32 row, int32 from, int32 to, TavCell cell);
    void eraseToEnd(uint32 b, int32 from, uint64 cell);
    void blankRows(int32 first, int32 last, uint64 cell);
    void lineFeed();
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
    // Moves the cursor for a lone CR or LF, nothing held back; says whether
    // b was one.
    bool lineControl(uchar b);
    void showLatin1(const uchar* bytes, size_t n);
    // Handles the lead byte at p of a character that writeRun could not
    // take; returns where the bytes it took end.
    const uchar* brokenSequence(const uchar* p, const uchar* end);
    // Takes the bytes at p that complete the held-back character; returns
    // where they end.
    const uchar* resumePending(const uchar* p, const uchar* end);

    int32 rows;
    int32 cols;
    // rows * cols, in the order of the blocks; Row stores a row's blanks.
    mutable std::vector<TavCell> cells;
    // Screen row r is block rowSlots[firstSlot + r] of cells. The slots are
    // twice the rows, so that scrolling the whole screen up, what a line
    // feed at the bottom does, only moves firstSlot on; the rows slide back
    // to the start once in so many scrolls.
    std::vector<uint32> rowSlots;
    int32 firstSlot = 0;
    mutable std::vector<RowState> rowState;  // by block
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
