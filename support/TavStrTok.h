// TavStrTok: hands out the text of a TavString one token at a time, either
// up to the next byte of a delimiter set or one byte at a time.
//
// The set may change from call to call (the URL splitter reads a scheme up
// to one set, a host up to another). The tokenizer copies nothing and holds
// no reference on its source: the caller keeps the source alive and unchanged
// while the tokenizer is in use. The text ends at its first NUL or at the
// source's length, whichever comes first, so a borrowed text is never read
// past its length.
//
// Next and NextChar return the tokenizer's own token, which the next call
// overwrites; a caller that keeps a token copies it (a copy is cheap).
#ifndef TAV_SUPPORT_TAV_STR_TOK_H
#define TAV_SUPPORT_TAV_STR_TOK_H

#include "support/TavString.h"

class TavStrTok {
public:
    // Starts at the beginning of source's text; the delimiter set is null.
    explicit TavStrTok(const TavString& source);
    // The same with a delimiter set for callers that pass Delimiters() to
    // Next; a set without text becomes an empty one (length 0, not null).
    TavStrTok(const TavString& source, const TavString& delimiters);

    // The bytes up to the next byte that occurs in the set (which ends at its
    // first NUL or its length). Every delimiter ends exactly one token, so
    // two in a row give an empty token (an owned empty string) between them.
    // Once the text is used up the token is the null form. A set without
    // text matches nothing: the token is the rest of the text.
    TavString& Next(const TavString& delimiters);
    // The next byte alone; the null form at the end of the text.
    TavString& NextChar();

    const TavString& Delimiters() const { return delimiters; }
    // The byte that ended the latest token from Next: an empty string when
    // that token ran to the end of the text, the null form once the text
    // was found used up.
    const TavString& LastDelimiter() const { return last_delimiter; }
    const TavString& Token() const { return token; }
    // The first byte not yet handed out; null once Next found the text used
    // up (NextChar stays at the end instead).
    const char* Position() const { return position; }

private:
    const char* end() const { return source->GetString() + source->Length(); }
    bool atEnd() const { return position == nullptr || position == end() || *position == '\0'; }
    void finish();

    // Released in the reverse order: token, last_delimiter, delimiters.
    const TavString* source;
    const char* position;
    TavString delimiters;
    TavString last_delimiter;
    TavString token;
};

#endif
