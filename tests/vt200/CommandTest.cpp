// The Command record: parsing the parameter part, its caps, and the bytes
// and texts it gives back.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/RecordingTerminal.h"
#include "vt200/Command.h"

namespace {

using tavtest::escapeBytes;

std::string bytesOf(const TavString& s)
{
    return std::string(s.GetString() ? s.GetString() : "", size_t(s.Length()));
}

// Feeds the parameter part and final byte of a control sequence.
Command parseCSI(const std::string& body)
{
    Command cmd;
    cmd.type = Command::TYPE_CSI;
    for (size_t i = 0; i + 1 < body.size(); i++) {
        uchar c = uchar(body[i]);
        if (!cmd.parseParamChar(c))
            cmd.parseInterChar(c);
    }
    cmd.parseTermChar(uchar(body.back()));
    return cmd;
}

TEST(Command, StartsEmpty)
{
    Command cmd;
    EXPECT_EQ(cmd.type, 0);
    EXPECT_EQ(cmd.param_count, 0);
    EXPECT_EQ(cmd.flags, 0);
    EXPECT_EQ(cmd.inter_count, 0);
    EXPECT_EQ(cmd.terminator, 0);
    EXPECT_EQ(cmd.data.Length(), 0);
    for (int i = 0; i < Command::MAX_PARAMS; i++) {
        EXPECT_EQ(cmd.params[i], 0);
        EXPECT_FALSE(cmd.param_set[i]);
    }
    // Only the terminator byte, 0.
    EXPECT_EQ(bytesOf(cmd.toSequence()), std::string(1, '\0'));
}

struct ParseCase {
    const char* body;      // parameter part, intermediates and final
    const char* params;    // paramsToString
    const char* sequence;  // toSequence, escaped
};

TEST(Command, ParsesParametersAndWritesThemBack)
{
    const ParseCase cases[] = {
        {"H", "Params:", "\\e[H"},
        {"5H", "Params: 5", "\\e[5H"},
        // A parameter after a separator is always given.
        {"5;H", "Params: 5 0", "\\e[5;0H"},
        {";5H", "Params: <DEF> 5", "\\e[;5H"},
        {"10;20H", "Params: 10 20", "\\e[10;20H"},
        {"1:2m", "Params: 1 2", "\\e[1;2m"},
        // Markers stand anywhere and are written back in the order < = > ?.
        {"?25h", "Params: 25", "\\e[?25h"},
        {"1?h", "Params: 1", "\\e[?1h"},
        {"?>=<1h", "Params: 1", "\\e[<=>?1h"},
        {"!p", "Params:", "\\e[!p"},
        {"1 $q", "Params: 1", "\\e[1 $q"},
        // Digits past 2^32 wrap: 4294967296 is 0, 4294967297 is 1.
        {"4294967297A", "Params: 1", "\\e[1A"},
        {"2147483648A", "Params: -2147483648", "\\e[-2147483648A"},
        {"99999999999999999999A", "Params: 1661992959", "\\e[1661992959A"},
    };
    for (const ParseCase& c : cases) {
        Command cmd = parseCSI(c.body);
        EXPECT_EQ(bytesOf(cmd.paramsToString()), c.params) << c.body;
        EXPECT_EQ(escapeBytes(bytesOf(cmd.toSequence())), c.sequence) << c.body;
    }
}

// ':' separates as ';' does, and marks the parameter after it as a
// sub-parameter; emptying the record clears the marks.
TEST(Command, MarksTheParametersAfterAColon)
{
    const struct {
        const char* body;
        uint64 colons;
    } cases[] = {
        {"1;2m", 0},
        {"1:2m", 0x2},
        {"38:2::1:2:3;4m", 0x3e},
        {":1m", 0x2},
        {"38;5:1m", 0x4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCSI(c.body).colons, c.colons) << c.body;
    // The 64th parameter can be marked; separators past it change nothing.
    std::string body = "0";
    for (int i = 0; i < 70; i++)
        body += ":1";
    Command cmd = parseCSI(body + "m");
    EXPECT_EQ(cmd.param_count, 64);
    EXPECT_EQ(cmd.colons, ~uint64(1));
    cmd.init();
    EXPECT_EQ(cmd.colons, 0u);
    // A record built to be sent has none.
    Command answer;
    answer.addParam(1);
    answer.skipParam();
    EXPECT_EQ(answer.colons, 0u);
}

TEST(Command, MarkerBits)
{
    Command cmd;
    EXPECT_TRUE(cmd.parseParamChar('<'));
    EXPECT_EQ(cmd.flags, 1);
    cmd.parseParamChar('=');
    cmd.parseParamChar('>');
    cmd.parseParamChar('?');
    EXPECT_EQ(cmd.flags, 15);
    EXPECT_FALSE(cmd.parseParamChar('$'));
    EXPECT_FALSE(cmd.parseParamChar('H'));
}

TEST(Command, KeepsAtMost64ParametersAnd16Intermediates)
{
    std::string body;
    for (int i = 0; i < 100; i++)
        body += std::to_string(i) + ";";
    body += "777";
    for (int i = 0; i < 20; i++)
        body += char('!' + i % 15);
    body += "m";
    Command cmd = parseCSI(body);
    EXPECT_EQ(cmd.param_count, 64);
    EXPECT_EQ(cmd.params[0], 0);
    EXPECT_EQ(cmd.params[63], 63);
    EXPECT_EQ(cmd.inter_count, 16);
    EXPECT_EQ(cmd.intermediates[15], uchar('!' + 0));

    // Exactly 64 separators give 64 parameters.
    Command seps = parseCSI(std::string(64, ';') + "m");
    EXPECT_EQ(seps.param_count, 64);
    Command more = parseCSI(std::string(200, ';') + "5m");
    EXPECT_EQ(more.param_count, 64);
    EXPECT_EQ(more.params[63], 0);

    // init clears every slot, so the next sequence starts from zeros.
    cmd.init();
    EXPECT_EQ(cmd.param_count, 0);
    for (int i = 0; i < Command::MAX_PARAMS; i++) {
        EXPECT_EQ(cmd.params[i], 0) << i;
        EXPECT_FALSE(cmd.param_set[i]) << i;
    }
    cmd.parseParamChar('7');
    cmd.parseTermChar('m');
    EXPECT_EQ(bytesOf(cmd.paramsToString()), "Params: 7");
}

TEST(Command, BuildsAnswers)
{
    Command cmd;
    cmd.setType(Command::TYPE_CSI);
    EXPECT_TRUE(cmd.addParam(62, Command::MARK_QUES));
    EXPECT_TRUE(cmd.skipParam());
    EXPECT_TRUE(cmd.addParam(-5));
    cmd.setTerminator('c');
    EXPECT_EQ(escapeBytes(bytesOf(cmd.toSequence())), "\\e[?62;;-5c");
    EXPECT_EQ(bytesOf(cmd.paramsToString()), "Params: 62 <DEF> -5");

    Command full;
    for (int i = 0; i < 64; i++)
        ASSERT_TRUE(full.addParam(i));
    EXPECT_FALSE(full.addParam(1, Command::MARK_QUES));
    EXPECT_FALSE(full.skipParam());
    EXPECT_EQ(full.param_count, 64);
    EXPECT_EQ(full.flags, 0);

    Command esc;
    esc.type = Command::TYPE_ESC;
    esc.parseInterChar('#');
    esc.setTerminator('8');
    EXPECT_EQ(escapeBytes(bytesOf(esc.toSequence())), "\\e#8");

    Command osc;
    osc.type = Command::TYPE_OSC;
    osc.addParam(0);
    osc.setTerminator(';');
    osc.addData(TavString("abc"));
    EXPECT_EQ(escapeBytes(bytesOf(osc.toSequence())), "\\e]0;abc\\e\\\\");
    EXPECT_EQ(bytesOf(osc.toString()), "ESC ] 0 ; a b c ESC \\");

    // Literal text stands for itself, whatever else the record holds.
    Command text;
    text.type = Command::TYPE_TEXT;
    text.addParam(3);
    text.setTerminator('x');
    text.addData(uchar(0x1b));
    text.addData(TavString("[M !!"));
    EXPECT_EQ(escapeBytes(bytesOf(text.toSequence())), "\\e[M !!");
}

TEST(Command, AddIntermediatesStopsAt16)
{
    Command cmd;
    EXPECT_TRUE(cmd.addIntermediates(TavString("")));
    EXPECT_TRUE(cmd.addIntermediates(TavString("0123456789")));
    EXPECT_FALSE(cmd.addIntermediates(TavString("abcdefgh")));
    EXPECT_EQ(cmd.inter_count, 16);
    EXPECT_EQ(cmd.intermediates[15], 'f');
    EXPECT_TRUE(cmd.addIntermediates(TavString("")));
    EXPECT_TRUE(cmd.parseInterChar('z'));
    EXPECT_EQ(cmd.inter_count, 16);
}

TEST(Command, DataIsBoundedAndInitKeepsItsRecord)
{
    Command cmd;
    for (int i = 0; i < Command::MAX_DATA + 100; i++)
        cmd.parseDataChar('x');
    EXPECT_EQ(cmd.data.Length(), Command::MAX_DATA);
    cmd.addData(TavString("more"));
    EXPECT_EQ(cmd.data.Length(), Command::MAX_DATA);

    const int32 capacity = cmd.data.Capacity();
    cmd.init();
    EXPECT_EQ(cmd.data.Length(), 0);
    EXPECT_TRUE(cmd.data.IsOwned());
    EXPECT_EQ(cmd.data.Capacity(), capacity);
    cmd.addData(TavString("ab"));
    EXPECT_EQ(bytesOf(cmd.data), "ab");
}

TEST(Command, CopiesAreIndependent)
{
    Command a;
    a.type = Command::TYPE_OSC;
    a.addParam(2);
    a.addData(TavString("title"));
    Command b = a;
    a.init();
    EXPECT_EQ(b.type, Command::TYPE_OSC);
    EXPECT_EQ(b.params[0], 2);
    EXPECT_EQ(bytesOf(b.data), "title");
}

}  // namespace
