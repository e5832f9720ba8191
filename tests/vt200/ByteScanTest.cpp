// The scan for the next byte of a set gives exactly the answer of looking up
// every byte, wherever the scan starts and ends inside the block and wherever
// the byte stands (in a whole window, in the window read back from the end,
// or in a block too short for any window).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "vt200/ByteScan.h"
#include "vt200/TavVT200.h"

namespace {

bool isCandidate(uchar c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

// A class of a table, as find_class looks for it.
struct ByteScan {
    ByteClasses classes;
    uchar mask;
    bool Contains(uchar c) const { return (classes.of[c] & mask) != 0; }
    const uchar* Find(const uchar* begin, const uchar* p, const uchar* end) const
    {
        return find_class(classes, mask, begin, p, end);
    }
};

// A class of the controls, DEL and C1 codes that `member` names.
template <typename Member>
ByteScan classOf(Member member)
{
    ByteScan scan{{}, BYTE_SPECIAL};
    for (int c = 0; c < 256; c++)
        scan.classes.of[c] = isCandidate(uchar(c)) && member(uchar(c)) ? BYTE_SPECIAL : 0;
    return scan;
}

struct NamedSet {
    const char* name;
    ByteScan scan;
};

std::vector<NamedSet> sets()
{
    std::vector<NamedSet> all;
    all.push_back({"specials", {TavVT200::byte_classes, BYTE_SPECIAL}});
    all.push_back({"specials and controls", {TavVT200::byte_classes, BYTE_SPECIAL | BYTE_NO_CELL}});
    all.push_back({"controls", {TavVT200::byte_classes, BYTE_NO_CELL}});
    all.push_back({"string ends", {TavVT200::byte_classes, BYTE_STRING_END}});
    all.push_back({"scattered", classOf([](uchar c) { return c % 16 == 3; })});
    return all;
}

const uchar* naive(const ByteScan& scan, const uchar* p, const uchar* end)
{
    while (p != end && !scan.Contains(*p))
        p++;
    return p;
}

TEST(ByteScan, FindsOnlyControlsAndC1Codes)
{
    for (int c = 0; c < 256; c++)
        EXPECT_TRUE((TavVT200::byte_classes.of[c] & bytescan::scannable) == 0 || isCandidate(uchar(c))) << c;
}

TEST(ByteScan, EveryByteAtEveryPlace)
{
    const size_t offsets[] = {0, 1, 2, 7, 8, 14, 15, 16, 17, 18, 30, 31, 32, 33, 34};
    for (const NamedSet& set : sets()) {
        for (int b = 0; b < 256; b++) {
            for (size_t pos = 0; pos < 34; pos++) {
                uchar buf[34];
                memset(buf, 'a', sizeof buf);
                buf[pos] = uchar(b);
                for (size_t from : offsets) {
                    for (size_t to : offsets) {
                        if (to < from)
                            continue;
                        for (size_t begin : {size_t(0), from}) {
                            ASSERT_EQ(set.scan.Find(buf + begin, buf + from, buf + to), naive(set.scan, buf + from, buf + to))
                                << set.name << " byte " << b << " at " << pos << " scan " << begin << ":" << from << "-" << to;
                        }
                    }
                }
            }
        }
    }
}

TEST(ByteScan, RandomBlocks)
{
    std::mt19937 rng(11);
    const uchar edges[] = {0x00, 0x07, 0x0d, 0x1b, 0x1f, 0x20, 0x7e, 0x7f, 0x80, 0x84, 0x9b, 0x9f, 0xa0, 0xff, 'x'};
    for (const NamedSet& set : sets()) {
        for (int round = 0; round < 3000; round++) {
            uchar buf[80];
            for (uchar& c : buf)
                c = rng() % 3 ? 'x' : rng() % 2 ? edges[rng() % sizeof edges] : uchar(rng());
            const size_t to = rng() % 81, from = rng() % (to + 1), begin = rng() % (from + 1);
            ASSERT_EQ(set.scan.Find(buf + begin, buf + from, buf + to), naive(set.scan, buf + from, buf + to))
                << set.name << " round " << round;
        }
    }
}

}  // namespace
