// An in-memory terminal screen: a grid of cells, the cursor, the scrolling
// region, the mode flags and the strings an emulator keeps in its terminal,
// and the terminal extension: pens of 256 and direct colours, the alternate
// screen, left and right margins, rectangles, hyperlinks, the history of
// rows scrolled off the top, and what the host is told (cursor shape,
// report modes, clipboard).
//
// The cells are a CellGrid (host/CellGrid.h), which also keeps the rows
// scrolled into the history, and a second one for the alternate screen,
// which keeps none. Text is decoded from UTF-8 as it arrives, a character
// split over two writes included; a byte that does not start a well-formed
// sequence is shown as the Latin-1 character of the same value, since an
// 8-bit remote host may send those. Every character takes one cell, as on
// the 8-bit terminals, until an emulator says that it uses the extension
// (UseExtension): then wide characters take two and combining marks join
// the cell before them (host/CellWidth.h).
//
// TavScreen.cpp holds the terminal's state and its edits, TavScreenText.cpp
// the writing of text, TavScreenWide.cpp the writing of one character at a
// time (within margins, split over writes) and of marks,
// TavScreenExtension.cpp the extension's operations and TavScreenTables.cpp
// the cells' tables.
#ifndef TAV_HOST_TAV_SCREEN_H
#define TAV_HOST_TAV_SCREEN_H

#include <cstring>
#include <string>
#include <string_view>

#include "framework/TavTerminalExtension.h"
#include "host/CellGrid.h"
#include "host/CellWidth.h"
#include "host/ClusterTable.h"
#include "host/History.h"
#include "host/LinkTable.h"
#include "host/PenTable.h"
#include "host/TavCell.h"
#include "host/Utf8.h"
#include "platform/SupportDefs.h"

class TavScreen final : public TavTerminalExtension {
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
    // it giving way when the screen gets shorter (into the history, from
    // the normal screen).
    void Resize(int32 rows, int32 cols);
    // The version of the extension whose rules hold (UseExtension), 0 for
    // the base interface's.
    int32 ExtensionInUse() const { return extensionInUse; }
    // Whether an emulator has ever driven this screen with the extension:
    // its cells may hold what only the extension writes, even after the
    // emulator is gone and the base interface's rules hold again.
    bool ExtensionEverUsed() const { return extensionEverUsed; }

    int32 Rows() const { return grid.Rows(); }
    int32 Columns() const { return grid.Columns(); }
    int32 CursorRow() const { return cursorRow; }
    int32 CursorColumn() const { return cursorCol; }
    // The cells of a row. Its blanks not yet stored are stored first, so
    // that reading a row is not safe at the same time as reading another.
    const TavCell* Row(int32 row) const { return grid.Row(row); }
    const std::string& Title() const { return title; }
    uint32 Bells() const { return bells; }
    // The base interface's colours of the pen: 0 default, 1 to 8.
    int32 Foreground() const { return baseColor(Pen().foreground); }
    int32 Background() const { return baseColor(Pen().background); }
    // The whole pen of the text that follows, and its hyperlink (0 none).
    TavPen Pen() const { return penTable.Pen(penRend); }
    uint32 PenLink() const { return penLink; }
    // Counts every change of the title, so that a viewer notices one.
    uint32 TitleChanges() const { return titleChanges; }

    // What a cell shows, for formats that draw it: its whole pen, its
    // hyperlink (0 none; Link... give its parts), its half of a wide
    // character (2 the first cell, 0 the second, 1 a narrow character), its
    // character (0 in the second half) and its combining marks (up to
    // Cluster::kMaxMarks into marks; returns how many).
    TavPen CellPen(const TavCell& cell) const { return penTable.Pen(renditionOf(cell)); }
    uint32 CellLink(const TavCell& cell) const { return penTable.Link(renditionOf(cell)); }
    std::string_view LinkUri(uint32 link) const { return links.Uri(link); }
    std::string_view LinkId(uint32 link) const { return links.Id(link); }
    static int32 CellHalf(const TavCell& cell)
    {
        return IsWideLeft(cell.ch) ? 2 : IsWideRight(cell.ch) ? 0 : 1;
    }
    uint32 CellCharacter(const TavCell& cell) const;
    int32 CellMarks(const TavCell& cell, uint32* marks) const;
    // The text of a cell as UTF-8: its character and marks; nothing for the
    // second half of a wide character.
    void AppendCellText(std::string& out, const TavCell& cell) const;
    // The cell with its pen as the nearest that fits in it, so that a
    // reader of its style and colour fields sees what it shows.
    TavCell PackedLook(const TavCell& cell) const;

    // The history: rows that scrolled off the top of the whole normal
    // screen. Row -1 is the newest, -HistorySize() the oldest.
    void SetHistoryLimit(int32 rows)
    {
        normal().SetHistoryLimit(rows);
        trackCursor();
        updateFlags();
    }
    int32 HistoryLimit() const { return normal().HistoryLimit(); }
    int32 HistorySize() const { return normal().HistorySize(); }
    History::Line HistoryRow(int32 row) const { return normal().HistoryRow(-row); }
    size_t HistoryBytes() const { return normal().HistoryBytes(); }

    // What the emulator told the host through the extension.
    bool OnAlternateScreen() const { return alternate; }
    int32 CursorStyle() const { return cursorStyle; }
    uint32 ReportModes() const { return reportModes; }
    // The last clipboard write (OSC 52), as decoded bytes, and its
    // selections; ClipboardWrites counts them. Writes longer than
    // kMaxClipboard are refused.
    static constexpr size_t kMaxClipboard = 1 << 20;
    const std::string& ClipboardData() const { return clipboardData; }
    const std::string& ClipboardSelections() const { return clipboardSelections; }
    uint32 ClipboardWrites() const { return clipboardWrites; }
    // What the host allows (ALLOW_...), and the colours it tells programs:
    // 0 to 255 and COLOR_FOREGROUND, COLOR_BACKGROUND, COLOR_CURSOR, as
    // 0xRRGGBB (xterm's defaults until set).
    void SetExtensionFlags(uint32 flags) { extensionFlags = flags; }
    void SetColor(int32 which, uint32 rgb);
    // The entries of the cells' tables now in use, for the host's figures.
    uint32 PenTableCount() const { return penTable.Entries().Count(); }
    size_t PenTableBytes() const { return penTable.Entries().Bytes(); }
    uint32 ClusterTableCount() const { return clusters.Count(); }
    uint32 LinkTableCount() const { return links.Count(); }

    // TavTerminalInterface.
    void ResetTerminal(bool hard) override;
    void SetModeFlags(uint32 flags) override { modeFlags = flags; }
    uint32 ModeFlags() const override { return modeFlags; }
    void SetLinefeedString(const char* string) override { linefeed = string != nullptr ? string : ""; }
    const char* LinefeedString() const override { return linefeed.c_str(); }
    void SetEnterString(const char* string) override
    {
        enter = string != nullptr ? string : "";
        newLineMode = enter == "\r\n";
        updateFlags();
    }
    const char* EnterString() const override { return enter.c_str(); }
    void SetTitle(const char* title) override;
    void GetScreenSize(int32* rows, int32* cols) const override;
    void SetCursor(int32 row, int32 col) override;
    void GetCursor(int32* row, int32* col) const override;
    int32 ColumnAt(float x) const override;
    int32 RowAt(float y) const override;
    void SetScrollRegion(int32 top, int32 bottom) override;
    void GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const override;
    // The base interface's pen: while it fits in a cell, which every pen of
    // the 8-bit types does, its bits are changed in place. The style is the
    // rendition's first byte, stored on its own while no underline style
    // other than single needs clearing with it.
    void SetStyle(uint16 style) override
    {
        if ((penRend & (REND_TABLE | REND_UNDERLINE_MASK)) == 0) {
            const uint8 bits = uint8(style);
            memcpy(reinterpret_cast<uchar*>(&penRend), &bits, 1);
        } else {
            setBaseField(REND_STYLE_MASK | REND_UNDERLINE_MASK, style & REND_STYLE_MASK);
        }
    }
    void SetForeground(int32 color) override
    {
        if ((penRend & REND_TABLE) == 0)
            penRend = (penRend & ~uint32(REND_FG_MASK)) | pens::BaseColorField(color) << REND_FG_SHIFT;
        else
            setBaseField(REND_FG_MASK, pens::BaseColorField(color) << REND_FG_SHIFT);
    }
    void SetBackground(int32 color) override
    {
        if ((penRend & REND_TABLE) == 0)
            penRend = (penRend & ~uint32(REND_BG_MASK)) | pens::BaseColorField(color) << REND_BG_SHIFT;
        else
            setBaseField(REND_BG_MASK, pens::BaseColorField(color) << REND_BG_SHIFT);
    }
    uint16 CurrentStyle() const override
    {
        return uint16((penRend & REND_TABLE) == 0 ? penRend & REND_STYLE_MASK : Pen().attributes & REND_STYLE_MASK);
    }
    void ScrollLines(int32 top, int32 bottom, int32 n) override
    {
        scrollLines(top, bottom, n);
        trackCursor();
        updateCare();
    }
    // A region that is the whole normal screen scrolls its top rows into
    // the history.
    void ScrollRegion(int32 n) override;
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

    // TavTerminalExtension.
    int32 ExtensionVersion() const override { return TAV_TERMINAL_EXTENSION_VERSION; }
    uint32 ExtensionFlags() const override { return extensionFlags; }
    // From version 1 on, characters take the cells that glibc's wcwidth
    // gives them; back at 0, one cell each, and what only the extension
    // could set and a base emulator can neither see nor undo (left and right
    // margins, a hyperlink) is dropped.
    void UseExtension(int32 version) override;
    void SetPen(const TavPen& pen) override;
    void SelectAlternateScreen(bool alternate, bool clear) override;
    void SetHorizontalMargins(int32 left, int32 right) override;
    void FillRect(int32 top, int32 left, int32 bottom, int32 right, uint32 ch) override;
    void EraseRect(int32 top, int32 left, int32 bottom, int32 right, bool selective) override;
    void CopyRect(int32 top, int32 left, int32 bottom, int32 right, int32 toTop, int32 toLeft) override;
    void EraseHistory() override
    {
        normal().ClearHistory();
        collectBackoff = 0;
    }
    void SetHyperlink(const char* id, const char* uri) override;
    void SetCursorStyle(int32 style) override { cursorStyle = style; }
    void SetReportModes(uint32 modes) override { reportModes = modes; }
    void SetClipboard(const char* selections, const uchar* data, size_t len) override;
    bool GetColor(int32 which, uint32* rgb) const override;
    // Version 2: the due wrap, saved and restored with the cursor.
    bool WrapPending() const override { return guard.wrapPending; }
    void SetWrapPending(bool pending) override;

private:
    static int32 baseColor(TavColor color)
    {
        return TavColorIsIndexed(color) && (color & 0xff) < 8 ? int32(color & 0xff) + 1 : 0;
    }
    bool autowrap() const { return (modeFlags & MODE_NO_AUTOWRAP) == 0; }
    // The pen as the high half of a cell.
    uint64 penWord() const { return uint64(penRend) << 32; }
    // The blank of the extension's erases and of the rows that scrolling
    // brings in, blank(' ', 0) packed.
    uint64 blankWord() const
    {
        return uint64(' ') | uint64((penRend & REND_TABLE) == 0 ? penRend & REND_BG_MASK : blankRend) << 32;
    }
    // The screen whose rows scroll into the history, shown or not.
    CellGrid& normal() { return alternate ? other : grid; }
    const CellGrid& normal() const { return alternate ? other : grid; }
    // Whether rows that scroll off the top go into the history: the region
    // is the whole normal screen, without left and right margins.
    bool scrollsIntoHistory() const
    {
        return !alternate && !marginsSet && regionTop == 0 && regionBottom == grid.Rows() - 1 &&
               grid.HistoryLimit() > 0;
    }
    // Erased cells take the pen's background, as on xterm, and the style
    // the base interface's caller gives (0 through the extension).
    TavCell blank(uchar fill, uint32 style) const
    {
        uint64 ch = IsControlCharacter(fill) ? uint32(' ') : uint32(fill);
        uint32 bits = style & REND_STYLE_MASK;
        uint32 r = (penRend & REND_TABLE) == 0 ? (penRend & REND_BG_MASK) | bits
                   : bits == 0                 ? blankRend
                                               : blankStyled | bits;
        return unpackCell(ch | uint64(r) << 32);
    }
    // The blanks' renditions for a pen in the table (blankRend, and
    // blankStyled, its packed form that a style can be added to), from the
    // pen's background.
    void setBlanks(uint32 rendition);
    // A base-interface change of a pen kept in the table.
    void setBaseField(uint32 mask, uint32 value);
    // The rendition of pen and link, a collection first when the tables are
    // full, the nearest packed pen when that frees no room.
    uint32 renditionFor(const TavPen& pen, uint32 link);
    // Frees the table entries that no cell, pen or history row refers to.
    void collect();
    uint32 internCluster(const Cluster& cluster);
    // SetPen for a pen that is not a recent one.
    void newPen(const TavPen& pen);
    // Sets the pen from the recent ones if it is there; pens that fell
    // back to their nearest packed form are never kept, so that they get
    // their own colours again once the table has room.
    bool recentPen(const TavPen& pen)
    {
        const RecentPen& r = recentPens[recentPenSlot(pen, penLink)];
        if (!(r.pen == pen) || r.link != penLink || r.valid == 0)
            return false;
        penRend = r.rend;
        blankRend = r.blank;
        blankStyled = r.styled;
        return true;
    }
    // Each field is mixed in by a multiplication, and the slot is taken
    // from the top bits: grey direct colours, whose three bytes are equal,
    // otherwise cancel out in the low bits and all share one slot.
    static uint32 recentPenSlot(const TavPen& pen, uint32 link)
    {
        uint32 h = pen.attributes * 0x9e3779b1u ^ pen.foreground;
        h = h * 0x85ebca6bu ^ pen.background;
        h = h * 0xc2b2ae35u ^ pen.underline ^ link;
        return (h * 0x9e3779b1u) >> (32 - kRecentPenBits);
    }
    void forgetRecentPens()
    {
        for (RecentPen& r : recentPens)
            r.valid = 0;
    }
    void forgetRecentClusters()
    {
        for (RecentCluster& r : recentClusters)
            r = {0, 0, ClusterTable::kNone};
    }
    static uint32 recentSlot(uint32 base, uint32 mark) { return ((base << 2) ^ mark) % kRecentClusters; }
    // The cluster of base and one mark if it is at hand, else kNone.
    uint32 recentCluster(uint32 base, uint32 mark) const
    {
        const RecentCluster& r = recentClusters[recentSlot(base, mark)];
        return r.base == base && r.mark == mark ? r.index : ClusterTable::kNone;
    }
    // Finds the cursor row's cells again, after the cursor moved to another
    // row or the rows were moved.
    void trackCursor()
    {
        cursorBlock = grid.Block(cursorRow);
        cursorLine = grid.Cells(cursorBlock);
    }
    // Rows scrolled in are blanks of the current background; with left and
    // right margins only the columns between them move.
    void scrollLines(int32 top, int32 bottom, int32 n)
    {
        if (!marginsSet)
            grid.ScrollLines(top, bottom, n, blankWord());
        else
            scrollInMargins(top, bottom, n);
    }
    void scrollInMargins(int32 top, int32 bottom, int32 n);
    // DeleteChars and InsertChars within margins or beside wide characters.
    void deleteCareful(int32 from, int32 to, uchar fill, uint32 style);
    void insertCareful(int32 from, int32 to, uchar fill, uint32 style);
    // How many of the top n rows of the normal screen go into the history
    // when they leave it: a scroll of the whole screen by more than a row,
    // which is how the erase of all of it arrives, keeps no blank rows after
    // the last that holds anything.
    int32 rowsToKeep(int32 n) const;
    // After an edit that ended at the boundary between columns col - 1 and
    // col of a row: half a wide character on either side, its other half
    // gone, becomes a blank. Does nothing while the grid holds none.
    void mendWide(uint32 block, int32 col)
    {
        if (grid.MayHoldWide())
            mendWideAt(block, col);
    }
    void mendWideAt(uint32 block, int32 col);
    // The column text wraps at or before (one past the right margin while
    // the cursor is within the margins), and the one it wraps to.
    int32 lineEnd() const { return marginsSet && cursorCol <= marginRight ? marginRight + 1 : grid.Columns(); }
    int32 lineStart() const { return cursorCol >= marginLeft ? marginLeft : 0; }

    // Text (TavScreenText.cpp).
    // The cursor moves down a row, or the region scrolls at its bottom; in
    // new-line mode it also returns. lineFeed takes the line feeds above
    // the bottom and lineFeedAtBottom those into the history or within a
    // partial region, and both leave the others to lineFeedCareful: what
    // decides between them are the rules kept by updateFlags (lineRules).
    // quickLineFeedHere takes the quick cases inline for a writer that goes
    // on over many lines, and says whether it did.
    void lineFeed();
    bool quickLineFeedHere();
    void lineFeedAtBottom();
    void lineFeedCareful();
    // Plain: without margins, which the writers that know it say.
    template <bool Plain>
    void carriageReturn();
    // Moves the cursor for a lone CR or LF, nothing held back; says whether
    // b was one.
    template <bool Plain>
    bool lineControl(uchar b);
    // With the extension in use, erasing in the line or the display ends a
    // due wrap, as xterm's erases do: the next character lands in the last
    // column again. The 8-bit types keep it, as they always have.
    void endDueWrapOnErase()
    {
        if (extensionInUse >= 1)
            guard.wrapPending = false;
    }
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
    // Places one character of the given width (0 to 2) at the cursor, with
    // margins, wide characters and combining marks (TavScreenWide.cpp).
    void placeChar(uint32 ch, int32 width);
    void joinMark(uint32 mark);
    // Writes the run of printable characters at p one at a time through
    // placeChar; returns where it ends.
    const uchar* writeCareful(const uchar* p, const uchar* end);
    // Whether text must take the careful way: margins set or wide
    // characters on the grid.
    bool careful() const { return guard.care != 0; }
    // No wrap pending, nothing held back and no care needed.
    bool plainWrite() const
    {
        uint32 word;
        memcpy(&word, &guard, sizeof word);
        return word == 0;
    }
    // Takes the flags that the text paths test from the state they stand
    // for, after that changed.
    void updateFlags()
    {
        updateCare();
        updateLineRules();
    }
    void updateCare() { guard.care = uint8((marginsSet ? 1 : 0) | (grid.MayHoldWide() ? 2 : 0)); }
    // Only the normal screen's grid has a history to be ready.
    void updateLineRules()
    {
        lineRules.rules = uint8((newLineMode ? 1 : 0) | (marginsSet ? 2 : 0) | (grid.HistoryReady() ? 0 : 4));
        lineRules.partialRegion = wholeRegion() ? 0 : 1;
    }
    bool quickLineFeed() const
    {
        uint16 word;
        memcpy(&word, &lineRules, sizeof word);
        return word == 0;
    }
    bool wholeRegion() const { return regionTop == 0 && regionBottom == grid.Rows() - 1; }
    // Writes n bytes of printable ASCII at p from the cursor on, across rows
    // as autowrap takes them.
    void writeAsciiRows(const uchar* p, size_t n);
    // Writes the run of printable ASCII and whole, well-formed UTF-8
    // characters at p; returns where it ends.
    const uchar* writeRun(const uchar* p, const uchar* end);
    // The same with Unicode widths.
    const uchar* writeWideRun(const uchar* p, const uchar* end);
    // Writes the characters at p one at a time through putChar.
    const uchar* writeEach(const uchar* p, const uchar* end);
    // The cells of the cursor row from column from to column to were written
    // over: a wide character whose other half lies on either side of them is
    // cut, and that half becomes a blank. Only the cells on either side are
    // read, not the ones just stored.
    void mendRun(int32 from, int32 to)
    {
        if (from > 0 && IsWideLeft(uint32(grid.WordAt(cursorBlock, from - 1))))
            mendWideAt(cursorBlock, from);
        if (to < grid.Columns() && IsWideRight(uint32(grid.WordAt(cursorBlock, to))))
            mendWideAt(cursorBlock, to);
    }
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
    // The screen not shown: the alternate one while the normal one is, and
    // the other way round.
    CellGrid other;
    bool alternate = false;
    // Wide characters in two cells and marks joined to the cell before,
    // while an emulator uses the extension.
    bool unicodeWidths = false;
    int32 extensionInUse = 0;
    bool extensionEverUsed = false;
    const cellwidth::Table* widths = nullptr;
    int32 cursorRow = 0;
    int32 cursorCol = 0;
    // The block of the cursor row and its cells, kept by trackCursor.
    uint32 cursorBlock = 0;
    TavCell* cursorLine = nullptr;
    // What sends a write of text the general way, side by side so that the
    // common write tests them with one load (plainWrite):
    //   wrapPending    a character went into the last column with autowrap
    //                  on: the next one starts a new line first, as on DEC
    //                  terminals
    //   pendingNeeded  the bytes of the character held back (pending)
    //   care           careful(): 1 margins set, 2 wide characters on the grid
    struct Guards {
        bool wrapPending = false;
        uint8 pendingNeeded = 0;
        uint8 care = 0;
        uint8 none = 0;
    } guard;
    static_assert(sizeof(Guards) == sizeof(uint32), "the guards are one word");
    int32 regionTop = 0;
    int32 regionBottom = 0;
    // Left and right margins (DECSLRM); marginsSet when they are not the
    // whole width.
    int32 marginLeft = 0;
    int32 marginRight = 0;
    bool marginsSet = false;
    // What sends a line feed the careful way, side by side so that a line
    // feed at the bottom tests both with one load (quickLineFeed). rules:
    // 1 new-line mode, 2 margins set, 4 a screen whose rows scrolling off
    // do not go into a history with its room made (the alternate screen,
    // no history, or none made yet); partialRegion: the region is not the
    // whole screen, and scrolls on its own.
    struct LineRules {
        uint8 rules = 4;
        uint8 partialRegion = 0;
    } lineRules;
    static_assert(sizeof(LineRules) == sizeof(uint16), "the line rules are one half-word");
    // The rendition of the next character (a cell is it with the character
    // or'ed in), its hyperlink, and the rendition of the blanks of the
    // extension's erases when the pen is in the table.
    uint32 penRend = 0;
    uint32 penLink = 0;
    uint32 blankRend = 0;
    uint32 blankStyled = 0;
    PenTable penTable;
    ClusterTable clusters;
    // The same letters and marks come again and again in a text, so the
    // clusters of one mark interned last are kept at hand, by a hash of
    // the two; only a collection frees what they refer to, and forgets them.
    struct RecentCluster {
        uint32 base;
        uint32 mark;
        uint32 index;  // kNone: none
    };
    static constexpr uint32 kRecentClusters = 64;
    RecentCluster recentClusters[kRecentClusters] = {};
    // A program sets the same few pens over and over, so the renditions
    // they came to are kept at hand by a hash of the pen as it was given
    // and the link; a collection, which frees what they refer to, forgets
    // them.
    struct RecentPen {
        TavPen pen;
        uint32 link;
        uint32 rend;
        uint32 blank;
        uint32 styled;
        uint32 valid;
    };
    static constexpr uint32 kRecentPenBits = 6;
    static constexpr uint32 kRecentPens = 1u << kRecentPenBits;
    RecentPen recentPens[kRecentPens] = {};
    // Set when renditionFor gave the nearest packed pen for want of room.
    bool penFellBack = false;
    LinkTable links;
    // A collection that freed little leaves the tables alone for so many
    // more misses, so that a peer filling them cannot make every pen cost
    // a walk over the history.
    uint32 collectBackoff = 0;
    uint32 modeFlags = 0;
    std::string linefeed = "\n";
    std::string enter = "\r";
    // The enter string is "\r\n" (LNM): a line feed also returns.
    bool newLineMode = false;
    std::string title;
    uint32 titleChanges = 0;
    uint32 bells = 0;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    // The bytes of a UTF-8 character not yet complete at the end of a write.
    uchar pending[4] = {};
    uint8 pendingLength = 0;
    Remote* remote = nullptr;
    uint32 extensionFlags = 0;
    int32 cursorStyle = 0;
    uint32 reportModes = 0;
    std::string clipboardData;
    std::string clipboardSelections;
    uint32 clipboardWrites = 0;
    uint32 colors[259];
};

#endif
