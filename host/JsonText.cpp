/*
 * Writes text as JSON string literals and reads JSON back through a cursor that moves over one
 * range of characters. The readers share that cursor and the first problem recorded, and they
 * signal failure by returning false, so a caller tests each result before going on. Strings are
 * decoded into code points first, and the UTF-8 form is made from those. Skipping a value runs the
 * same string and number readers and discards what they produce, so skipped text meets the same
 * checks as text that is kept.
 */
#include "host/JsonText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/Utf8.h"
#include "support/TavUtf8Piece.h"

namespace {

constexpr uint32 replacement = 0xfffd;

// Takes either case; -1 marks a character that is no hexadecimal digit, which the caller must test
// before shifting the value in.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

void AppendJsonCharacter(std::string& out, uint32 ch)
{
    switch (ch) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        default: break;
    }
    if (ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch == 0x2028 || ch == 0x2029) {
        // The largest value to get here is 0x2029, so four digits are enough: six characters and
        // the terminator fit in the eight bytes.
        char escape[8];
        snprintf(escape, sizeof escape, "\\u%04x", unsigned(ch));
        out += escape;
        return;
    }
    AppendUtf8(out, ch);
}

void AppendJsonString(std::string& out, const std::string& utf8)
{
    out += '"';
    const uchar* p = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* stop = p + utf8.size();
    // Each piece must be at least one byte long for this loop to end.
    while (p < stop) {
        Utf8Piece piece = ReadUtf8Piece(p, size_t(stop - p));
        AppendJsonCharacter(out, piece.ch);
        p += piece.length;
    }
    out += '"';
}

void JsonReader::skipBlanks()
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        p++;
}

bool JsonReader::Take(char c)
{
    skipBlanks();
    if (p < end && *p == c) {
        p++;
        return true;
    }
    return false;
}

bool JsonReader::AtEnd()
{
    skipBlanks();
    return p == end;
}

// On failure chars holds what was decoded so far, and the cursor stays near the fault instead of
// going back to the opening quote.
bool JsonReader::ReadString(std::vector<uint32>* chars)
{
    chars->clear();
    if (!Take('"'))
        return fail("a string was expected");
    // A high surrogate waits for the low one that should follow it.
    uint32 high = 0;
    // Everything but a completed pair goes through here or repeats this step, so a high surrogate
    // left without its partner keeps its place before the next character. Zero can mean that none
    // is waiting because no surrogate is zero.
    auto add = [&](uint32 ch) {
        if (high != 0) {
            chars->push_back(high);
            high = 0;
        }
        chars->push_back(ch);
    };
    while (p < end) {
        // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
        // taken for control characters below.
        uchar c = uchar(*p);
        if (c == '"') {
            p++;
            if (high != 0)
                chars->push_back(high);
            return true;
        }
        if (c < 0x20)
            return fail("a control character in a string");
        if (c >= 0x80) {
            Utf8Piece piece = ReadUtf8Piece(reinterpret_cast<const uchar*>(p), size_t(end - p));
            add(piece.ch);
            p += piece.length;
            continue;
        }
        p++;
        if (c != '\\') {
            add(c);
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as a missing closing
        // quote.
        if (p == end)
            break;
        char e = *p++;
        switch (e) {
            case '"': add('"'); break;
            case '\\': add('\\'); break;
            case '/': add('/'); break;
            case 'b': add('\b'); break;
            case 'f': add('\f'); break;
            case 'n': add('\n'); break;
            case 'r': add('\r'); break;
            case 't': add('\t'); break;
            case 'u': {
                if (end - p < 4)
                    return fail("a \\u escape cut short");
                uint32 v = 0;
                for (int i = 0; i < 4; i++) {
                    int h = hexValue(p[i]);
                    if (h < 0)
                        return fail("a \\u escape with a character that is not hexadecimal");
                    v = v << 4 | uint32(h);
                }
                p += 4;
                if (v >= 0xdc00 && v <= 0xdfff && high != 0) {
                    chars->push_back(0x10000 + ((high - 0xd800) << 10) + (v - 0xdc00));
                    high = 0;
                } else if (v >= 0xd800 && v <= 0xdbff) {
                    if (high != 0)
                        chars->push_back(high);
                    // Held back, not stored, until the next character shows whether it is half of
                    // a pair.
                    high = v;
                } else {
                    add(v);
                }
                break;
            }
            default: return fail("an unknown escape in a string");
        }
    }
    return fail("a string without its closing quote");
}

// The caller's string is left as it was when reading fails, since it is cleared only after the
// whole literal has been decoded.
bool JsonReader::ReadString(std::string* utf8)
{
    std::vector<uint32> chars;
    if (!ReadString(&chars))
        return false;
    utf8->clear();
    for (uint32 ch : chars)
        AppendUtf8(*utf8, ch >= 0xd800 && ch <= 0xdfff ? replacement : ch);
    return true;
}

// Scans ahead with q and moves p only on success, so a failed read consumes nothing but blanks. A
// leading zero ends the integer part: 012 reads as 0 and leaves 12 for the caller to meet.
bool JsonReader::ReadNumber(double* value)
{
    skipBlanks();
    // JSON's grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    const char* q = p;
    auto digits = [&]() {
        const char* from = q;
        while (q < end && *q >= '0' && *q <= '9')
            q++;
        return q > from;
    };
    if (q < end && *q == '-')
        q++;
    if (q < end && *q == '0')
        q++;
    else if (!digits())
        return fail("a number was expected");
    if (q < end && *q == '.') {
        q++;
        if (!digits())
            return fail("a number with no digits after its point");
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        q++;
        if (q < end && (*q == '+' || *q == '-'))
            q++;
        if (!digits())
            return fail("a number with no digits in its exponent");
    }
    // strtod needs its text to end, and the line does not end here.
    char text[64];
    // At most 63 characters, to leave room for the terminator.
    size_t length = size_t(q - p);
    if (length >= sizeof text)
        return fail("a number too long to read");
    memcpy(text, p, length);
    text[length] = '\0';
    double v = strtod(text, nullptr);
    // A number such as 1e999 fits the grammar but overflows to infinity.
    if (!std::isfinite(v))
        return fail("a number too large");
    *value = v;
    p = q;
    return true;
}

bool JsonReader::SkipValue(int depth)
{
    // The outermost value has depth 0, so 64 levels are accepted and the next is refused before it
    // recurses further.
    if (depth >= kMaxDepth)
        return fail("values nested too deeply");
    skipBlanks();
    if (p == end)
        return fail("a value was expected");
    switch (*p) {
        case '"': {
            std::vector<uint32> ignored;
            return ReadString(&ignored);
        }
        case '{':
        case '[': {
            const char close = *p == '{' ? '}' : ']';
            const bool object = close == '}';
            p++;
            // The empty container is handled before the loop, which requires a value after each
            // comma; a trailing comma is therefore an error.
            if (Take(close))
                return true;
            do {
                if (object) {
                    std::vector<uint32> key;
                    if (!ReadString(&key))
                        return false;
                    if (!Take(':'))
                        return fail("a ':' was expected after a name");
                }
                if (!SkipValue(depth + 1))
                    return false;
            } while (Take(','));
            return Take(close) || fail(object ? "a ',' or '}' was expected" : "a ',' or ']' was expected");
        }
        default: break;
    }
    for (const char* word : {"true", "false", "null"}) {
        size_t length = strlen(word);
        // The remaining length is compared first, so memcmp never reads past the end.
        if (size_t(end - p) >= length && memcmp(p, word, length) == 0) {
            p += length;
            return true;
        }
    }
    // Whatever is left must be a number, so an unknown word is reported as a missing number.
    double ignored;
    return ReadNumber(&ignored);
}
