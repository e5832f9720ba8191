#include "HeapCounter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define TAV_FUZZ_HAVE_HOOKS 1
#endif
#endif

namespace tavfuzz {

namespace {

// An open-addressing table of remembered blocks. It lives in static storage
// and never allocates, since it is changed from inside the allocator's hooks.
// Only the thread that fuzzes counts, so it needs no lock; the release hook
// of other threads finds the table empty of their blocks and leaves it alone
// as long as nothing is remembered (see onFree).
constexpr size_t table_size = size_t(1) << 16;  // a power of two
const void* const tombstone = reinterpret_cast<const void*>(uintptr_t(1));

struct Slot {
    const void* block;
    size_t size;
};

Slot table[table_size];
size_t used = 0;        // remembered blocks
size_t tombstones = 0;  // slots of forgotten blocks still in the probe chains
size_t liveBytes = 0;
size_t peakBytes = 0;
thread_local int counting = 0;  // > 0 inside a scope, not paused

size_t slotOf(const void* block)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(block);
    v ^= v >> 17;
    v *= uintptr_t(0x9E3779B97F4A7C15ull);
    return size_t(v >> 7) & (table_size - 1);
}

void rehash()
{
    // Rebuild the probe chains without the tombstones, in place: take every
    // remembered block out and put it back.
    static Slot scratch[table_size];
    size_t n = 0;
    for (size_t i = 0; i < table_size; i++) {
        if (table[i].block != nullptr && table[i].block != tombstone)
            scratch[n++] = table[i];
        table[i] = Slot{nullptr, 0};
    }
    tombstones = 0;
    for (size_t k = 0; k < n; k++) {
        size_t i = slotOf(scratch[k].block);
        while (table[i].block != nullptr)
            i = (i + 1) & (table_size - 1);
        table[i] = scratch[k];
    }
}

void remember(const void* block, size_t size)
{
    if (used + tombstones >= table_size / 2) {
        rehash();
        if (used >= table_size / 2) {
            // Tens of thousands of blocks held at once: far past any bound a
            // fuzz target sets, so report it as such.
            fprintf(stderr, "heap counter: more than %zu blocks held by the emulator\n", used);
            abort();
        }
    }
    size_t i = slotOf(block);
    while (table[i].block != nullptr && table[i].block != tombstone)
        i = (i + 1) & (table_size - 1);
    if (table[i].block == tombstone)
        tombstones--;
    table[i] = Slot{block, size};
    used++;
    liveBytes += size;
    if (liveBytes > peakBytes)
        peakBytes = liveBytes;
}

void forget(const void* block)
{
    size_t i = slotOf(block);
    while (table[i].block != nullptr) {
        if (table[i].block == block) {
            liveBytes -= table[i].size;
            table[i] = Slot{tombstone, 0};
            used--;
            tombstones++;
            return;
        }
        i = (i + 1) & (table_size - 1);
    }
}

void onMalloc(const volatile void* block, size_t size)
{
    if (counting > 0 && block != nullptr)
        remember(const_cast<const void*>(block), size);
}

void onFree(const volatile void* block)
{
    if (used > 0 && block != nullptr)
        forget(const_cast<const void*>(block));
}

}  // namespace

bool heapCounterInstall()
{
#ifdef TAV_FUZZ_HAVE_HOOKS
    static bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    (void)onMalloc;
    (void)onFree;
    return false;
#endif
}

size_t heapLiveBytes() { return liveBytes; }
size_t heapLiveBlocks() { return used; }
size_t heapPeakBytes() { return peakBytes; }
void heapResetPeak() { peakBytes = liveBytes; }

void heapForgetAll()
{
    for (size_t i = 0; i < table_size; i++)
        table[i] = Slot{nullptr, 0};
    used = 0;
    tombstones = 0;
    liveBytes = 0;
    peakBytes = 0;
}

void heapDump()
{
    fprintf(stderr, "heap counter: %zu blocks, %zu bytes held:\n", used, liveBytes);
    for (size_t i = 0; i < table_size; i++)
        if (table[i].block != nullptr && table[i].block != tombstone)
            fprintf(stderr, "  %p %zu\n", table[i].block, table[i].size);
}

HeapScope::HeapScope() : saved(counting) { counting = saved < 0 ? saved : saved + 1; }
HeapScope::~HeapScope() { counting = saved; }

HeapPause::HeapPause() : saved(counting) { counting = -1; }
HeapPause::~HeapPause() { counting = saved; }

}  // namespace tavfuzz
