// The sixteen-byte check of clean UTF-8 text finds exactly the byte that the
// character-at-a-time rule finds: for every lead byte before every
// continuation byte, wherever the pair stands in the sixteen bytes and
// wherever the text ends (at every offset, with the block ending there or
// holding more bytes after it), and on random text of every kind of byte.
// Without SSE2 both are the one rule and the test still holds. The one
// pass over a run of text in ground state, which finds the run's end and
// its form together, gives the answers of the two scans it stands for.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "vt200/ByteScan.h"
#include "vt200/TavVT200.h"
#include "vt200/Utf8.h"

namespace {

// The text is `bytes`; the check may read up to `readable` bytes of it.
void expectSameEnd(const std::vector<uchar>& bytes, size_t from, size_t length, size_t readable)
{
    const uchar* p = bytes.data() + from;
    const uchar* end = p + length;
    const uchar* limit = bytes.data() + readable;
    const uchar* scalar = utf8::detail::clean_characters(p, end);
    const uchar* checked = utf8::clean_end(p, end, limit);
    if (checked != scalar) {
        std::string hex;
        for (const uchar* b = p; b != end; b++) {
            char two[4];
            snprintf(two, sizeof two, "%02x ", *b);
            hex += two;
        }
        ADD_FAILURE() << "text " << hex << "(readable " << (limit - end) << " after): checked end at "
                      << (checked - p) << ", character rule at " << (scalar - p);
    }
}

// Every end of the text from `from` on, each with the block ending there
// and with the block's last bytes still to read after it.
void expectSameEndsFrom(const std::vector<uchar>& bytes, size_t from)
{
    for (size_t length = 0; from + length <= bytes.size(); length++) {
        expectSameEnd(bytes, from, length, from + length);
        expectSameEnd(bytes, from, length, bytes.size());
    }
}

// Bytes that follow a character in the cases: ASCII, continuation bytes
// at the edges of the ranges the lead bytes allow, and lead bytes.
constexpr uchar followers[] = {'a', 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbd, 0xbe, 0xbf, 0xc2, 0xe4, 0xf0, 0xf4, 0xff};

TEST(Utf8Scan, EveryLeadBeforeEveryContinuationAtEveryLane)
{
    // Clean two-byte characters around the pair, so that the blocks before
    // it are not all ASCII and a character can cross into the pair's block.
    std::vector<uchar> bytes(48);
    for (int lead = 0x80; lead <= 0xff; lead++) {
        for (int second = 0x80; second <= 0xbf; second++) {
            for (uchar third : {uchar(0x80), uchar(0xbe), uchar(0xbf), uchar('a')}) {
                for (size_t lane = 13; lane < 19; lane++) {
                    for (size_t i = 0; i < bytes.size(); i++)
                        bytes[i] = i % 3 == 0 ? 'x' : i % 3 == 1 ? 0xc3 : 0xa9;
                    bytes[lane] = uchar(lead);
                    bytes[lane + 1] = uchar(second);
                    bytes[lane + 2] = third;
                    bytes[lane + 3] = 0x80;
                    bytes[lane + 4] = 'y';
                    const size_t before = testing::Test::HasFailure();
                    for (size_t from : {0, 1, 2}) {
                        for (size_t length : {lane + 1, lane + 2, lane + 3, lane + 4, lane + 5, size_t(32), size_t(33),
                                              size_t(34), size_t(35)}) {
                            if (from + length <= bytes.size()) {
                                expectSameEnd(bytes, from, length, from + length);
                                expectSameEnd(bytes, from, length, bytes.size());
                            }
                        }
                    }
                    if (testing::Test::HasFailure() != before)
                        return;
                }
            }
        }
    }
}

TEST(Utf8Scan, CharactersAtEveryOffsetEndedEverywhere)
{
    // A character of each length and kind, good and bad, after `offset` bytes
    // of ASCII, then the followers, with the text ended at every byte.
    const std::vector<std::vector<uchar>> characters = {
        {0xc3, 0xa9},             {0xc2, 0xa0},       {0xc2, 0x9b},       {0xc1, 0xbf},
        {0xe2, 0x94, 0x90},       {0xe0, 0xa0, 0x80}, {0xe0, 0x9f, 0xbf}, {0xed, 0x9f, 0xbf},
        {0xed, 0xa0, 0x80},       {0xef, 0xbf, 0xbd}, {0xef, 0xbf, 0xbe}, {0xef, 0xbf, 0xbf},
        {0xf0, 0x90, 0x80, 0x80}, {0xf0, 0x8f, 0xbf, 0xbf}, {0xf4, 0x8f, 0xbf, 0xbf}, {0xf4, 0x90, 0x80, 0x80},
        {0xf5, 0x80, 0x80, 0x80}, {0xf8, 0x88, 0x80, 0x80, 0x80}, {0xfe}, {0x80},
    };
    for (const auto& character : characters) {
        for (uchar follower : followers) {
            for (size_t offset = 0; offset < 36; offset++) {
                std::vector<uchar> bytes(offset, 'a');
                bytes.insert(bytes.end(), character.begin(), character.end());
                bytes.push_back(follower);
                bytes.insert(bytes.end(), character.begin(), character.end());
                bytes.resize(bytes.size() + 20, 'b');
                const size_t before = testing::Test::HasFailure();
                expectSameEndsFrom(bytes, 0);
                if (offset > 0)
                    expectSameEndsFrom(bytes, 1);
                if (testing::Test::HasFailure() != before)
                    return;
            }
        }
    }
}

TEST(Utf8Scan, RandomText)
{
    // Mostly clean text of every length of character, with a bad or cut
    // byte now and then, fed from every start and to every end.
    std::mt19937 random(15);
    const std::vector<std::vector<uchar>> pieces = {
        {'a'}, {'b', 'c', 'd'}, {0xc3, 0xa9}, {0xd0, 0xbe}, {0xe2, 0x94, 0x90}, {0xe6, 0x97, 0xa5},
        {0xf0, 0x9f, 0x98, 0x80}, {0xef, 0xbf, 0xbd},
    };
    for (int round = 0; round < 3000; round++) {
        std::vector<uchar> bytes;
        const size_t want = 1 + random() % 80;
        while (bytes.size() < want) {
            if (random() % 12 == 0)
                bytes.push_back(uchar(0x80 + random() % 0x80));
            else {
                const auto& piece = pieces[random() % pieces.size()];
                bytes.insert(bytes.end(), piece.begin(), piece.end());
            }
        }
        const size_t before = testing::Test::HasFailure();
        for (size_t from = 0; from < 4 && from < bytes.size(); from++)
            expectSameEndsFrom(bytes, from);
        if (testing::Test::HasFailure() != before)
            return;
    }
}

// The run from every start in `bytes` (the block), with and without the
// guess at lead bytes: its end is the next special, its clean end that of
// clean_end up to there.
void expectSameRuns(const std::vector<uchar>& bytes)
{
    const ByteClasses& classes = TavVT200::xterm_byte_classes;
    const uchar* begin = bytes.data();
    const uchar* end = begin + bytes.size();
    for (const uchar* p = begin; p != end; p++) {
        const uchar* q = Utf8Scan::find(classes, BYTE_SPECIAL, begin, p, end);
        const uchar* clean = utf8::clean_end(p, q, end);
        Utf8Scan::Counts counts{0, 0};
        const Utf8Scan::Run guessed = Utf8Scan::run<false>(classes, begin, p, end, counts);
        const Utf8Scan::Run mixed = Utf8Scan::run<true>(classes, begin, p, end, counts);
        if (guessed.end != q || guessed.clean != clean || mixed.end != q || mixed.clean != clean) {
            std::string hex;
            for (const uchar* b = p; b != end; b++) {
                char two[4];
                snprintf(two, sizeof two, "%02x ", *b);
                hex += two;
            }
            ADD_FAILURE() << "text " << hex << ": run ends at " << (guessed.end - p) << " and " << (mixed.end - p)
                          << ", clean to " << (guessed.clean - p) << " and " << (mixed.clean - p)
                          << "; the scans end at " << (q - p) << ", clean to " << (clean - p);
            return;
        }
    }
}

TEST(Utf8Scan, RunsEndAndCheckAsTheTwoScans)
{
    // Characters of every kind, good and bad, with the specials, CR and the
    // other controls among them, so that a run ends at every lane, a
    // character reaches into a special, and the block ends inside a
    // character; each block from every start.
    std::mt19937 random(7);
    const std::vector<std::vector<uchar>> pieces = {
        {'a'}, {'b', 'c', 'd', 'e', 'f', 'g'}, {0xc3, 0xa9}, {0xc2, 0xa0}, {0xc2, 0x85}, {0xc1, 0xbf},
        {0xe6, 0x97, 0xa5}, {0xe0, 0xa0, 0x80}, {0xe0, 0x9f, 0xbf}, {0xed, 0x9f, 0xbf}, {0xed, 0xa0, 0x80},
        {0xef, 0xb8, 0x8f}, {0xef, 0xbf, 0xbd}, {0xef, 0xbf, 0xbe}, {0xf0, 0x9f, 0x98, 0x80},
        {0xf0, 0x8f, 0xbf, 0xbf}, {0xf4, 0x8f, 0xbf, 0xbf}, {0xf4, 0x90, 0x80, 0x80}, {0xf5, 0x80, 0x80, 0x80},
        {0x80}, {0xfe}, {0xe4, 0xb8}, {'\r'}, {'\n'}, {0x1b}, {0x07}, {0x00}, {0x7f}, {0x18},
    };
    // Mostly clean text, as programs send it: ASCII, Latin, CJK, a
    // variation selector, an emoji and CR.
    const size_t clean[] = {0, 1, 2, 6, 11, 14, 22};
    for (int round = 0; round < 1500; round++) {
        std::vector<uchar> bytes;
        const size_t want = 1 + random() % 90;
        while (bytes.size() < want) {
            const size_t pick = random() % 4 == 0 ? random() % pieces.size() : clean[random() % 7];
            bytes.insert(bytes.end(), pieces[pick].begin(), pieces[pick].end());
        }
        const size_t before = testing::Test::HasFailure();
        expectSameRuns(bytes);
        if (testing::Test::HasFailure() != before)
            return;
    }
}

}  // namespace
