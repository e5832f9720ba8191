// Random texts, from a fixed seed, through the comparisons and the URL
// functions. Texts mix digits, letters of both cases, URL separators, NULs and
// bytes above 0x7f; borrowed strings sit in heap blocks of exactly their
// length, so the sanitizer build sees any read past a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/TavString.h"
#include "support/TavStringCompare.h"
#include "support/TavURL.h"

namespace {

constexpr int iterations = 4000;

class TextSource {
public:
    explicit TextSource(uint32 seed) : random(seed) {}

    std::string next()
    {
        static const char alphabet[] = "aAbBzZ0123456789:/?#%&=.\xe9\xff\x80\x01";
        // Mostly short texts, so that equal prefixes and runs of digits meet.
        size_t length = pick(9);
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            if (pick(16) == 0)
                text += '\0';
            else
                text += alphabet[pick(sizeof alphabet - 1)];
        }
        return text;
    }

    // A text that often starts like the given one, so that the walks get
    // past the first byte: a prefix of it and fresh bytes, or it with one
    // byte changed, or a fresh text.
    std::string nextLike(const std::string& text)
    {
        switch (pick(3)) {
        case 0:
            return text.substr(0, pick(text.size() + 1)) + next();
        case 1: {
            std::string changed = text;
            if (!changed.empty())
                changed[pick(changed.size())] = next().append("5")[0];
            return changed;
        }
        default:
            return next();
        }
    }

    size_t pick(size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(random); }

private:
    std::mt19937 random;
};

// A text lent from a heap block of exactly its length, without a terminator.
class Lent {
public:
    explicit Lent(const std::string& text) : bytes(text.begin(), text.end()) {}
    TavString borrowed() const { return TavString(bytes.empty() ? "" : bytes.data(), int32(bytes.size()), false); }

private:
    std::vector<char> bytes;
};

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

bool IsResult(int r)
{
    return r == -1 || r == 0 || r == 1;
}

// forward is the order of a and b, backward that of b and a.
void ExpectAntisymmetric(const char* name, int forward, int backward)
{
    EXPECT_TRUE(IsResult(forward)) << name << " gave " << forward;
    EXPECT_EQ(forward, -backward) << name;
}

}  // namespace

TEST(TavStringFuzz, ComparisonsAreAntisymmetricAndReflexive)
{
    TextSource texts(20240611);
    for (int round = 0; round < iterations; ++round) {
        const std::string a = texts.next();
        const std::string b = texts.nextLike(a);
        SCOPED_TRACE("round " + std::to_string(round));

        // C strings end at their first NUL.
        const std::string ca = a.c_str(), cb = b.c_str();
        const std::string copy = a;
        for (auto [name, f] : {std::pair{"strnumcmp", &strnumcmp}, std::pair{"strcasenumcmp", &strcasenumcmp}}) {
            ExpectAntisymmetric(name, f(ca.c_str(), cb.c_str()), f(cb.c_str(), ca.c_str()));
            EXPECT_EQ(f(a.c_str(), copy.c_str()), 0) << name;
        }

        // Counted ranges over the bytes both texts hold.
        Lent la(a), lb(b), lcopy(copy);
        const size_t n = std::min(a.size(), b.size());
        const char* pa = la.borrowed().GetString();
        const char* pb = lb.borrowed().GetString();
        for (auto [name, f] : {std::pair{"memnumcmp", &memnumcmp}, std::pair{"memcasenumcmp", &memcasenumcmp},
                               std::pair{"memcasecmp", &memcasecmp}}) {
            ExpectAntisymmetric(name, f(pa, pb, n), f(pb, pa, n));
            EXPECT_EQ(f(pa, lcopy.borrowed().GetString(), a.size()), 0) << name;
        }

        // One walk behind all four forms: the counted form over the texts and
        // the terminator agrees with the NUL-terminated one, and ignoring
        // case is comparing the lower-cased texts.
        const size_t extent = std::min(ca.size(), cb.size()) + 1;
        EXPECT_EQ(memnumcmp(ca.c_str(), cb.c_str(), extent), strnumcmp(ca.c_str(), cb.c_str()));
        EXPECT_EQ(memcasenumcmp(ca.c_str(), cb.c_str(), extent), strcasenumcmp(ca.c_str(), cb.c_str()));
        EXPECT_EQ(strcasenumcmp(ca.c_str(), cb.c_str()), strnumcmp(Lower(ca).c_str(), Lower(cb).c_str()));

        // Members, owned and borrowed alike.
        const TavString oa(a.data(), int32(a.size()), true), ob(b.data(), int32(b.size()), true);
        const TavString ba = la.borrowed(), bb = lb.borrowed(), bcopy = lcopy.borrowed();
        using Member = int (TavString::*)(const TavString&) const;
        using MemberText = int (TavString::*)(const char*) const;
        const std::tuple<const char*, Member, MemberText> members[] = {
            {"Compare",     &TavString::Compare,     &TavString::Compare},
            {"ICompare",    &TavString::ICompare,    &TavString::ICompare},
            {"NumCompare",  &TavString::NumCompare,  &TavString::NumCompare},
            {"INumCompare", &TavString::INumCompare, &TavString::INumCompare},
        };
        for (const auto& [name, withString, withText] : members) {
            ExpectAntisymmetric(name, (ba.*withString)(bb), (bb.*withString)(ba));
            ExpectAntisymmetric(name, (ba.*withString)(ob), (ob.*withString)(ba));
            EXPECT_EQ((ba.*withString)(oa), 0) << name;
            EXPECT_EQ((ba.*withString)(bcopy), 0) << name;
            EXPECT_EQ((ba.*withString)(ob), (oa.*withString)(ob)) << name;
            const TavString cstring(cb.c_str());
            EXPECT_EQ((ba.*withText)(cb.c_str()), (ba.*withString)(cstring)) << name;
        }
    }
}

TEST(TavStringFuzz, URLFunctionsTakeAnyText)
{
    TextSource texts(7);
    for (int round = 0; round < iterations; ++round) {
        std::string text = texts.next() + texts.next();
        SCOPED_TRACE("round " + std::to_string(round));
        Lent lent(text);
        for (const TavString& url : {TavString(text.data(), int32(text.size()), true), lent.borrowed()}) {
            TavString scheme, host, path, location;
            TavVector<TavString> params;
            status_t status = TavParseURL(url, &scheme, &host, &path, &params, &location);
            EXPECT_TRUE(status == B_OK || status == B_BAD_VALUE);

            TavString out;
            status = TavUnescapeURL(url, &out);
            const std::string visible = text.c_str();
            EXPECT_LE(size_t(out.Length()), visible.size());
            if (visible.find('%') == std::string::npos) {
                EXPECT_EQ(status, B_OK);
                EXPECT_EQ(std::string(out.GetString(), size_t(out.Length())), visible);
            } else {
                EXPECT_TRUE(status == B_OK || status == B_BAD_VALUE);
            }
        }
    }
}
