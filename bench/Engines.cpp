// The table of engines, the corpora and the feeding loop shared by the
// benchmark suite and the single-run driver.
#include "bench/Engines.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tavbench {

const std::vector<EngineInfo>& AllEngines()
{
    // Built once and never changed, so the address of an entry holds for the whole run: the
    // benchmarks keep such pointers, and the allocation counts are looked up by them. The lambdas
    // capture nothing, which lets them convert to the plain function pointer in EngineInfo.
    static const std::vector<EngineInfo> engines = {
        {"tav-null", [] { return MakeTavNull(24, 80); }},
        {"tav-screen-24x80", [] { return MakeTavScreen(24, 80); }},
        {"tav-screen-50x132", [] { return MakeTavScreen(50, 132); }},
        {"screen-only-24x80", [] { return MakeScreenOnly(24, 80); }, true},
        {"xterm-null", [] { return MakeXtermNull(24, 80); }},
        {"xterm-screen-24x80", [] { return MakeXtermScreen(24, 80); }},
        {"xterm-screen-50x132", [] { return MakeXtermScreen(50, 132); }},
        {"vterm-parser", [] { return MakeVtermParser(); }},
        {"vterm-state", [] { return MakeVtermState(24, 80); }},
        {"vterm-screen-24x80", [] { return MakeVtermScreen(24, 80); }},
        {"vterm-screen-50x132", [] { return MakeVtermScreen(50, 132); }},
        {"memchr", [] { return MakeMemchr(); }},
    };
    return engines;
}

// The match is exact; the result points into the static table, so callers don't free it, and must
// check for null.
const EngineInfo* FindEngine(const std::string& name)
{
    for (const EngineInfo& info : AllEngines())
        if (name == info.name)
            return &info;
    return nullptr;
}

bool IsText(const Corpus& corpus)
{
    // An empty corpus has no ESC either and counts as text.
    return std::find(corpus.bytes.begin(), corpus.bytes.end(), uchar(0x1b)) == corpus.bytes.end();
}

std::string CorporaFolder()
{
    const char* folder = getenv("TAV_BENCH_CORPORA");
    // A variable set to nothing counts as unset.
    if (folder != nullptr && *folder != '\0')
        return folder;
    return TAV_BENCH_SOURCE_DIR "/corpora";
}

std::vector<Corpus> LoadCorpora(const std::string& folder, const std::string& only)
{
    // Empty items are dropped, so "a,,b" asks for a and b; an empty list lets every .vt file
    // through.
    std::vector<std::string> wanted;
    std::stringstream list(only);
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty())
            wanted.push_back(name);

    std::vector<Corpus> corpora;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives no entries instead of throwing,
    // and the caller gets an empty vector.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".vt")
            continue;
        std::string name = entry.path().stem().string();
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Corpus corpus{name, std::vector<uchar>(std::istreambuf_iterator<char>(in), {})};
        corpora.push_back(std::move(corpus));
    }
    // Directory order is unspecified; sorting keeps runs comparable.
    std::sort(corpora.begin(), corpora.end(), [](const Corpus& a, const Corpus& b) { return a.name < b.name; });
    return corpora;
}

__attribute__((noinline)) void FeedCorpus(Engine& engine, const Corpus& corpus)
{
    // A corpus of 10000 bytes arrives as 4096, 4096 and 1808, so a sequence may be split between
    // two Feed calls.
    ForEachBlock(corpus.bytes, block_size, [&](const uchar* data, size_t len) { engine.Feed(data, len); });
}

}  // namespace tavbench
