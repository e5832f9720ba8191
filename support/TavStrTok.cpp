/*
 * Walks one pointer through the source text. Next scans to a delimiter and steps over it, while
 * NextChar advances one byte; both refill the same token, so calls can be mixed.
 */
#include "support/TavStrTok.h"

#include <bitset>

namespace {

// Unsigned bytes keep values from 0x80 up as indexes 128..255 instead of negative ones.
const uchar* bytes(const char* text)
{
    return reinterpret_cast<const uchar*>(text);
}

}  // namespace

TavStrTok::TavStrTok(const TavString& source)
    : source(&source), position(source.GetString()), last_delimiter("", 0, true)
{
}

TavStrTok::TavStrTok(const TavString& source, const TavString& delimiters)
    : source(&source),
      position(source.GetString()),
      delimiters(delimiters.IsNull() ? TavString("", 0, false) : delimiters),
      last_delimiter("", 0, true)
{
}

// The text is used up: both the token and the delimiter become the null form.
void TavStrTok::finish()
{
    token.FreeString();
    last_delimiter = token;
}

TavString& TavStrTok::Next(const TavString& set)
{
    if (atEnd()) {
        position = nullptr;
        finish();
        return token;
    }

    // The set is read like the text: up to its first NUL or its length.
    std::bitset<256> isDelimiter;
    const char* setText = set.GetString();
    for (int32 i = 0; setText != nullptr && i < set.Length() && setText[i] != '\0'; ++i)
        isDelimiter.set(bytes(setText)[i]);

    // With "," as the set, "a,,b" gives "a", "" and "b", then null; "a," gives "a" and then null,
    // without an empty last token.
    const char* stop = end();
    const char* p = position;
    while (p != stop && *p != '\0' && !isDelimiter.test(*bytes(p)))
        ++p;

    if (p != stop && *p != '\0') {
        last_delimiter.Set(bytes(p), 1);
        token.Set(bytes(position), int32(p - position));
        position = p + 1;
    } else {
        token.Set(bytes(position), int32(p - position));
        // An owned empty string, unlike the null form that finish leaves.
        last_delimiter.Set(bytes(""), 0);
        position = nullptr;
    }
    return token;
}

TavString& TavStrTok::NextChar()
{
    if (atEnd()) {
        // Also nulls last_delimiter, which a successful NextChar leaves alone.
        finish();
        return token;
    }
    token.Set(bytes(position), 1);
    ++position;
    return token;
}
