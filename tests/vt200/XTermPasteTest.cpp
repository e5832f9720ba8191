// Pasted text and focus reports of the xterm-256color type: paste and
// activation messages in through EmulateToRemote, the bytes for the remote
// computer out, as Debian's xterm (patch 379, default resources) sends a
// paste and the focus. Every case runs with the terminal extension and
// without it, which send the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VT200Driver.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using namespace std::string_literals;
using tavtest::escapeBytes;
using tavtest::VT200Driver;

namespace {

const int32 levels[] = {tavtest::XTERM256, tavtest::XTERM256_BASE};

bool paste(VT200Driver& d, const std::string& text)
{
    d.clear();
    BMessage msg(B_PASTE);
    msg.AddString("text", text.c_str());
    return d.emu().EmulateToRemote(&msg);
}

// Whether bytes end inside a UTF-8 character.
bool endsInsideACharacter(const std::string& bytes)
{
    size_t back = 0;
    while (back < bytes.size() && back < 4 && (uchar(bytes[bytes.size() - 1 - back]) & 0xc0) == 0x80)
        back++;
    if (back == bytes.size())
        return back != 0;
    const uchar lead = uchar(bytes[bytes.size() - 1 - back]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return back + 1 < length;
}

}  // namespace

TEST(XTermPaste, BracketedWhileTheProgramAsks)
{
    for (int32 level : levels) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        EXPECT_TRUE(paste(d, "ls -l\n"));
        EXPECT_EQ(d.term.answers, std::vector<std::string>{"ls -l\r"});
        d.emu().modes[TavVT200::XTMBPM] = true;
        EXPECT_TRUE(paste(d, "ls -l\n"));
        EXPECT_EQ(d.term.answers, std::vector<std::string>{"\e[200~ls -l\r\e[201~"});
        EXPECT_EQ(d.term.calls(), "SendToRemote(\"\\e[200~ls -l\\r\\e[201~\")\n");
        d.emu().modes[TavVT200::XTMBPM] = false;
        EXPECT_TRUE(paste(d, "x"));
        EXPECT_EQ(d.term.sent, "x");
    }
}

// Every control, as xterm 379 sends it in a paste: NUL, EOT, ENQ, BS, ESC
// and DEL become blanks, LF a carriage return, the rest pass; bracketed or
// not.
TEST(XTermPaste, ControlsAsXTermFiltersThem)
{
    std::string text = "A";
    for (int c = 1; c < 0x20; c++)
        text += char(c);
    text += "\x7f" "B\r\nC";
    const std::string filtered =
        "A\x01\x02\x03  \x06\x07 \t\r\x0b\x0c\r\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a \x1c\x1d\x1e\x1f"
        " B\r\rC";
    for (int32 level : levels) {
        for (bool bracketed : {false, true}) {
            SCOPED_TRACE(tavtest::levelName(level) + (bracketed ? ", bracketed" : ""));
            VT200Driver d(level);
            d.emu().modes[TavVT200::XTMBPM] = bracketed;
            EXPECT_TRUE(paste(d, text));
            ASSERT_EQ(d.term.answers.size(), 1u);
            EXPECT_EQ(escapeBytes(d.term.answers[0]),
                      escapeBytes(bracketed ? "\e[200~" + filtered + "\e[201~" : filtered));
        }
    }
}

// No paste can close the bracket early: its ESCs are blanks, and a byte
// that is no UTF-8 (0x9B, the 8-bit CSI, among them) is U+FFFD.
TEST(XTermPaste, NothingEndsTheBracketEarly)
{
    const std::string fffd = "\xef\xbf\xbd";
    struct Case {
        std::string text;
        std::string sent;
    };
    const Case cases[] = {
        {"a\e[201~b", "a [201~b"},
        {"\e[201~\e[200~", " [201~ [200~"},
        {"\x9b" "201~", fffd + "201~"},
        {"\x1b\x5b", " ["},
        // Text that is UTF-8 passes, C1 controls written as characters too.
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"\xc2\x85\xc2\x9b", "\xc2\x85\xc2\x9b"},
        // One U+FFFD for each longest start of a character.
        {"\xe2\x82" "A", fffd + "A"},
        {"\xf0\x9f\x98", fffd},
        {"\xc0\x80", fffd + fffd},
        {"\xed\xa0\x80", fffd + fffd + fffd},
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"\xff\xfe", fffd + fffd},
        {"\x80z", fffd + "z"},
    };
    for (int32 level : levels) {
        for (const Case& c : cases) {
            SCOPED_TRACE("\"" + escapeBytes(c.text) + "\" at " + tavtest::levelName(level));
            VT200Driver d(level);
            d.emu().modes[TavVT200::XTMBPM] = true;
            EXPECT_TRUE(paste(d, c.text));
            EXPECT_EQ(escapeBytes(d.term.sent), escapeBytes("\e[200~" + c.sent + "\e[201~"));
        }
    }
}

// A long paste goes out in pieces of a fixed size, each ending at a whole
// character, the brackets around the whole.
TEST(XTermPaste, LongPastesInBoundedPieces)
{
    std::string text, expected;
    for (int i = 0; text.size() < 100000; i++) {
        const std::string piece = i % 3 == 0 ? "\xe2\x82\xac" : i % 7 == 0 ? "\n" : i % 11 == 0 ? "\xf0\x9f\x98\x80" : "x";
        text += piece;
        expected += piece == "\n" ? "\r" : piece;
    }
    for (int32 level : levels) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        d.emu().modes[TavVT200::XTMBPM] = true;
        EXPECT_TRUE(paste(d, text));
        EXPECT_GT(d.term.answers.size(), 1u);
        std::string joined;
        for (const std::string& piece : d.term.answers) {
            EXPECT_LE(piece.size(), 4096u);
            EXPECT_FALSE(endsInsideACharacter(piece));
            joined += piece;
        }
        EXPECT_TRUE(joined == "\e[200~" + expected + "\e[201~");

        // One that fits goes out whole.
        EXPECT_TRUE(paste(d, std::string(4096 - 12, 'y')));
        EXPECT_EQ(d.term.answers.size(), 1u);
    }
}

TEST(XTermPaste, NothingToPaste)
{
    for (int32 level : levels) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        d.emu().modes[TavVT200::XTMBPM] = true;
        EXPECT_FALSE(paste(d, ""));
        BMessage noText(B_PASTE);
        EXPECT_FALSE(d.emu().EmulateToRemote(&noText));
        BMessage wrongType(B_PASTE);
        wrongType.AddInt32("text", 'a');
        EXPECT_FALSE(d.emu().EmulateToRemote(&wrongType));
        EXPECT_EQ(d.term.allCalls(), "");
    }
}

// The first image's types leave pasting to the host, as before.
TEST(XTermPaste, TheFirstImageLeavesPastesToTheHost)
{
    for (int32 level : {int32(TavVT200::LEVEL_XTERM), int32(TavVT200::LEVEL_VT220), int32(TavVT200::LEVEL_VT52)}) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        d.emu().modes[TavVT200::XTMBPM] = true;
        EXPECT_FALSE(paste(d, "text\e[201~"));
        EXPECT_EQ(d.term.allCalls(), "");
    }
}

TEST(XTermFocus, ReportedWhileTheProgramAsks)
{
    struct Case {
        bool mode;
        int32 active;
        const char* sent;  // nullptr: declined
    };
    const Case cases[] = {
        {false, 1, nullptr}, {false, 0, nullptr}, {true, 1, "\e[I"}, {true, 0, "\e[O"}, {true, 7, "\e[I"}, {true, -1, "\e[I"},
    };
    for (int32 level : levels) {
        for (const Case& c : cases) {
            SCOPED_TRACE("active " + std::to_string(c.active) + (c.mode ? ", 1004" : "") + " at " +
                         tavtest::levelName(level));
            VT200Driver d(level);
            d.emu().modes[TavVT200::XTMFEM] = c.mode;
            BMessage msg(B_WINDOW_ACTIVATED);
            msg.AddInt32("active", c.active);
            EXPECT_EQ(d.emu().EmulateToRemote(&msg), c.sent != nullptr);
            EXPECT_EQ(d.term.calls(), c.sent != nullptr ? "SendToRemote(\"" + escapeBytes(c.sent) + "\")\n" : "");
        }
        // A message that does not say which way the focus went.
        VT200Driver d(level);
        d.emu().modes[TavVT200::XTMFEM] = true;
        BMessage msg(B_WINDOW_ACTIVATED);
        EXPECT_FALSE(d.emu().EmulateToRemote(&msg));
        EXPECT_EQ(d.term.allCalls(), "");
    }

    // The first image's types report no focus.
    VT200Driver d(TavVT200::LEVEL_XTERM);
    d.emu().modes[TavVT200::XTMFEM] = true;
    BMessage msg(B_WINDOW_ACTIVATED);
    msg.AddInt32("active", 1);
    EXPECT_FALSE(d.emu().EmulateToRemote(&msg));
    EXPECT_EQ(d.term.allCalls(), "");
}
