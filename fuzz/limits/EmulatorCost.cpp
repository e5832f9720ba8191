// What one emulator costs: its object and its heap, measured over many
// emulators in one process (10,000 by default), as a host with many windows
// or a server multiplexing many sessions would hold them.
//
//     EmulatorCost [COUNT]
//
// Prints the object's size, the heap per emulator when new, when every one
// holds the longest control-string text it keeps, and when they have been
// handed the worst input for their records again; the resident memory per
// emulator; and whether deleting them all gives the heap back.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EmulatorRig.h"
#include "bench/NullTerminal.h"
#include "limits/Measure.h"
#include "platform/Debug.h"
#include "vt200/TavVT200.h"

namespace {

void quiet(const char*, void*) {}

// The eight types of the two images in turn, the xterm-256color one made
// with the extension, which the null terminal offers.
TavEmulatorInterface* make(long i, tavbench::NullTerminal& terminal)
{
    const tavfuzz::TypeName& type = tavfuzz::type_names[i % tavfuzz::type_count];
    if (type.profile == TavVT200::PROFILE_XTERM256)
        return TavVT200::XTermAddonInterface.alloc_extended(type.name, terminal);
    return TavVT200::AddonInterface.alloc_emulator(type.name, terminal);
}

}  // namespace

int main(int argc, char** argv)
{
    long count = argc > 1 ? atol(argv[1]) : 10000;
    if (count < 1)
        count = 1;
    _set_debug_sink(quiet, nullptr, nullptr);
    tavbench::NullTerminal terminal(24, 80);  // one terminal for all: only the emulators are measured

    // Warm up the allocator and every one-time table first.
    {
        TavEmulatorInterface* e = TavVT200::AddonInterface.alloc_emulator("XTERM", terminal);
        const char warm[] = "\x1b]0;warm\x07\x1b[6n";
        e->EmulateToTTY(reinterpret_cast<const uchar*>(warm), sizeof warm - 1);
        delete e;
    }
    malloc_trim(0);

    std::vector<TavEmulatorInterface*> emulators;
    emulators.reserve(size_t(count));
    size_t heap0 = heapInUse();
    long rss0 = residentKiB();
    for (long i = 0; i < count; i++)
        emulators.push_back(make(i, terminal));
    size_t heap1 = heapInUse();
    long rss1 = residentKiB();

    // Every emulator collects a control string longer than it keeps and is
    // left in the middle of it: the most its records hold.
    std::string open = "\x1bP1$q" + std::string(3 * Command::MAX_DATA, 'x');
    for (TavEmulatorInterface* e : emulators)
        e->EmulateToTTY(reinterpret_cast<const uchar*>(open.data()), open.size());
    size_t heap2 = heapInUse();
    long rss2 = residentKiB();

    // The strings ended, then more of the same: records are reused.
    std::string more = "\x9c\x1b]0;" + std::string(3 * Command::MAX_DATA, 'y') + "\x07\x1b_" +
                       std::string(3 * Command::MAX_DATA, 'z');
    for (TavEmulatorInterface* e : emulators)
        e->EmulateToTTY(reinterpret_cast<const uchar*>(more.data()), more.size());
    size_t heap3 = heapInUse();
    long rss3 = residentKiB();

    for (TavEmulatorInterface* e : emulators)
        delete e;
    emulators.clear();
    emulators.shrink_to_fit();
    size_t heap4 = heapInUse();

    auto per = [count](size_t a, size_t b) { return double(long(b) - long(a)) / double(count); };
    auto perKiB = [count](long a, long b) { return double(b - a) * 1024.0 / double(count); };
    printf("EmulatorCost: %ld emulators (the eight types of the two images in turn) in one process\n", count);
    printf("object: sizeof(TavVT200) = %zu bytes (Command %zu, MAX_DATA %d)\n", sizeof(TavVT200), sizeof(Command),
           int(Command::MAX_DATA));
    printf("new:                 heap %8.0f B each, resident %8.0f B each\n", per(heap0, heap1), perKiB(rss0, rss1));
    printf("holding a full DCS:  heap %8.0f B each, resident %8.0f B each\n", per(heap0, heap2), perKiB(rss0, rss2));
    printf("after OSC and APC:   heap %8.0f B each, resident %8.0f B each\n", per(heap0, heap3), perKiB(rss0, rss3));
    printf("total for all:       heap %zu B new, %zu B at most; resident %ld KiB at most\n", heap1 - heap0,
           std::max(heap2, heap3) - heap0, std::max(rss2, rss3) - rss0);
    long left = long(heap4) - long(heap0);
    printf("after deleting all:  %ld B of heap not returned\n", left);
    return left > 4096 ? 1 : 0;
}
