// Feeds one corpus to one engine for a profiler:
//     tav_bench_feed ENGINE CORPUS [BYTES [PASSES]]
// BYTES limits the feed to the corpus's first bytes (0: all of it); PASSES
// (default 1) feeds it again, for a sampling profiler such as perf. Only FeedCorpus does
// the work, so `valgrind --tool=callgrind --toggle-collect='tavbench::FeedCorpus*'`
// counts the engine and nothing of the setup. Diagnostic lines are built and
// dropped, as by a host that shows them; with TAV_BENCH_DIAGNOSTICS set they
// go to standard error, and with TAV_BENCH_DISCARD set the emulator is told
// that nobody reads them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/Engines.h"
#include "platform/Debug.h"

namespace {

void dropDiagnostic(const char*, void*) {}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tavbench;
    if (argc < 3) {
        fprintf(stderr, "usage: %s ENGINE CORPUS [BYTES [PASSES]]\nengines:", argv[0]);
        for (const EngineInfo& info : AllEngines())
            fprintf(stderr, " %s", info.name);
        fprintf(stderr, "\n");
        return 2;
    }
    if (getenv("TAV_BENCH_DISCARD") != nullptr)
        _set_debug_sink(_debug_discard, nullptr, nullptr);
    else if (getenv("TAV_BENCH_DIAGNOSTICS") == nullptr)
        _set_debug_sink(dropDiagnostic, nullptr, nullptr);
    const EngineInfo* info = FindEngine(argv[1]);
    if (info == nullptr) {
        fprintf(stderr, "no engine %s\n", argv[1]);
        return 2;
    }
    std::vector<Corpus> corpora = LoadCorpora(CorporaFolder(), argv[2]);
    if (corpora.empty()) {
        fprintf(stderr, "no corpus %s in %s\n", argv[2], CorporaFolder().c_str());
        return 2;
    }
    Corpus& corpus = corpora.front();
    if (!Takes(*info, corpus)) {
        // run.sh asks every engine about every corpus and leaves this out.
        fprintf(stderr, "%s takes only corpora of text\n", info->name);
        return 3;
    }
    if (argc > 3) {
        size_t limit = strtoull(argv[3], nullptr, 10);
        if (limit != 0 && limit < corpus.bytes.size())
            corpus.bytes.resize(limit);
    }
    long passes = argc > 4 ? strtol(argv[4], nullptr, 10) : 1;
    std::unique_ptr<Engine> engine = info->make();
    for (long i = 0; i < passes; i++)
        FeedCorpus(*engine, corpus);
    printf("%s %s %zu\n", info->name, corpus.name.c_str(), corpus.bytes.size());
    return 0;
}
