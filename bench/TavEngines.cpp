// Our emulator as benchmark engines: over the null terminal (its own cost)
// and over TavScreen (the whole job of a host), at the xterm level that a
// host starts the first image's types with, and as the second image's
// xterm-256color type; TavScreen alone, fed text as a UTF-8 emulator hands
// it on; and memchr for ESC, the ceiling of any scan.
#include <cstring>
#include <type_traits>

#include "bench/Engines.h"
#include "bench/NullTerminal.h"
#include "host/TavScreen.h"
#include "vt200/TavVT200.h"

namespace tavbench {
namespace {

// The terminal is a member ahead of the emulator, so it is built first and
// outlives it.
template <typename Terminal>
class TavEngine : public Engine {
public:
    TavEngine(int32 rows, int32 cols) : terminal(rows, cols), emulator(terminal, TavVT200::LEVEL_XTERM) {}
    void Feed(const uchar* data, size_t len) override { emulator.EmulateToTTY(data, len); }

private:
    Terminal terminal;
    TavVT200 emulator;
};

// The xterm-256color type, made through its record as a host makes it:
// with the terminal extension when the terminal offers it (the null
// terminal does, and the host's screen), so that the emulator does all it
// does for such a host.
template <typename Terminal>
class XtermEngine : public Engine {
public:
    XtermEngine(int32 rows, int32 cols) : terminal(rows, cols), emulator(make(terminal)) {}
    void Feed(const uchar* data, size_t len) override { emulator->EmulateToTTY(data, len); }

private:
    static TavEmulatorInterface* make(Terminal& terminal)
    {
        const EmulatorAddonExtended& record = TavVT200::XTermAddonInterface;
        const char* name = record.base.emulation_type(0)->name;
        if constexpr (std::is_base_of_v<TavTerminalExtension, Terminal>)
            return record.alloc_extended(name, terminal);
        else
            return record.base.alloc_emulator(name, terminal);
    }

    Terminal terminal;
    std::unique_ptr<TavEmulatorInterface> emulator;
};

// The screen with the extension's rules (Unicode widths), each block of a
// text corpus straight into WriteDisplay: a UTF-8 emulator passes whole runs
// of text on, so this is the screen's share of that job.
class ScreenOnly : public Engine {
public:
    ScreenOnly(int32 rows, int32 cols) : screen(rows, cols) { screen.UseExtension(1); }
    void Feed(const uchar* data, size_t len) override
    {
        screen.WriteDisplay(data, len, TavTerminalInterface::WRITE_MORE_FOLLOWS);
    }

private:
    TavScreen screen;
};

class Memchr : public Engine {
public:
    void Feed(const uchar* data, size_t len) override
    {
        const uchar* end = data + len;
        size_t found = 0;
        for (const uchar* p = data; p < end; p++) {
            p = static_cast<const uchar*>(memchr(p, 0x1b, size_t(end - p)));
            if (p == nullptr)
                break;
            found++;
        }
        benchmark_sink = found;
    }

private:
    // Written and never read, so that the scan cannot be left out.
    volatile size_t benchmark_sink = 0;
};

}  // namespace

std::unique_ptr<Engine> MakeTavNull(int32 rows, int32 cols)
{
    return std::make_unique<TavEngine<NullTerminal>>(rows, cols);
}

std::unique_ptr<Engine> MakeTavScreen(int32 rows, int32 cols)
{
    return std::make_unique<TavEngine<TavScreen>>(rows, cols);
}

std::unique_ptr<Engine> MakeXtermNull(int32 rows, int32 cols)
{
    return std::make_unique<XtermEngine<NullTerminal>>(rows, cols);
}

std::unique_ptr<Engine> MakeXtermScreen(int32 rows, int32 cols)
{
    return std::make_unique<XtermEngine<TavScreen>>(rows, cols);
}

bool XtermScreenHasExtension()
{
    return std::is_base_of_v<TavTerminalExtension, TavScreen>;
}

std::unique_ptr<Engine> MakeScreenOnly(int32 rows, int32 cols)
{
    return std::make_unique<ScreenOnly>(rows, cols);
}

std::unique_ptr<Engine> MakeMemchr()
{
    return std::make_unique<Memchr>();
}

std::vector<std::pair<std::string, std::string>> TavSizes()
{
    return {
        {"sizeof(TavVT200)", std::to_string(sizeof(TavVT200))},
        {"sizeof(Command)", std::to_string(sizeof(Command))},
        {"sizeof(TavScreen)", std::to_string(sizeof(TavScreen))},
        {"xterm-screen engines", XtermScreenHasExtension() ? "with the extension" : "without the extension"},
        {"sizeof(TavCell)", std::to_string(sizeof(TavCell))},
    };
}

}  // namespace tavbench
