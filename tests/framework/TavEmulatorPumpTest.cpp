// The receive pump: bytes in, terminal calls out. A probe emulator stops the
// scan at chosen bytes and logs what the pump hands it into the terminal's
// own log, so that one text shows the order of everything.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/RecordingTerminal.h"
#include "framework/TavEmulator.h"

namespace {

using tavtest::RecordingTerminal;

// Also keeps where each write began, as an offset into the block (-1 for a
// null address), so that a test can see which bytes the pump pointed at.
class PointerTerminal : public RecordingTerminal {
public:
    const uchar* block = nullptr;
    std::vector<std::pair<long, size_t>> writes;

    void WriteDisplay(const uchar* data, size_t len, uint32 flags) override
    {
        writes.emplace_back(data == nullptr ? -1L : long(data - block), len);
        RecordingTerminal::WriteDisplay(data, len, flags);
    }
};

// Handles the bytes of `special` itself; of those, the bytes of `shown` are
// also to be written as text. `overshoot` makes the scanner answer past the
// end of the block when it finds no special byte.
class ProbeEmulator : public TavEmulator {
public:
    ProbeEmulator(PointerTerminal& t, std::string special, std::string shown, size_t overshoot = 0)
        : TavEmulator(t), recorder(t), special(std::move(special)), shown(std::move(shown)), overshoot(overshoot)
    {
    }

    bool EmuRemoteChar(uchar c) override
    {
        char text[32];
        snprintf(text, sizeof text, "EmuRemoteChar(0x%02x)", c);
        recorder.log.push_back({text, false});
        return shown.find(char(c)) != std::string::npos;
    }

    const uchar* EmuRemoteNextSpecial(const uchar* data, size_t len) override
    {
        char text[48];
        snprintf(text, sizeof text, "Next(+%ld,%zu)", long(data - recorder.block), len);
        recorder.log.push_back({text, false});
        for (size_t i = 0; i < len; i++)
            if (special.find(char(data[i])) != std::string::npos)
                return data + i;
        return data + len + overshoot;
    }

private:
    PointerTerminal& recorder;
    std::string special;
    std::string shown;
    size_t overshoot;
};

// Runs one block from a heap copy of exactly its size, so that a read past
// its end is seen by the address sanitizer.
template <class Emulator>
void pump(Emulator& emulator, PointerTerminal& terminal, const std::string& bytes)
{
    std::unique_ptr<uchar[]> block = std::make_unique<uchar[]>(bytes.size());  // an address even when empty
    memcpy(block.get(), bytes.data(), bytes.size());
    terminal.block = block.get();
    emulator.EmulateToTTY(block.get(), bytes.size());
}

TEST(TavEmulatorPump, DumbEmulatorWritesEachBlockInOneRunAndThenUpdates)
{
    struct Case {
        const char* bytes;
        const char* calls;
        std::vector<std::pair<long, size_t>> writes;
    };
    const Case cases[] = {
        {"", "WriteDisplay(\"\",0)\n", {{0, 0}}},
        {"x", "WriteDisplay(\"x\",0)\n", {{0, 1}}},
        {"abc", "WriteDisplay(\"abc\",2)\nWriteDisplay(\"\",0)\n", {{0, 3}, {3, 0}}},
        {"\x1b[2J\r\n", "WriteDisplay(\"\\e[2J\\r\\n\",2)\nWriteDisplay(\"\",0)\n", {{0, 6}, {6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tavtest::escapeBytes(c.bytes));
        PointerTerminal terminal;
        TavEmulator emulator(terminal);
        pump(emulator, terminal, c.bytes);
        EXPECT_EQ(terminal.allCalls(), c.calls);
        EXPECT_EQ(terminal.writes, c.writes);
    }
}

TEST(TavEmulatorPump, EmptyBlockWithoutAddressStillUpdates)
{
    PointerTerminal terminal;
    TavEmulator emulator(terminal);
    emulator.EmulateToTTY(nullptr, 0);
    EXPECT_EQ(terminal.allCalls(), "WriteDisplay(\"\",0)\n");
    EXPECT_EQ(terminal.writes, (std::vector<std::pair<long, size_t>>{{-1, 0}}));
}

TEST(TavEmulatorPump, SplitsRunsAtSpecialBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string special;
        std::string shown;
        const char* calls;
    };
    const Case cases[] = {
        {"special byte between runs", "ab\x1b" "cd", "\x1b", "",
         "Next(+0,5)\nWriteDisplay(\"ab\",2)\nEmuRemoteChar(0x1b)\n"
         "Next(+3,2)\nWriteDisplay(\"cd\",2)\n"
         "WriteDisplay(\"\",0)\n"},
        {"special byte first", "\x1b[", "\x1b", "",
         "Next(+0,2)\nEmuRemoteChar(0x1b)\nNext(+1,1)\nWriteDisplay(\"[\",2)\nWriteDisplay(\"\",0)\n"},
        {"special byte last", "ab\x1b", "\x1b", "",
         "Next(+0,3)\nWriteDisplay(\"ab\",2)\nEmuRemoteChar(0x1b)\nWriteDisplay(\"\",0)\n"},
        {"special bytes side by side", "\x1b\x1b", "\x1b", "",
         "Next(+0,2)\nEmuRemoteChar(0x1b)\nNext(+1,1)\nEmuRemoteChar(0x1b)\nWriteDisplay(\"\",0)\n"},
        {"special bytes also shown", "\r\nok", "\r\n", "\r\n",
         "Next(+0,4)\nEmuRemoteChar(0x0d)\nWriteDisplay(\"\\r\",2)\n"
         "Next(+1,3)\nEmuRemoteChar(0x0a)\nWriteDisplay(\"\\n\",2)\n"
         "Next(+2,2)\nWriteDisplay(\"ok\",2)\nWriteDisplay(\"\",0)\n"},
        {"no special byte", "plain", "\x1b", "",
         "Next(+0,5)\nWriteDisplay(\"plain\",2)\nWriteDisplay(\"\",0)\n"},
        {"NUL is a byte like any other", std::string("a\0b", 3), std::string(1, '\0'), "",
         "Next(+0,3)\nWriteDisplay(\"a\",2)\nEmuRemoteChar(0x00)\nNext(+2,1)\nWriteDisplay(\"b\",2)\n"
         "WriteDisplay(\"\",0)\n"},
        // One byte: written at once, with no closing write unless it is special.
        {"one plain byte", "a", "\x1b", "", "Next(+0,1)\nWriteDisplay(\"a\",0)\n"},
        {"one special byte, not shown", "\x1b", "\x1b", "",
         "Next(+0,1)\nEmuRemoteChar(0x1b)\nWriteDisplay(\"\",0)\n"},
        {"one special byte, shown", "\n", "\n", "\n",
         "Next(+0,1)\nEmuRemoteChar(0x0a)\nWriteDisplay(\"\\n\",0)\nWriteDisplay(\"\",0)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerTerminal terminal;
        ProbeEmulator emulator(terminal, c.special, c.shown);
        pump(emulator, terminal, c.bytes);
        EXPECT_EQ(terminal.allCalls(), c.calls);
    }
}

TEST(TavEmulatorPump, WritesPointIntoTheBlockAndTheClosingWriteAtItsEnd)
{
    PointerTerminal terminal;
    ProbeEmulator emulator(terminal, "\x1b", "");
    pump(emulator, terminal, "ab\x1b" "cd");
    EXPECT_EQ(terminal.writes, (std::vector<std::pair<long, size_t>>{{0, 2}, {3, 2}, {5, 0}}));

    // A single special byte closes with a write from no address.
    PointerTerminal single;
    ProbeEmulator one(single, "\x1b", "");
    pump(one, single, "\x1b");
    EXPECT_EQ(single.writes, (std::vector<std::pair<long, size_t>>{{-1, 0}}));
}

// A scanner that answers past the end of the block must not make the pump
// write bytes that were never received.
TEST(TavEmulatorPump, RunNeverPassesTheEndOfTheBlock)
{
    PointerTerminal terminal;
    ProbeEmulator emulator(terminal, "\x1b", "", 5);
    pump(emulator, terminal, "abc");
    EXPECT_EQ(terminal.allCalls(), "Next(+0,3)\nWriteDisplay(\"abc\",2)\nWriteDisplay(\"\",0)\n");
    EXPECT_EQ(terminal.writes, (std::vector<std::pair<long, size_t>>{{0, 3}, {3, 0}}));
}

}  // namespace
