// What the limit measurements read of the process: its resident memory and
// the heap the C library's allocator has handed out.
#ifndef TAV_FUZZ_LIMITS_MEASURE_H
#define TAV_FUZZ_LIMITS_MEASURE_H

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long residentKiB()
{
    FILE* f = fopen("/proc/self/status", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f) != nullptr)
        if (strncmp(line, "VmRSS:", 6) == 0)
            kb = atol(line + 6);
    fclose(f);
    return kb;
}

size_t heapInUse()
{
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

}  // namespace

#endif
