// Asciicast v2 files: the events written for a program's output, read
// back to the same bytes, and the headers and lines that are refused.
#include <gtest/gtest.h>

#include "host/Asciicast.h"

namespace {

// The time is fixed at 1.5, which is why the expected lines start with 1.500000. The result is
// empty when the encoder holds all the bytes back as the start of a character.
std::string event(CastEncoder& encoder, const std::string& bytes)
{
    return encoder.Event(1.5, reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
}

// The bytes of the "o" events of the lines, in order.
std::string readBack(const std::string& lines)
{
    std::string bytes;
    size_t at = 0;
    while (at < lines.size()) {
        // The newline is left out of what the parser gets. Each line has to end in one, since the
        // next line is looked for just behind it.
        size_t end = lines.find('\n', at);
        CastEvent e;
        std::string error;
        EXPECT_EQ(ParseCastEvent(lines.substr(at, end - at), &e, &error), CastLine::Good) << error;
        EXPECT_EQ(e.code, "o");
        bytes += e.data;
        at = end + 1;
    }
    return bytes;
}

TEST(Asciicast, EventsHoldWholeCharactersAndEscapeTheBytesThatAreNone)
{
    // The reads of a case go one after another into the same encoder; lines is the output of all
    // of them joined, where a read that only starts a character adds nothing.
    const struct {
        std::vector<std::string> reads;
        std::string lines;
    } cases[] = {
        {{"h\xc3\xa9\x1b[1m\"\\\n"}, "[1.500000, \"o\", \"h\xc3\xa9\\u001b[1m\\\"\\\\\\n\"]\n"},
        // A character cut by a read goes out with the read that ends it.
        {{"a\xe4\xb8", "\xad" "b"}, "[1.500000, \"o\", \"a\"]\n[1.500000, \"o\", \"\xe4\xb8\xad" "b\"]\n"},
        {{"\xf0\x9f", "\x98", "\x80"}, "[1.500000, \"o\", \"\xf0\x9f\x98\x80\"]\n"},
        // Bytes that are no UTF-8 become lone surrogates; U+FFFD itself and
        // the C1 controls are characters.
        {{"\xff\x80\x9b" "1m"}, "[1.500000, \"o\", \"\\udcff\\udc80\\udc9b1m\"]\n"},
        {{"\xe4\xb8" "x\xef\xbf\xbd\xc2\x9b"}, "[1.500000, \"o\", \"\\udce4\\udcb8x\xef\xbf\xbd\\u009b\"]\n"},
        // The start of a character that the next read breaks.
        {{"\xe4", "\xb8" "A"}, "[1.500000, \"o\", \"\\udce4\\udcb8A\"]\n"},
        {{"\xc0\xaf\xed\xa0\x80"}, "[1.500000, \"o\", \"\\udcc0\\udcaf\\udced\\udca0\\udc80\"]\n"},
    };
    for (const auto& c : cases) {
        // A new encoder for each case, so that no held byte passes from one case to the next.
        CastEncoder encoder;
        std::string lines, bytes;
        for (const std::string& read : c.reads) {
            lines += event(encoder, read);
            bytes += read;
        }
        EXPECT_EQ(lines, c.lines) << bytes;
        // This compares without a call of Finish, so a case's reads must not end inside a
        // character.
        EXPECT_EQ(readBack(lines), bytes);
    }
    // What is still held at the end goes out as escaped bytes.
    CastEncoder encoder;
    // Three of the four bytes of a character: nothing can go out yet.
    EXPECT_EQ(event(encoder, "\xf0\x9f\x98"), "");
    std::string last = encoder.Finish(2);
    EXPECT_EQ(last, "[2.000000, \"o\", \"\\udcf0\\udc9f\\udc98\"]\n");
    EXPECT_EQ(readBack(last), "\xf0\x9f\x98");
}

TEST(Asciicast, EveryByteSequenceComesBack)
{
    // Every byte, in reads of every length up to 7, through one encoder.
    std::string all;
    // 37 is odd, so b * 37 takes each of the 256 values once in a round: 0, 37, 74 and so on. The
    // rounds start at 0, 11 and 22, which gives 768 bytes.
    for (int round = 0; round < 3; round++)
        for (int b = 0; b < 256; b++)
            all += char((b * 37 + round * 11) & 0xff);
    // Whole characters of three, four and two bytes, which the different steps cut at different
    // places.
    all += "\xe4\xb8\xad\xf0\x9f\x98\x80\xc3\xa9";
    for (size_t step = 1; step <= 7; step++) {
        CastEncoder encoder;
        std::string lines;
        for (size_t at = 0; at < all.size(); at += step)
            lines += event(encoder, all.substr(at, step));
        // The lines are complete only after Finish, which gives out what the encoder still holds.
        lines += encoder.Finish(3);
        EXPECT_EQ(readBack(lines), all) << step;
    }
}

TEST(Asciicast, ReadsOtherRecordersEscapes)
{
    const struct {
        const char* line;
        std::string data;
    } cases[] = {
        {"[0.5, \"o\", \"\\ud83d\\ude00 \\u00e9\\/\"]", "\xf0\x9f\x98\x80 \xc3\xa9/"},
        // Surrogates that are no escaped byte are no character.
        {"[0.5, \"o\", \"\\ud83d!\\udc41\\ude00\"]", "\xef\xbf\xbd!\xef\xbf\xbd\xef\xbf\xbd"},
        {"  [1e2,\"i\",\"x\"]  ", "x"},
    };
    for (const auto& c : cases) {
        CastEvent e;
        std::string error;
        ASSERT_EQ(ParseCastEvent(c.line, &e, &error), CastLine::Good) << c.line << ": " << error;
        EXPECT_EQ(e.data, c.data) << c.line;
    }
    // Each line breaks one thing: a missing part, the order, text after the end, an unknown or
    // short escape, an open string, a number without digits. All must give the message that shows
    // the form of an event.
    const char* bad[] = {
        "[0.5, \"o\"]",
        "[\"o\", 0.5, \"x\"]",
        "[0.5, \"o\", \"x\"] junk",
        "[0.5, \"o\", \"\\q\"]",
        "[0.5, \"o\", \"\\u12\"]",
        "[0.5, \"o\", \"open]",
        "[-, \"o\", \"x\"]",
    };
    for (const char* line : bad) {
        CastEvent e;
        std::string error;
        EXPECT_EQ(ParseCastEvent(line, &e, &error), CastLine::Bad) << line;
        EXPECT_NE(error.find("an event is [time, code, data]"), std::string::npos) << error;
    }
    CastEvent e;
    std::string error;
    // A blank line is told apart from a broken event: it is NotCast, not Bad.
    EXPECT_EQ(ParseCastEvent("   ", &e, &error), CastLine::NotCast);
}

TEST(Asciicast, TheHeaderSaysWhetherAFileIsOne)
{
    // No version is set here, yet the line must say 2. The env pairs must keep their order, TERM
    // before LC_ALL, both in the line and when read back.
    CastHeader written;
    written.width = 80;
    written.height = 24;
    written.timestamp = 1798000000;
    written.command = "sh -c \"echo\"";
    written.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}};
    const std::string line = FormatCastHeader(written);
    EXPECT_EQ(line,
              "{\"version\": 2, \"width\": 80, \"height\": 24, \"timestamp\": 1798000000, \"command\": \"sh -c "
              "\\\"echo\\\"\", \"env\": {\"TERM\": \"xterm-256color\", \"LC_ALL\": \"C.UTF-8\"}}\n");
    CastHeader read;
    std::string error;
    // The header is formatted with its newline but parsed without it.
    ASSERT_EQ(ParseCastHeader(line.substr(0, line.size() - 1), &read, &error), CastLine::Good) << error;
    EXPECT_EQ(read.width, 80);
    EXPECT_EQ(read.height, 24);
    EXPECT_EQ(read.env, written.env);

    // A line that is no complete JSON object, or has no version, is NotCast. Once a version is
    // there, an unusable version or size makes it Bad. Unknown keys such as title are passed over,
    // whatever their value holds.
    const struct {
        const char* line;
        CastLine kind;
        const char* error;
    } cases[] = {
        {"{\"version\": 2, \"width\": 100, \"height\": 30, \"title\": {\"a\": [1, null]}}", CastLine::Good, ""},
        {"{\"width\": 100, \"height\": 30}", CastLine::NotCast, ""},
        {"{\"version\": 2, \"width\": 100", CastLine::NotCast, ""},
        {"{\"version\": 2} and more", CastLine::NotCast, ""},
        {"{\"version\": 1, \"width\": 80, \"height\": 24}", CastLine::Bad,
         "this is asciicast version 1; only version 2 is read"},
        {"{\"version\": \"2\", \"width\": 80, \"height\": 24}", CastLine::Bad, "the header's version is no number"},
        {"{\"version\": 2.5, \"width\": 80, \"height\": 24}", CastLine::Bad,
         "this is asciicast version ?; only version 2 is read"},
        {"{\"version\": 2, \"width\": 80}", CastLine::Bad, "the header gives no width or no height"},
        {"{\"version\": 2, \"width\": \"80\", \"height\": 24}", CastLine::Bad, "the header's width is no number"},
        {"{\"version\": 2, \"width\": 2001, \"height\": 24}", CastLine::Bad,
         "the header's width and height must be whole numbers from 1 to 2000"},
        {"{\"version\": 2, \"width\": 80.5, \"height\": 24}", CastLine::Bad,
         "the header's width and height must be whole numbers from 1 to 2000"},
    };
    for (const auto& c : cases) {
        CastHeader h;
        std::string why;
        EXPECT_EQ(ParseCastHeader(c.line, &h, &why), c.kind) << c.line;
        // Only a Bad header has its message compared; the empty strings of the other cases just
        // fill the field.
        if (c.kind == CastLine::Bad) {
            EXPECT_EQ(why, c.error) << c.line;
        }
    }
    // Values nested past the reader's bound make no cast, and no crash.
    std::string deep = "{\"version\": 2, \"width\": 1, \"height\": 1, \"x\": " + std::string(100000, '[') + "}";
    CastHeader h;
    EXPECT_EQ(ParseCastHeader(deep, &h, &error), CastLine::NotCast);
}

TEST(Asciicast, ResizeEventsGiveColumnsByRows)
{
    // The text puts columns first, but the parameters take rows first: "100x30" gives 30 rows and
    // 100 columns.
    int32 rows = 0, cols = 0;
    EXPECT_TRUE(ParseCastSize("100x30", &rows, &cols));
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(cols, 100);
    // Both numbers must be there, be from 1 to 2000 and have no sign, and nothing may follow them,
    // not even a space.
    for (const char* bad : {"", "100", "100x", "x30", "0x30", "100x2001", "-5x3", "10x3 ", "+5x3", "5x+3"})
        EXPECT_FALSE(ParseCastSize(bad, &rows, &cols)) << bad;
}

}  // namespace

namespace {

// Lines made of JSON's pieces, in any order: each is read or refused.
TEST(Asciicast, ArbitraryLinesAreReadOrRefused)
{
    const char* pieces[] = {"{", "}", "[", "]", "\"", "\\", "\\u", "d83d", "dc80", ",", ":", "1", ".5", "e9", "-",
                            "\"version\"", "\"width\"", "\"height\"", "\"env\"", "2", "\"o\"", "null", " ", "\xff", "\x01"};
    // A fixed start makes the same 5000 lines on each run, so a failure can be repeated.
    uint32 state = 777;
    for (int round = 0; round < 5000; round++) {
        std::string line;
        // From 0 to 15 pieces; the first line gets 777 % 16 = 9.
        int count = int(state % 16);
        for (int i = 0; i < count; i++) {
            state = state * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after a few steps, so the piece is
            // picked from the upper half.
            line += pieces[(state >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        // This step is needed when count is 0: the loop above then leaves state as it was, and all
        // later lines would be empty too.
        state = state * 1103515245u + 12345u;
        CastHeader header;
        CastEvent event;
        std::string error;
        if (ParseCastHeader(line, &header, &error) == CastLine::Good) {
            EXPECT_GE(header.width, 1);
            EXPECT_LE(header.height, 2000);
        }
        // The result does not matter here, only that the call returns for such a line.
        ParseCastEvent(line, &event, &error);
    }
}

}  // namespace
