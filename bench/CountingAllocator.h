// Counts every heap allocation of the process: the C library's allocator and
// with it operator new, in our code, in the shared libraries and in
// libvterm alike. Linked into the benchmark suite only.
#ifndef TAV_BENCH_COUNTING_ALLOCATOR_H
#define TAV_BENCH_COUNTING_ALLOCATOR_H

#include <cstdint>

namespace tavbench {

struct AllocationCount {
    uint64_t calls;  // allocations, including a realloc that may move
    uint64_t bytes;  // bytes asked for
};

AllocationCount Allocations();

}  // namespace tavbench

#endif
