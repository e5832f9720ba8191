#include "support/TavURL.h"

#include "support/TavStrTok.h"

// The separator strings are function-local statics borrowing constant text;
// C++ builds each of them once, safely even when two threads make the first
// call at the same time, and destroys it at exit.

namespace {

// Value of a hex digit, or -1 for any other byte.
int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDelimiter(const TavStrTok& tokens, const TavString& separator)
{
    return tokens.LastDelimiter().Compare(separator) == 0;
}

// A token that is an owned empty string, not the null form of a used-up text.
bool isEmptyToken(const TavString& token)
{
    return !token.IsNull() && token.Length() == 0;
}

}  // namespace

status_t TavUnescapeURL(const TavString& in, TavString* out)
{
    static const TavString EscapeStr("%", 1, false);

    if (out == nullptr)
        return B_BAD_VALUE;
    if (in.IsNull()) {
        *out = in;
        return B_OK;
    }

    // Built apart and handed over at the end, so that out may be in itself.
    TavString decoded("", 0, true);
    status_t status = B_OK;
    TavStrTok tokens(in);
    decoded += tokens.Next(EscapeStr);

    // NextChar leaves the delimiter alone, so after a malformed escape the
    // next two bytes are read as a further escape; the end of the text turns
    // the delimiter to the null form and ends the loop.
    while (isDelimiter(tokens, EscapeStr)) {
        const TavString& high = tokens.NextChar();
        if (high.IsNull()) {
            status = B_BAD_VALUE;
            break;
        }
        int value = hexValue(high[0]);
        const TavString& low = tokens.NextChar();
        if (low.IsNull()) {
            status = B_BAD_VALUE;
            break;
        }
        int lowValue = hexValue(low[0]);
        if (value < 0 || lowValue < 0) {
            status = B_BAD_VALUE;
            continue;
        }
        decoded += uchar(value * 16 + lowValue);
        decoded += tokens.Next(EscapeStr);
    }

    *out = decoded;
    return status;
}

status_t TavParseURL(const TavString& url, TavString* scheme, TavString* host, TavString* path,
                     TavVector<TavString>* params, TavString* location)
{
    static const TavString EmptyStr("", 0, false);
    static const TavString PathSep("/", 1, false);
    static const TavString ParamSep("?", 1, false);
    static const TavString LocSep("#", 1, false);
    static const TavString Separators("/?#", 3, false);
    const TavString schemeEnd(":/?", 3, false);
    const TavString schemeSep(":", 1, false);

    // A copy keeps the text alive should url be one of the outputs.
    const TavString source(url);
    status_t status = B_OK;
    for (TavString* piece : {scheme, host, path, location}) {
        if (piece != nullptr)
            piece->FreeString();
    }

    TavStrTok tokens(source);
    TavString* token = &tokens.Next(schemeEnd);

    if (isDelimiter(tokens, schemeSep)) {
        if (scheme != nullptr && TavUnescapeURL(*token, scheme) != B_OK)
            status = B_BAD_VALUE;
        token = &tokens.Next(Separators);
    }

    // A path piece read before the host is known keeps a "/" after it, also
    // when "?", "#" or the end of the text ended it.
    TavString pathText;
    if (!token->IsEmpty()) {
        pathText = *token;
        pathText += PathSep;
    } else if (isDelimiter(tokens, PathSep) && isEmptyToken(*token)) {
        pathText = PathSep;
        token = &tokens.Next(Separators);
        if (!token->IsEmpty()) {
            pathText += *token;
            pathText += PathSep;
        }
        // Two slashes in a row introduce the host, which may hold a port.
        if (isDelimiter(tokens, PathSep) && isEmptyToken(*token)) {
            token = &tokens.Next(Separators);
            if (host != nullptr)
                *host = *token;
        }
    }

    // The rest of the path runs to the first "?"; a "#" before it stays in.
    if (isDelimiter(tokens, PathSep)) {
        if (pathText.IsNull())
            pathText = TavString("", 0, true);
        pathText += tokens.Next(ParamSep);
    }
    if (path != nullptr && TavUnescapeURL(pathText, path) != B_OK)
        status = B_BAD_VALUE;

    while (isDelimiter(tokens, ParamSep)) {
        token = &tokens.Next(Separators);
        if (params != nullptr && !token->IsNull())
            params->AddItem(*token);
    }

    if (isDelimiter(tokens, LocSep)) {
        token = &tokens.Next(EmptyStr);
        if (location != nullptr && TavUnescapeURL(*token, location) != B_OK)
            status = B_BAD_VALUE;
    }
    return status;
}
