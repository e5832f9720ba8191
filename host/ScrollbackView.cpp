#include "host/ScrollbackView.h"

#include <algorithm>

#include "host/TavScreen.h"

ScrollbackView::ScrollbackView(const TavScreen& screen) : screen(screen)
{
    note();
}

bool ScrollbackView::Available() const
{
    return !screen.OnAlternateScreen() && screen.HistorySize() > 0;
}

int32 ScrollbackView::halfPage() const
{
    return std::max(1, screen.Rows() / 2);
}

bool ScrollbackView::Wheel(int32 steps)
{
    // A fast turn moves at most a page at once.
    steps = std::clamp(steps, -8, 8);
    return scrollBack(-steps * kWheelRows);
}

bool ScrollbackView::scrollBack(int32 rows)
{
    int32 limit = Available() ? screen.HistorySize() : 0;
    int32 next = std::clamp(offset + rows, 0, limit);
    if (next == offset)
        return false;
    if (offset == 0)
        note();
    offset = next;
    return true;
}

bool ScrollbackView::ReturnToLive()
{
    bool moved = offset != 0;
    offset = 0;
    note();
    return moved;
}

bool ScrollbackView::Follow()
{
    // A row that goes into the history takes a block of cells of its own
    // there, so the newest row's cells are elsewhere once another follows.
    History::Line newest = screen.HistoryRow(-1);
    bool entered = screen.HistorySize() != seenSize || newest.cells != seenNewest;
    if (offset == 0 || !Available() || entered)
        return ReturnToLive();
    return false;
}

void ScrollbackView::note()
{
    seenSize = screen.HistorySize();
    seenNewest = seenSize > 0 ? screen.HistoryRow(-1).cells : nullptr;
}
