// Numbers to text and back, and the readable names of bytes.
#include "support/TavString.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/TavSequenceWriter.h"

namespace {

// Room for the decimal text of any int32 and its terminator.
constexpr size_t integer_scratch = 16;

int32 formatInteger(char (&scratch)[integer_scratch], int32 value)
{
    return int32(snprintf(scratch, sizeof scratch, "%" PRId32, value));
}

// The text of a string as a C string of exactly its length bytes, for the C
// library's number parsers: they read up to a NUL, and a borrowed text (or a
// record just resized in place) need not have one where the string ends.
class TerminatedText {
public:
    explicit TerminatedText(const TavString& string) : chars(nullptr), copy(nullptr)
    {
        const char* text = string.GetString();
        int32 length = string.Length();
        if (text == nullptr)
            return;
        // A record always holds a byte after the text, so it can be looked at.
        if (string.IsOwned() && text[length] == '\0') {
            chars = text;
            return;
        }
        char* area = size_t(length) < sizeof local ? local
                                                   : static_cast<char*>(malloc(size_t(length) + 1));
        if (area == nullptr)
            return;
        if (area != local)
            copy = area;
        memcpy(area, text, size_t(length));
        area[length] = '\0';
        chars = area;
    }
    ~TerminatedText() { free(copy); }
    TerminatedText(const TerminatedText&) = delete;
    TerminatedText& operator=(const TerminatedText&) = delete;

    const char* chars;

private:
    char* copy;
    char local[64];
};

const char* skipSpace(const char* text)
{
    while (*text != '\0' && isspace(uchar(*text)))
        text++;
    return text;
}

// A number is valid when it runs to the end of the text or to white space.
bool endsNumber(const char* end)
{
    return *end == '\0' || isspace(uchar(*end));
}

}  // namespace

// ---- numbers to text --------------------------------------------------------

TavString::TavString(float value) : storage(nullptr), length(0), owned(0)
{
    // "%f" of a large float runs to dozens of digits (FLT_MAX has 39 before
    // the point), so the text is measured first and formatted in place.
    double wide = value;
    int count = snprintf(nullptr, 0, "%f", wide);
    if (count < 0 || count > max_length)
        return;
    char* chars = ResizeString(int32(count));
    if (chars != nullptr)
        snprintf(chars, size_t(count) + 1, "%f", wide);
}

TavString::TavString(int32 value, int32) : storage(nullptr), length(0), owned(0)
{
    char scratch[integer_scratch];
    assignBytes(scratch, formatInteger(scratch, value));
}

TavString& TavString::operator=(int32 value)
{
    char scratch[integer_scratch];
    assignBytes(scratch, formatInteger(scratch, value));
    return *this;
}

TavString& operator+=(TavString& string, int32 value)
{
    char scratch[integer_scratch];
    return string.Append(reinterpret_cast<const uchar*>(scratch), formatInteger(scratch, value));
}

// ---- text to numbers --------------------------------------------------------

int32 TavString::AsInt(int32 base, bool* ok) const
{
    TerminatedText number(*this);
    if (number.chars == nullptr) {
        if (ok != nullptr)
            *ok = false;
        return 0;
    }
    const char* start = skipSpace(number.chars);
    char* end = const_cast<char*>(start);
    long value = 0;
    // strtol leaves the end pointer alone for a base it does not know.
    if (base == 0 || (base >= 2 && base <= 36))
        value = strtol(start, &end, int(base));
    if (ok != nullptr)
        *ok = endsNumber(end);
    // Where long is wider than int32, saturate as a 32-bit strtol would.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32(value);
}

double TavString::AsDouble(bool* ok, int32* decimals) const
{
    TerminatedText number(*this);
    if (number.chars == nullptr) {
        if (ok != nullptr)
            *ok = false;
        return 0.0;
    }
    const char* start = skipSpace(number.chars);
    char* end = const_cast<char*>(start);
    double value = strtod(start, &end);
    bool valid = endsNumber(end);
    if (ok != nullptr)
        *ok = valid;
    if (decimals != nullptr && valid) {
        // Only a point inside the number counts; one in trailing text after
        // a blank says nothing about the number's decimals.
        const char* point = static_cast<const char*>(memchr(start, '.', size_t(end - start)));
        *decimals = point != nullptr ? int32(end - (point + 1)) : 0;
    }
    return value;
}

// ---- readable names ---------------------------------------------------------

TavString TavString::CharToString(char c)
{
    const char* name = TavSequenceWriter::NameOf(uchar(c));
    if (name != nullptr)
        return TavString(name, -1, false);
    return TavString(c);
}

TavString TavString::AsSequence() const
{
    const uchar* bytes = *this;
    size_t count = bytes != nullptr ? size_t(Length()) : 0;
    TavSequenceWriter measure(nullptr, 0);
    measure.Bytes(bytes, count);
    size_t total = measure.Length();
    if (total > size_t(max_length))
        count = total = 0;
    // Measured first, so the result is one record of exactly its size; an
    // empty text still gives an owned (not null) string.
    TavString result;
    char* out = result.ResizeString(int32(total));
    if (out == nullptr)
        return result;
    TavSequenceWriter fill(out, total + 1);
    fill.Bytes(bytes, count);
    return result;
}
