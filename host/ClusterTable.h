// The characters that carry combining marks, kept once each in a bounded
// table that a cell refers to instead of holding its code point.
//
// A cell keeps at most kMaxMarks marks, as many as xterm keeps by default;
// more are dropped, and so is a mark that finds the table full even after a
// collection: the character then shows without it. Marks take no cell, so
// either way no cursor position moves.
#ifndef TAV_HOST_CLUSTER_TABLE_H
#define TAV_HOST_CLUSTER_TABLE_H

#include "host/InternTable.h"
#include "platform/SupportDefs.h"

struct Cluster {
    static constexpr int32 kMaxMarks = 2;
    uint32 base;
    uint32 marks[kMaxMarks];  // 0 past the last

    int32 Count() const
    {
        int32 n = 0;
        while (n < kMaxMarks && marks[n] != 0)
            n++;
        return n;
    }
};

// 64 clusters at first, at most 65536 (768 KB).
class ClusterTable : public InternTable<Cluster> {
public:
    ClusterTable() : InternTable<Cluster>(64, 65536) {}
};

#endif
