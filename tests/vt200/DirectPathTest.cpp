// A TavVT200 itself receives through direct calls and loops over the bytes
// of a sequence; an emulator derived from it goes through the virtual
// operations one byte at a time. Both must do exactly the same: these tests
// feed the same streams, cut into the same blocks, to a plain TavVT200 and to
// a derived emulator that overrides nothing, and compare every terminal call
// (queries included), every answer and every diagnostic line after each block.
// The xterm-256color type, with and without the terminal's extension, is fed
// streams with UTF-8 text and character sets besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "fixtures/DebugCapture.h"
#include "fixtures/RecordingTerminal.h"
#include "fixtures/StringAllocations.h"
#include "vt200/TavVT200.h"

namespace {

using tavtest::DebugCapture;
using tavtest::escapeBytes;
using tavtest::RecordingTerminal;

// Derived, so the pump takes the virtual operations, and otherwise the same.
class Derived : public TavVT200 {
public:
    using TavVT200::TavVT200;
};

const int32 all_levels[] = {TavVT200::LEVEL_XTERM, TavVT200::LEVEL_VT220, TavVT200::LEVEL_VT100,
                            TavVT200::LEVEL_VT52};

// Stand-ins for a level: the xterm-256color type with the recording
// terminal's extension, and without it.
constexpr int32 XTERM256 = 256;
constexpr int32 XTERM256_BASE = 257;
const int32 profile_kinds[] = {XTERM256, XTERM256_BASE};

// An emulator of the level, or of the xterm-256color type.
template <class Emulator>
Emulator make(RecordingTerminal& term, int32 kind)
{
    if (kind == XTERM256 || kind == XTERM256_BASE)
        return Emulator(term, TavVT200::LEVEL_XTERM, TavVT200::PROFILE_XTERM256, kind == XTERM256 ? &term : nullptr);
    return Emulator(term, kind);
}

// Streams shaped like what terminals receive, with every kind of damage: text
// runs, control sequences with long, many, wrapped or odd parameters and
// intermediates, ESC sequences with every final, control strings of every
// kind and length with each terminator, C0 and C1 controls anywhere, VT52
// mode and its cursor address, insert mode, the resets and raw bytes.
class StreamMaker {
public:
    // utf8: also UTF-8 text, well-formed and not, and the character sets'
    // sequences, as the xterm-256color type receives them.
    explicit StreamMaker(uint32 seed, bool utf8 = false) : rng(seed), utf8(utf8) {}

    std::string make(size_t size)
    {
        std::string out;
        while (out.size() < size)
            piece(out);
        return out;
    }

private:
    uint32 below(uint32 n) { return rng() % n; }
    bool chance(uint32 percent) { return below(100) < percent; }
    char pick(const char* set) { return set[below(uint32(std::char_traits<char>::length(set)))]; }

    // Controls, DEL and C1 codes, now and then, inside anything.
    void maybeControl(std::string& out)
    {
        if (!chance(4))
            return;
        switch (below(4)) {
            case 0: out += char(below(32)); break;
            case 1: out += char(0x80 + below(32)); break;
            case 2: out += char(0x7f); break;
            default: out += pick("\r\n\x07\x08\x09\x1b"); break;
        }
    }

    void text(std::string& out, uint32 longest)
    {
        const uint32 n = below(longest) + 1;
        for (uint32 i = 0; i < n; i++) {
            const uint32 r = below(100);
            if (r < 80)
                out += char(0x20 + below(0x5f));
            else if (r < 90)
                out += char(0xa0 + below(0x60));
            else
                out += pick("\r\n\r\n\t\x08\x05\x0e\x0f\x11\x13\x7f\x80\x84\x85\x88\x8d\x8e\x90\x9b\x9c");
        }
    }

    void number(std::string& out)
    {
        switch (below(6)) {
            case 0: break;
            case 1: out += "4294967296123"; break;  // wraps
            case 2: out += std::string(below(30) + 1, '9'); break;
            default: out += std::to_string(below(130)); break;
        }
    }

    void parameters(std::string& out)
    {
        if (chance(15))
            out += pick("?>=<");
        const uint32 count = chance(3) ? 60 + below(20) : below(5);
        for (uint32 i = 0; i < count; i++) {
            if (i > 0)
                out += chance(90) ? ';' : ':';
            number(out);
            if (chance(2))
                out += pick("?>=<");
            maybeControl(out);
        }
    }

    void controlSequence(std::string& out)
    {
        out += chance(90) ? "\x1b[" : "\x9b";
        parameters(out);
        if (chance(8)) {
            const uint32 n = chance(10) ? 20 : below(3) + 1;
            for (uint32 i = 0; i < n; i++)
                out += char(0x20 + below(16));
        }
        maybeControl(out);
        if (chance(90))
            out += pick("@ABCDEFHIJKLMPXcfghlmnqrsxy");
        else if (chance(50))
            out += char(0x40 + below(0x3f));
        else
            out += char(0xa0 + below(0x60));
    }

    void escSequence(std::string& out)
    {
        out += '\x1b';
        if (chance(15))
            out += pick("#(()* !");
        maybeControl(out);
        if (chance(80))
            out += pick("78<=>ABCDEHIJKMYZ\\c NOLVWX36");
        else
            out += char(0x20 + below(0xe0));
    }

    void controlString(std::string& out)
    {
        static const char* const openers[] = {"\x1bP", "\x1b]", "\x1b^", "\x1b_", "\x90", "\x9d", "\x9e", "\x9f"};
        out += openers[below(8)];
        switch (below(4)) {
            case 0: out += std::to_string(below(3)) + ";"; break;
            case 1: out += "1$q"; break;
            case 2: out += "1000p"; break;
            default: parameters(out); out += pick("pq;|"); break;
        }
        const uint32 r = below(100);
        if (r < 3)
            out += std::string(Command::MAX_DATA + below(200), 'x');  // over the cap
        else if (r < 6)
            out += std::string(Command::MAX_DATA - 1 - below(3), 'y');  // up to it
        else
            text(out, 80);
        switch (below(5)) {
            case 0: out += "\x07"; break;
            case 1: out += "\x9c"; break;
            case 2: out += "\x1b\\"; break;
            case 3: out += "\x1b#\\"; break;
            default: break;  // left open for what follows
        }
    }

    // A character of one to four bytes, now and then cut short, overlong,
    // an encoded C1 control or a stray byte.
    void utf8Text(std::string& out)
    {
        static const char* const chars[] = {"\xc3\xa9", "\xd0\xb6", "\xe4\xb8\xad", "\xe2\x94\x90", "\xe2\x80\x9d",
                                            "\xf0\x9f\x98\x80", "\xc2\x85", "\xc2\x9b", "\xc2\xa0", "\xef\xbf\xbe",
                                            "\xe0\x80\xaf", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80", "\xe4\xb8",
                                            "\xf0\x9f", "\x80", "\xff", "\xc0\xaf"};
        const uint32 n = below(30) + 1;
        for (uint32 i = 0; i < n; i++) {
            if (chance(30))
                out += char('a' + below(26));
            else
                out += chars[below(sizeof chars / sizeof chars[0])];
            maybeControl(out);
        }
    }

    // Designations, shifts and single shifts.
    void charsets(std::string& out)
    {
        static const char* const sequences[] = {"\x1b(0", "\x1b(B", "\x1b)0", "\x1b*A", "\x1b+<", "\x1b-A", "\x1b.A",
                                                "\x1b(K", "\x1b(%5", "\x1b(X", "\x0e", "\x0f", "\x1bn", "\x1bo",
                                                "\x1bN", "\x1bO", "\x1b~", "\x1b[?42h", "\x1b[?42l", "\x1bXsos\x1b\\"};
        out += sequences[below(sizeof sequences / sizeof sequences[0])];
        text(out, 10);
    }

    void piece(std::string& out)
    {
        if (utf8 && chance(30)) {
            if (chance(70))
                utf8Text(out);
            else
                charsets(out);
            return;
        }
        const uint32 r = below(100);
        if (r < 30)
            text(out, 40);
        else if (r < 65)
            controlSequence(out);
        else if (r < 78)
            escSequence(out);
        else if (r < 86)
            controlString(out);
        else if (r < 89)
            out += chance(50) ? "\x1b[?2l" : "\x1b<";  // into VT52 mode and back
        else if (r < 91)
            out += std::string("\x1bY") + char(0x20 + below(40)) + char(0x20 + below(100));
        else if (r < 93)
            out += chance(50) ? "\x1b[4h" : "\x1b[4l";  // insert mode
        else if (r < 94)
            out += pick("cp") == 'c' ? "\x1b" "c" : "\x1b[!p";
        else if (r < 95)
            out += "\x1b[2;0y";
        else if (r < 97)
            out += pick("\x18\x1a");
        else
            for (uint32 i = below(20); i > 0; i--)
                out += char(rng());
    }

    std::mt19937 rng;
    bool utf8;
};

// The first line where two logs part, with a few lines before it.
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t at = 0, line = 0, context = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        if (a[at] == '\n') {
            line++;
            if (line > 4)
                context = a.find('\n', context) + 1;
        }
        at++;
    }
    auto part = [&](const std::string& s) { return s.substr(context, s.find('\n', at) - context); };
    return "after line " + std::to_string(line) + ":\n  plain:   ..." + part(a) + "\n  derived: ..." + part(b);
}

// Feeds both emulators the same blocks and returns "" when they agree on
// everything, else what differed first.
std::string compareInBlocks(int32 level, const std::string& stream, uint32 seed)
{
    RecordingTerminal plainTerm, derivedTerm;
    TavVT200 plain = make<TavVT200>(plainTerm, level);
    Derived derived = make<Derived>(derivedTerm, level);
    if (typeid(plain) == typeid(derived))
        return "the derived emulator is not derived";
    DebugCapture capture;
    std::mt19937 rng(seed);
    size_t at = 0;
    while (at < stream.size()) {
        // Mostly pseudo-terminal reads, sometimes single bytes or empty blocks.
        const uint32 r = rng() % 10;
        size_t n = r == 0 ? 1 : r == 1 ? 0 : r < 4 ? rng() % 16 : rng() % 4096;
        if (n > stream.size() - at)
            n = stream.size() - at;
        const uchar* block = reinterpret_cast<const uchar*>(stream.data()) + at;
        plainTerm.clear();
        derivedTerm.clear();
        capture.clear();
        plain.EmulateToTTY(block, n);
        const std::string plainDebug = capture.text();
        capture.clear();
        derived.EmulateToTTY(block, n);
        const std::string derivedDebug = capture.text();
        const std::string plainLog = plainTerm.allCalls() + "-- answers --\n" + plainTerm.sent + "\n-- debug --\n" + plainDebug;
        const std::string derivedLog =
            derivedTerm.allCalls() + "-- answers --\n" + derivedTerm.sent + "\n-- debug --\n" + derivedDebug;
        if (plainLog != derivedLog) {
            return "level " + std::to_string(level) + ", block of " + std::to_string(n) + " bytes at " +
                   std::to_string(at) + " starting \"" + escapeBytes(stream.substr(at, n < 200 ? n : 200)) +
                   "\", " + firstDifference(plainLog, derivedLog);
        }
        at += n;
    }
    return "";
}

TEST(DirectPath, SameCallsAnswersAndDiagnosticsAsTheVirtualPath)
{
    for (int32 level : all_levels) {
        for (uint32 seed = 1; seed <= 6; seed++) {
            const std::string stream = StreamMaker(seed * 131u + uint32(level)).make(1 << 17);
            ASSERT_EQ(compareInBlocks(level, stream, seed), "") << "seed " << seed;
        }
    }
}

// The xterm-256color type on streams with UTF-8 text and character sets.
TEST(DirectPath, SameForTheXtermProfile)
{
    for (int32 kind : profile_kinds) {
        for (uint32 seed = 1; seed <= 6; seed++) {
            const std::string stream = StreamMaker(seed * 191u + uint32(kind), true).make(1 << 17);
            ASSERT_EQ(compareInBlocks(kind, stream, seed), "") << "seed " << seed;
        }
    }
}

// Raw random bytes, weighted towards the ones that steer the machine.
TEST(DirectPath, SameOnRandomBytes)
{
    std::vector<int32> kinds(std::begin(all_levels), std::end(all_levels));
    kinds.insert(kinds.end(), std::begin(profile_kinds), std::end(profile_kinds));
    for (int32 level : kinds) {
        std::mt19937 rng(uint32(level) * 7u + 3u);
        std::string stream;
        for (int i = 0; i < (1 << 17); i++) {
            const uint32 r = rng();
            switch (r % 6) {
                case 0: stream += char(0x1b); break;
                case 1: stream += char(0x80 + (r >> 8) % 32); break;
                case 2: stream += char((r >> 8) % 32); break;
                case 3: stream += "0123456789;:?<=>[]P^_\\"[(r >> 8) % 22]; break;
                default: stream += char(r >> 8); break;
            }
        }
        ASSERT_EQ(compareInBlocks(level, stream, uint32(level)), "");
    }
}

// UTF-8 text as the emulator sees it: its continuation bytes 0x80..0x9f are
// C1 codes, some executed and some shown, in runs of every length. After a
// block that executed a number of them the plain emulator finds the specials
// a window at a time; windows that reach the block's end, blocks shorter than
// a window and a block of ASCII after such a one are among these.
TEST(DirectPath, SameOnUtf8TextWhoseContinuationBytesAreC1Codes)
{
    std::mt19937 rng(11);
    auto utf8 = [](std::string& out, uint32 c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | c >> 6);
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xe0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    };
    std::string stream;
    while (stream.size() < (1 << 17)) {
        const uint32 r = rng() % 100;
        if (r < 40)
            utf8(stream, 0x400 + rng() % 0x60);  // Cyrillic
        else if (r < 55)
            utf8(stream, 0x3b0 + rng() % 0x20);  // Greek
        else if (r < 70)
            utf8(stream, 0x4e00 + rng() % 0x5000);  // CJK
        else if (r < 95)
            stream += char('a' + rng() % 26);
        else if (r < 98)
            stream += ' ';
        else if (r < 99)
            stream += "\r\n";
        else
            stream += std::string(100 + rng() % 200, 'x');  // a long stretch without one
    }
    std::vector<int32> kinds(std::begin(all_levels), std::end(all_levels));
    kinds.insert(kinds.end(), std::begin(profile_kinds), std::end(profile_kinds));
    for (int32 level : kinds) {
        for (uint32 seed = 1; seed <= 3; seed++)
            ASSERT_EQ(compareInBlocks(level, stream, seed), "") << "seed " << seed;
    }
}

// A terminal that feeds bytes back into its emulator from inside a call:
// each text write or answer that holds a '#', and now and then any other
// write, answer, cursor move or style change, hands the next echo to
// EmulateToTTY before it returns (one level deep). Two such terminals make
// the same choices as long as they see the same calls.
class EchoingTerminal : public RecordingTerminal {
public:
    TavVT200* emu = nullptr;
    std::vector<std::string> echoes;

    void WriteDisplay(const uchar* data, size_t len, uint32 flags) override
    {
        RecordingTerminal::WriteDisplay(data, len, flags);
        echo(data, len);
    }
    void SendToRemote(const uchar* data, size_t len) override
    {
        RecordingTerminal::SendToRemote(data, len);
        echo(data, len);
    }
    void SetCursor(int32 row, int32 col) override
    {
        RecordingTerminal::SetCursor(row, col);
        echo(nullptr, 0);
    }
    void SetStyle(uint16 s) override
    {
        RecordingTerminal::SetStyle(s);
        echo(nullptr, 0);
    }

private:
    void echo(const uchar* data, size_t len)
    {
        const bool marked = data != nullptr && std::memchr(data, '#', len) != nullptr;
        if (inside || emu == nullptr || next == echoes.size() || !(marked || chance() % 16 == 0))
            return;
        inside = true;
        const std::string& bytes = echoes[next++];
        emu->EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
        inside = false;
    }

    size_t next = 0;
    bool inside = false;
    std::mt19937 chance{7};
};

// Bytes that arrive while the emulator is still inside a terminal call, in
// any state, leave both paths in step.
TEST(DirectPath, SameWhenTheTerminalFeedsBytesBack)
{
    std::vector<int32> kinds(std::begin(all_levels), std::end(all_levels));
    kinds.insert(kinds.end(), std::begin(profile_kinds), std::end(profile_kinds));
    for (int32 level : kinds) {
        for (uint32 seed = 1; seed <= 4; seed++) {
            StreamMaker maker(seed * 977u + uint32(level), level == XTERM256 || level == XTERM256_BASE);
            std::mt19937 rng(seed);
            std::string stream;
            std::vector<std::string> echoes;
            for (int i = 0; i < 3000; i++) {
                stream += maker.make(1 + rng() % 40) + "#";
                // Echoes that stop anywhere: inside a sequence, a string, after ESC.
                std::string echo = maker.make(1 + rng() % 30);
                echo.resize(1 + rng() % echo.size());
                echoes.push_back(rng() % 4 == 0 ? std::string("\x1b[") : echo);
            }
            EchoingTerminal plainTerm, derivedTerm;
            TavVT200 plain = make<TavVT200>(plainTerm, level);
            Derived derived = make<Derived>(derivedTerm, level);
            plainTerm.emu = &plain;
            derivedTerm.emu = &derived;
            plainTerm.echoes = derivedTerm.echoes = echoes;
            DebugCapture capture;
            size_t at = 0;
            while (at < stream.size()) {
                const size_t n = std::min<size_t>(1 + rng() % 600, stream.size() - at);
                const uchar* block = reinterpret_cast<const uchar*>(stream.data()) + at;
                plainTerm.clear();
                derivedTerm.clear();
                capture.clear();
                plain.EmulateToTTY(block, n);
                const std::string plainLog = plainTerm.allCalls() + capture.text();
                capture.clear();
                derived.EmulateToTTY(block, n);
                const std::string derivedLog = derivedTerm.allCalls() + capture.text();
                ASSERT_EQ(plainLog, derivedLog) << "level " << level << " seed " << seed << " block at " << at;
                at += n;
            }
        }
    }
}

// Once the string room exists, the direct path allocates nothing either:
// long control strings, sequences of every kind and the answers.
TEST(DirectPath, SteadyStateAllocatesNothing)
{
    const std::string title = "\x1b]2;" + std::string(Command::MAX_DATA + 10, 't') + "\x07";
    const std::string traffic = title + "text\x1b[1;31mred\x1b[m\x1b[12;40H\x1b[?25l\x1b" "7\x1b" "8\x85" +
                                "\x1b]0;short\x1b\\" + "\x1b[5n\x1b[6n\x1b[c\x05" + title +
                                // UTF-8 and character sets, for the xterm-256color type.
                                "\xe4\xb8\xad\xff\xc2\x85\xe0\x80\x1b(0lqk\x1b(B\x1b*0\x1bNq\x1bX" +
                                std::string(5000, 's') + "\x1b\\\xe4\xb8";
    for (int32 kind : {int32(TavVT200::LEVEL_XTERM), XTERM256, XTERM256_BASE}) {
        RecordingTerminal term;
        TavVT200 emu = make<TavVT200>(term, kind);
        const uchar* bytes = reinterpret_cast<const uchar*>(traffic.data());
        emu.EmulateToTTY(bytes, traffic.size());
        {
            tavtest::StringAllocations counted;
            for (int i = 0; i < 20; i++)
                emu.EmulateToTTY(bytes, traffic.size());
            EXPECT_EQ(counted.made(), 0u) << kind;
        }
    }
}

}  // namespace
