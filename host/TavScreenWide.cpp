// One character at a time, for what the runs of TavScreenText.cpp leave
// out: text within left and right margins, characters completed by a later
// write, and marks that a run cannot join on its own. A wide character
// wraps whole, and writing over half of one blanks the other half, as on
// xterm.
#include "host/TavScreen.h"

void TavScreen::placeChar(uint32 ch, int32 width)
{
    if (width == 0) {
        joinMark(ch);
        return;
    }
    const bool wraps = autowrap();
    if (guard.wrapPending) {
        guard.wrapPending = false;
        if (wraps) {
            cursorCol = lineStart();
            lineFeed();
        }
    }
    int32 end = lineEnd();
    if (width == 2 && cursorCol + 2 > end) {
        // At the last column a wide character goes to the next line first;
        // without autowrap it takes the last two columns. A line of one
        // column holds it in one cell.
        if (end - lineStart() < 2) {
            width = 1;
        } else if (wraps) {
            cursorCol = lineStart();
            lineFeed();
            end = lineEnd();
        } else {
            cursorCol = end - 2;
        }
    }
    const int32 col = cursorCol;
    CellGrid::RowState& row = grid.State(cursorBlock);
    row.StartWrite(cursorLine, col);
    const uint64 base = penWord();
    if (width == 2) {
        cellstore::storeWord(cursorLine + col, base | CELL_WIDE_LEFT | ch);
        cellstore::storeWord(cursorLine + col + 1, base | CELL_WIDE_RIGHT);
        grid.SetMayHoldWide();
        guard.care |= 2;
    } else {
        cellstore::storeWord(cursorLine + col, base | ch);
    }
    row.EndWrite(col + width);
    mendWide(cursorBlock, col);
    mendWide(cursorBlock, col + width);
    if (col + width >= end) {
        cursorCol = end - 1;
        guard.wrapPending = wraps;
    } else {
        cursorCol = col + width;
    }
}

// A mark joins the character left of the cursor, or the one the cursor
// stands on when a wrap is pending; at the start of a line there is none,
// and the mark is dropped, as xterm does.
void TavScreen::joinMark(uint32 mark)
{
    int32 col = guard.wrapPending ? cursorCol : cursorCol - 1;
    if (col < 0)
        return;
    uint64 word = grid.WordAt(cursorBlock, col);
    if (IsWideRight(uint32(word)) && col > 0)
        word = grid.WordAt(cursorBlock, --col);
    uint32 ch = uint32(word);
    if (IsWideRight(ch))
        return;
    Cluster cluster = {ch & CELL_CODE_MASK, {}};
    if (ch & CELL_CLUSTER) {
        uint32 index = ch & CELL_CODE_MASK;
        if (!clusters.Valid(index))
            return;
        cluster = clusters.Get(index);
        int32 n = cluster.Count();
        if (n == Cluster::kMaxMarks)
            return;
        cluster.marks[n] = mark;
    } else {
        cluster.marks[0] = mark;
    }
    uint32 index = internCluster(cluster);
    if (index == ClusterTable::kNone)
        return;
    grid.Put(cursorBlock, col, (word & ~uint64(0xffffffff)) | (ch & CELL_WIDE_MASK) | CELL_CLUSTER | index);
}
