// The rows that scrolled off the top of the screen, newest last, up to a
// limit of rows (10,000 unless the host sets another; 0 keeps none).
//
// Each row is stored as far as it holds something: the cells up to the
// last that differs from the blank that fills the rest, which is kept with
// the row. The cells lie one after another in a ring sized for the limit at
// the screen's width, so a row costs 16 bytes and 8 a cell stored, and a
// full history of 80-column text stays under 6.6 MB. The ring is reserved
// when the first row comes in and its pages are touched as rows fill it;
// once it has gone round, a new row takes the place of the oldest and
// nothing is allocated.
#ifndef TAV_HOST_HISTORY_H
#define TAV_HOST_HISTORY_H

#include <memory>

#include "host/TavCell.h"
#include "platform/SupportDefs.h"

class History {
public:
    static constexpr int32 kDefaultLimit = 10000;
    static constexpr int32 kMaxLimit = 1000000;

    struct Line {
        const TavCell* cells;
        int32 length;  // cells stored; those after them are tail
        TavCell tail;
    };

    explicit History(int32 width) : width(width) {}

    int32 Limit() const { return limit; }
    int32 Size() const { return count; }
    // Keeps the newest rows that fit the new limit (clamped to 0 to
    // kMaxLimit) and width.
    void SetLimit(int32 rows);
    void SetWidth(int32 cols);

    // Stores a row: length cells, then tail to the end.
    void Push(const TavCell* cells, int32 length, uint64 tail);
    // Row back rows from the newest: 1 is the newest, Size() the oldest.
    Line Get(int32 back) const;
    void Clear();
    // The bytes reserved.
    size_t Bytes() const { return size_t(ringCells) * sizeof(TavCell) + size_t(limit) * sizeof(Entry); }

    // Calls visit(word) for every stored cell and every row's tail.
    template <typename Visit>
    void ForEachWord(Visit visit) const
    {
        for (int32 i = 0; i < count; i++) {
            const Entry& e = entries[size_t((first + i) % limit)];
            for (uint32 k = 0; k < e.length; k++)
                visit(packCell(ring[e.start + k]));
            visit(e.tail);
        }
    }

private:
    struct Entry {
        uint32 start;
        uint32 length;
        uint64 tail;
    };
    void reserve();
    void dropOldest();
    void rebuild(int32 newLimit, int32 newWidth);

    int32 width;
    int32 limit = kDefaultLimit;
    std::unique_ptr<TavCell[]> ring;
    uint32 ringCells = 0;
    std::unique_ptr<Entry[]> entries;
    int32 first = 0;  // the oldest entry
    int32 count = 0;
    // Where the next row's cells go; the oldest row's cells start at
    // entries[first].start.
    uint32 head = 0;
};

#endif
