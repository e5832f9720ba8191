#include "host/TavScreen.h"

#include <algorithm>
#include <cmath>

TavScreen::TavScreen(int32 rowCount, int32 colCount) : grid(rowCount, colCount)
{
    regionBottom = grid.Rows() - 1;
    trackCursor();
}

void TavScreen::SetCellSize(float width, float height)
{
    if (width > 0.0f && height > 0.0f) {
        cellWidth = width;
        cellHeight = height;
    }
}

void TavScreen::Resize(int32 rowCount, int32 colCount)
{
    int32 newRows = CellGrid::ClampDimension(rowCount);
    int32 newCols = CellGrid::ClampDimension(colCount);
    if (newRows == grid.Rows() && newCols == grid.Columns())
        return;
    // When the screen gets shorter the rows above the cursor give way, so
    // that the line being typed on stays visible.
    int32 shift = std::max<int32>(0, cursorRow - newRows + 1);
    grid.Resize(newRows, newCols, shift);
    cursorRow = std::clamp(cursorRow - shift, 0, newRows - 1);
    cursorCol = std::clamp(cursorCol, 0, newCols - 1);
    wrapPending = false;
    regionTop = 0;
    regionBottom = newRows - 1;
    trackCursor();
}

void TavScreen::ResetTerminal(bool hard)
{
    pen = TavCell{0, 0, 0, 0, 0};
    regionTop = 0;
    regionBottom = grid.Rows() - 1;
    modeFlags = 0;
    linefeed = "\n";
    enter = "\r";
    wrapPending = false;
    if (hard) {
        grid.BlankRows(0, grid.Rows() - 1, kBlankWord);
        cursorRow = 0;
        cursorCol = 0;
        trackCursor();
        pendingLength = 0;
        pendingNeeded = 0;
    }
}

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

void TavScreen::SetCursor(int32 row, int32 col)
{
    row = std::clamp(row, 0, grid.Rows() - 1);
    cursorCol = std::clamp(col, 0, grid.Columns() - 1);
    wrapPending = false;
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
    bottom = std::min(bottom, grid.Rows() - 1);
    // A DEC terminal ignores margins that do not leave at least two lines.
    if (top < bottom) {
        regionTop = top;
        regionBottom = bottom;
    }
}

void TavScreen::GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const
{
    if (top != nullptr)
        *top = regionTop;
    if (bottom != nullptr)
        *bottom = regionBottom;
    if (left != nullptr)
        *left = 0;
    if (right != nullptr)
        *right = grid.Columns() - 1;
}

void TavScreen::EraseChars(int32 from, int32 to, uchar fill, uint32 style)
{
    grid.Fill(cursorBlock, from, to, packCell(blank(fill, style)));
}

void TavScreen::DeleteChars(int32 from, int32 to, uchar fill, uint32 style)
{
    const int32 cols = grid.Columns();
    from = std::max(from, 0);
    to = std::min(to, cols - 1);
    if (from > to)
        return;
    wrapPending = false;
    grid.DeleteCells(cursorBlock, from, to - from + 1, packCell(blank(fill, style)));
}

void TavScreen::InsertChars(int32 from, int32 to, uchar fill, uint32 style)
{
    const int32 cols = grid.Columns();
    from = std::max(from, 0);
    if (from >= cols || to < from)
        return;
    wrapPending = false;
    int32 n = int32(std::min<int64>(int64(to) - from + 1, int64(cols) - from));
    grid.InsertCells(cursorBlock, from, n, packCell(blank(fill, style)));
}

void TavScreen::EraseToLineEnd(uchar fill, uint32 style)
{
    grid.EraseToEnd(cursorBlock, cursorCol, packCell(blank(fill, style)));
}

void TavScreen::EraseToLineStart(uchar fill, uint32 style)
{
    grid.Fill(cursorBlock, 0, cursorCol, packCell(blank(fill, style)));
}

void TavScreen::EraseLine(uchar fill, uint32 style)
{
    grid.EraseToEnd(cursorBlock, 0, packCell(blank(fill, style)));
}

void TavScreen::EraseToScreenEnd(uchar fill, uint32 style)
{
    uint64 cell = packCell(blank(fill, style));
    grid.EraseToEnd(cursorBlock, cursorCol, cell);
    if (cursorRow + 1 < grid.Rows())
        grid.BlankRows(cursorRow + 1, grid.Rows() - 1, cell);
}

void TavScreen::EraseToScreenStart(uchar fill, uint32 style)
{
    uint64 cell = packCell(blank(fill, style));
    if (cursorRow > 0)
        grid.BlankRows(0, cursorRow - 1, cell);
    grid.Fill(cursorBlock, 0, cursorCol, cell);
}

void TavScreen::SendToRemote(const uchar* data, size_t len)
{
    if (remote != nullptr && len > 0)
        remote->Send(data, len);
}
