#include "host/CellGrid.h"

#include <cstring>

#include "host/CellStore.h"

using cellstore::fillCells;

CellGrid::CellGrid(int32 rowCount, int32 colCount)
    : rows(ClampDimension(rowCount)), cols(ClampDimension(colCount))
{
    cells.assign(size_t(rows) * size_t(cols), kDefaultBlank);
    rowState.assign(size_t(rows), RowState{0, 0, kBlankWord});
    resetSlots();
}

void CellGrid::Swap(CellGrid& other)
{
    std::swap(rows, other.rows);
    std::swap(cols, other.cols);
    cells.swap(other.cells);
    rowSlots.swap(other.rowSlots);
    std::swap(firstSlot, other.firstSlot);
    rowState.swap(other.rowState);
    std::swap(mayHoldWide, other.mayHoldWide);
}

void CellGrid::resetSlots()
{
    rowSlots.assign(2 * size_t(rows), 0);
    for (int32 r = 0; r < rows; r++)
        rowSlots[size_t(r)] = uint32(r);
    firstSlot = 0;
}

void CellGrid::Resize(int32 rowCount, int32 colCount, int32 first)
{
    int32 newRows = ClampDimension(rowCount);
    int32 newCols = ClampDimension(colCount);
    std::vector<TavCell> newCells(size_t(newRows) * size_t(newCols), kDefaultBlank);
    int32 keepRows = std::min(newRows, rows - first);
    int32 keepCols = std::min(newCols, cols);
    for (int32 r = 0; r < keepRows; r++) {
        const TavCell* from = Row(r + first);
        std::copy(from, from + keepCols, &newCells[size_t(r) * size_t(newCols)]);
    }
    cells.swap(newCells);
    rows = newRows;
    cols = newCols;
    rowState.assign(size_t(rows), RowState{keepCols, 0, kBlankWord});
    resetSlots();
}

void CellGrid::settle(uint32 b) const
{
    RowState& rs = rowState[b];
    fillCells(&cells[size_t(b) * size_t(cols) + size_t(rs.used)], size_t(rs.stale - rs.used), rs.tail);
    rs.stale = rs.used;
}

void CellGrid::RowState::storeGap(TavCell* line, int32 to)
{
    if (stale > used)
        fillCells(line + used, size_t(std::min(to, stale) - used), tail);
    used = to;
}

void CellGrid::Fill(uint32 b, int32 from, int32 to, uint64 cell)
{
    from = std::max(from, 0);
    to = std::min(to, cols - 1);
    if (from > to)
        return;
    if (to == cols - 1) {
        EraseToEnd(b, from, cell);
        return;
    }
    RowState& rs = rowState[b];
    if (from >= rs.used) {
        if (cell == rs.tail)
            return;  // blanks over blanks of the same kind
        storeGap(b, from);
    }
    fillCells(Cells(b) + from, size_t(to - from + 1), cell);
    rs.used = std::max(rs.used, to + 1);
}

// The cells from column from on become the row's new tail, so that none is
// stored. What lies between the written part and from keeps the old tail,
// which is stored first when the tail changes.
void CellGrid::EraseToEnd(uint32 b, int32 from, uint64 cell)
{
    RowState& rs = rowState[b];
    if (cell == rs.tail) {
        if (from < rs.used) {
            rs.stale = std::max(rs.stale, rs.used);
            rs.used = from;
        }
        return;
    }
    if (from > rs.used)
        storeGap(b, from);
    rs.used = from;
    rs.stale = cols;
    rs.tail = cell;
}

void CellGrid::DeleteCells(uint32 b, int32 from, int32 n, uint64 cell)
{
    if (from + n == cols) {
        EraseToEnd(b, from, cell);
        return;
    }
    RowState& rs = rowState[b];
    TavCell* line = Cells(b);
    if (cell == rs.tail) {
        // The cells coming in from the right are the tail: only the written
        // part moves.
        if (from < rs.used) {
            if (from + n < rs.used)
                memmove(line + from, line + from + n, size_t(rs.used - from - n) * sizeof(TavCell));
            rs.stale = std::max(rs.stale, rs.used);
            rs.used = std::max(from, rs.used - n);
        }
        return;
    }
    // Blanks of another kind come in after the old tail: the whole row is
    // stored, and the new blanks are its tail.
    storeGap(b, cols);
    memmove(line + from, line + from + n, size_t(cols - from - n) * sizeof(TavCell));
    fillCells(line + cols - n, size_t(n), cell);
    rs.used = cols - n;
    rs.stale = cols - n;
    rs.tail = cell;
}

// Each row's tail becomes cell, and no cell is stored.
void CellGrid::BlankRows(int32 first, int32 last, uint64 cell)
{
    if (first == 0 && last == rows - 1)
        mayHoldWide = false;
    const uint32* slot = &rowSlots[size_t(firstSlot) + size_t(first)];
    for (int32 r = first; r <= last; r++) {
        RowState& rs = rowState[*slot++];
        // Blanks of the same kind leave what was written unstored;
        // blanks of another kind leave every cell so.
        rs.stale = cell == rs.tail ? std::max(rs.stale, rs.used) : cols;
        rs.used = 0;
        rs.tail = cell;
    }
}

void CellGrid::ScrollLines(int32 top, int32 bottom, int32 n, uint64 cell)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    if (top > bottom || n == 0)
        return;
    int64 height = int64(bottom) - top + 1;
    int64 count = n < 0 ? -int64(n) : int64(n);
    if (count >= height) {
        BlankRows(top, bottom, cell);
        return;
    }
    int32 k = int32(count);
    if (n == -1 && top == 0 && bottom == rows - 1) {
        if (firstSlot == rows) {
            std::copy(rowSlots.begin() + rows, rowSlots.end(), rowSlots.begin());
            firstSlot = 0;
        }
        uint32 freed = rowSlots[size_t(firstSlot)];
        firstSlot++;
        rowSlots[size_t(firstSlot) + size_t(rows) - 1] = freed;
        BlankRows(bottom, bottom, cell);
        return;
    }
    auto first = rowSlots.begin() + firstSlot + top;
    auto last = rowSlots.begin() + firstSlot + bottom + 1;
    if (n == -1) {
        // The common case, a line feed at the bottom of a region: one row
        // goes round from the top to the bottom.
        uint32 freed = *first;
        std::copy(first + 1, last, first);
        *(last - 1) = freed;
        BlankRows(bottom, bottom, cell);
    } else if (n < 0) {
        std::rotate(first, first + k, last);
        BlankRows(bottom - k + 1, bottom, cell);
    } else {
        std::rotate(first, last - k, last);
        BlankRows(top, top + k - 1, cell);
    }
}

void CellGrid::ScrollRect(int32 top, int32 bottom, int32 left, int32 right, int32 n, uint64 cell)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    left = std::max(left, 0);
    right = std::min(right, cols - 1);
    if (top > bottom || left > right || n == 0)
        return;
    if (left == 0 && right == cols - 1) {
        ScrollLines(top, bottom, n, cell);
        return;
    }
    int64 height = int64(bottom) - top + 1;
    int32 k = int32(std::min<int64>(n < 0 ? -int64(n) : int64(n), height));
    size_t width = size_t(right - left + 1);
    // Moving up, the rows are copied from the top down; moving down, from
    // the bottom up, so that each source row is read before it is written.
    if (n < 0) {
        for (int32 r = top; r + k <= bottom; r++)
            memcpy(Stored(Block(r)) + left, Stored(Block(r + k)) + left, width * sizeof(TavCell));
        for (int32 r = bottom - k + 1; r <= bottom; r++)
            fillCells(Stored(Block(r)) + left, width, cell);
    } else {
        for (int32 r = bottom; r - k >= top; r--)
            memcpy(Stored(Block(r)) + left, Stored(Block(r - k)) + left, width * sizeof(TavCell));
        for (int32 r = top; r < top + k; r++)
            fillCells(Stored(Block(r)) + left, width, cell);
    }
}
