#include "host/History.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Room for the limit of full rows, and one more for the row that cannot
// use the end of the ring and starts again at its beginning.
void History::reserve()
{
    ringCells = uint32(std::min<int64>(int64(limit + 1) * width, UINT32_MAX));
    // Left uninitialised: the pages are touched only as rows come in.
    ring.reset(new TavCell[ringCells]);
    entries.reset(new Entry[size_t(limit)]);
    first = 0;
    count = 0;
    head = 0;
}

void History::dropOldest()
{
    first = first + 1 == limit ? 0 : first + 1;
    count--;
    if (count == 0)
        head = 0;
}

void History::Push(const TavCell* cells, int32 length, uint64 tail)
{
    if (limit == 0)
        return;
    if (ring == nullptr)
        reserve();
    // Trailing cells that are the tail need no storing.
    while (length > 0 && packCell(cells[length - 1]) == tail)
        length--;
    uint32 n = uint32(std::min<int64>(length, ringCells - 1));
    if (count == limit)
        dropOldest();
    // The live cells run from the oldest row's start round to head; a new
    // row needs n cells free after head without wrapping inside it. Once
    // the ring has gone round, head stays strictly before the oldest row's
    // cells, so that head == oldest always means that nothing lies between.
    for (;;) {
        if (count == 0) {
            head = 0;
            break;
        }
        uint32 oldest = entries[size_t(first)].start;
        if (head >= oldest) {
            // Live cells are [oldest, head): free at the end, or else from 0.
            if (ringCells - head >= n)
                break;
            if (oldest > n) {
                head = 0;
                break;
            }
        } else if (oldest - head > n) {
            break;
        }
        dropOldest();
    }
    int32 at = first + count;
    Entry& e = entries[size_t(at >= limit ? at - limit : at)];
    e.start = head;
    e.length = n;
    e.tail = tail;
    if (n != 0)
        memcpy(&ring[head], cells, size_t(n) * sizeof(TavCell));
    head += n;
    count++;
}

History::Line History::Get(int32 back) const
{
    if (back < 1 || back > count)
        return Line{nullptr, 0, kDefaultBlank};
    const Entry& e = entries[size_t((first + count - back) % limit)];
    return Line{ring.get() + e.start, int32(e.length), unpackCell(e.tail)};
}

void History::Clear()
{
    first = 0;
    count = 0;
    head = 0;
}

void History::SetLimit(int32 rows)
{
    rows = std::clamp(rows, 0, kMaxLimit);
    if (rows != limit)
        rebuild(rows, width);
}

void History::SetWidth(int32 cols)
{
    if (cols != width)
        rebuild(limit, cols);
}

// Not on the way of received bytes: the host changes the limit, or the
// window its size. The rows kept are copied out, newest last, and stored
// again in storage for the new sizes.
void History::rebuild(int32 newLimit, int32 newWidth)
{
    std::vector<TavCell> cells;
    std::vector<Entry> rows;
    for (int32 back = std::min(count, newLimit); back >= 1; back--) {
        Line line = Get(back);
        rows.push_back(Entry{uint32(cells.size()), uint32(line.length), packCell(line.tail)});
        cells.insert(cells.end(), line.cells, line.cells + line.length);
    }
    limit = newLimit;
    width = newWidth;
    ring.reset();
    entries.reset();
    ringCells = 0;
    first = 0;
    count = 0;
    head = 0;
    for (const Entry& e : rows)
        Push(cells.data() + e.start, int32(e.length), e.tail);
}
