// The scrolling region as the xterm-256color profile's screen sequences use
// it: its four margins as the terminal reports them (the left and right ones
// are the whole width unless the host's extension set others), and the
// tests of whether the cursor is inside them.
#ifndef TAV_VT200_SCREEN_REGION_H
#define TAV_VT200_SCREEN_REGION_H

#include "framework/TavTerminalInterface.h"
#include "platform/SupportDefs.h"

namespace tav_region {

struct Region {
    int32 top = 0;
    int32 bottom = 0;
    int32 left = 0;
    int32 right = 0;

    bool hasRow(int32 row) const { return row >= top && row <= bottom; }
    bool hasColumn(int32 col) const { return col >= left && col <= right; }
};

inline Region scrollRegion(const TavTerminalInterface& terminal)
{
    Region r;
    terminal.GetScrollRegion(&r.top, &r.bottom, &r.left, &r.right);
    return r;
}

inline int64 atLeast(int64 value, int64 low)
{
    return value < low ? low : value;
}

inline int64 atMost(int64 value, int64 high)
{
    return value > high ? high : value;
}

// Where a carriage return takes the cursor: to the left margin from inside
// the margins (or anywhere in origin mode), to column 0 from left of them.
inline int32 returnColumn(const Region& region, int32 col, bool origin)
{
    return origin || col >= region.left ? region.left : 0;
}

}  // namespace tav_region

#endif
