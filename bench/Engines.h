// The engines that the benchmarks feed: our emulator (the first image's
// xterm level and the second image's xterm-256color type) over a null
// terminal and over TavScreen, libvterm's three layers, and memchr as the
// ceiling of a scan. Each takes the received bytes the way a host hands them
// on.
#ifndef TAV_BENCH_ENGINES_H
#define TAV_BENCH_ENGINES_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/SupportDefs.h"

namespace tavbench {

// Bytes per call, as one read from a pseudo-terminal delivers them.
constexpr size_t block_size = 4096;

class Engine {
public:
    virtual ~Engine() = default;
    // One block of received bytes.
    virtual void Feed(const uchar* data, size_t len) = 0;
};

struct EngineInfo {
    const char* name;
    std::unique_ptr<Engine> (*make)();
    // Fed only the corpora of text (IsText), which are all it stands for.
    bool textOnly = false;
};

// Every engine, ours first, in the order of the report.
const std::vector<EngineInfo>& AllEngines();
const EngineInfo* FindEngine(const std::string& name);

// libvterm's engines (VtermEngines.cpp).
std::unique_ptr<Engine> MakeVtermParser();
std::unique_ptr<Engine> MakeVtermState(int32 rows, int32 cols);
std::unique_ptr<Engine> MakeVtermScreen(int32 rows, int32 cols);

// Ours (TavEngines.cpp).
std::unique_ptr<Engine> MakeTavNull(int32 rows, int32 cols);
std::unique_ptr<Engine> MakeTavScreen(int32 rows, int32 cols);
std::unique_ptr<Engine> MakeScreenOnly(int32 rows, int32 cols);
// The xterm-256color type; over TavScreen with the extension when the
// screen offers it (XtermScreenHasExtension).
std::unique_ptr<Engine> MakeXtermNull(int32 rows, int32 cols);
std::unique_ptr<Engine> MakeXtermScreen(int32 rows, int32 cols);
bool XtermScreenHasExtension();
std::unique_ptr<Engine> MakeMemchr();

// The sizes of our objects, for the report: name and value.
std::vector<std::pair<std::string, std::string>> TavSizes();

struct Corpus {
    std::string name;
    std::vector<uchar> bytes;
};

// Whether a corpus is text, CR and LF only: it holds no ESC.
bool IsText(const Corpus& corpus);
// Whether an engine takes a corpus.
inline bool Takes(const EngineInfo& info, const Corpus& corpus)
{
    return !info.textOnly || IsText(corpus);
}

// The corpora of a folder (its *.vt files, by name), or only those named in
// the comma-separated list `only`.
std::vector<Corpus> LoadCorpora(const std::string& folder, const std::string& only = "");

// The folder of the corpora: $TAV_BENCH_CORPORA, or bench/corpora of the
// source tree.
std::string CorporaFolder();

// Calls visit(data, len) for each block of `block` bytes of the bytes, the
// last one shorter.
template <typename Visit>
void ForEachBlock(const std::vector<uchar>& bytes, size_t block, Visit visit)
{
    for (size_t offset = 0; offset < bytes.size(); offset += block)
        visit(bytes.data() + offset, bytes.size() - offset < block ? bytes.size() - offset : block);
}

// Feeds the whole corpus in blocks; kept out of line so that a profiler can
// start counting at it.
void FeedCorpus(Engine& engine, const Corpus& corpus);

}  // namespace tavbench

#endif
