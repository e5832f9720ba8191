/*
 * Fills the ring with consecutive block numbers: firstBlock 100 and limit 4 give 100 to 103, and
 * with kept 2 Exchange next returns 102.
 */
#include "host/History.h"

void History::Reset(int32 newLimit, uint32 firstBlock, int32 kept)
{
    limit = ClampLimit(newLimit);
    first = 0;
    count = std::clamp(kept, 0, limit);
    if (limit == 0) {
        ring.reset();
        return;
    }
    uint32* blocks = new uint32[size_t(limit)];
    const uint32 n = uint32(limit);
    for (uint32 i = 0; i < n; i++)
        blocks[i] = firstBlock + i;
    ring.reset(blocks);
}
