// Feeds one emulator a stream of hostile input and watches its memory.
//
// A remote program can send anything, for as long as it likes: a control
// string that never ends, a control sequence with endless parameters or
// intermediates, numbers far beyond 32 bits, ESC after ESC, malformed UTF-8,
// random bytes. The emulator must take all of it with its memory flat. This
// program sends SIZE MiB (1024 by default) through a single emulator, in
// twelve phases of equal length, in 64 KiB blocks, and prints the process's
// resident memory and heap in use as it goes, then the growth after the
// first phase settled.
//
//     HostileInput [MIB [TYPE [screen|null [extension|base]]]]
//
// TYPE is an emulation type name of either image (XTERM by default). The
// terminal is the host's screen ("screen"), or a terminal that only keeps
// what the emulator reads back ("null"). The xterm-256color type is made
// with the terminal extension ("extension", the default) when the terminal
// offers it, or without it ("base").
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorRig.h"
#include "bench/NullTerminal.h"
#include "host/TavScreen.h"
#include "limits/Measure.h"
#include "platform/Debug.h"
#include "vt200/TavVT200.h"

namespace {

long diagnosticLines = 0;
void countLine(const char*, void*)
{
    diagnosticLines++;
}

// One phase: fills a block with the next bytes of its endless stream.
class Phase {
public:
    virtual ~Phase() = default;
    virtual const char* name() const = 0;
    virtual void fill(std::string& block, size_t n) = 0;
};

// A control string opened once and never closed: printable text forever.
class EndlessString final : public Phase {
public:
    EndlessString(const char* name, const char* opener) : label(name), opener(opener) {}
    const char* name() const override { return label; }
    void fill(std::string& block, size_t n) override
    {
        if (!opened) {
            block += opener;
            opened = true;
        }
        while (block.size() < n)
            block += char('A' + (counter++ % 58));  // 'A'..'z', all printable
    }

private:
    const char* label;
    const char* opener;
    bool opened = false;
    uint32 counter = 0;
};

// One control sequence whose parameter part never ends.
class EndlessParameters final : public Phase {
public:
    const char* name() const override { return "endless parameters"; }
    void fill(std::string& block, size_t n) override
    {
        if (!opened) {
            block += "\x1b[";
            opened = true;
        }
        static const char piece[] = "2147483647;99999999999;1:2;?>=<;";
        while (block.size() < n)
            block += piece;
    }

private:
    bool opened = false;
};

// One control sequence whose intermediates never end.
class EndlessIntermediates final : public Phase {
public:
    const char* name() const override { return "endless intermediates"; }
    void fill(std::string& block, size_t n) override
    {
        if (!opened) {
            block += "\x1b[1;2";
            opened = true;
        }
        while (block.size() < n)
            block += char(0x20 + (counter++ % 16));
    }

private:
    bool opened = false;
    uint32 counter = 0;
};

// Complete sequences with the largest parameters, every final byte, with
// and without private markers, reports included.
class HugeNumbers final : public Phase {
public:
    const char* name() const override { return "CSI 2147483647 sequences"; }
    void fill(std::string& block, size_t n) override
    {
        static const char* const markers[] = {"", "?", ">", "=", "<"};
        while (block.size() < n) {
            char final = char('@' + (counter % 63));  // '@'..'~'
            const char* marker = markers[(counter / 63) % 5];
            block += "\x1b[";
            block += marker;
            block += "2147483647;2147483647;4294967295;-1";
            block += final;
            if (counter % 17 == 0)
                block += "\x1b[6n\x1b[2147483647;2147483647H\x1b[6n\x1b[?6h\x1b[6n\x1b[?6l";
            counter++;
        }
    }

private:
    uint32 counter = 0;
};

// ESC after ESC, ESC with intermediates, VT52 cursor addressing cut short.
class EscChains final : public Phase {
public:
    const char* name() const override { return "ESC chains"; }
    void fill(std::string& block, size_t n) override
    {
        static const char* const pieces[] = {"\x1b\x1b\x1b\x1b", "\x1b#", "\x1b(", "\x1b )", "\x1b%",
                                             "\x1bY",            "\x1bP", "\x1b]", "\x1b[", "\x1b\\"};
        while (block.size() < n)
            block += pieces[counter++ % 10];
    }

private:
    uint32 counter = 0;
};

// UTF-8 as a hostile sender writes it: characters of every length, cut
// short, lone continuation bytes, overlong forms, surrogates, values past
// U+10FFFF, and C1 controls in their two-byte form, among text.
class BrokenUtf8 final : public Phase {
public:
    const char* name() const override { return "malformed UTF-8"; }
    void fill(std::string& block, size_t n) override
    {
        // clang-format off
        static const char* const pieces[] = {
            "\xc3\xa9",         "\xe2\x94\x90",     "\xf0\x9f\x98\x80", "\xc3",   "\xe2\x94",  "\xf0\x9f\x98",
            "\x80",             "\x9b",             "\xbf\xbf",         "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80",
            "\xf4\x90\x80\x80", "\xc2\x9b",         "\xc2\x90",         "\xff",     "\xfe",       "text ",
        };
        // clang-format on
        while (block.size() < n)
            block += pieces[counter++ % 18];
    }

private:
    uint32 counter = 0;
};

// The sequences of today's programs with the largest numbers: rectangles,
// margins, colours, repeats and the reports that answer them.
class HugeModern final : public Phase {
public:
    const char* name() const override { return "rectangles and reports"; }
    void fill(std::string& block, size_t n) override
    {
        static const char* const pieces[] = {
            "\x1b[2147483647;2147483647;2147483647;2147483647;2147483647$x",
            "\x1b[2147483647;2147483647;2147483647;2147483647$z",
            "\x1b[2147483647;2147483647;2147483647;2147483647${",
            "\x1b[1;1;2147483647;2147483647;1;2147483647;2147483647;1$v",
            "\x1b[?69h\x1b[2147483647;1s\x1b[1;2147483647s\x1b[6n",
            "\x1b[38:2::4294967295:4294967295:4294967295;48;5;99999;58:5:256m",
            "x\x1b[2147483647b",
            "\x1b[?2147483647$p\x1b[2147483647$p",
            "\x1bP$qm\x1b\\\x1bP$qr\x1b\\\x1bP$q\"p\x1b\\\x1bP$qxyz\x1b\\",
            "\x1b]4;255;?\x1b\\\x1b]4;2147483647;?\x07\x1b]10;?\x07\x1b]11;?;?\x1b\\",
            "\x1b]52;c;?\x07\x1b]8;id=x;http://x/\x1b\\\x1b]8;;\x1b\\",
            "\x1b[>q\x1b[c\x1b[>c\x1b[=c\x1b[21t\x1b[?6n",
            "\x1b[?1049h\x1b[?1049l\x1b[?1047h\x1b[?1048h\x1b[?1047l\x1b[?1048l",
            "\x1b(0lqk\x1b)A\x0exy\x0f\x1b*<\x1bn\x1bo\x1bN`\x1bOa\x1b(B",
        };
        while (block.size() < n)
            block += pieces[counter++ % 14];
    }

private:
    uint32 counter = 0;
};

class RandomBytes final : public Phase {
public:
    const char* name() const override { return "random bytes"; }
    void fill(std::string& block, size_t n) override
    {
        while (block.size() < n) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            block += char(x >> 56);
        }
    }

private:
    uint64 x = 0x9E3779B97F4A7C15ull;
};

}  // namespace

int main(int argc, char** argv)
{
    long mib = argc > 1 ? atol(argv[1]) : 1024;
    const char* type = argc > 2 ? argv[2] : "XTERM";
    bool useScreen = !(argc > 3 && strcmp(argv[3], "null") == 0);
    bool withExtension = !(argc > 4 && strcmp(argv[4], "base") == 0);
    _set_debug_sink(countLine, nullptr, nullptr);

    tavbench::NullTerminal null(24, 80);
    TavTerminalInterface* terminal = &null;
    TavTerminalExtension* extension = &null;
    std::unique_ptr<TavScreen> screen;
    if (useScreen) {
        screen = std::make_unique<TavScreen>(24, 80);
        terminal = screen.get();
        extension = tavfuzz::extensionOf(*screen);
    }
    const EmulatorAddonExtended& xterm = TavVT200::XTermAddonInterface;
    const bool modern = strcmp(type, xterm.base.emulation_type(0)->name) == 0;
    withExtension = modern && withExtension && extension != nullptr;
    TavEmulatorInterface* made = nullptr;
    if (!modern)
        made = TavVT200::AddonInterface.alloc_emulator(type, *terminal);
    else if (withExtension)
        made = xterm.alloc_extended(type, *extension);
    else
        made = xterm.base.alloc_emulator(type, *terminal);
    std::unique_ptr<TavEmulatorInterface> emulator(made);
    if (!emulator) {
        fprintf(stderr, "HostileInput: no emulation type %s\n", type);
        return 2;
    }

    // The xterm-256color type reads 0x9f as a byte of UTF-8, so its APC
    // opens in the 7-bit form.
    std::vector<std::unique_ptr<Phase>> phases;
    phases.emplace_back(new EndlessString("endless OSC text", "\x1b]0;"));
    phases.emplace_back(new EndlessString("endless DCS text", "\x1bP1$q"));
    phases.emplace_back(new EndlessString("endless APC text", modern ? "\x1b_" : "\x9f"));
    phases.emplace_back(new EndlessString("endless OSC 8 link", "\x1b]8;;"));
    phases.emplace_back(new EndlessString("endless OSC 52 data", "\x1b]52;c;"));
    phases.emplace_back(new EndlessParameters);
    phases.emplace_back(new HugeNumbers);
    phases.emplace_back(new HugeModern);
    phases.emplace_back(new EscChains);
    phases.emplace_back(new EndlessIntermediates);
    phases.emplace_back(new BrokenUtf8);
    phases.emplace_back(new RandomBytes);

    const size_t total = size_t(mib) << 20;
    const size_t per_phase = total / phases.size();
    const size_t block_size = 64 << 10;
    const size_t sample = 16 << 20;
    printf("HostileInput: %ld MiB through one %s emulator over %s%s, %zu-byte blocks\n", mib, type,
           useScreen ? "the host's screen" : "a null terminal",
           !modern         ? ""
           : withExtension ? " with the extension"
                           : " without the extension",
           block_size);
    printf("%-26s %12s %12s %12s %12s\n", "phase", "RSS start", "RSS max", "heap start", "heap max");

    long baseRss = -1;
    size_t baseHeap = 0;
    long maxRss = 0;
    size_t maxHeap = 0;
    size_t fed = 0;
    auto start = std::chrono::steady_clock::now();
    std::string block;
    block.reserve(block_size + 256);
    for (auto& phase : phases) {
        long phaseStartRss = residentKiB();
        size_t phaseStartHeap = heapInUse();
        long phaseMaxRss = phaseStartRss;
        size_t phaseMaxHeap = phaseStartHeap;
        size_t done = 0;
        while (done < per_phase) {
            block.clear();
            phase->fill(block, block_size);
            emulator->EmulateToTTY(reinterpret_cast<const uchar*>(block.data()), block.size());
            done += block.size();
            fed += block.size();
            if (fed % sample < block.size()) {
                long rss = residentKiB();
                size_t heap = heapInUse();
                phaseMaxRss = std::max(phaseMaxRss, rss);
                phaseMaxHeap = std::max(phaseMaxHeap, heap);
                // The baseline is taken once the first 64 MiB have gone
                // through, when every buffer the path uses has been made.
                if (baseRss < 0 && fed >= (size_t(64) << 20)) {
                    baseRss = rss;
                    baseHeap = heap;
                }
                if (baseRss >= 0) {
                    maxRss = std::max(maxRss, rss);
                    maxHeap = std::max(maxHeap, heap);
                }
            }
        }
        printf("%-26s %9ld KiB %9ld KiB %10zu B %10zu B\n", phase->name(), phaseStartRss, phaseMaxRss, phaseStartHeap,
               phaseMaxHeap);
        fflush(stdout);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long endRss = residentKiB();
    size_t endHeap = heapInUse();
    emulator.reset();
    if (baseRss < 0) {
        baseRss = endRss;
        baseHeap = endHeap;
        maxRss = endRss;
        maxHeap = endHeap;
    }
    printf("fed %zu bytes in %.1f s; %ld diagnostic lines\n", fed, seconds, diagnosticLines);
    printf("resident memory after 64 MiB: %ld KiB; highest after that: %ld KiB; at the end: %ld KiB; growth %ld KiB\n",
           baseRss, maxRss, endRss, maxRss - baseRss);
    printf("heap in use after 64 MiB: %zu B; highest after that: %zu B; at the end: %zu B; growth %ld B\n", baseHeap,
           maxHeap, endHeap, long(maxHeap) - long(baseHeap));
    // Flat: the stream may not have grown the process by more than a few
    // pages of allocator slack.
    bool flat = maxRss - baseRss <= 1024 && long(maxHeap) - long(baseHeap) <= 64 * 1024;
    printf("%s\n", flat ? "FLAT" : "GROWING");
    return flat ? 0 : 1;
}
