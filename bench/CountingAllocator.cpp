// Replaces the C library's allocation functions with counting ones that hand
// on to glibc's own. Defined in the executable, they take the place of
// malloc for every shared library too, so an allocation made anywhere on the
// byte path is seen. operator new and delete call these.
#include "bench/CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<uint64_t> allocation_calls{0};
std::atomic<uint64_t> allocation_bytes{0};

inline void count(size_t size)
{
    allocation_calls.fetch_add(1, std::memory_order_relaxed);
    allocation_bytes.fetch_add(size, std::memory_order_relaxed);
}

}  // namespace

namespace tavbench {

AllocationCount Allocations()
{
    return {allocation_calls.load(std::memory_order_relaxed), allocation_bytes.load(std::memory_order_relaxed)};
}

}  // namespace tavbench

extern "C" {

void* malloc(size_t size)
{
    count(size);
    return __libc_malloc(size);
}

void* calloc(size_t count_, size_t size)
{
    count(count_ * size);
    return __libc_calloc(count_, size);
}

void* realloc(void* pointer, size_t size)
{
    if (size != 0)
        count(size);
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    count(size);
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

}  // extern "C"
