// TavStrTok: tokens up to a changing delimiter set, single bytes, the end of
// the text (first NUL or length), and the forms of tokens and delimiters.
#include "support/TavStrTok.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A token as text, or "<null>" for the null form.
std::string Shown(const TavString& s)
{
    return s.IsNull() ? "<null>" : std::string(s.GetString(), size_t(s.Length()));
}

// Every token of source up to the set, and the delimiter after each, until
// the null form (which is listed too).
std::vector<std::string> Walk(const TavString& source, const char* set)
{
    TavStrTok tokens(source);
    TavString delimiters(set);
    std::vector<std::string> seen;
    for (int guard = 0; guard < 100; ++guard) {
        const TavString& token = tokens.Next(delimiters);
        seen.push_back(Shown(token) + "|" + Shown(tokens.LastDelimiter()));
        if (token.IsNull())
            break;
    }
    return seen;
}

using Tokens = std::vector<std::string>;

}  // namespace

TEST(TavStrTok, TokensAndDelimiters)
{
    struct Case {
        const char* source;
        const char* set;
        Tokens expected;  // token|delimiter after it
    };
    const Case cases[] = {
        {"a,b,,c", ",",  {"a|,", "b|,", "|,", "c|", "<null>|<null>"}},
        {"a,",     ",",  {"a|,", "<null>|<null>"}},
        {",a",     ",",  {"|,", "a|", "<null>|<null>"}},
        {"abc",    ",",  {"abc|", "<null>|<null>"}},
        {"",       ",",  {"<null>|<null>"}},
        {"a;b,c",  ",;", {"a|;", "b|,", "c|", "<null>|<null>"}},
        {"a,b",    "",   {"a,b|", "<null>|<null>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(TavString(c.source), c.set), c.expected) << c.source;
    EXPECT_EQ(Walk(TavString(), ","), Tokens{"<null>|<null>"});
}

TEST(TavStrTok, EmptyTokensAreOwnedEmptyStrings)
{
    TavString source(",x");
    TavStrTok tokens(source);
    const TavString& token = tokens.Next(TavString(","));
    EXPECT_FALSE(token.IsNull());
    EXPECT_TRUE(token.IsOwned());
    EXPECT_EQ(token.Length(), 0);
    EXPECT_TRUE(tokens.LastDelimiter().IsOwned());
}

TEST(TavStrTok, NoDelimiterUsesUpTheText)
{
    TavString source("abc");
    TavStrTok tokens(source);
    EXPECT_EQ(Shown(tokens.Next(TavString(","))), "abc");
    EXPECT_EQ(tokens.Position(), nullptr);
    EXPECT_TRUE(tokens.LastDelimiter().IsOwned());
    EXPECT_EQ(tokens.LastDelimiter().Length(), 0);
}

TEST(TavStrTok, SetChangesBetweenCalls)
{
    TavString source("x:y/z");
    TavStrTok tokens(source);
    EXPECT_EQ(Shown(tokens.Next(TavString(":"))), "x");
    EXPECT_EQ(Shown(tokens.Next(TavString("/"))), "y");
    EXPECT_EQ(Shown(tokens.Next(TavString("/"))), "z");
    EXPECT_TRUE(tokens.Next(TavString("/")).IsNull());
}

TEST(TavStrTok, NextCharThenNext)
{
    TavString source("ab");
    TavStrTok tokens(source);
    EXPECT_EQ(Shown(tokens.NextChar()), "a");
    EXPECT_EQ(Shown(tokens.NextChar()), "b");
    EXPECT_TRUE(tokens.NextChar().IsNull());
    EXPECT_TRUE(tokens.NextChar().IsNull());
    EXPECT_TRUE(tokens.LastDelimiter().IsNull());
    // NextChar stays at the terminator; Next then finds the text used up.
    EXPECT_EQ(tokens.Position(), source.GetString() + 2);
    EXPECT_TRUE(tokens.Next(TavString(",")).IsNull());
    EXPECT_EQ(tokens.Position(), nullptr);
    EXPECT_TRUE(tokens.NextChar().IsNull());
}

TEST(TavStrTok, NextCharLeavesDelimiterAlone)
{
    TavString source("a,bc");
    TavStrTok tokens(source);
    tokens.Next(TavString(","));
    EXPECT_EQ(Shown(tokens.NextChar()), "b");
    EXPECT_EQ(Shown(tokens.LastDelimiter()), ",");
}

TEST(TavStrTok, TextEndsAtFirstNulOrLength)
{
    TavString withNul("a,b\0c,d", 7, true);
    EXPECT_EQ(Walk(withNul, ","), (Tokens{"a|,", "b|", "<null>|<null>"}));

    // A borrowed text whose lent bytes go on past its length, in a heap
    // block of exactly that length so that the sanitizer build sees a read
    // past it.
    std::vector<char> lent = {'a', ',', 'b'};
    TavString borrowed(lent.data(), 3, false);
    EXPECT_EQ(Walk(borrowed, ","), (Tokens{"a|,", "b|", "<null>|<null>"}));
    TavStrTok bytes(borrowed);
    EXPECT_EQ(Shown(bytes.NextChar()), "a");
    EXPECT_EQ(Shown(bytes.NextChar()), ",");
    EXPECT_EQ(Shown(bytes.NextChar()), "b");
    EXPECT_TRUE(bytes.NextChar().IsNull());

    TavString prefix("ab,cd", 2, false);
    EXPECT_EQ(Walk(prefix, ","), (Tokens{"ab|", "<null>|<null>"}));
}

TEST(TavStrTok, SetEndsAtItsNulOrLength)
{
    TavString source("a,b;c");
    TavStrTok tokens(source);
    // Only the comma is in a set borrowed with length 1 from ",;".
    EXPECT_EQ(Shown(tokens.Next(TavString(",;", 1, false))), "a");
    EXPECT_EQ(Shown(tokens.Next(TavString(",;", 1, false))), "b;c");

    TavString other("a;b,c");
    TavStrTok more(other);
    EXPECT_EQ(Shown(more.Next(TavString(",\0;", 3, true))), "a;b");
}

TEST(TavStrTok, NullSetReturnsTheRest)
{
    TavString source("a,b");
    TavStrTok tokens(source);
    EXPECT_EQ(Shown(tokens.Next(TavString())), "a,b");
    EXPECT_TRUE(tokens.Next(TavString()).IsNull());
}

TEST(TavStrTok, ConstructionSet)
{
    TavString source("a-b");
    TavStrTok tokens(source, TavString("-"));
    EXPECT_EQ(Shown(tokens.Delimiters()), "-");
    EXPECT_EQ(Shown(tokens.Next(tokens.Delimiters())), "a");
    EXPECT_EQ(Shown(tokens.Next(tokens.Delimiters())), "b");

    TavStrTok withoutSet(source, TavString());
    EXPECT_FALSE(withoutSet.Delimiters().IsNull());
    EXPECT_EQ(withoutSet.Delimiters().Length(), 0);
    EXPECT_EQ(Shown(withoutSet.Next(withoutSet.Delimiters())), "a-b");

    TavStrTok plain(source);
    EXPECT_TRUE(plain.Delimiters().IsNull());
    EXPECT_TRUE(plain.Token().IsNull());
    EXPECT_TRUE(plain.LastDelimiter().IsOwned());
    EXPECT_EQ(plain.Position(), source.GetString());
}
