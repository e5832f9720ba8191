// Feeds every corpus, in blocks of 4096 bytes as a pseudo-terminal read
// delivers them, to every engine in one run. Each benchmark is named
// corpus/engine and reports bytes per second, and, from untimed passes
// before the timed ones, the heap allocations per MB (from a new engine on)
// and the diagnostic lines per MB. The allocations of calls that printed no
// diagnostic line are also counted apart, on an engine that has seen the
// corpus before, since a diagnostic builds the readable text of a sequence on
// the heap and is allowed to.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "bench/CountingAllocator.h"
#include "bench/Engines.h"
#include "host/TavScreen.h"
#include "platform/Debug.h"

namespace tavbench {
namespace {

uint64_t diagnostic_lines = 0;

void countDiagnostic(const char*, void*)
{
    diagnostic_lines++;
}

struct PassCount {
    uint64_t allocations = 0;
    uint64_t quietAllocations = 0;  // in calls that printed no diagnostic line
    uint64_t diagnostics = 0;
};

PassCount countingPass(Engine& engine, const Corpus& corpus, size_t block)
{
    PassCount pass;
    ForEachBlock(corpus.bytes, block, [&](const uchar* data, size_t len) {
        uint64_t allocationsBefore = Allocations().calls;
        uint64_t linesBefore = diagnostic_lines;
        engine.Feed(data, len);
        uint64_t allocations = Allocations().calls - allocationsBefore;
        uint64_t lines = diagnostic_lines - linesBefore;
        pass.allocations += allocations;
        pass.diagnostics += lines;
        if (lines == 0)
            pass.quietAllocations += allocations;
    });
    return pass;
}

// The counts of one engine on one corpus. Google Benchmark calls a
// benchmark several times (to find the iteration count, and once per
// repetition), so they are taken the first time only.
PassCount countAllocations(const EngineInfo* info, const Corpus* corpus)
{
    static std::map<std::pair<const EngineInfo*, const Corpus*>, PassCount> counted;
    auto found = counted.find({info, corpus});
    if (found != counted.end())
        return found->second;
    PassCount pass = countingPass(*info->make(), *corpus, block_size);
    // The quiet count comes from an engine that has seen the corpus once
    // already, so that records which keep their room once grown (the text of
    // a control string, an answer) count as in a long session. A diagnostic
    // line is printed, and its text built, in the call that feeds the
    // sequence's last byte, so when there are any, that engine is fed a byte
    // at a time to tell the allocations apart.
    std::unique_ptr<Engine> second = info->make();
    FeedCorpus(*second, *corpus);
    pass.quietAllocations = countingPass(*second, *corpus, pass.diagnostics > 0 ? 1 : block_size).quietAllocations;
    counted[{info, corpus}] = pass;
    return pass;
}

void runEngine(benchmark::State& state, const EngineInfo* info, const Corpus* corpus)
{
    PassCount pass = countAllocations(info, corpus);
    std::unique_ptr<Engine> engine = info->make();
    FeedCorpus(*engine, *corpus);  // warms the caches and the engine's own records
    for (auto _ : state)
        FeedCorpus(*engine, *corpus);
    double megabytes = double(corpus->bytes.size()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus->bytes.size()));
    state.counters["allocs_per_MB"] = double(pass.allocations) / megabytes;
    state.counters["quiet_allocs_per_MB"] = double(pass.quietAllocations) / megabytes;
    state.counters["diag_per_MB"] = double(pass.diagnostics) / megabytes;
}

// The heap bytes of a screen of this size, per cell.
std::string screenBytesPerCell(int32 rows, int32 cols)
{
    uint64_t before = Allocations().bytes;
    auto* screen = new TavScreen(rows, cols);
    uint64_t bytes = Allocations().bytes - before;
    delete screen;
    char text[32];
    snprintf(text, sizeof text, "%.2f", double(bytes) / double(rows * cols));
    return text;
}

// A 24x80 screen with its history at the default limit of 10,000 rows, full
// of rows of 80 characters: the heap bytes it asked for, in all, per row of
// the history and per cell of those rows, and the allocations of as many
// rows again scrolled in once it is full (the goal is none).
std::pair<std::string, std::string> historyFigures()
{
    const std::string text = std::string(80, 'x') + "\r\n";
    auto feed = [&](TavScreen& screen, int32 rows) {
        for (int32 i = 0; i < rows; i++)
            screen.WriteDisplay(reinterpret_cast<const uchar*>(text.data()), text.size(), 0);
    };
    const uint64_t before = Allocations().bytes;
    auto* screen = new TavScreen(24, 80);
    const int32 rows = screen->HistoryLimit();
    feed(*screen, rows + screen->Rows());
    const uint64_t bytes = Allocations().bytes - before;
    const uint64_t calls = Allocations().calls;
    feed(*screen, rows);
    const uint64_t full = Allocations().calls - calls;
    const int32 kept = screen->HistorySize();
    delete screen;
    char text1[96], text2[32];
    snprintf(text1, sizeof text1, "%.2f MB, %.1f per row, %.2f per cell", double(bytes) / 1e6,
             double(bytes) / double(kept), double(bytes) / (double(kept) * 80.0));
    snprintf(text2, sizeof text2, "%llu", static_cast<unsigned long long>(full));
    return {text1, text2};
}

}  // namespace
}  // namespace tavbench

int main(int argc, char** argv)
{
    using namespace tavbench;
    // Diagnostics are counted, so the emulator builds their text as for a host
    // that shows them; TAV_BENCH_DISCARD=1 runs as a host that reads none.
    bool discard = getenv("TAV_BENCH_DISCARD") != nullptr;
    _set_debug_sink(discard ? _debug_discard : countDiagnostic, nullptr, nullptr);

    benchmark::Initialize(&argc, argv);
    const char* only = getenv("TAV_BENCH_ONLY");
    static std::vector<Corpus> corpora = LoadCorpora(CorporaFolder(), only != nullptr ? only : "");
    if (corpora.empty()) {
        fprintf(stderr, "no corpora in %s: make them with bench/make_corpora.py %s\n", CorporaFolder().c_str(),
                CorporaFolder().c_str());
        return 1;
    }
    benchmark::AddCustomContext("diagnostics", discard ? "discarded" : "counted");
    for (const auto& [name, value] : TavSizes())
        benchmark::AddCustomContext(name, value);
    benchmark::AddCustomContext("TavScreen heap bytes per cell (24x80)", screenBytesPerCell(24, 80));
    benchmark::AddCustomContext("TavScreen heap bytes per cell (50x132)", screenBytesPerCell(50, 132));
    const auto [historyBytes, historyAllocations] = historyFigures();
    benchmark::AddCustomContext("TavScreen 24x80 with 10,000 rows of history: heap bytes", historyBytes);
    benchmark::AddCustomContext("TavScreen history full: allocations for 10,000 rows more",
                                historyAllocations);

    for (const Corpus& corpus : corpora)
        for (const EngineInfo& info : AllEngines())
            if (Takes(info, corpus))
                benchmark::RegisterBenchmark((corpus.name + "/" + info.name).c_str(), runEngine, &info, &corpus)
                    ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
