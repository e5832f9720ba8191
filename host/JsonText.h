// The part of JSON that the recordings tavterm writes and reads are made
// of: strings of code points, numbers, and a reader that walks one line of
// text. The reader takes text from any file, so it is bounded: strings
// arrive as code points with every malformed piece of UTF-8 replaced, and
// values nest at most kMaxDepth deep, so that no input can exhaust the
// stack.
#ifndef TAV_HOST_JSON_TEXT_H
#define TAV_HOST_JSON_TEXT_H

#include <string>
#include <vector>

#include "platform/SupportDefs.h"

// Appends one character of a string's body: the escapes that JSON requires
// (the quote, the backslash, the C0 controls), and \u escapes for DEL, the
// C1 controls and the line and paragraph separators, which readers of a
// file of lines take badly; every other character as UTF-8.
void AppendJsonCharacter(std::string& out, uint32 ch);
// A whole string literal, quotes included, of UTF-8 text.
void AppendJsonString(std::string& out, const std::string& utf8);

class JsonReader {
public:
    static constexpr int kMaxDepth = 64;

    JsonReader(const char* begin, const char* end) : p(begin), end(end) {}

    // Skips blanks, then takes c if it comes next.
    bool Take(char c);
    // Whether only blanks are left.
    bool AtEnd();
    // A string into code points; \u escapes of surrogates pair up, and a
    // lone one is kept as its own value, for the caller to read (a
    // recording's escaped bytes) or replace; every byte of the text that
    // is not UTF-8 is U+FFFD.
    bool ReadString(std::vector<uint32>* chars);
    // A string as UTF-8, a lone surrogate as U+FFFD.
    bool ReadString(std::string* utf8);
    bool ReadNumber(double* value);
    // Any value, read and forgotten.
    bool SkipValue(int depth = 0);
    // What the reader found wrong, for a line of an error message.
    const char* Problem() const { return problem; }

private:
    void skipBlanks();
    bool fail(const char* what)
    {
        if (problem == nullptr)
            problem = what;
        return false;
    }

    const char* p;
    const char* end;
    const char* problem = nullptr;
};

#endif
