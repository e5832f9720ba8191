// URL splitting and percent decoding: the table of worked URLs, the escapes,
// what is decoded and what is not, and outputs that are left out.
#include "support/TavURL.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A piece as text: "-" for the null form, the bytes otherwise.
std::string Shown(const TavString& s)
{
    return s.IsNull() ? "-" : std::string(s.GetString(), size_t(s.Length()));
}

std::vector<std::string> Shown(const TavVector<TavString>& list)
{
    std::vector<std::string> items;
    for (int32 i = 0; i < list.CountItems(); ++i)
        items.push_back(Shown(list.ItemAt(i)));
    return items;
}

using Params = std::vector<std::string>;

struct Parsed {
    status_t status;
    std::string scheme, host, path;
    Params params;
    std::string location;
};

Parsed Parse(const TavString& url)
{
    TavString scheme("old"), host("old"), path("old"), location("old");
    TavVector<TavString> params;
    status_t status = TavParseURL(url, &scheme, &host, &path, &params, &location);
    return {status, Shown(scheme), Shown(host), Shown(path), Shown(params), Shown(location)};
}

std::pair<status_t, std::string> Unescape(const TavString& in)
{
    TavString out("old");
    status_t status = TavUnescapeURL(in, &out);
    return {status, Shown(out)};
}

}  // namespace

TEST(TavURL, WorkedURLs)
{
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        const char* path;
        Params params;
        const char* location;
    };
    // "-" is a piece left in the null form; "" an empty piece.
    const Case cases[] = {
        // url                                    scheme  host    path          params            location
        {"ftp://host/dir/file?a=1&b=2?c#frag",    "ftp",  "host", "/dir/file",  {"a=1&b=2", "c"}, "frag"},
        {"ftp://host",                            "ftp",  "host", "/",          {},               "-"},
        {"ftp://host/",                           "ftp",  "host", "/",          {},               "-"},
        {"ftp://host?q",                          "ftp",  "host", "/",          {"q"},            "-"},
        {"ftp://host#f",                          "ftp",  "host", "/",          {},               "f"},
        {"ftp://h:21/",                           "ftp",  "h:21", "/",          {},               "-"},
        {"file:///tmp/x",                         "file", "",     "/tmp/x",     {},               "-"},
        {"file:/a/b",                             "file", "-",    "/a/b",       {},               "-"},
        {"//host/p",                              "-",    "host", "/p",         {},               "-"},
        {"foo/bar",                               "-",    "-",    "foo/bar",    {},               "-"},
        {"/foo/bar",                              "-",    "-",    "/foo/bar",   {},               "-"},
        {"?a??b",                                 "-",    "-",    "-",          {"a", "", "b"},   "-"},
        {"ftp://h/a#frag",                        "ftp",  "h",    "/a#frag",    {},               "-"},
        {"ftp://h/p%20q?x#y%41",                  "ftp",  "h",    "/p q",       {"x"},            "yA"},
        {"",                                      "-",    "-",    "-",          {},               "-"},
        // A ':' after a '/' or '?' ends no scheme; only the first ':' does.
        {"a/b:c",                                 "-",    "-",    "a/b:c",      {},               "-"},
        {"?x:y",                                  "-",    "-",    "-",          {"x:y"},          "-"},
        {"a:b:c",                                 "a",    "-",    "b:c/",       {},               "-"},
        // A piece read before the host is known keeps its "/".
        {"foo",                                   "-",    "-",    "foo/",       {},               "-"},
        {"/foo",                                  "-",    "-",    "/foo/",      {},               "-"},
        {"news:item",                             "news", "-",    "item/",      {},               "-"},
        // The host and the parameters stay as they are; the rest is decoded.
        {"s%41://h%41/p%41?q%41#l%41",            "sA",   "h%41", "/pA",        {"q%41"},         "lA"},
    };
    for (const Case& c : cases) {
        Parsed got = Parse(TavString(c.url));
        SCOPED_TRACE(c.url);
        EXPECT_EQ(got.status, B_OK);
        EXPECT_EQ(got.scheme, c.scheme);
        EXPECT_EQ(got.host, c.host);
        EXPECT_EQ(got.path, c.path);
        EXPECT_EQ(got.params, c.params);
        EXPECT_EQ(got.location, c.location);
    }
    Parsed null = Parse(TavString());
    EXPECT_EQ(null.status, B_OK);
    EXPECT_EQ(null.scheme + null.host + null.path + null.location, "----");
    EXPECT_TRUE(null.params.empty());
}

TEST(TavURL, ParseReportsMalformedEscapesAndGoesOn)
{
    for (const char* url : {"f%zz://h/p", "ftp://h/p%4", "ftp://h/p#x%"}) {
        Parsed got = Parse(TavString(url));
        EXPECT_EQ(got.status, B_BAD_VALUE) << url;
        EXPECT_EQ(got.host, "h") << url;
    }
    // Undecoded pieces do not fail however they look.
    EXPECT_EQ(Parse(TavString("ftp://h%/?%")).status, B_OK);
}

TEST(TavURL, ParseSkipsOutputsThatAreNotGiven)
{
    TavString url("ftp://h/p%zz?q#l");
    EXPECT_EQ(TavParseURL(url, nullptr, nullptr, nullptr, nullptr, nullptr), B_OK);
    TavString path;
    EXPECT_EQ(TavParseURL(url, nullptr, nullptr, &path, nullptr, nullptr), B_BAD_VALUE);
    EXPECT_EQ(Shown(path), "/p");
}

TEST(TavURL, ParseAddsToTheListWithoutClearingIt)
{
    TavVector<TavString> params;
    params.AddItem(TavString("kept"));
    TavParseURL(TavString("?a?b"), nullptr, nullptr, nullptr, &params, nullptr);
    TavParseURL(TavString("?c"), nullptr, nullptr, nullptr, &params, nullptr);
    EXPECT_EQ(Shown(params), (Params{"kept", "a", "b", "c"}));
}

TEST(TavURL, ParseIntoTheURLItself)
{
    // The URL owns the only reference to its record, which the output's
    // reset would free while the URL is still being read.
    TavString url("ftp://h/p?q");
    EXPECT_EQ(TavParseURL(url, nullptr, &url, nullptr, nullptr, nullptr), B_OK);
    EXPECT_EQ(Shown(url), "h");
}

TEST(TavURL, ParseStopsAtTheURLsLength)
{
    // A borrowed URL whose lent text goes on past its length.
    Parsed got = Parse(TavString("ftp://h/p?q#l", 11, false));
    EXPECT_EQ(got.path, "/p");
    EXPECT_EQ(got.params, Params{"q"});
    EXPECT_EQ(got.location, "-");
}

TEST(TavURL, Unescape)
{
    struct Case {
        TavString in;
        status_t status;
        std::string out;
    };
    const Case cases[] = {
        {TavString("a%41b"),    B_OK,        "aAb"},
        {TavString("%7e"),      B_OK,        "~"},
        {TavString("%7E"),      B_OK,        "~"},
        {TavString("%00"),      B_OK,        std::string(1, '\0')},
        {TavString("a%00b"),    B_OK,        std::string("a\0b", 3)},
        {TavString("plain"),    B_OK,        "plain"},
        {TavString("%41%42%"),  B_BAD_VALUE, "AB"},
        {TavString(""),         B_OK,        ""},
        {TavString("a%4"),      B_BAD_VALUE, "a"},
        {TavString("a%"),       B_BAD_VALUE, "a"},
        {TavString("%"),        B_BAD_VALUE, ""},
        {TavString("x%zz41"),   B_BAD_VALUE, "xA"},
        {TavString("x%4z41y"),  B_BAD_VALUE, "xAy"},
        {TavString("x%z"),      B_BAD_VALUE, "x"},
        {TavString("%\xff\xff"), B_BAD_VALUE, ""},
        {TavString(),           B_OK,        "-"},
    };
    for (const Case& c : cases) {
        auto [status, out] = Unescape(c.in);
        EXPECT_EQ(status, c.status) << Shown(c.in);
        EXPECT_EQ(out, c.out) << Shown(c.in);
    }
}

TEST(TavURL, UnescapeForms)
{
    TavString out;
    EXPECT_EQ(TavUnescapeURL(TavString(""), &out), B_OK);
    EXPECT_TRUE(out.IsOwned());
    EXPECT_EQ(out.Length(), 0);

    EXPECT_EQ(TavUnescapeURL(TavString("abc"), nullptr), B_BAD_VALUE);

    // Into the text itself.
    TavString same("a%41");
    EXPECT_EQ(TavUnescapeURL(same, &same), B_OK);
    EXPECT_EQ(Shown(same), "aA");

    // The text ends at its NUL or at its length.
    EXPECT_EQ(Unescape(TavString("a%41\0%42", 7, true)).second, "aA");
    EXPECT_EQ(Unescape(TavString("a%41%42", 4, false)).second, "aA");
    EXPECT_EQ(Unescape(TavString("a%41%42", 5, false)), std::make_pair(status_t(B_BAD_VALUE), std::string("aA")));
}

TEST(TavURL, FirstCallsFromTwoThreads)
{
    // The separator strings are built by whichever call comes first; two
    // threads making the first calls at once must both see them whole.
    Parsed first, second;
    std::thread a([&] { first = Parse(TavString("ftp://h/p%41?q#l")); });
    std::thread b([&] { second = Parse(TavString("ftp://h/p%41?q#l")); });
    a.join();
    b.join();
    for (const Parsed& got : {first, second}) {
        EXPECT_EQ(got.path, "/pA");
        EXPECT_EQ(got.params, Params{"q"});
    }
}
