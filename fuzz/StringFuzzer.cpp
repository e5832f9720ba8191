// Fuzz target: the string library.
//
// Four TavString slots go through operations in fuzzer-chosen order:
// construction in every form, copies and assignments (to itself too),
// setting, borrowing, appending (a string to itself, and text that lies
// inside the string's own record), number text, resizing, locking and
// unlocking the buffer, reading and the conversions. Beside each slot the
// target keeps what its text must be; after every operation the slot's text
// is compared with it, an owned text must end in a NUL, and every shared
// record's holder count must equal the number of slots holding it. Lent texts
// are allocated to their exact length, with no byte after them, so that a
// read past a lent text is caught.
//
// Between the operations: the comparisons (members and free functions,
// exact-size ranges) must be antisymmetric and reflexive and agree with
// each other; the tokenizer must hand out exactly the tokens of its text;
// unescaping must undo escaping; the URL splitter must not fail on any text
// and must give the same pieces twice; the Pascal-string conversions must
// round-trip within exact-size buffers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/String.h"
#include "platform/TavVector.h"
#include "support/TavPascalString.h"
#include "support/TavStrTok.h"
#include "support/TavString.h"
#include "support/TavStringCompare.h"
#include "support/TavURL.h"

namespace {

// Aborting is what turns a failed check into a crash, which libFuzzer catches and reports together
// with the input that led to it. Being noreturn, it lets callers go on after a check as if the
// condition held.
[[noreturn]] void fail(const std::string& what)
{
    fprintf(stderr, "\n*** INVARIANT VIOLATED: %s\n", what.c_str());
    fflush(stderr);
    abort();
}

// What a slot must hold: its text, and whether it is the null form when
// that is known (an operation whose effect on the form is not fixed leaves
// it unknown).
struct Model {
    // Holds the full counted text, so bytes after an embedded NUL belong to it too.
    std::string text;
    // The default matches a default-constructed TavString, so slots and models start out in step.
    // When the value is unset, checkSlot skips the IsNull check but still compares the text.
    std::optional<bool> null = true;
};

// Four slots are few enough that the fuzzer often picks the same one twice, which gives
// self-assignment, self-append and shared records.
constexpr int slot_count = 4;
// Texts stay below this, so that appending strings to themselves over and
// over does not turn a run into a test of the machine's memory.
constexpr size_t max_text = 1 << 16;

// Exact-size heap copies of fuzzer bytes, alive for the whole input, for
// texts that strings borrow and for ranges given to the free functions.
class Pool {
public:
    // The copy has no terminator, so the caller must hand over the length as well. A three-byte
    // text gets a three-byte block, and reading a fourth byte is out of bounds.
    const char* exact(const std::string& bytes)
    {
        // Never zero bytes: an empty lent text still needs an address, and a
        // malloc(0) pointer must not be read.
        blocks.emplace_back(new char[bytes.empty() ? 1 : bytes.size()]);
        // This matters for empty input, where the one allocated byte stays readable as a NUL;
        // checkSlot reads the first byte even of an empty text. For other input the memcpy
        // overwrites it.
        blocks.back()[0] = '\0';
        memcpy(blocks.back().get(), bytes.data(), bytes.size());
        return blocks.back().get();
    }
    // NULs inside the bytes are kept, so a reader that measures the text stops at the first one.
    // That is why callers model such a text with upToNul.
    const char* terminated(const std::string& bytes)
    {
        // The terminator is the last byte of the block, so running past it is caught as well.
        blocks.emplace_back(new char[bytes.size() + 1]);
        memcpy(blocks.back().get(), bytes.data(), bytes.size());
        blocks.back()[bytes.size()] = '\0';
        return blocks.back().get();
    }

private:
    // Growing the vector moves the owning pointers but not the arrays, so addresses handed out
    // earlier stay valid until the pool is destroyed.
    std::vector<std::unique_ptr<char[]>> blocks;
};

// Gives the part of a text that code working on C strings sees: "ab\0c" becomes "ab", and a text
// without a NUL comes back whole.
std::string upToNul(const std::string& s)
{
    size_t n = s.find('\0');
    return n == std::string::npos ? s : s.substr(0, n);
}

// Copies by Length() and not up to a NUL, since borrowed texts need not have one and texts may
// contain some. Null and empty both come out as an empty string, so callers that care about the
// difference test IsNull themselves.
std::string textOf(const TavString& s)
{
    if (s.GetString() == nullptr)
        return std::string();
    return std::string(s.GetString(), size_t(s.Length()));
}

// Makes a text printable for failure messages. The backslash is escaped too, so a real backslash
// cannot be mistaken for the start of an escape: a newline shows as \x0a, a backslash as \x5c.
std::string show(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        // The longest content is a backslash, an x, two digits and the NUL, which is five bytes.
        char b[8];
        if (c >= 0x20 && c < 0x7f && c != '\\')
            out += char(c);
        else {
            snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

// Compares one slot with its model and then checks the rules that hold for a string whatever its
// text is. It only reads, so it can run after each operation and also in the middle of one, as the
// operator+ case does.
void checkSlot(const TavString& s, const Model& m, int index, const char* op)
{
    std::string where = std::string(" (slot ") + std::to_string(index) + " after " + op + ")";
    if (m.null.has_value() && s.IsNull() != *m.null)
        fail(std::string("IsNull is ") + (s.IsNull() ? "true" : "false") + where);
    // The null form must be entirely bare: no length, no pointer and no record.
    if (s.IsNull() && (s.Length() != 0 || s.GetString() != nullptr || s.IsOwned()))
        fail("a null string with a length, text or record" + where);
    if (textOf(s) != m.text)
        fail("text \"" + show(textOf(s)) + "\", expected \"" + show(m.text) + "\"" + where);
    if (s.IsOwned()) {
        // The byte at Length() may be read for an owned text only. A borrowed one can end exactly
        // at the end of its allocation, where this read would itself be out of bounds.
        if (s.GetString()[s.Length()] != '\0')
            fail("an owned text without its terminator" + where);
        if (s.Capacity() < s.Length())
            fail("a record smaller than its text" + where);
        // The slot itself is a holder, so the count cannot be below one here. checkSharing tests
        // the exact number.
        if (s.RefCount() < 1)
            fail("an owned record with no holder" + where);
    }
    // Emptiness goes by the first byte and not by the length: a counted text of three bytes that
    // starts with a NUL is expected to be empty, although Length() is 3.
    bool empty = s.GetString() == nullptr || s.GetString()[0] == '\0';
    if (s.IsEmpty() != empty)
        fail("IsEmpty disagrees with the first byte" + where);
}

// Every slot that holds a record counts once on it; nothing else holds one
// between operations.
void checkSharing(const TavString* s)
{
    // Owned slots with the same text address are taken to share one record. If slots 0, 1 and 3
    // have one address, each of them must report a RefCount of 3.
    for (int i = 0; i < slot_count; i++) {
        if (!s[i].IsOwned())
            continue;
        // Slot i finds itself in the inner loop too, so the result is at least one. A temporary
        // string still alive at this point would raise RefCount above it, so operations must let
        // theirs go first.
        int holders = 0;
        for (int j = 0; j < slot_count; j++)
            if (s[j].IsOwned() && s[j].GetString() == s[i].GetString())
                holders++;
        if (s[i].RefCount() != holders)
            fail("a record with " + std::to_string(s[i].RefCount()) + " holders is held by " +
                 std::to_string(holders) + " strings");
    }
}

// Reduces a result to -1, 0 or 1, for functions that promise a sign but no particular size.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The callers test antisymmetry by negating a result and also compare results directly, so the
// exact values matter and not just the sign.
void checkResult(int r, const char* what)
{
    if (r != -1 && r != 0 && r != 1)
        fail(std::string(what) + " returned " + std::to_string(r));
}

// The comparisons of two strings: antisymmetric, each string equal to
// itself and to a copy, the members agreeing with the free functions, and
// Compare agreeing with plain byte order.
void checkComparisons(const TavString& a, const TavString& b)
{
    // A table of member pointers lets the four comparisons go through the same checks; the name
    // serves the failure messages.
    struct Member {
        const char* name;
        int (TavString::*f)(const TavString&) const;
    };
    const Member members[] = {{"Compare", &TavString::Compare},
                              {"ICompare", &TavString::ICompare},
                              {"NumCompare", &TavString::NumCompare},
                              {"INumCompare", &TavString::INumCompare}};
    // Comparing with a second object covers a path that a shortcut for comparing a string with
    // itself would hide.
    TavString copyA(a);
    for (const Member& m : members) {
        int ab = (a.*m.f)(b);
        int ba = (b.*m.f)(a);
        checkResult(ab, m.name);
        // Equal strings give 0 both ways; otherwise a 1 one way must be a -1 the other way.
        if (ab != -ba)
            fail(std::string(m.name) + " is not antisymmetric on \"" + show(textOf(a)) + "\" and \"" +
                 show(textOf(b)) + "\": " + std::to_string(ab) + " and " + std::to_string(ba));
        if ((a.*m.f)(a) != 0 || (a.*m.f)(copyA) != 0)
            fail(std::string(m.name) + " does not find \"" + show(textOf(a)) + "\" equal to itself");
    }
    // Plain order: unsigned bytes over the shorter length and one byte
    // more, the byte after a text being its terminator; no text first.
    int expect;
    // A null string sorts before every text, even an empty one, and two null strings are equal.
    if (a.GetString() == nullptr)
        expect = b.GetString() == nullptr ? 0 : -1;
    else if (b.GetString() == nullptr)
        expect = 1;
    else {
        // The added NUL stands for the terminator, so a shorter text is decided by it: "ab"
        // against "abc" compares three bytes, NUL against 'c', and gives -1. It also means that
        // "a" and "a\0b" compare equal, as just two bytes are looked at.
        std::string ta = textOf(a) + '\0';
        std::string tb = textOf(b) + '\0';
        size_t n = std::min(ta.size(), tb.size());
        // char_traits<char> compares as unsigned bytes.
        expect = sign(std::char_traits<char>::compare(ta.data(), tb.data(), n));
    }
    // The members were already shown to return exactly -1, 0 or 1, so a direct comparison with the
    // expected sign is enough.
    if (a.Compare(b) != expect)
        fail("Compare of \"" + show(textOf(a)) + "\" and \"" + show(textOf(b)) + "\" is " +
             std::to_string(a.Compare(b)) + ", byte order says " + std::to_string(expect));

    // Members over texts without NULs agree with the free functions over
    // the same texts as C strings and as ranges of min + 1 bytes.
    if (a.GetString() != nullptr && b.GetString() != nullptr) {
        // These std::string copies supply the terminator that the C string functions need and that
        // a borrowed text may lack.
        std::string ta = textOf(a);
        std::string tb = textOf(b);
        // With a NUL inside, the C string functions would stop earlier than a member that goes by
        // the length, and a difference would prove nothing.
        if (ta.find('\0') == std::string::npos && tb.find('\0') == std::string::npos) {
            // The free function's result is reduced to its sign here, while the member's is used
            // as it is, having passed checkResult above.
            if (sign(strnumcmp(ta.c_str(), tb.c_str())) != a.NumCompare(b))
                fail("strnumcmp and NumCompare disagree on \"" + show(ta) + "\" and \"" + show(tb) + "\"");
            if (sign(strcasenumcmp(ta.c_str(), tb.c_str())) != a.INumCompare(b))
                fail("strcasenumcmp and INumCompare disagree on \"" + show(ta) + "\" and \"" + show(tb) + "\"");
            // The shorter text plus its terminator: for "ab" and "abc" that is three bytes. Both
            // c_str() buffers have at least that many, so the range stays inside them.
            size_t n = std::min(ta.size(), tb.size()) + 1;
            if (memcasecmp(ta.c_str(), tb.c_str(), n) != a.ICompare(b))
                fail("memcasecmp and ICompare disagree on \"" + show(ta) + "\" and \"" + show(tb) + "\"");
            // Passing the text as a C string must not change any of the four results.
            if (a.Compare(tb.c_str()) != a.Compare(b) || a.NumCompare(tb.c_str()) != a.NumCompare(b) ||
                a.ICompare(tb.c_str()) != a.ICompare(b) || a.INumCompare(tb.c_str()) != a.INumCompare(b))
                fail("a comparison with a C string differs from the one with the same TavString");
        }
    }
}

// The free functions over exact-size copies of fuzzer bytes.
void checkFreeComparisons(Pool& pool, const std::string& x, const std::string& y, size_t n)
{
    // Both texts are cut at their first NUL so that the failure message shows what the functions
    // really compared. The exact blocks catch a read past the terminator.
    const char* a = pool.terminated(upToNul(x));
    const char* b = pool.terminated(upToNul(y));
    int (*const strs[])(const char*, const char*) = {strnumcmp, strcasenumcmp};
    for (auto f : strs) {
        int ab = f(a, b);
        checkResult(ab, "a string comparison");
        // Null pointers are part of the contract tested here: a text against null gives 1, null
        // against a text gives -1, and two nulls give 0.
        if (ab != -f(b, a) || f(a, a) != 0 || f(a, nullptr) != 1 || f(nullptr, a) != -1 || f(nullptr, nullptr) != 0)
            fail("a NUL-terminated comparison is not antisymmetric on \"" + show(upToNul(x)) + "\" and \"" +
                 show(upToNul(y)) + "\"");
    }
    // The count must fit both texts, because the copies below have nothing after their last byte.
    // With 24 and 5 bytes and a drawn count of 30, n becomes 5.
    n = std::min({n, x.size(), y.size()});
    // Unlike the texts above, these ranges may contain NULs and have no terminator, so the count
    // alone may end the comparison.
    const char* ra = pool.exact(x.substr(0, n));
    const char* rb = pool.exact(y.substr(0, n));
    int (*const mems[])(const char*, const char*, size_t) = {memnumcmp, memcasenumcmp, memcasecmp};
    for (auto f : mems) {
        int ab = f(ra, rb, n);
        checkResult(ab, "a range comparison");
        // The null pointer is tried for a non-empty range only; over zero bytes the expected
        // answer is 0, not 1.
        if (ab != -f(rb, ra, n) || f(ra, ra, n) != 0 || (n > 0 && f(ra, nullptr, n) != 1))
            fail("a range comparison is not antisymmetric on \"" + show(x.substr(0, n)) + "\" and \"" +
                 show(y.substr(0, n)) + "\" over " + std::to_string(n) + " bytes");
        if (f(ra, rb, 0) != 0)
            fail("a range comparison over 0 bytes is not 0");
    }
}

// The tokenizer over a slot, with delimiter sets the fuzzer picks, against
// the tokens the text must give.
void checkTokenizer(FuzzedDataProvider& fdp, Pool& pool, const TavString& source)
{
    // The model works on the text up to its first NUL, which is where the tokenizer is expected to
    // stop. Position and token are then computed independently with std::string searches and
    // compared after each step.
    std::string text = upToNul(textOf(source));
    // One tokenizer serves the whole loop, so calls to Next with changing delimiters and calls to
    // NextChar follow each other on the same position.
    TavStrTok tok(source);
    // Position in text, or npos once the text was found used up.
    size_t pos = source.GetString() == nullptr ? std::string::npos : 0;
    // There may be more steps than tokens, so that calls after the end are tried too.
    int steps = fdp.ConsumeIntegralInRange<int>(0, 12);
    for (int i = 0; i < steps; i++) {
        // NextChar and Next are mixed at the fuzzer's choice, since both move the same position.
        if (fdp.ConsumeIntegralInRange<int>(0, 3) == 0) {
            TavString& t = tok.NextChar();
            if (pos != std::string::npos && pos < text.size()) {
                if (t.IsNull() || textOf(t) != text.substr(pos, 1))
                    fail("NextChar gave \"" + show(textOf(t)) + "\" for \"" + show(text) + "\"");
                // The position may now equal the text's length, which the checks treat as used up,
                // just like npos.
                pos++;
            } else if (!t.IsNull() || !tok.LastDelimiter().IsNull()) {
                fail("NextChar at the end did not give the null form");
            }
            continue;
        }
        // The set may be empty or contain NULs and repeated bytes.
        std::string set = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 4));
        // Form 0 leaves the delimiters null, form 1 builds them from a std::string with a count,
        // and form 2 lends them without a terminator, so reading beyond the count is caught.
        int form = fdp.ConsumeIntegralInRange<int>(0, 2);
        TavString delimiters;
        if (form == 1)
            delimiters = TavString(set.data(), int32(set.size()));
        else if (form == 2)
            delimiters = TavString(pool.exact(set), int32(set.size()), false);
        // Delimiters count up to the first NUL as well: the set ",\0;" splits at commas but not at
        // semicolons.
        std::string chars = upToNul(set);
        if (form == 0)
            chars.clear();
        TavString& t = tok.Next(delimiters);
        // After a delimiter at the very end the position equals the length, and that already
        // counts as the end. So "a," gives the token "a" and then the null form, without an empty
        // token between them.
        if (pos == std::string::npos || pos >= text.size()) {
            if (!t.IsNull() || !tok.LastDelimiter().IsNull())
                fail("Next at the end did not give the null form");
            pos = std::string::npos;
            continue;
        }
        // Without delimiters nothing can match, and the whole rest of the text is one token.
        size_t p = chars.empty() ? std::string::npos : text.find_first_of(chars, pos);
        // With "a,b" and a comma the search finds 1, so the token is "a" and the position becomes
        // 2; the next token "b" runs to the end. Adjacent delimiters are not merged: ",," gives
        // two empty tokens.
        std::string want = text.substr(pos, p == std::string::npos ? std::string::npos : p - pos);
        if (t.IsNull() || textOf(t) != want)
            fail("Next gave \"" + show(textOf(t)) + "\", expected \"" + show(want) + "\" from \"" + show(text) +
                 "\"");
        // When the token ran to the end of the text, the last delimiter must be empty but not
        // null. The null form is kept for a call made when nothing is left.
        std::string last = p == std::string::npos ? std::string() : text.substr(p, 1);
        if (tok.LastDelimiter().IsNull() || textOf(tok.LastDelimiter()) != last)
            fail("Next gave the delimiter \"" + show(textOf(tok.LastDelimiter())) + "\", expected \"" + show(last) +
                 "\"");
        // Goes past the delimiter itself, so that it does not begin the next token.
        pos = p == std::string::npos ? std::string::npos : p + 1;
    }
}

void checkURL(FuzzedDataProvider& fdp, const TavString& url)
{
    // Fresh strings start out null, so a piece the splitter leaves alone compares as null in both
    // runs.
    TavString scheme, host, path, location;
    TavVector<TavString> params;
    // Each of the low five bits asks for one output; the others are passed as null pointers, so
    // leaving out outputs is tested in every combination the fuzzer finds.
    int mask = fdp.ConsumeIntegral<uint8_t>();
    status_t s1 = TavParseURL(url, mask & 1 ? &scheme : nullptr, mask & 2 ? &host : nullptr,
                              mask & 4 ? &path : nullptr, mask & 8 ? &params : nullptr,
                              mask & 16 ? &location : nullptr);
    if (s1 != B_OK && s1 != B_BAD_VALUE)
        fail("TavParseURL returned " + std::to_string(s1));
    // The same URL split again gives the same pieces.
    TavString scheme2, host2, path2, location2;
    TavVector<TavString> params2;
    // This run asks for all five pieces, whatever the mask was, and so serves as the reference for
    // the first.
    status_t s2 = TavParseURL(url, &scheme2, &host2, &path2, &params2, &location2);
    if (mask & 31) {
        // The status tells of the pieces that were decoded, so it can only
        // be compared when all three decoded ones were asked for.
        bool allDecoded = (mask & 21) == 21;
        // Only pieces asked for the first time are compared. The value 21 is 1 + 4 + 16, that is
        // scheme, path and location. For the parameters just the number is compared, not their
        // texts.
        if ((allDecoded && s1 != s2) || ((mask & 1) && scheme.Compare(scheme2) != 0) || ((mask & 2) && host.Compare(host2) != 0) ||
            ((mask & 4) && path.Compare(path2) != 0) || ((mask & 16) && location.Compare(location2) != 0) ||
            ((mask & 8) && params.CountItems() != params2.CountItems()))
            fail("TavParseURL gives different pieces for the same URL \"" + show(textOf(url)) + "\"");
    }
    // Parameters follow '?' separators, so there are no more of them than
    // there are '?' in the text.
    std::string text = upToNul(textOf(url));
    // For example "a?b?c" has two marks, so at most two parameters are accepted; fewer are fine.
    size_t marks = size_t(std::count(text.begin(), text.end(), '?'));
    if (size_t(params2.CountItems()) > marks)
        fail("TavParseURL found more parameters than '?' in \"" + show(text) + "\"");

    // Unescaping a text without '%' copies it; unescaping what escaping
    // made gives the bytes back; unescaping in place equals unescaping into
    // another string.
    TavString out;
    status_t u = TavUnescapeURL(url, &out);
    if (u != B_OK && u != B_BAD_VALUE)
        fail("TavUnescapeURL returned " + std::to_string(u));
    if (url.IsNull() != out.IsNull() && url.IsNull())
        fail("TavUnescapeURL of a null string is not null");
    // Both sides are cut at the first NUL, so this check says nothing about bytes after one.
    if (text.find('%') == std::string::npos && (u != B_OK || upToNul(textOf(out)) != text))
        fail("TavUnescapeURL changed \"" + show(text) + "\", which has no escapes");
    // An escape takes three bytes and yields one, and other bytes are copied, so the result cannot
    // grow.
    if (out.Length() > url.Length())
        fail("TavUnescapeURL made a longer text");
    // Works on a copy, because the slot behind url must keep its text; checkSlot verifies that
    // after the operation.
    TavString inPlace(url);
    status_t v = TavUnescapeURL(inPlace, &inPlace);
    // Status and text must agree for malformed input too, so what is left in the output on an
    // error must not depend on where it is written.
    if (v != u || textOf(inPlace) != textOf(out))
        fail("TavUnescapeURL in place differs from into another string");
    if (TavUnescapeURL(url, nullptr) != B_BAD_VALUE)
        fail("TavUnescapeURL with no output did not give B_BAD_VALUE");

    // The full text including embedded NULs, unlike text above, so that every byte value can go
    // through the round trip.
    std::string raw = textOf(url);
    std::string escaped;
    static const char* const hex[2] = {"0123456789abcdef", "0123456789ABCDEF"};
    // Each byte is escaped, even those that would not need it, and the digits alternate between
    // lower and upper case so that both are decoded. "JJ" becomes "%4a%4A".
    for (size_t i = 0; i < raw.size(); i++) {
        // Must be unsigned before the shift: a negative char would give a negative index into the
        // digits.
        unsigned char c = uchar(raw[i]);
        const char* digits = hex[i & 1];
        escaped += '%';
        escaped += digits[c >> 4];
        escaped += digits[c & 15];
    }
    TavString back;
    // The escaped text consists of '%' and hex digits, so passing it as a C string loses nothing
    // even when raw contains NULs.
    status_t w = TavUnescapeURL(TavString(escaped.c_str()), &back);
    if (w != B_OK || textOf(back) != raw)
        fail("unescaping \"" + show(escaped) + "\" did not give \"" + show(raw) + "\" back");
}

void checkPascal(FuzzedDataProvider& fdp, Pool& pool)
{
    // Up to 300 bytes, so that texts longer than the 255 a length byte can express occur.
    std::string c = upToNul(fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 300)));
    // The size includes the length byte or the terminator. With 1 there is room for no text at
    // all, and 256 holds the longest Pascal string.
    int32 n = fdp.ConsumeIntegralInRange<int32>(1, 256);
    // i2pstrncpy into a buffer of exactly n bytes.
    std::unique_ptr<uchar[]> dst(new uchar[size_t(n)]);
    const uchar* src = reinterpret_cast<const uchar*>(pool.terminated(c));
    i2pstrncpy(dst.get(), src, n);
    // One byte of the buffer goes to the length, so 300 bytes into 10 give 9, into 256 they give
    // 255, and 4 bytes into 10 stay 4.
    size_t want = std::min({c.size(), size_t(n - 1), size_t(255)});
    if (dst[0] != want || memcmp(dst.get() + 1, c.data(), want) != 0)
        fail("i2pstrncpy of " + std::to_string(c.size()) + " bytes into " + std::to_string(n) + " gave length " +
             std::to_string(dst[0]));
    // And back with p2istrncpy into exactly n bytes.
    std::unique_ptr<uchar[]> back(new uchar[size_t(n)]);
    // Moving the Pascal string into a block of just its length byte and text catches a conversion
    // that reads beyond the stated length.
    std::unique_ptr<uchar[]> pascal(new uchar[want + 1]);
    memcpy(pascal.get(), dst.get(), want + 1);
    p2istrncpy(back.get(), pascal.get(), n);
    // The text was already cut to n - 1 bytes, so it fits together with its terminator: with n =
    // 10, nine bytes and a NUL.
    size_t got = std::min(want, size_t(n - 1));
    if (memcmp(back.get(), c.data(), got) != 0 || back[got] != '\0')
        fail("p2istrncpy did not give the text back");
    // In place, in a buffer of exactly the C string and its NUL.
    std::unique_ptr<uchar[]> s(new uchar[c.size() + 1]);
    // The conversion in place needs no extra room, since the length byte takes the place that the
    // NUL gives up: "abc" plus NUL becomes 3 plus "abc", four bytes both times.
    memcpy(s.get(), c.data(), c.size());
    s[c.size()] = '\0';
    if (i2pstr(s.get()) != s.get())
        fail("i2pstr did not return its argument");
    // A longer text is expected to be cut at 255 bytes, the most that the length byte can say.
    size_t l = std::min(c.size(), size_t(255));
    if (s[0] != l || memcmp(s.get() + 1, c.data(), l) != 0)
        fail("i2pstr gave the wrong Pascal string");
    // The way back gets a fresh block of exactly the Pascal string's size, so that slack left from
    // a longer text cannot hide a write past the end.
    std::unique_ptr<uchar[]> p(new uchar[l + 1]);
    memcpy(p.get(), s.get(), l + 1);
    if (p2istr(p.get()) != p.get() || memcmp(p.get(), c.data(), l) != 0 || p[l] != '\0')
        fail("p2istr did not give the C string back");
}

std::string numberText(int32 v)
{
    // The longest number, -2147483648, has 11 characters and needs 12 bytes with its NUL.
    char b[16];
    snprintf(b, sizeof b, "%d", int(v));
    return b;
}

std::string floatText(float v)
{
    // A first call with no buffer measures the text. A large float needs far more than a small
    // fixed buffer: the greatest one has 39 digits before the point and six after it.
    int n = snprintf(nullptr, 0, "%f", double(v));
    std::string out(size_t(n), '\0');
    // The extra byte in the size is for snprintf's NUL, which lands on the string's own
    // terminator. Without it the last digit would be cut off.
    snprintf(out.data(), out.size() + 1, "%f", double(v));
    return out;
}

// The readable form of one byte, written out here from the two name tables
// rather than taken from the library's writer, so that the spelling the
// library gives is checked against a model of its own.
std::string nameOf(uchar c)
{
    // Control bytes and the space are looked up by their own value, so indices 0 to 0x20 are used.
    if (c <= 0x20)
        return TavString::codes_00_20[c];
    // This table begins at 0x7f, hence the subtraction: 0x80 is entry 1 and 0x9f is entry 0x20.
    if (c >= 0x7f && c <= 0x9f)
        return TavString::codes_7f_9f[c - 0x7f];
    if (c == 0xff)
        return "$ff";
    // What is left, 0x21 to 0x7e and 0xa0 to 0xfe, stands for itself.
    return std::string(1, char(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is used up by the draws below in the order they are made. Adding, removing or
    // reordering a draw, or renumbering an operation, gives saved inputs a different meaning.
    FuzzedDataProvider fdp(data, size);
    // Declared before the slots so that it is destroyed after them; slots may still borrow texts
    // from it when their destructors run.
    Pool pool;
    TavString s[slot_count];
    Model m[slot_count];
    int steps = 0;
    // The step limit bounds the time of one input and the memory the pool collects, as the pool
    // frees nothing before the end.
    while (fdp.remaining_bytes() > 0 && steps++ < 400) {
        // The operation and both slots are drawn in each step, even when the operation needs just
        // one slot. The slots i and j may be the same.
        int op = fdp.ConsumeIntegralInRange<int>(0, 31);
        int i = fdp.ConsumeIntegralInRange<int>(0, slot_count - 1);
        int j = fdp.ConsumeIntegralInRange<int>(0, slot_count - 1);
        const char* name = "?";
        switch (op) {
            case 0: {  // construct, copying
                name = "construct";
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                bool counted = fdp.ConsumeBool();
                // A counted text gets no terminator and its length; otherwise -1 asks the string
                // to measure up to the NUL. Both give a non-null string, even from zero bytes.
                const char* p = counted ? pool.exact(bytes) : pool.terminated(bytes);
                s[i] = TavString(p, counted ? int32(bytes.size()) : -1, true);
                m[i] = Model{counted ? bytes : upToNul(bytes), false};
                break;
            }
            case 1: {  // construct, borrowing
                name = "borrow";
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                bool counted = fdp.ConsumeBool();
                // The count may be smaller than the block, so a borrowed text can be followed
                // directly by a byte that is not a NUL. Code that expects a terminator then shows
                // up as a wrong text.
                size_t len = counted ? fdp.ConsumeIntegralInRange<size_t>(0, bytes.size()) : 0;
                const char* p = counted ? pool.exact(bytes) : pool.terminated(bytes);
                s[i] = TavString(reinterpret_cast<const uchar*>(p), counted ? int32(len) : -1, false);
                m[i] = Model{counted ? bytes.substr(0, len) : upToNul(bytes), false};
                break;
            }
            case 2:
                name = "copy";
                // The temporary is gone at the end of the statement, so it no longer counts as a
                // holder when checkSharing runs.
                s[i] = TavString(s[j]);
                m[i] = m[j];
                break;
            case 3:
                name = "assign";
                s[i] = s[j];
                // The model is copied with its null state, so an unknown state set by operator+
                // can spread to other slots.
                m[i] = m[j];
                break;
            case 4: {
                name = "Set";
                if (fdp.ConsumeBool()) {
                    // A null pointer gives the null form whatever the length says.
                    s[i].Set(nullptr, 5);
                    m[i] = Model{"", true};
                    break;
                }
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                bool counted = fdp.ConsumeBool();
                const uchar* p = reinterpret_cast<const uchar*>(counted ? pool.exact(bytes) : pool.terminated(bytes));
                s[i].Set(p, counted ? int32(bytes.size()) : -1);
                m[i] = Model{counted ? bytes : upToNul(bytes), false};
                break;
            }
            case 5: {  // Set from the string's own text
                name = "Set(own text)";
                int32 len = s[i].Length();
                // The start lies inside the text and the count stays within what follows it. For
                // an empty, non-null text both are 0, which sets the text to itself.
                int32 from = len > 0 ? fdp.ConsumeIntegralInRange<int32>(0, len - 1) : 0;
                int32 n = len > 0 ? fdp.ConsumeIntegralInRange<int32>(0, len - from) : 0;
                if (s[i].GetString() == nullptr)
                    break;
                std::string want = m[i].text.substr(size_t(from), size_t(n));
                // The source lies inside the text being replaced, so the bytes have to survive the
                // change of record. This is the point of the case.
                s[i].Set(reinterpret_cast<const uchar*>(s[i].GetString()) + from, n);
                m[i] = Model{want, false};
                break;
            }
            case 6: {
                name = "ReadFrom";
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                bool copy = fdp.ConsumeBool();
                bool none = fdp.ConsumeIntegralInRange<int>(0, 7) == 0;
                // Negative lengths are included and must give an empty text that is not null. Only
                // a null pointer gives the null form.
                int32 len = fdp.ConsumeIntegralInRange<int32>(-2, int32(bytes.size()));
                const char* p = none ? nullptr : pool.exact(bytes);
                s[i].ReadFrom(p, len, copy);
                if (none)
                    m[i] = Model{"", true};
                else
                    m[i] = Model{bytes.substr(0, size_t(len < 0 ? 0 : len)), false};
                break;
            }
            case 7: {
                name = "Append";
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                bool counted = fdp.ConsumeBool();
                bool none = fdp.ConsumeIntegralInRange<int>(0, 7) == 0;
                const uchar* p = none ? nullptr
                                      : reinterpret_cast<const uchar*>(counted ? pool.exact(bytes) : pool.terminated(bytes));
                int32 n = counted ? int32(bytes.size()) : -1;
                s[i].Append(p, n);
                // Text that starts with a NUL appends nothing, even when it is counted: "\0ab"
                // with length 3 leaves the target as it was, null form included. "a\0b" with
                // length 3 adds all three bytes.
                if (p != nullptr && !bytes.empty() && bytes[0] != '\0') {
                    m[i].text += counted ? bytes : upToNul(bytes);
                    m[i].null = false;
                }
                break;
            }
            case 8: {  // Append from the string's own text
                name = "Append(own text)";
                int32 len = s[i].Length();
                // The piece can be as long as the text, so the doubled length is checked against
                // the limit.
                if (len == 0 || s[i].GetString() == nullptr || size_t(len) * 2 > max_text)
                    break;
                int32 from = fdp.ConsumeIntegralInRange<int32>(0, len - 1);
                int32 n = fdp.ConsumeIntegralInRange<int32>(0, len - from);
                std::string piece = m[i].text.substr(size_t(from), size_t(n));
                const uchar* p = reinterpret_cast<const uchar*>(s[i].GetString()) + from;
                // Read before the call, because the append may move the text and leave p pointing
                // at freed memory.
                bool appends = p[0] != '\0';
                s[i].Append(p, n);
                if (appends)
                    m[i].text += piece;
                break;
            }
            case 9: {
                name = "+= text";
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                s[i] += pool.terminated(bytes);
                std::string add = upToNul(bytes);
                // Adding an empty text to a null string is expected to leave it null.
                if (!add.empty()) {
                    m[i].text += add;
                    m[i].null = false;
                }
                break;
            }
            case 10: {
                name = "+= byte";
                uchar c = fdp.ConsumeIntegral<uchar>();
                if (fdp.ConsumeBool())
                    s[i] += c;
                else
                    s[i] += char(c);
                // A zero byte is appended like any other, unlike a text that begins with a NUL, so
                // the length grows by one in each case.
                m[i].text += char(c);
                m[i].null = false;
                break;
            }
            case 11:
                name = "+= string";
                if (m[i].text.size() + m[j].text.size() > max_text)
                    break;  // appending a string to itself doubles it
                if (s[j].Length() != 0) {
                    std::string add = m[j].text;
                    s[i] += s[j];
                    m[i].text += add;
                    m[i].null = false;
                } else {
                    // Only a null or a borrowed empty string appends
                    // nothing at all; an owned empty one still makes the
                    // target's text its own.
                    bool ownedEmpty = s[j].IsOwned();
                    // Ownership was noted before this line because i and j may be the same slot,
                    // and the append may change it.
                    s[i] += s[j];
                    if (ownedEmpty)
                        m[i].null = false;
                }
                break;
            case 12: {
                name = "+= number";
                int32 v = fdp.ConsumeIntegral<int32>();
                s[i] += v;
                m[i].text += numberText(v);
                m[i].null = false;
                break;
            }
            case 13: {
                name = "operator+";
                // A third slot for the left operand, so that the result can go over either operand
                // or over neither.
                int k = fdp.ConsumeIntegralInRange<int>(0, slot_count - 1);
                int form = fdp.ConsumeIntegralInRange<int>(0, 3);
                // This string shares the result's record with slot i for a while. It belongs to
                // this case's block and is destroyed on leaving it, before checkSharing counts the
                // holders.
                TavString r;
                Model want = m[k];
                if (m[k].text.size() + m[j].text.size() > max_text)
                    break;
                if (form == 0) {
                    r = s[k] + s[j];
                    want.text += m[j].text;
                } else if (form == 1) {
                    uchar c = fdp.ConsumeIntegral<uchar>();
                    r = s[k] + c;
                    want.text += char(c);
                } else if (form == 2) {
                    int32 v = fdp.ConsumeIntegral<int32>();
                    r = s[k] + v;
                    want.text += numberText(v);
                } else {
                    std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 20));
                    r = s[k] + reinterpret_cast<const uchar*>(pool.terminated(bytes));
                    want.text += upToNul(bytes);
                }
                // Whether the result is null, for instance from two null operands, is left open;
                // just its text is checked.
                want.null.reset();
                // The operands are unchanged.
                checkSlot(s[k], m[k], k, "operator+ (left operand)");
                s[i] = r;
                m[i] = want;
                break;
            }
            case 14: {
                name = "= number";
                int32 v = fdp.ConsumeIntegral<int32>();
                if (fdp.ConsumeBool())
                    s[i] = v;
                else
                    s[i] = TavString(v, fdp.ConsumeIntegral<int32>());
                // The second constructor argument takes any value and must not influence the text.
                m[i] = Model{numberText(v), false};
                break;
            }
            case 15: {
                name = "float text";
                float v = fdp.ConsumeFloatingPoint<float>();
                // Eighths are exact in a float and give short, ordinary decimals: 1 / 8 is printed
                // as 0.125000. Floats drawn from the full range are mostly huge.
                if (fdp.ConsumeBool())
                    v = float(fdp.ConsumeIntegral<int16_t>()) / 8.0f;
                s[i] = TavString(v);
                m[i] = Model{floatText(v), false};
                break;
            }
            case 16: {
                name = "SetLength";
                int32 len = s[i].Length();
                // Allows shrinking, keeping and growing; the 8 lets an empty string grow too.
                int32 n = fdp.ConsumeIntegralInRange<int32>(0, std::min(2 * len + 8, int32(max_text)));
                s[i].SetLength(n);
                if (s[i].Length() != n)
                    fail("SetLength(" + std::to_string(n) + ") gave length " + std::to_string(s[i].Length()));
                // Grown bytes are not initialised: give them known values.
                if (n > len) {
                    // Asks for write access without new room, since SetLength has already made it.
                    // The bytes from len to n - 1 are then filled by position: growing from 2 to 4
                    // writes 'c' and 'd', and the model below adds the same.
                    char* w = s[i].LockBuffer(0);
                    if (w == nullptr)
                        fail("LockBuffer(0) gave no text");
                    for (int32 k = len; k < n; k++)
                        w[k] = char('a' + k % 26);
                    // Ends the lock and states the length again, so the filled bytes count as
                    // text.
                    s[i].UnlockBuffer(n);
                }
                std::string t = m[i].text.substr(0, size_t(std::min(n, len)));
                for (int32 k = len; k < n; k++)
                    t += char('a' + k % 26);
                m[i] = Model{t, false};
                break;
            }
            case 17: {
                name = "LockBuffer";
                int32 room = fdp.ConsumeIntegralInRange<int32>(1, 64);
                std::string bytes = fdp.ConsumeBytesAsString(size_t(room - 1));
                // Near the end of the input fewer bytes may arrive than asked for; the padding
                // keeps the memcpy below within bytes.
                bytes.resize(size_t(room - 1), 'q');
                char* w = s[i].LockBuffer(room);
                if (w == nullptr)
                    fail("LockBuffer gave no text");
                if (s[i].Length() != room - 1)
                    fail("LockBuffer(" + std::to_string(room) + ") gave length " + std::to_string(s[i].Length()));
                memcpy(w, bytes.data(), bytes.size());
                w[room - 1] = '\0';  // the room counts the terminator
                // With -1 the string measures its text itself, and the NUL just written makes that
                // search end within the buffer.
                int32 len = fdp.ConsumeIntegralInRange<int32>(-1, room - 1);
                s[i].UnlockBuffer(len);
                m[i] = Model{len < 0 ? upToNul(bytes) : bytes.substr(0, size_t(len)), false};
                break;
            }
            case 18:
                name = "FreeString";
                s[i].FreeString();
                m[i] = Model{"", true};
                break;
            case 19: {
                name = "reading";
                int32 len = s[i].Length();
                // Goes two places beyond each end, where operator[] must give 0 and not read the
                // text.
                int32 k = fdp.ConsumeIntegralInRange<int32>(-2, len + 2);
                uchar want = k >= 0 && k < len ? uchar(m[i].text[size_t(k)]) : 0;
                if (s[i][k] != want)
                    fail("operator[](" + std::to_string(k) + ") gave " + std::to_string(s[i][k]));
                uchar c = fdp.ConsumeIntegral<uchar>();
                // The model's searches work on the counted text, so a byte after an embedded NUL
                // must be found as well. Not found is npos here and -1 in the library.
                size_t first = m[i].text.find(char(c));
                size_t last = m[i].text.rfind(char(c));
                if (s[i].OffsetOf(c) != (first == std::string::npos ? -1 : int32(first)) ||
                    s[i].ROffsetOf(c) != (last == std::string::npos ? -1 : int32(last)))
                    fail("OffsetOf or ROffsetOf is wrong");
                // Editing that does nothing.
                if (&s[i].Insert(s[j], k) != &s[i] || &s[i].Replace(s[j], k, 3) != &s[i])
                    fail("Insert or Replace did not return the string");
                break;
            }
            case 20: {
                name = "numbers";
                int32 base = fdp.ConsumeIntegralInRange<int32>(0, 36);
                // Leaves 0 and 2 to 36, the bases that strtol accepts.
                if (base == 1)
                    base = 10;
                bool ok = false;
                // The values of the conversions are not compared with anything. The calls are made
                // to read the text, which may be borrowed without a terminator, and to try the
                // optional outputs as null. Only a null string has a fixed result here.
                s[i].AsInt(base, &ok);
                s[i].AsInt(base, nullptr);
                int32 decimals = -7;
                s[i].AsDouble(&ok, &decimals);
                s[i].AsDouble(nullptr, fdp.ConsumeBool() ? &decimals : nullptr);
                if (s[i].IsNull() && (s[i].AsInt(10, &ok) != 0 || ok))
                    fail("AsInt of a null string is not 0 and false");
                break;
            }
            case 21: {
                name = "names";
                // The names are joined by single spaces: "ab" gives "a b". A null or empty slot
                // must give an empty text that is not null.
                TavString seq = s[i].AsSequence();
                std::string want;
                for (size_t k = 0; k < m[i].text.size(); k++) {
                    if (k > 0)
                        want += ' ';
                    want += nameOf(uchar(m[i].text[k]));
                }
                if (seq.IsNull() || textOf(seq) != want)
                    fail("AsSequence gave \"" + show(textOf(seq)) + "\", expected \"" + show(want) + "\"");
                uchar c = fdp.ConsumeIntegral<uchar>();
                if (textOf(TavString::CharToString(char(c))) != nameOf(c))
                    fail("CharToString of " + std::to_string(c) + " is wrong");
                break;
            }
            case 22: {
                name = "BString";
                // A BString holds a C string, so what follows the first NUL is expected to be
                // lost, and the way back can restore only the part before it.
                BString b = s[i];
                std::string want = upToNul(m[i].text);
                if (b.Length() != int32(want.size()) || want != b.String())
                    fail("the BString of a string holds \"" + show(b.String()) + "\"");
                TavString back(b);
                if (back.IsNull() || textOf(back) != want)
                    fail("a string from a BString holds the wrong text");
                break;
            }
            case 23:
                name = "compare";
                // The comparisons leave both slots unchanged, so the models are not touched; this
                // holds for the tokenizer, URL and Pascal cases too.
                checkComparisons(s[i], s[j]);
                break;
            case 24: {
                name = "free comparisons";
                std::string x = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 24));
                // Independent random texts differ early. Making y a beginning of x reaches the
                // comparisons that are decided at the end of the shorter text.
                std::string y = fdp.ConsumeBool() ? x.substr(0, fdp.ConsumeIntegralInRange<size_t>(0, x.size()))
                                                  : fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 24));
                // Flipping this bit swaps the case of an ASCII letter, 'a' (0x61) to 'A' (0x41),
                // which gives pairs that differ in case alone.
                if (fdp.ConsumeBool() && !y.empty())
                    y.back() = char(y.back() ^ 0x20);
                checkFreeComparisons(pool, x, y, fdp.ConsumeIntegralInRange<size_t>(0, 30));
                break;
            }
            case 25:
                name = "tokenizer";
                checkTokenizer(fdp, pool, s[i]);
                break;
            case 26:
                name = "URL";
                checkURL(fdp, s[i]);
                break;
            case 27:
                name = "Pascal strings";
                checkPascal(fdp, pool);
                break;
            case 28: {
                name = "construct byte";
                char c = char(fdp.ConsumeIntegral<uchar>());
                s[i] = TavString(c);
                // A zero byte gives a text of length 1 holding a NUL, not an empty string.
                m[i] = Model{std::string(1, c), false};
                break;
            }
            case 29: {
                name = "= text";
                std::string bytes = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 40));
                s[i] = reinterpret_cast<const uchar*>(pool.terminated(bytes));
                m[i] = Model{upToNul(bytes), false};
                break;
            }
            case 30:
                name = "self assign";
                // The model stays as it is: the text must survive, and the holder count must
                // neither rise nor fall.
                s[i] = s[i];
                break;
            default: {
                name = "ResizeString";
                int32 len = s[i].Length();
                int32 n = fdp.ConsumeIntegralInRange<int32>(0, len);
                // Both calls must keep the first n bytes, since the model below expects them. As n
                // is at most the current length, no uninitialised bytes come into the text.
                char* w = fdp.ConsumeBool() ? s[i].ResizeString(n) : s[i].NewString(n);
                if (w == nullptr || s[i].Length() != n)
                    fail("ResizeString did not give " + std::to_string(n) + " bytes");
                s[i].UnlockBuffer(n);
                // A slot that was null is expected to hold an empty, non-null text afterwards.
                m[i] = Model{m[i].text.substr(0, size_t(n)), false};
                break;
            }
        }
        // Looks at all slots and not just slot i, because a write through a shared record would
        // show up in a slot that the operation did not name.
        for (int k = 0; k < slot_count; k++)
            checkSlot(s[k], m[k], k, name);
        checkSharing(s);
    }
    return 0;
}
