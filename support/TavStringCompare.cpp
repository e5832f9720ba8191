// The three orders of byte texts, for C strings, counted ranges and TavString.
//
// All four number-aware forms, and the number-aware TavString members, run
// one walk over two spans. A span is a text and the number of its bytes that
// may be read; a byte at or past that end reads as 0, exactly what follows
// the text of a terminated string. That keeps a borrowed TavString, whose
// lent text need not be terminated, from being read past its length, and
// orders it just as an owned copy of the same text.
#include "support/TavStringCompare.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "support/TavString.h"

namespace {

struct Span {
    const char* text;
    size_t length;

    char at(size_t index) const { return index < length ? text[index] : '\0'; }
};

// A NUL-terminated text: the walk stops at its NUL, so no bound is needed.
Span terminated(const char* text)
{
    return {text, SIZE_MAX};
}

Span counted(const char* text, size_t count)
{
    return {text, count};
}

Span spanOf(const TavString& string)
{
    const char* text = string.GetString();
    return {text, text != nullptr ? size_t(string.Length()) : 0};
}

// A C string given to a member; a null one has no text.
Span spanOf(const char* text)
{
    return {text, text != nullptr ? strlen(text) : 0};
}

// The members look at the bytes of the shorter text and the one just after
// it, so that a text which is a prefix of the other is seen to end there.
size_t memberExtent(Span a, Span b)
{
    return std::min(a.length, b.length) + 1;
}

enum class Case { sensitive, ignored };
enum class Ending { at_nul, after_count };

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The order of a byte outside a run of digits: its value as a signed char,
// mapped to lower case first when case is ignored. tolower is only ever given
// the unsigned byte (a negative argument is undefined); a result in the upper
// half is turned back to its signed value, so 0x80..0xff still sort first.
int orderOf(char c, Case fold)
{
    if (fold == Case::sensitive)
        return static_cast<signed char>(c);
    int lower = tolower(static_cast<uchar>(c));
    return lower >= 0x80 && lower <= 0xff ? lower - 0x100 : lower;
}

int sign(int difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// The number-aware walk. In text mode bytes are compared one by one; where
// both texts hold a digit it switches to number mode, in which the first
// differing digit is remembered and decides only if both runs end together,
// since a longer run is always the larger number.
int numberAwareCompare(Span a, Span b, size_t count, Ending ending, Case fold)
{
    if (a.text == b.text && a.length == b.length)
        return 0;
    if (a.text == nullptr)
        return -1;
    if (b.text == nullptr)
        return 1;
    if (count == 0)
        return 0;

    size_t i = 0;
    bool digits = isDigit(a.at(0)) && isDigit(b.at(0));
    for (;;) {
        if (!digits) {
            int left = orderOf(a.at(i), fold);
            int right = orderOf(b.at(i), fold);
            if (left != right)
                return left < right ? -1 : 1;
            if (ending == Ending::at_nul ? a.at(i) == '\0' : --count == 0)
                return 0;
            ++i;
            digits = isDigit(a.at(i)) && isDigit(b.at(i));
            continue;
        }

        int pending = 0;
        for (;;) {
            if (pending == 0 && a.at(i) != b.at(i))
                pending = a.at(i) < b.at(i) ? -1 : 1;
            if (ending == Ending::after_count && --count == 0)
                return pending;
            ++i;
            bool moreA = isDigit(a.at(i));
            bool moreB = isDigit(b.at(i));
            if (moreA != moreB)
                return moreA ? 1 : -1;
            if (!moreA)
                break;
        }
        if (pending != 0)
            return pending;
        digits = false;
    }
}

int caseFoldedCompare(Span a, Span b, size_t count)
{
    if (a.text == b.text && a.length == b.length)
        return 0;
    if (a.text == nullptr)
        return -1;
    if (b.text == nullptr)
        return 1;
    for (size_t i = 0; i < count; ++i) {
        int left = orderOf(a.at(i), Case::ignored);
        int right = orderOf(b.at(i), Case::ignored);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

// Unsigned bytes, as memcmp orders them.
int plainCompare(Span a, Span b)
{
    if (a.text == nullptr)
        return b.text == nullptr ? 0 : -1;
    if (b.text == nullptr)
        return 1;
    size_t common = std::min(a.length, b.length);
    int difference = memcmp(a.text, b.text, common);
    if (difference != 0)
        return sign(difference);
    return sign(int(static_cast<uchar>(a.at(common))) - int(static_cast<uchar>(b.at(common))));
}

int memberNumberCompare(Span a, Span b, Case fold)
{
    return numberAwareCompare(a, b, memberExtent(a, b), Ending::after_count, fold);
}

}  // namespace

int strnumcmp(const char* a, const char* b)
{
    return numberAwareCompare(terminated(a), terminated(b), SIZE_MAX, Ending::at_nul, Case::sensitive);
}

int strcasenumcmp(const char* a, const char* b)
{
    return numberAwareCompare(terminated(a), terminated(b), SIZE_MAX, Ending::at_nul, Case::ignored);
}

int memnumcmp(const char* a, const char* b, size_t count)
{
    return numberAwareCompare(counted(a, count), counted(b, count), count, Ending::after_count,
                              Case::sensitive);
}

int memcasenumcmp(const char* a, const char* b, size_t count)
{
    return numberAwareCompare(counted(a, count), counted(b, count), count, Ending::after_count,
                              Case::ignored);
}

int memcasecmp(const char* a, const char* b, size_t count)
{
    return caseFoldedCompare(counted(a, count), counted(b, count), count);
}

int TavString::Compare(const TavString& other) const
{
    return plainCompare(spanOf(*this), spanOf(other));
}

int TavString::Compare(const char* other) const
{
    return plainCompare(spanOf(*this), spanOf(other));
}

int TavString::ICompare(const TavString& other) const
{
    Span a = spanOf(*this), b = spanOf(other);
    return caseFoldedCompare(a, b, memberExtent(a, b));
}

int TavString::ICompare(const char* other) const
{
    Span a = spanOf(*this), b = spanOf(other);
    return caseFoldedCompare(a, b, memberExtent(a, b));
}

int TavString::NumCompare(const TavString& other) const
{
    return memberNumberCompare(spanOf(*this), spanOf(other), Case::sensitive);
}

int TavString::NumCompare(const char* other) const
{
    return memberNumberCompare(spanOf(*this), spanOf(other), Case::sensitive);
}

int TavString::INumCompare(const TavString& other) const
{
    return memberNumberCompare(spanOf(*this), spanOf(other), Case::ignored);
}

int TavString::INumCompare(const char* other) const
{
    return memberNumberCompare(spanOf(*this), spanOf(other), Case::ignored);
}
