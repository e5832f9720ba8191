// The user's keys and clicks: from what the user's terminal sends to the
// platform's key and mouse messages, and through the real emulator.
#include <gtest/gtest.h>

#include <cstdio>

#include "HostTestSupport.h"
#include "host/KeyDecoder.h"
#include "host/Utf8.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using hosttest::Emulated;

namespace {

// Makes a failed comparison readable: ESC becomes \e, the other controls and DEL become \xNN, and
// bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is. A backslash is not escaped, so
// an ESC and the two characters \e look alike in the result.
std::string visible(const std::string& s)
{
    std::string out;
    // The comparison below goes through uchar because char may be signed: 0xc3 would then be
    // negative, count as less than 0x20 and be taken for a control.
    for (char c : s) {
        if (c == '\x1b') {
            out += "\\e";
        } else if (uchar(c) < 0x20 || c == 0x7f) {
            // Four characters and the terminating NUL, as the cast keeps the value to two hex
            // digits.
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", uchar(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Turns events into one string, each entry closed by a semicolon, so that a table can hold the
// order, number and fields of the events as a single literal.
std::string describe(const std::vector<InputEvent>& events)
{
    std::string out;
    for (const InputEvent& e : events) {
        char line[160];
        if (e.kind == InputEvent::Key) {
            // An empty text still leaves its blank, so the keypad's Enter reads "text  enter" with
            // two spaces.
            snprintf(line, sizeof line, "key 0x%02x mods 0x%x text %s%s;", unsigned(e.key), unsigned(e.modifiers),
                     visible(e.text).c_str(), e.enter ? " enter" : "");
        } else if (e.kind == InputEvent::Wheel) {
            snprintf(line, sizeof line, "wheel %d at %d,%d mods 0x%x;", int(e.wheel), int(e.row), int(e.col),
                     unsigned(e.modifiers));
        } else if (e.kind == InputEvent::Focus) {
            snprintf(line, sizeof line, "focus %s;", e.active ? "in" : "out");
        } else if (e.kind == InputEvent::Paste) {
            // A paste may be longer than the line buffer, where snprintf would cut it, so it goes
            // straight to the result.
            out += "paste " + visible(e.text) + ";";
            // Nothing was written to the line buffer for this event, so it must not be appended.
            continue;
        } else {
            // A kind that none of the tests above names is shown as a move.
            const char* kind = e.kind == InputEvent::MouseDown ? "down" : e.kind == InputEvent::MouseUp ? "up" : "move";
            snprintf(line, sizeof line, "mouse %s %d,%d buttons %d mods 0x%x;", kind, int(e.row), int(e.col),
                     int(e.buttons), unsigned(e.modifiers));
        }
        out += line;
    }
    return out;
}

// Runs one input through a fresh decoder. The flush at the end brings out what still waits for
// more bytes, such as a lone ESC or a paste without its end.
std::string decode(const std::string& input)
{
    KeyDecoder d;
    std::vector<InputEvent> events;
    d.Feed(reinterpret_cast<const uchar*>(input.data()), input.size(), events);
    d.Flush(events);
    return describe(events);
}

TEST(KeyDecoder, DecodesKeysOfTheUsersTerminal)
{
    // The modifier parameter is one plus a sum of bits: Shift 1, Alt 2, Control 4, Meta 8. In 1;6
    // the 5 is Shift and Control, 0x101 | 0x1004 = 0x1105; in 1;10 the 9 is Shift and Meta, 0x101
    // | 0x402 = 0x503.
    const struct {
        // A std::string rather than a pointer, since one paste holds a NUL: its length of 15 is
        // given outright, six bytes for each marker and three between them.
        std::string in;
        // Mouse positions are row,column from 0, while the terminal sends column;row from 1, so
        // 0;5;3 gives 2,4. In the older form each value has 32 added: in C$% the C is 67 - 32 =
        // 35, a move with no button, $ is column 4 and % is row 5, which gives 4,3.
        const char* events;
    } cases[] = {
        {"a", "key 0x3c mods 0x0 text a;"},
        {"A", "key 0x3c mods 0x101 text A;"},
        {"?", "key 0x55 mods 0x101 text ?;"},
        {" ", "key 0x5e mods 0x0 text  ;"},
        {"\x03", "key 0x4e mods 0x1004 text \\x03;"},
        {"\r", "key 0x47 mods 0x0 text \\x0d enter;"},
        {"\t", "key 0x26 mods 0x0 text \\x09;"},
        {"\x7f", "key 0x1e mods 0x0 text \\x7f;"},
        {"\x1b", "key 0x01 mods 0x0 text \\e;"},
        {"\x1b" "x", "key 0x4d mods 0x4040 text \\ex;"},
        {"\xc3\xa9", "key 0x80 mods 0x0 text \xc3\xa9;"},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", "key 0x57 mods 0x0 text \\e[A;key 0x62 mods 0x0 text \\e[B;"
                                     "key 0x63 mods 0x0 text \\e[C;key 0x61 mods 0x0 text \\e[D;"},
        {"\x1bOA", "key 0x57 mods 0x0 text \\e[A;"},
        {"\x1b[1;2A", "key 0x57 mods 0x101 text \\e[A;"},
        {"\x1b[1;5D", "key 0x61 mods 0x1004 text \\e[D;"},
        {"\x1b[1;3C", "key 0x63 mods 0x4040 text \\e[C;"},
        {"\x1b[H\x1b[F", "key 0x20 mods 0x0 text \\e[1~;key 0x35 mods 0x0 text \\e[4~;"},
        {"\x1b[2~\x1b[3~", "key 0x1f mods 0x0 text \\e[2~;key 0x34 mods 0x0 text \\e[3~;"},
        {"\x1b[5~\x1b[6;2~", "key 0x21 mods 0x0 text \\e[5~;key 0x36 mods 0x101 text \\e[6~;"},
        {"\x1bOP\x1bOS", "key 0x02 mods 0x0 text \\e[11~;key 0x05 mods 0x0 text \\e[14~;"},
        {"\x1b[15~\x1b[24~", "key 0x06 mods 0x0 text \\e[15~;key 0x0d mods 0x0 text \\e[24~;"},
        {"\x1b[17;2~", "key 0x07 mods 0x101 text \\e[17~;"},
        {"\x1bOx\x1bOp\x1bOM", "key 0x38 mods 0x0 text \\e[A;key 0x64 mods 0x0 text \\e[2~;"
                               "key 0x5b mods 0x0 text  enter;"},
        {"\x1b[Z", "key 0x26 mods 0x101 text \\e[Z;"},
        {"\x1b[99~\x1b[?1;2c", ""},  // unknown keys and stray reports are dropped
        {"\x1b[<0;5;3M\x1b[<0;5;3m", "mouse down 2,4 buttons 1 mods 0x0;mouse up 2,4 buttons 0 mods 0x0;"},
        {"\x1b[<18;1;1M", "mouse down 0,0 buttons 2 mods 0x1004;"},
        {"\x1b[<32;2;2M\x1b[<35;3;3M", "mouse move 1,1 buttons 1 mods 0x0;mouse move 2,2 buttons 0 mods 0x0;"},
        // Meta is the Command key; SS3 keys may carry the parameter too.
        {"\x1b[1;9A\x1b[1;10C", "key 0x57 mods 0x402 text \\e[A;key 0x63 mods 0x503 text \\e[C;"},
        {"\x1b[1;5H\x1b[1;6F", "key 0x20 mods 0x1004 text \\e[1~;key 0x35 mods 0x1105 text \\e[4~;"},
        {"\x1b[5;5~\x1b[15;3~", "key 0x21 mods 0x1004 text \\e[5~;key 0x06 mods 0x4040 text \\e[15~;"},
        {"\x1b[1;2P\x1bO2P\x1bO1;5S", "key 0x02 mods 0x101 text \\e[11~;key 0x02 mods 0x101 text \\e[11~;"
                                        "key 0x05 mods 0x1004 text \\e[14~;"},
        {"\x1bO5A\x1bO5j", "key 0x57 mods 0x1004 text \\e[A;key 0x24 mods 0x1004 text *;"},
        // Alt as an ESC before a whole sequence; ESCs before anything else
        // are Escape keys, one each.
        {"\x1b\x1b[A", "key 0x57 mods 0x4040 text \\e\\e[A;"},
        {"\x1b\x1b\x1bx", "key 0x01 mods 0x0 text \\e;key 0x01 mods 0x0 text \\e;key 0x4d mods 0x4040 text \\ex;"},
        {"\x1b[I\x1b[O", "focus in;focus out;"},
        // The wheel: 64 up, 65 down, sideways (66, 67) dropped; in both
        // encodings.
        {"\x1b[<64;5;3M\x1b[<65;5;3M\x1b[<66;1;1M\x1b[<81;1;1M",
         "wheel -1 at 2,4 mods 0x0;wheel 1 at 2,4 mods 0x0;wheel 1 at 0,0 mods 0x1004;"},
        {"\x1b[M !!\x1b[M#!!\x1b[MC$%\x1b[Ma!!", "mouse down 0,0 buttons 1 mods 0x0;mouse up 0,0 buttons 0 mods 0x0;"
                                                "mouse move 4,3 buttons 0 mods 0x0;wheel 1 at 0,0 mods 0x0;"},
        // A paste is text, whatever it holds, up to its end; a NUL cannot
        // be carried.
        {"\x1b[200~ab\ncd\x1b[201~x", "paste ab\\x0acd;key 0x4d mods 0x0 text x;"},
        {"\x1b[200~a\x1b[A\x1b[200~b\x1b[201", "paste a\\e[A\\e[200~b\\e[201;"},
        {std::string("\x1b[200~a\0b\x1b[201~", 15), "paste ab;"},
        {"\x1b\x1b[200~p\x1b[201~", "key 0x01 mods 0x0 text \\e;paste p;"},
        {"\x1b[200~\x1b[201~\x1b[201~", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.in), c.events) << visible(c.in);
}

// Splits the input at every inner position and expects the events of the uncut input. The sample
// has a cut-short end marker inside its paste, and a three-byte character both inside and outside
// it, so the cuts fall within those too.
TEST(KeyDecoder, KeepsASequenceCutBetweenReads)
{
    const std::string input = "\x1b[15~x\x1b[<0;5;3M\xe2\x82\xac\x1b[M !!\x1b[I\x1b[200~p\x1b[20\x1b\xe2\x82\xac\x1b[201~y";
    const std::string whole = decode(input);
    for (size_t cut = 1; cut < input.size(); cut++) {
        KeyDecoder d;
        std::vector<InputEvent> events;
        d.Feed(reinterpret_cast<const uchar*>(input.data()), cut, events);
        d.Feed(reinterpret_cast<const uchar*>(input.data()) + cut, input.size() - cut, events);
        // The input ends in a complete key, so nothing may be left waiting and no flush is needed.
        EXPECT_FALSE(d.HasPartial()) << cut;
        // This also demands that a short paste stays one event even when it arrives in two reads.
        EXPECT_EQ(describe(events), whole) << cut;
    }
}

// However long a paste, the decoder holds at most a piece of it: the text
// goes on in pieces as it comes, none splitting a character, and together
// they are the text.
TEST(KeyDecoder, PassesALongPasteOnInPieces)
{
    std::string text;
    // Mixing characters of three and four bytes with plain text shifts their alignment, so that
    // the limit of a piece can fall inside one. The reads of 1000 bytes below cut through
    // characters as well.
    for (int i = 0; text.size() < 5 * KeyDecoder::kPastePiece; i++)
        text += i % 7 == 0 ? "\xe4\xb8\xad" : i % 11 == 0 ? "\xf0\x9f\x98\x80" : "ab\n";
    KeyDecoder d;
    std::vector<InputEvent> events;
    d.Feed(reinterpret_cast<const uchar*>("\x1b[200~"), 6, events);
    for (size_t at = 0; at < text.size(); at += 1000) {
        size_t n = std::min<size_t>(1000, text.size() - at);
        d.Feed(reinterpret_cast<const uchar*>(text.data()) + at, n, events);
        // The text fed so far may exceed the pieces already passed on, counted at full size, by
        // one piece at most. With no event yet, for example, no more than kPastePiece bytes may
        // have gone in.
        ASSERT_GE(events.size() * KeyDecoder::kPastePiece + KeyDecoder::kPastePiece, at + n) << "held back";
    }
    EXPECT_TRUE(d.InPaste());
    // An open paste does not count as a partial sequence; InPaste is what reports it.
    EXPECT_FALSE(d.HasPartial());
    d.Feed(reinterpret_cast<const uchar*>("\x1b[201~"), 6, events);
    EXPECT_FALSE(d.InPaste());
    std::string joined;
    for (const InputEvent& e : events) {
        ASSERT_EQ(e.kind, InputEvent::Paste);
        EXPECT_LE(e.text.size(), KeyDecoder::kPastePiece);
        // Utf8Length gives 1 for a continuation byte, so a piece that starts in the middle of a
        // character fails both halves of this test.
        EXPECT_EQ(Utf8Length(uchar(e.text[0])) > 1 || uchar(e.text[0]) < 0x80, true);
        // The text has only two characters beyond ASCII, ending in 0xad and 0x80, and neither byte
        // occurs earlier in them. A change to the sample characters must change this test too.
        uchar last = uchar(e.text.back());
        EXPECT_TRUE(last < 0x80 || last == 0x80 || last == 0xad) << "a piece ends inside a character";
        joined += e.text;
    }
    // The text is at least five pieces long and no event holds more than one.
    EXPECT_GE(events.size(), 5u);
    EXPECT_EQ(joined, text);
}

// A paste whose end never comes ends when the host flushes the decoder;
// what follows is keys again.
TEST(KeyDecoder, AFlushEndsAPaste)
{
    KeyDecoder d;
    std::vector<InputEvent> events;
    // The paste breaks off within its end marker, so the decoder cannot yet tell whether the last
    // four bytes are text.
    std::string in = "\x1b[200~text\x1b[20";
    d.Feed(reinterpret_cast<const uchar*>(in.data()), in.size(), events);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(d.HasPartial());
    // Settles the doubt: the unfinished marker becomes part of the pasted text, and the decoder
    // leaves the paste.
    d.Flush(events);
    in = "x";
    d.Feed(reinterpret_cast<const uchar*>(in.data()), in.size(), events);
    EXPECT_EQ(describe(events), "paste text\\e[20;key 0x4d mods 0x0 text x;");
}

// An ESC alone may be the Escape key or the start of a sequence. The decoder holds it and says so
// through HasPartial, and only the flush makes it a key.
TEST(KeyDecoder, ALoneEscapeWaitsForMore)
{
    KeyDecoder d;
    std::vector<InputEvent> events;
    d.Feed(reinterpret_cast<const uchar*>("\x1b"), 1, events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(d.HasPartial());
    d.Flush(events);
    EXPECT_EQ(describe(events), "key 0x01 mods 0x0 text \\e;");
}

TEST(KeyDecoder, MessagesCarryTheFields)
{
    std::vector<InputEvent> events;
    KeyDecoder d;
    std::string in = "\x1b[1;2A\x1b[<0;5;3M";
    d.Feed(reinterpret_cast<const uchar*>(in.data()), in.size(), events);
    // Stops the test here if an event is lacking, as both are indexed below.
    ASSERT_EQ(events.size(), 2u);
    BMessage m;
    events[0].ToMessage(&m);
    int32 key = 0, mods = 0;
    EXPECT_EQ(m.what, uint32(B_KEY_DOWN));
    EXPECT_EQ(m.FindInt32("key", &key), B_OK);
    EXPECT_EQ(m.FindInt32("modifiers", &mods), B_OK);
    EXPECT_EQ(key, RAW_UP);
    EXPECT_EQ(mods, B_SHIFT_KEY | B_LEFT_SHIFT_KEY);
    // The same message is filled again, so the second event has to replace the what of the first.
    events[1].ToMessage(&m);
    BPoint where;
    EXPECT_EQ(m.what, uint32(B_MOUSE_DOWN));
    EXPECT_EQ(m.FindPoint("where", &where), B_OK);
    // One unit is one cell and the point is the cell's centre: column 5 and row 3 of the report
    // are 4 and 2 from 0, hence 4.5 and 2.5.
    EXPECT_EQ(where.x, 4.5f);
    EXPECT_EQ(where.y, 2.5f);
}

// The keys through the emulator: what it sends itself, and what it leaves
// to the host (the key's text).
TEST(KeysThroughTheEmulator, SentOrDeclined)
{
    const struct {
        const char* type;
        // Fed to the emulator as the program's output before any key, to set the modes the case
        // needs: after ?1h, for example, the up arrow goes out as ESC O A.
        const char* setup;
        // A literal is split after \x1b where a hex digit such as b or D follows, because the
        // escape would otherwise take that digit in.
        const char* in;
        const char* sent;      // what the emulator sent
        // A declined event whose text is empty leaves no trace here.
        const char* declined;  // the text of the keys it declined
    } cases[] = {
        {"XTERM", "", "\x1b[A", "\x1b[A", ""},
        {"XTERM", "\x1b[?1h", "\x1b[A", "\x1bOA", ""},
        {"VT52", "", "\x1b[D", "\x1b" "D", ""},
        {"VT220", "", "\x1b[15~\x1b[24~", "\x1b[15~\x1b[24~", ""},
        {"VT220", "", "\x1b[5~\x1b[6~", "\x1b[5~\x1b[6~", ""},
        {"VT220", "", "\x1b[H\x1b[2~\x1b[3~", "", "\x1b[1~\x1b[2~\x1b[3~"},
        {"VT220", "", "\x1b[1;2A", "", "\x1b[A"},
        {"VT220", "", "\x1bOx", "\x1b[A", ""},  // keypad 8, Num Lock off
        {"VT220", "", "ls\x1b" "b", "", "ls\x1b" "b"},
        // The modifiers reach the xterm-256color emulator as bits, and it
        // sends them as xterm does.
        {"XTERM-256COLOR", "", "\x1b[1;5D\x1b[1;2A\x1b[1;3H", "\x1b[1;5D\x1b[1;2A\x1b[1;3H", ""},
        {"XTERM-256COLOR", "", "\x1b[15;2~\x1bO2P\x1b[1;9A", "\x1b[15;2~\x1b[1;2P\x1b[1;9A", ""},
        {"XTERM-256COLOR", "", "\x1b[6;5~\x1b" "x\x1b\x1b[B", "\x1b[6;5~\x1bx\x1b[1;3B", ""},
        {"XTERM-256COLOR", "\x1b[?1h", "\x1b[A\x1b[1;5A", "\x1bOA\x1b[1;5A", ""},
        // Shift with the page keys is the host's, for its history.
        {"XTERM-256COLOR", "", "\x1b[5;2~", "", "\x1b[5~"},
        // A paste, bracketed when the program asked; keys that are the
        // host's to send (a character) are declined.
        {"XTERM-256COLOR", "", "\x1b[200~a\nb\x1b[201~x", "a\rb", "x"},
        {"XTERM-256COLOR", "\x1b[?2004h", "\x1b[200~a\x1b[201~b\x1b[201~", "\x1b[200~a\x1b[201~", "b"},
        {"VT220", "\x1b[?2004h", "\x1b[200~a\nb\x1b[201~", "", "a\nb"},
        // Focus and the wheel only when asked.
        {"XTERM-256COLOR", "", "\x1b[I\x1b[<64;3;2M", "", ""},
        {"XTERM-256COLOR", "\x1b[?1004h\x1b[?1000h\x1b[?1006h", "\x1b[O\x1b[<64;3;2M", "\x1b[O\x1b[<64;3;2M", ""},
    };
    for (const auto& c : cases) {
        // A new emulator for each case, so that modes set by one do not reach the next.
        Emulated e(c.type, 24, 80);
        e.Feed(c.setup);
        KeyDecoder d;
        std::vector<InputEvent> events;
        d.Feed(reinterpret_cast<const uchar*>(c.in), strlen(c.in), events);
        d.Flush(events);
        std::string declined;
        for (const InputEvent& ev : events) {
            BMessage m;
            ev.ToMessage(&m);
            // False means the emulator leaves the key to the host. Its text is the plain form, so
            // Shift-Up on the VT220 yields ESC [ A without the modifier.
            if (!e.emulator->EmulateToRemote(&m))
                declined += ev.text;
        }
        EXPECT_EQ(visible(e.answers.sent), visible(c.sent)) << c.type << " " << visible(c.in);
        EXPECT_EQ(visible(declined), visible(c.declined)) << c.type << " " << visible(c.in);
    }
}

TEST(KeysThroughTheEmulator, MouseClicksAreReported)
{
    Emulated e("XTERM", 24, 80);
    e.Feed("\x1b[?1000h");
    KeyDecoder d;
    std::vector<InputEvent> events;
    // Two presses and one release, in the SGR form.
    std::string in = "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<0;10;5M";
    d.Feed(reinterpret_cast<const uchar*>(in.data()), in.size(), events);
    for (const InputEvent& ev : events) {
        BMessage m;
        ev.ToMessage(&m);
        EXPECT_TRUE(e.emulator->EmulateToRemote(&m));
    }
    // The program asked for clicks but not for the SGR form, so the reports go out in the older
    // one, with 32 added to each value: * is column 10, % is row 5, and # is 3, a release that
    // names no button.
    EXPECT_EQ(e.answers.sent, "\x1b[M !!\x1b[M#!!\x1b[M *%");
}

}  // namespace
