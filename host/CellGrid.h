// The cells of one screen, row by row, and of the rows that scrolled off
// its top (its history, host/History.h).
//
// The rows are reached through an index over one arena of cells, a block of
// a row's width each, so that scrolling a region moves row numbers instead
// of cells and allocates nothing; a row that scrolls into the history keeps
// its block there, and the new row at the bottom takes a block back. Each
// row also keeps how far it was written and the blank that fills the rest,
// so that erasing to the end of a row, scrolling a blank row in or clearing
// the screen costs the same on any width; the blanks are stored when
// something is written past them or the row is read.
//
// A row is named two ways: by its screen row, 0 at the top, and by its
// block, the place of its cells, which stays with the row while it moves.
// Writers work by block, so that they can keep a row's cells at hand until
// the rows move.
//
// The arena holds the screen's blocks until the first row goes into the
// history; then it grows to room for the history's limit of rows, whose
// pages the system hands out only as rows fill them.
#ifndef TAV_HOST_CELL_GRID_H
#define TAV_HOST_CELL_GRID_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/CellStore.h"
#include "host/History.h"
#include "host/TavCell.h"
#include "platform/SupportDefs.h"

class CellGrid {
public:
    // Larger screens are refused rather than allocated: no terminal needs
    // them and a window-size report from a confused peer should not cost
    // gigabytes.
    static constexpr int32 kMaxDimension = 2000;
    static int32 ClampDimension(int32 n) { return std::clamp<int32>(n, 1, kMaxDimension); }

    // Filled with kDefaultBlank, each size clamped, with a history of up to
    // historyLimit rows.
    CellGrid(int32 rows, int32 cols, int32 historyLimit);
    CellGrid(const CellGrid&) = delete;
    CellGrid& operator=(const CellGrid&) = delete;
    // Trades all cells and state with another grid of any size; the
    // alternate screen is a second grid swapped in and out.
    void Swap(CellGrid& other);

    int32 Rows() const { return rows; }
    int32 Columns() const { return cols; }
    // Takes the new size, clamped, keeping what fits of the rows from
    // screen row first on at the top left; the rest is kDefaultBlank. The
    // first keep rows of those above it (keep at most first) go into the
    // history, and the history keeps what fits of its rows in the new width.
    void Resize(int32 rows, int32 cols, int32 first, int32 keep);

    uint32 Block(int32 row) const { return rowSlots[size_t(firstSlot) + size_t(row)]; }
    TavCell* Cells(uint32 block) { return cells.get() + size_t(block) * size_t(stride); }
    // The cells of a screen row. Its blanks not yet stored are stored first,
    // so that reading a row is not safe at the same time as reading another.
    const TavCell* Row(int32 row) const
    {
        uint32 b = Block(row);
        if (rowState[b].stale > rowState[b].used)
            settle(b);
        return cells.get() + size_t(b) * size_t(stride);
    }

    // How far a row was written: the cells from column used on are all
    // tail (a packed TavCell). Those from column stale on are also stored
    // as tail; the ones between used and stale may hold anything until they
    // are written or the row is read.
    //
    // Every write of text keeps that rule through one pair of calls:
    // StartWrite(line, col), line the row's cells, stores the blanks
    // before col that are not stored yet; the writer stores its cells from
    // col on and ends with EndWrite(end), after which the row counts as
    // written up to end (at most the width). A writer that must make no
    // call asks WrittenTo(col) instead of starting, and goes another way
    // when it is not.
    class RowState {
    public:
        bool WrittenTo(int32 col) const { return col <= used; }
        void StartWrite(TavCell* line, int32 col)
        {
            if (!WrittenTo(col))
                storeGap(line, col);
        }
        void EndWrite(int32 end) { used = std::max(used, end); }

    private:
        friend class CellGrid;
        // All zero: a block that was never a row. Its tail, 0, is no blank
        // (a blank's character is never 0), so the blanking that makes it a
        // row counts all its cells unstored.
        RowState() = default;
        RowState(int32 used, int32 stale, uint64 tail) : used(used), stale(stale), tail(tail) {}
        // Stores the tail over the stale cells before column to, so that a
        // write from there on leaves no unstored cell behind it.
        void storeGap(TavCell* line, int32 to);

        int32 used;
        int32 stale;
        uint64 tail;
    };

    // The state of a row by its block, for its writers; it stays where it is
    // until the grid is resized.
    RowState& State(uint32 block) { return rowState[block]; }

    // The cell at a column of a row as it reads, stored or not.
    uint64 WordAt(uint32 block, int32 col) const
    {
        const RowState& rs = rowState[block];
        return col >= rs.used ? rs.tail : packCell(cells[size_t(block) * size_t(stride) + size_t(col)]);
    }
    // The cells of a row, every one of them stored, for edits that move
    // cells about in it.
    TavCell* Stored(uint32 block)
    {
        RowState& rs = rowState[block];
        TavCell* line = Cells(block);
        rs.StartWrite(line, cols);
        rs.stale = cols;
        return line;
    }
    // What a screen row holds without storing its blanks: the cells
    // written, and the blank that stands for all those after them.
    struct Written {
        const TavCell* cells;
        int32 length;
        uint64 tail;
    };
    Written WrittenPart(int32 row) const
    {
        uint32 b = Block(row);
        return Written{cells.get() + size_t(b) * size_t(stride), rowState[b].used, rowState[b].tail};
    }
    // Calls visit(word) for every cell that a row of the screen reads as,
    // stored or not, and ForEachHistoryWord for those of the history's rows.
    template <typename Visit>
    void ForEachWord(Visit visit) const
    {
        for (int32 r = 0; r < rows; r++)
            visitBlock(Block(r), visit);
    }
    template <typename Visit>
    void ForEachHistoryWord(Visit visit) const
    {
        history.ForEachBlock([&](uint32 b) { visitBlock(b, visit); });
    }
    // Whether a wide character may have been stored since the grid was
    // last blank all over, so that edits must look for the halves they cut.
    bool MayHoldWide() const { return mayHoldWide; }
    void SetMayHoldWide() { mayHoldWide = true; }

    // The edits of a row; cell is a packed cell, columns are in the row.
    // Columns from to to (inclusive) become cell.
    void Fill(uint32 block, int32 from, int32 to, uint64 cell);
    // Column col becomes cell, stored at once when it was written.
    void Put(uint32 block, int32 col, uint64 cell)
    {
        if (col < rowState[block].used)
            cellstore::storeWord(Cells(block) + col, cell);
        else
            Fill(block, col, col, cell);
    }
    // Everything from column from on becomes cell.
    void EraseToEnd(uint32 block, int32 from, uint64 cell);
    // The n cells from column from are removed, those after them move
    // left, and cell comes in at the end.
    void DeleteCells(uint32 block, int32 from, int32 n, uint64 cell);
    // n cells of cell are inserted at column from, those after it move
    // right and what passes the end is lost. Defined below, in the header:
    // in insert mode the emulator inserts before every run of text, and the
    // call into another file costs that path a tenth of its instructions.
    void InsertCells(uint32 block, int32 from, int32 n, uint64 cell);

    // The history.
    int32 HistoryLimit() const { return history.Limit(); }
    int32 HistorySize() const { return history.Size(); }
    // Keeps the newest rows that fit the new limit, clamped to 0 to
    // History::kMaxLimit.
    void SetHistoryLimit(int32 limit);
    // The row back rows from the newest: 1 the newest, HistorySize() the
    // oldest; no cells for any other.
    History::Line HistoryRow(int32 back) const;
    void ClearHistory() { history.Clear(); }
    // The bytes reserved for the history's rows.
    size_t HistoryBytes() const;
    // Whether the history has its room, so that ScrollIntoHistory may be
    // called; the first row that ScrollUp keeps makes it.
    bool HistoryReady() const { return history.Ready(); }
    // The line feed at the bottom of the whole screen: every row moves up
    // one, the top row into the history, and a row of cell comes in at the
    // bottom. Defined below, in the header, since it is most of what a line
    // feed does.
    void ScrollIntoHistory(uint64 cell);
    // Every row moves up n (at most the height), the first keep of those
    // that leave the screen (at most n) into the history and the others
    // forgotten; n rows of cell come in at the bottom.
    void ScrollUp(int32 n, int32 keep, uint64 cell);

    // The edits of the screen, in screen rows inside it.
    // Rows first to last become all cell.
    void BlankRows(int32 first, int32 last, uint64 cell);
    // Rows top to bottom move down n (up when n is negative); rows of cell
    // come in.
    void ScrollLines(int32 top, int32 bottom, int32 n, uint64 cell);
    // The same for the columns left to right of those rows only.
    void ScrollRect(int32 top, int32 bottom, int32 left, int32 right, int32 n, uint64 cell);

private:
    // The cells of one cache line of the processors we run on.
    static constexpr int32 kCellsPerLine = int32(64 / sizeof(TavCell));

    template <typename Visit>
    void visitBlock(uint32 b, Visit visit) const
    {
        const TavCell* line = cells.get() + size_t(b) * size_t(stride);
        for (int32 c = 0; c < rowState[b].used; c++)
            visit(packCell(line[c]));
        visit(rowState[b].tail);
    }
    // A row whose blanks are none of them stored, and may hold anything.
    RowState unstored() const { return RowState{0, cols, kBlankWord}; }
    void resetSlots();
    // The rows back at the start of the slots, when they reach the end.
    void slideSlots();
    // The block's row becomes all cell.
    void blankBlock(uint32 b, uint64 cell)
    {
        RowState& rs = rowState[b];
        // Blanks of the same kind leave what was written unstored;
        // blanks of another kind leave every cell so.
        rs.stale = cell == rs.tail ? std::max(rs.stale, rs.used) : cols;
        rs.used = 0;
        rs.tail = cell;
    }
    // The arena grows to room for the history's rows.
    void reserveHistory();
    // New storage for a new size or history limit (Resize, SetHistoryLimit).
    void rebuild(int32 newRows, int32 newCols, int32 newLimit, int32 first, int32 keep);
    // Stores the tail over the stale cells of block b, for a reader.
    void settle(uint32 b) const;
    void storeGap(uint32 b, int32 to) { rowState[b].storeGap(Cells(b), to); }

    int32 rows;
    int32 cols;
    // blocks * stride cells, in the order of the blocks; Row stores a row's
    // blanks. The blocks are the screen's rows and, once the history is
    // set up, its limit of rows more. The stride is the width, or more
    // when the screen got narrower than rows of the history, which keep
    // their cells.
    std::unique_ptr<TavCell[]> cells;
    int32 stride;
    uint32 blocks = 0;
    // Screen row r is block rowSlots[firstSlot + r] of cells. The slots are
    // twice the rows, so that scrolling the whole screen up, what a line
    // feed at the bottom does, only moves firstSlot on; the rows slide back
    // to the start once in so many scrolls.
    std::vector<uint32> rowSlots;
    int32 firstSlot = 0;
    // By block: the screen's rows, then the history's, zero until used.
    std::unique_ptr<RowState[]> rowState;
    History history;
    bool mayHoldWide = false;
};

inline void CellGrid::ScrollIntoHistory(uint64 cell)
{
    if (firstSlot == rows)
        slideSlots();
    uint32* slot = &rowSlots[size_t(firstSlot)];
    uint32 fresh = history.Exchange(slot[0]);
    slot[rows] = fresh;
    firstSlot++;
    blankBlock(fresh, cell);
    // The block that the next line feed brings in was last written a
    // history ago, long out of the caches, and the text of the line after
    // this one goes into it at once: its cells are fetched while this line
    // is written, as far as the line just finished reached.
    const TavCell* next = Cells(history.Upcoming());
    const TavCell* const reach = next + std::min(rowState[slot[rows - 1]].used, cols);
    for (; next < reach; next += kCellsPerLine)
        __builtin_prefetch(next, 1);
}

inline void CellGrid::InsertCells(uint32 b, int32 from, int32 n, uint64 cell)
{
    if (from + n == cols) {
        EraseToEnd(b, from, cell);
        return;
    }
    RowState& rs = rowState[b];
    TavCell* line = Cells(b);
    if (from < rs.used) {
        // Only the written part moves right; what it pushes past the end
        // of the row is gone, and the tail follows it.
        int32 keep = std::min(rs.used, cols - n);
        memmove(line + from + n, line + from, size_t(keep - from) * sizeof(TavCell));
        rs.used = std::min(cols, rs.used + n);
    } else {
        // Inserted into the tail: only the new cells change, if they differ.
        if (cell == rs.tail)
            return;
        storeGap(b, from);
        rs.used = from + n;
    }
    cellstore::fillCells(line + from, size_t(n), cell);
}

#endif
