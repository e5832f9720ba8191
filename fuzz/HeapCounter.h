// Counts the heap that the emulator itself holds.
//
// The sanitizer runtime calls a hook for every allocation and every release
// in the process (malloc, operator new and their kin). While a HeapScope is
// open on a thread, each block allocated on that thread is remembered with
// its size; a block that is released is forgotten, whoever releases it. The
// bytes of the blocks still remembered are the emulator's heap: the fuzz
// targets open a scope around each call into the emulator and a HeapPause
// around each call the emulator makes back into the terminal, so that what
// the screen or the recording terminal allocate is not counted.
#ifndef TAV_FUZZ_HEAP_COUNTER_H
#define TAV_FUZZ_HEAP_COUNTER_H

#include <cstddef>

namespace tavfuzz {

// Installs the hooks; harmless to call again. False when the runtime has no
// hooks (a build without a sanitizer), and then nothing is counted.
bool heapCounterInstall();

// Bytes in the remembered blocks, and their number.
size_t heapLiveBytes();
size_t heapLiveBlocks();
// The most bytes remembered at once since the last heapResetPeak.
size_t heapPeakBytes();
void heapResetPeak();
// Forgets every remembered block (their bytes no longer count).
void heapForgetAll();
// Lists the remembered blocks (address and size), for a report on a bound
// that was passed.
void heapDump();

// Counting on for this thread while it lives (scopes nest).
class HeapScope {
public:
    HeapScope();
    ~HeapScope();
    HeapScope(const HeapScope&) = delete;
    HeapScope& operator=(const HeapScope&) = delete;

private:
    int saved;
};

// Counting off for this thread while it lives, inside a HeapScope.
class HeapPause {
public:
    HeapPause();
    ~HeapPause();
    HeapPause(const HeapPause&) = delete;
    HeapPause& operator=(const HeapPause&) = delete;

private:
    int saved;
};

}  // namespace tavfuzz

#endif
