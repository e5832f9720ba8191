/*
 * Carries out the emulator's requests on the screen's grid of cells: resizing and resetting,
 * cursor moves, scrolling, and the opening, removing and blanking of cells on the cursor's row.
 * The row edits work through cursorBlock rather than cursorRow, so trackCursor has to follow a
 * change of the cursor's row or a scroll that shifts the rows. Blanks are packed to one 64-bit
 * word before they reach the grid. An edit that may cut a wide character in two then calls
 * mendWide at the edges it made, so that no lone half stays there.
 */
#include "host/TavScreen.h"

#include <algorithm>
#include <cmath>

#include "host/CellStore.h"
#include "host/Palette.h"

// Only grid is given a history limit above zero here; other starts with a limit of 0.
TavScreen::TavScreen(int32 rowCount, int32 colCount)
    : grid(rowCount, colCount, History::kDefaultLimit), other(rowCount, colCount, 0)
{
    // The region and the margins are inclusive, and are taken from the grid rather than the
    // arguments, so they match the size it really has.
    regionBottom = grid.Rows() - 1;
    marginRight = grid.Columns() - 1;
    updateFlags();
    for (int32 i = 0; i < 256; i++)
        colors[i] = palette::kXtermColors[size_t(i)];
    colors[COLOR_FOREGROUND] = palette::kDefaultForeground;
    colors[COLOR_BACKGROUND] = palette::kDefaultBackground;
    colors[COLOR_CURSOR] = palette::kDefaultCursor;
    clipboardData.reserve(4096);
    forgetRecentClusters();
    trackCursor();
}

void TavScreen::SetCellSize(float width, float height)
{
    // A size that is not positive, NaN included, is ignored as a pair, so ColumnAt and RowAt never
    // get a zero or half-updated size from here.
    if (width > 0.0f && height > 0.0f) {
        cellWidth = width;
        cellHeight = height;
    }
}

// The sizes are clamped first, and a resize to the present size returns early, keeping the region,
// the margins and a pending wrap. Any other drops all three, since their limits belong to the old
// size.
void TavScreen::Resize(int32 rowCount, int32 colCount)
{
    int32 newRows = CellGrid::ClampDimension(rowCount);
    int32 newCols = CellGrid::ClampDimension(colCount);
    if (newRows == grid.Rows() && newCols == grid.Columns())
        return;
    // When the screen gets shorter the rows above the cursor give way, so
    // that the line being typed on stays visible.
    int32 shift = std::max<int32>(0, cursorRow - newRows + 1);
    // With the cursor on row 23 and 10 new rows, shift is 14 and the cursor ends on row 9. On the
    // normal screen the rows given up go to the history; rowsToKeep reads them here, before the
    // grid moves them.
    grid.Resize(newRows, newCols, shift, alternate ? 0 : rowsToKeep(shift));
    other.Resize(newRows, newCols, alternate ? 0 : shift, 0);
    cursorRow = std::clamp(cursorRow - shift, 0, newRows - 1);
    cursorCol = std::clamp(cursorCol, 0, newCols - 1);
    guard.wrapPending = false;
    regionTop = 0;
    regionBottom = newRows - 1;
    marginLeft = 0;
    marginRight = newCols - 1;
    marginsSet = false;
    trackCursor();
    updateFlags();
}

// A soft reset leaves the cells, the cursor's position and the title alone; only a hard one blanks
// the screen and homes the cursor.
void TavScreen::ResetTerminal(bool hard)
{
    penRend = 0;
    penLink = 0;
    setBlanks(0);
    regionTop = 0;
    regionBottom = grid.Rows() - 1;
    marginLeft = 0;
    marginRight = grid.Columns() - 1;
    marginsSet = false;
    modeFlags = 0;
    linefeed = "\n";
    enter = "\r";
    newLineMode = false;
    guard.wrapPending = false;
    cursorStyle = 0;
    reportModes = 0;
    if (hard) {
        // A full reset shows the normal screen again, blank; its history
        // stays for the user to scroll back to.
        if (alternate)
            SelectAlternateScreen(false, false);
        // This has to follow the switch above, so that the normal screen is the one blanked.
        grid.BlankRows(0, grid.Rows() - 1, kBlankWord);
        cursorRow = 0;
        cursorCol = 0;
        trackCursor();
        pendingLength = 0;
        guard.pendingNeeded = 0;
    }
    collectBackoff = 0;
    updateFlags();
}

// Null gives an empty title. The count goes up even when the text is the same, so it tells of
// settings, not of differences.
void TavScreen::SetTitle(const char* text)
{
    title = text != nullptr ? text : "";
    titleChanges++;
}

void TavScreen::GetScreenSize(int32* rowCount, int32* colCount) const
{
    if (rowCount != nullptr)
        *rowCount = grid.Rows();
    if (colCount != nullptr)
        *colCount = grid.Columns();
}

// A position off the screen is clamped to its edge. A pending wrap ends even when the cursor stays
// where it was.
void TavScreen::SetCursor(int32 row, int32 col)
{
    row = std::clamp(row, 0, grid.Rows() - 1);
    cursorCol = std::clamp(col, 0, grid.Columns() - 1);
    guard.wrapPending = false;
    if (row != cursorRow) {
        cursorRow = row;
        trackCursor();
    }
}

void TavScreen::GetCursor(int32* row, int32* col) const
{
    if (row != nullptr)
        *row = cursorRow;
    if (col != nullptr)
        *col = cursorCol;
}

int32 TavScreen::ColumnAt(float x) const
{
    float c = std::floor(x / cellWidth);
    if (!(c >= 0.0f))  // negative or not a number
        return 0;
    // The limit is tested while c is still a float, because converting a float too large for int32
    // is undefined. With cells 8 wide, x = 20 gives column 2; on 80 columns anything from column
    // 79 up, infinity included, gives 79.
    return c >= float(grid.Columns() - 1) ? grid.Columns() - 1 : int32(c);
}

int32 TavScreen::RowAt(float y) const
{
    float r = std::floor(y / cellHeight);
    if (!(r >= 0.0f))
        return 0;
    return r >= float(grid.Rows() - 1) ? grid.Rows() - 1 : int32(r);
}

void TavScreen::SetScrollRegion(int32 top, int32 bottom)
{
    top = std::max(top, 0);
    // CSI 0 ; 0 r passes a bottom of -1: no bottom given, the last row.
    if (bottom < 0 || bottom >= grid.Rows())
        bottom = grid.Rows() - 1;
    // A DEC terminal ignores margins that do not leave at least two lines.
    if (top < bottom) {
        // A refused pair leaves the old region in force. On 24 rows, top 5 with bottom -1 gives
        // rows 5 to 23, while 7 and 7 changes nothing.
        regionTop = top;
        regionBottom = bottom;
        lineRules.partialRegion = wholeRegion() ? 0 : 1;
    }
}

void TavScreen::GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const
{
    if (top != nullptr)
        *top = regionTop;
    if (bottom != nullptr)
        *bottom = regionBottom;
    if (left != nullptr)
        *left = marginLeft;
    if (right != nullptr)
        *right = marginRight;
}

// A negative n scrolls up, a positive one down. Rows reach the history by the two paths that
// return early; every other scroll goes to ScrollLines and stays within the region.
void TavScreen::ScrollRegion(int32 n)
{
    const int32 rows = grid.Rows();
    if (regionTop == 0 && regionBottom == rows - 1 && (n <= -rows || n >= rows))
        collectBackoff = 0;
    // One row up, as IND and NEL at the bottom scroll, the way of a line feed.
    if (n == -1 && (lineRules.rules & 6) == 0 && lineRules.partialRegion == 0) {
        grid.ScrollIntoHistory(blankWord());
        trackCursor();
        return;
    }
    if (n < 0 && scrollsIntoHistory()) {
        // Comparing n before negating it keeps the lowest int32, which has no positive
        // counterpart, from overflowing.
        const int32 up = n < -rows ? rows : -n;
        grid.ScrollUp(up, rowsToKeep(up), blankWord());
        trackCursor();
        updateFlags();
        return;
    }
    ScrollLines(regionTop, regionBottom, n);
}

// Says how many of the top n rows go into the history when they scroll off. Unwritten rows at the
// end of a longer scroll are left out, but those between written rows stay: with n = 5 and rows 0,
// 1 and 3 written, the answer is 4. A single row is kept even when blank, so empty lines of output
// survive in the history.
int32 TavScreen::rowsToKeep(int32 n) const
{
    int32 last = std::min(n, grid.Rows()) - 1;
    if (n > 1)
        while (last >= 0 && grid.WrittenPart(last).length == 0)
            last--;
    return last + 1;
}

void TavScreen::scrollInMargins(int32 top, int32 bottom, int32 n)
{
    grid.ScrollRect(top, bottom, marginLeft, marginRight, n, blankWord());
    // Only the columns between the margins moved, so a wide character astride either margin may
    // have lost its other half, in any row of the range.
    if (grid.MayHoldWide()) {
        for (int32 r = std::max(top, 0); r <= std::min(bottom, grid.Rows() - 1); r++) {
            mendWide(grid.Block(r), marginLeft);
            mendWide(grid.Block(r), marginRight + 1);
        }
    }
}

// Looks at the boundary between col - 1 and col and blanks a half whose partner is not across it.
// If a pair sits in columns 4 and 5 and column 5 is overwritten, a call with col 5 blanks column
// 4. Both 0 and the column count are valid: the side off the screen reads as 0, which is neither
// half.
void TavScreen::mendWideAt(uint32 block, int32 col)
{
    const int32 cols = grid.Columns();
    uint64 before = col > 0 && col <= cols ? grid.WordAt(block, col - 1) : 0;
    uint64 at = col >= 0 && col < cols ? grid.WordAt(block, col) : 0;
    // The blank keeps the rendition of the half it replaces.
    if (IsWideLeft(uint32(before)) && !IsWideRight(uint32(at)))
        grid.Fill(block, col - 1, col - 1, (before & ~uint64(0xffffffff)) | ' ');
    if (IsWideRight(uint32(at)) && !IsWideLeft(uint32(before)))
        grid.Fill(block, col, col, (at & ~uint64(0xffffffff)) | ' ');
}

void TavScreen::EraseChars(int32 from, int32 to, uchar fill, uint32 style)
{
    endDueWrapOnErase();
    grid.Fill(cursorBlock, from, to, packCell(blank(fill, style)));
    if (grid.MayHoldWide()) {
        mendWide(cursorBlock, std::max(from, 0));
        // The sum is made in 64 bits because to may be as large as an int32 goes.
        mendWide(cursorBlock, int32(std::min<int64>(int64(to) + 1, grid.Columns())));
    }
}

// The range is inclusive, and cells to its right close the gap: on 80 columns, deleting 10 to 12
// moves 13 to 79 down to 10 to 76 and blanks 77 to 79. This short path knows nothing of margins or
// wide characters, so careful() must hold whenever either matters.
void TavScreen::DeleteChars(int32 from, int32 to, uchar fill, uint32 style)
{
    if (careful()) {
        deleteCareful(from, to, fill, style);
        return;
    }
    from = std::max(from, 0);
    to = std::min(to, grid.Columns() - 1);
    if (from > to)
        return;
    guard.wrapPending = false;
    grid.DeleteCells(cursorBlock, from, to - from + 1, packCell(blank(fill, style)));
}

void TavScreen::deleteCareful(int32 from, int32 to, uchar fill, uint32 style)
{
    const int32 cols = grid.Columns();
    from = std::max(from, 0);
    to = std::min(to, cols - 1);
    if (from > to)
        return;
    guard.wrapPending = false;
    if (marginsSet) {
        // Only the columns up to the right margin move, and only with the
        // cursor between the margins.
        if (from < marginLeft || from > marginRight)
            return;
        to = std::min(to, marginRight);
        TavCell* line = grid.Stored(cursorBlock);
        int32 n = to - from + 1;
        // With margins 10 and 39, deleting 20 to 24 moves the 15 cells from 25 to 39 down to 20 to
        // 34, and the fill below blanks 35 to 39.
        memmove(line + from, line + from + n, size_t(marginRight - to) * sizeof(TavCell));
        cellstore::fillCells(line + marginRight - n + 1, size_t(n), packCell(blank(fill, style)));
    } else {
        grid.DeleteCells(cursorBlock, from, to - from + 1, packCell(blank(fill, style)));
    }
    if (grid.MayHoldWide()) {
        mendWide(cursorBlock, from);
        mendWide(cursorBlock, marginsSet ? marginRight + 1 : cols);
    }
}

// In insert mode the emulator opens room before every run of text, so this
// is kept to what the 8-bit types need.
void TavScreen::InsertChars(int32 from, int32 to, uchar fill, uint32 style)
{
    if (careful()) {
        insertCareful(from, to, fill, style);
        return;
    }
    const int32 cols = grid.Columns();
    from = std::max(from, 0);
    if (from >= cols || to < from)
        return;
    guard.wrapPending = false;
    // Here to only gives a count, and may lie past the last column. The count is worked out in 64
    // bits and cut to the room left on the row.
    int32 n = int32(std::min<int64>(int64(to) - from + 1, int64(cols) - from));
    grid.InsertCells(cursorBlock, from, n, packCell(blank(fill, style)));
}

void TavScreen::insertCareful(int32 from, int32 to, uchar fill, uint32 style)
{
    const int32 cols = grid.Columns();
    from = std::max(from, 0);
    if (from >= cols || to < from)
        return;
    guard.wrapPending = false;
    if (marginsSet) {
        if (from < marginLeft || from > marginRight)
            return;
        int32 n = int32(std::min<int64>(int64(to) - from + 1, int64(marginRight) - from + 1));
        TavCell* line = grid.Stored(cursorBlock);
        // With margins 10 and 39, inserting at 20 to 24 moves cells 20 to 34 up to 25 to 39; what
        // stood in 35 to 39 is lost.
        memmove(line + from + n, line + from, size_t(marginRight + 1 - from - n) * sizeof(TavCell));
        cellstore::fillCells(line + from, size_t(n), packCell(blank(fill, style)));
        if (grid.MayHoldWide()) {
            // Three edges can split a pair: where the gap opens, where the moved cells begin, and
            // the right margin they were pushed against.
            mendWide(cursorBlock, from);
            mendWide(cursorBlock, from + n);
            mendWide(cursorBlock, marginRight + 1);
        }
        return;
    }
    int32 n = int32(std::min<int64>(int64(to) - from + 1, int64(cols) - from));
    grid.InsertCells(cursorBlock, from, n, packCell(blank(fill, style)));
    if (grid.MayHoldWide()) {
        mendWide(cursorBlock, from);
        mendWide(cursorBlock, from + n);
        mendWide(cursorBlock, cols);
    }
}

void TavScreen::EraseToLineEnd(uchar fill, uint32 style)
{
    endDueWrapOnErase();
    grid.EraseToEnd(cursorBlock, cursorCol, packCell(blank(fill, style)));
    // The cursor may have stood on the right half of a wide character, whose left half lies just
    // outside the erased cells.
    mendWide(cursorBlock, cursorCol);
}

void TavScreen::EraseToLineStart(uchar fill, uint32 style)
{
    endDueWrapOnErase();
    grid.Fill(cursorBlock, 0, cursorCol, packCell(blank(fill, style)));
    // The cursor's own cell is erased too, so the edge is one column further; in the last column
    // that is the column count, which mending accepts.
    mendWide(cursorBlock, cursorCol + 1);
}

void TavScreen::EraseLine(uchar fill, uint32 style)
{
    endDueWrapOnErase();
    // The whole row goes, so no pair can be cut and nothing needs mending.
    grid.EraseToEnd(cursorBlock, 0, packCell(blank(fill, style)));
}

void TavScreen::EraseToScreenEnd(uchar fill, uint32 style)
{
    endDueWrapOnErase();
    uint64 cell = packCell(blank(fill, style));
    grid.EraseToEnd(cursorBlock, cursorCol, cell);
    mendWide(cursorBlock, cursorCol);
    // On the last row there is nothing below to blank, and the range would be reversed.
    if (cursorRow + 1 < grid.Rows())
        grid.BlankRows(cursorRow + 1, grid.Rows() - 1, cell);
}

void TavScreen::EraseToScreenStart(uchar fill, uint32 style)
{
    endDueWrapOnErase();
    uint64 cell = packCell(blank(fill, style));
    if (cursorRow > 0)
        grid.BlankRows(0, cursorRow - 1, cell);
    grid.Fill(cursorBlock, 0, cursorCol, cell);
    mendWide(cursorBlock, cursorCol + 1);
}

// With no remote set the bytes are dropped, and an empty send is not passed on.
void TavScreen::SendToRemote(const uchar* data, size_t len)
{
    if (remote != nullptr && len > 0)
        remote->Send(data, len);
}
