#include "host/CellGrid.h"

#include <cstdint>
#include <cstring>

#include <sys/mman.h>

#include "host/CellStore.h"

using cellstore::fillCells;

// The cells are left as they come: every row starts with none of its blanks
// stored, so that the pages of a screen are touched as it is used.
CellGrid::CellGrid(int32 rowCount, int32 colCount, int32 historyLimit)
    : rows(ClampDimension(rowCount)), cols(ClampDimension(colCount)), stride(cols), history(historyLimit)
{
    blocks = uint32(rows);
    cells.reset(new TavCell[size_t(blocks) * size_t(stride)]);
    rowState.reset(new RowState[blocks]);
    for (uint32 b = 0; b < blocks; b++)
        rowState[b] = unstored();
    resetSlots();
}

void CellGrid::Swap(CellGrid& other)
{
    std::swap(rows, other.rows);
    std::swap(cols, other.cols);
    cells.swap(other.cells);
    std::swap(stride, other.stride);
    std::swap(blocks, other.blocks);
    rowSlots.swap(other.rowSlots);
    std::swap(firstSlot, other.firstSlot);
    rowState.swap(other.rowState);
    history.Swap(other.history);
    std::swap(mayHoldWide, other.mayHoldWide);
}

void CellGrid::resetSlots()
{
    rowSlots.assign(2 * size_t(rows), 0);
    for (int32 r = 0; r < rows; r++)
        rowSlots[size_t(r)] = uint32(r);
    firstSlot = 0;
}

void CellGrid::slideSlots()
{
    std::copy(rowSlots.begin() + rows, rowSlots.end(), rowSlots.begin());
    firstSlot = 0;
}

void CellGrid::Resize(int32 rowCount, int32 colCount, int32 first, int32 keep)
{
    rebuild(ClampDimension(rowCount), ClampDimension(colCount), history.Limit(), first, keep);
}

void CellGrid::SetHistoryLimit(int32 limit)
{
    limit = History::ClampLimit(limit);
    if (limit != history.Limit())
        rebuild(rows, cols, limit, 0, 0);
}

// Not on the way of received bytes: the host changes the size or the limit.
// The screen's rows that stay are copied out whole, and the history's rows
// as far as they were written, all of their cells, so that a screen made
// narrower and wider again shows them as they were; a history that was set
// up stays so, and one that was not is set up only when it has rows to
// keep.
void CellGrid::rebuild(int32 newRows, int32 newCols, int32 newLimit, int32 first, int32 keep)
{
    std::vector<uint32> kept;
    history.ForEachBlock([&](uint32 b) { kept.push_back(b); });
    for (int32 r = 0; r < std::min(keep, first); r++)
        kept.push_back(Block(r));
    if (kept.size() > size_t(newLimit))
        kept.erase(kept.begin(), kept.end() - newLimit);
    const bool withHistory = newLimit > 0 && (history.Ready() || !kept.empty());
    const uint32 newBlocks = uint32(newRows) + uint32(withHistory ? newLimit : 0);
    int32 newStride = newCols;
    for (uint32 b : kept)
        newStride = std::max(newStride, rowState[b].used);

    std::unique_ptr<TavCell[]> newCells(new TavCell[size_t(newBlocks) * size_t(newStride)]);
    std::unique_ptr<RowState[]> newState(new RowState[newBlocks]());
    for (int32 r = 0; r < newRows; r++)
        newState[size_t(r)] = RowState{0, newCols, kBlankWord};
    const int32 keepRows = std::min(newRows, rows - first);
    const int32 keepCols = std::min(newCols, cols);
    for (int32 r = 0; r < keepRows; r++) {
        const TavCell* from = Row(r + first);
        std::copy(from, from + keepCols, newCells.get() + size_t(r) * size_t(newStride));
        newState[size_t(r)].used = keepCols;
    }
    for (size_t i = 0; i < kept.size(); i++) {
        const RowState& rs = rowState[kept[i]];
        const size_t to = size_t(newRows) + i;
        std::copy(Cells(kept[i]), Cells(kept[i]) + rs.used, newCells.get() + to * size_t(newStride));
        newState[to] = RowState{rs.used, newStride, rs.tail};
    }

    cells.swap(newCells);
    rowState.swap(newState);
    blocks = newBlocks;
    rows = newRows;
    cols = newCols;
    stride = newStride;
    resetSlots();
    if (withHistory)
        history.Reset(newLimit, uint32(newRows), int32(kept.size()));
    else
        history.Release(newLimit);
}

namespace {

// The history's rows are written in the order its ring hands their blocks
// out, a new place in megabytes of cells at every line feed. In pages of
// 4 KiB that is a new page every few lines, whose translation the processor
// must look up before it can fetch, or prefetch, the cells; in the large
// pages that the system gives where asked, a lookup covers 2 MiB.
void adviseLargePages(void* start, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t large = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + large - 1) & ~(large - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(large - 1);
    // Only advice: where the system has no large pages to give, the small
    // ones serve as before.
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

}  // namespace

void CellGrid::reserveHistory()
{
    const uint32 limit = uint32(history.Limit());
    const size_t screenCells = size_t(blocks) * size_t(stride);
    const size_t allCells = (size_t(blocks) + limit) * size_t(stride);
    std::unique_ptr<TavCell[]> grown(new TavCell[allCells]);
    adviseLargePages(grown.get(), allCells * sizeof(TavCell));
    memcpy(static_cast<void*>(grown.get()), cells.get(), screenCells * sizeof(TavCell));
    cells.swap(grown);
    std::unique_ptr<RowState[]> states(new RowState[size_t(blocks) + limit]());
    memcpy(static_cast<void*>(states.get()), rowState.get(), size_t(blocks) * sizeof(RowState));
    rowState.swap(states);
    history.Reset(int32(limit), blocks, 0);
    blocks += limit;
}

History::Line CellGrid::HistoryRow(int32 back) const
{
    if (back < 1 || back > history.Size())
        return History::Line{nullptr, 0, kDefaultBlank};
    uint32 b = history.Block(back);
    const TavCell* line = cells.get() + size_t(b) * size_t(stride);
    const RowState& rs = rowState[b];
    // Trailing cells that are the tail are not the row's own.
    int32 length = rs.used;
    while (length > 0 && packCell(line[length - 1]) == rs.tail)
        length--;
    return History::Line{line, length, unpackCell(rs.tail)};
}

size_t CellGrid::HistoryBytes() const
{
    if (!history.Ready())
        return 0;
    return size_t(history.Limit()) * (size_t(stride) * sizeof(TavCell) + sizeof(RowState)) + history.Bytes();
}

void CellGrid::settle(uint32 b) const
{
    RowState& rs = rowState[b];
    fillCells(cells.get() + size_t(b) * size_t(stride) + size_t(rs.used), size_t(rs.stale - rs.used), rs.tail);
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
    for (int32 r = first; r <= last; r++)
        blankBlock(*slot++, cell);
}

void CellGrid::ScrollUp(int32 n, int32 keep, uint64 cell)
{
    n = std::clamp(n, 0, rows);
    keep = history.Limit() > 0 ? std::clamp(keep, 0, n) : 0;
    if (n == 0)
        return;
    if (keep > 0 && !history.Ready())
        reserveHistory();
    // The rows that leave go round to the bottom, where the first keep of
    // them trade their blocks for the history's.
    auto first = rowSlots.begin() + firstSlot;
    std::rotate(first, first + n, first + rows);
    for (int32 i = 0; i < keep; i++) {
        uint32& slot = first[rows - n + i];
        slot = history.Exchange(slot);
    }
    BlankRows(rows - n, rows - 1, cell);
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
        if (firstSlot == rows)
            slideSlots();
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
