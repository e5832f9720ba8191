// The host's UTF-8 helper, which the screen, the screen formats and the key
// decoder share: the forms by lead byte, the well-formed check at each of
// its edges, and encoding back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/KeyDecoder.h"
#include "host/Utf8.h"

namespace {

TEST(Utf8, LengthByLeadByte)
{
    const struct {
        int first, last;
        size_t length;
    } forms[] = {
        {0x00, 0x7f, 1},  // ASCII
        {0x80, 0xbf, 1},  // continuation bytes start nothing
        {0xc0, 0xc1, 1},  // only overlong forms of ASCII
        {0xc2, 0xdf, 2},
        {0xe0, 0xef, 3},
        {0xf0, 0xf4, 4},
        {0xf5, 0xff, 1},  // only code points above U+10FFFF
    };
    int next = 0;
    for (const auto& f : forms) {
        ASSERT_EQ(f.first, next);
        for (int b = f.first; b <= f.last; b++)
            EXPECT_EQ(Utf8Length(uchar(b)), f.length) << std::hex << b;
        next = f.last + 1;
    }
    EXPECT_EQ(next, 0x100);
}

TEST(Utf8, DecodesOnlyWellFormedCharacters)
{
    const uint32 kBroken = 0xffffffffu;
    const struct {
        std::vector<uchar> bytes;
        uint32 ch;
    } cases[] = {
        {{0xc2, 0x80}, 0x80},
        {{0xdf, 0xbf}, 0x7ff},
        {{0xe0, 0xa0, 0x80}, 0x800},
        {{0xed, 0x9f, 0xbf}, 0xd7ff},
        {{0xee, 0x80, 0x80}, 0xe000},
        {{0xef, 0xbf, 0xbf}, 0xffff},
        {{0xf0, 0x90, 0x80, 0x80}, 0x10000},
        {{0xf4, 0x8f, 0xbf, 0xbf}, 0x10ffff},
        {{0xc3, 0x28}, kBroken},              // not a continuation byte
        {{0xe2, 0x82, 0x41}, kBroken},        // the last one missing
        {{0xe0, 0x9f, 0xbf}, kBroken},        // overlong: U+07FF in three bytes
        {{0xf0, 0x8f, 0xbf, 0xbf}, kBroken},  // overlong: U+FFFF in four
        {{0xed, 0xa0, 0x80}, kBroken},        // the first surrogate
        {{0xed, 0xbf, 0xbf}, kBroken},        // the last
        {{0xf4, 0x90, 0x80, 0x80}, kBroken},  // U+110000
    };
    for (const auto& c : cases) {
        uint32 ch = kBroken;
        bool ok = DecodeUtf8(c.bytes.data(), Utf8Length(c.bytes[0]), &ch);
        EXPECT_EQ(ok, c.ch != kBroken) << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]);
        EXPECT_EQ(ch, c.ch) << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]);
    }
}

TEST(Utf8, EncodingDecodesBack)
{
    for (uint32 ch : {0x00u, 0x7fu, 0x80u, 0x7ffu, 0x800u, 0xd7ffu, 0xe000u, 0xffffu, 0x10000u, 0x10ffffu}) {
        std::string s;
        AppendUtf8(s, ch);
        const uchar* p = reinterpret_cast<const uchar*>(s.data());
        ASSERT_EQ(s.size(), Utf8Length(p[0])) << std::hex << ch;
        uint32 back = 0xffffffffu;
        if (s.size() == 1)
            back = p[0];
        else
            EXPECT_TRUE(DecodeUtf8(p, s.size(), &back)) << std::hex << ch;
        EXPECT_EQ(back, ch);
    }
}

// A byte that starts no character is a key of its own: what follows it is
// decoded as it would be without it.
TEST(Utf8, KeyDecoderTakesAByteThatStartsNoCharacterAlone)
{
    for (uchar lead : {uchar(0x80), uchar(0xc0), uchar(0xc1), uchar(0xf5), uchar(0xff)}) {
        const uchar input[] = {lead, 'a', 0xc3, 0xa9};
        KeyDecoder d;
        std::vector<InputEvent> events;
        d.Feed(input, sizeof input, events);
        d.Flush(events);
        ASSERT_EQ(events.size(), 3u) << std::hex << int(lead);
        EXPECT_EQ(events[0].bytes, std::string(1, char(lead)));
        EXPECT_EQ(events[1].bytes, "a");
        EXPECT_EQ(events[2].bytes, "\xc3\xa9");
    }
}

}  // namespace
