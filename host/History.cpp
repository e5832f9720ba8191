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
    ring.reset(new uint32[size_t(limit)]);
    for (int32 i = 0; i < limit; i++)
        ring[size_t(i)] = firstBlock + uint32(i);
}
