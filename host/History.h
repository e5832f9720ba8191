// The order of the rows that scrolled off the top of a screen, newest last,
// up to a limit of rows (10,000 unless the host sets another; 0 keeps none).
//
// A row goes into the history as it is, without a copy: the rows of the
// screen and those of its history are blocks of one arena of cells
// (host/CellGrid.h), and this is the ring of the blocks that the history
// keeps. The row that scrolls off the top gives its block to the ring and
// takes out, for the new row at the bottom, the block of the oldest row
// once the ring is full, or a free one until then: the ring always holds
// limit blocks, the free ones after the rows. So a line feed into the
// history costs a few instructions whatever the row holds, and nothing is
// allocated once the ring is set up.
#ifndef TAV_HOST_HISTORY_H
#define TAV_HOST_HISTORY_H

#include <algorithm>
#include <memory>
#include <utility>

#include "host/TavCell.h"
#include "platform/SupportDefs.h"

class History {
public:
    static constexpr int32 kDefaultLimit = 10000;
    static constexpr int32 kMaxLimit = 1000000;
    static int32 ClampLimit(int32 rows) { return std::clamp(rows, 0, kMaxLimit); }

    // A row of the history: its cells up to the last that differs from the
    // blank that stands for all those after it.
    struct Line {
        const TavCell* cells;
        int32 length;
        TavCell tail;
    };

    explicit History(int32 limit) : limit(ClampLimit(limit)) {}

    int32 Limit() const { return limit; }
    int32 Size() const { return count; }
    // Whether the ring is set up and Exchange may be called.
    bool Ready() const { return ring != nullptr; }
    // Sets the ring up over the blocks from firstBlock on, the first kept
    // of them rows already, oldest first; no ring when limit is 0.
    void Reset(int32 limit, uint32 firstBlock, int32 kept);
    // No ring until the next Reset, and no rows.
    void Release(int32 newLimit)
    {
        ring.reset();
        limit = ClampLimit(newLimit);
        first = 0;
        count = 0;
    }

    // The block of the row that scrolled off goes in as the newest; the
    // block returned, free or the oldest row's, is the new row's.
    uint32 Exchange(uint32 block)
    {
        int32 at = first + count;
        if (at >= limit)
            at -= limit;
        uint32 fresh = ring[size_t(at)];
        ring[size_t(at)] = block;
        if (count < limit)
            count++;
        else
            first = at + 1 == limit ? 0 : at + 1;
        return fresh;
    }
    // The block that the next Exchange returns: the ring hands its blocks
    // out in order, full or not.
    uint32 Upcoming() const
    {
        int32 at = first + count;
        if (at >= limit)
            at -= limit;
        return ring[size_t(at)];
    }
    // The block of the row back rows from the newest: 1 the newest, Size()
    // the oldest.
    uint32 Block(int32 back) const
    {
        int32 at = first + count - back;
        return ring[size_t(at >= limit ? at - limit : at)];
    }
    // The rows are forgotten; their blocks are free again.
    void Clear() { count = 0; }
    // Calls visit(block) for every row, oldest first.
    template <typename Visit>
    void ForEachBlock(Visit visit) const
    {
        for (int32 back = count; back >= 1; back--)
            visit(Block(back));
    }
    size_t Bytes() const { return ring != nullptr ? size_t(limit) * sizeof(uint32) : 0; }

    void Swap(History& other)
    {
        ring.swap(other.ring);
        std::swap(limit, other.limit);
        std::swap(first, other.first);
        std::swap(count, other.count);
    }

private:
    std::unique_ptr<uint32[]> ring;
    int32 limit;
    int32 first = 0;  // the oldest row's place in the ring
    int32 count = 0;
};

#endif
