// Kernel-kit stand-ins: the atomic add that reference counts are built on.
#ifndef TAV_PLATFORM_OS_H
#define TAV_PLATFORM_OS_H

#include <atomic>

#include "SupportDefs.h"

// Adds addValue to *value atomically and returns the value it held before.
inline int32 atomic_add(int32* value, int32 addValue)
{
    return std::atomic_ref<int32>(*value).fetch_add(addValue, std::memory_order_acq_rel);
}

// Reads *value atomically.
inline int32 atomic_get(int32* value)
{
    return std::atomic_ref<int32>(*value).load(std::memory_order_acquire);
}

#endif
