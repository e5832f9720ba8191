#include "AnswerCheck.h"

#include <cstdio>

namespace tavfuzz {

namespace {

const std::string esc = "\x1b";

// Reads a decimal number without leading zeros at bytes[pos...], 1 to max.
bool readNumber(const std::string& bytes, size_t& pos, int64_t max, int64_t* value)
{
    size_t start = pos;
    int64_t v = 0;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') {
        v = v * 10 + (bytes[pos] - '0');
        if (v > max)
            return false;
        pos++;
    }
    if (pos == start || bytes[start] == '0')
        return false;
    *value = v;
    return v >= 1;
}

// ESC [ row ; column R.
std::string checkCursorReport(const std::string& bytes, const AnswerLimits& limits)
{
    const int64_t limit = INT32_MAX;
    int64_t maxRow = limits.maxRow > 0 ? limits.maxRow : limit;
    int64_t maxCol = limits.maxCol > 0 ? limits.maxCol : limit;
    size_t pos = 2;
    int64_t row = 0;
    int64_t col = 0;
    if (!readNumber(bytes, pos, maxRow, &row))
        return "cursor position report with a bad row";
    if (pos >= bytes.size() || bytes[pos] != ';')
        return "cursor position report without ';'";
    pos++;
    if (!readNumber(bytes, pos, maxCol, &col))
        return "cursor position report with a bad column";
    if (pos + 1 != bytes.size() || bytes[pos] != 'R')
        return "cursor position report not ended by a single 'R'";
    return "";
}

std::string checkReceiveAnswer(const std::string& bytes, const AnswerLimits& limits)
{
    if (bytes == "\x06")  // ACK for ENQ
        return "";
    if (bytes == esc + "[0n" || bytes == esc + "[?13n" || bytes == esc + "[?21n")
        return "";
    if (bytes == esc + "[2;1;1;120;120;1;0x")  // terminal parameters
        return "";
    if (bytes == esc + "[>1;10;0c")  // secondary attributes, every level
        return "";
    if (limits.level == 1) {
        if (bytes == esc + "[?62c" || bytes == esc + "[?62;1c")
            return "";
    } else {
        if (bytes == esc + "[?6c" || bytes == esc + "/Z")
            return "";
    }
    if (bytes.size() >= 6 && bytes.compare(0, 2, esc + "[") == 0 && bytes.back() == 'R')
        return checkCursorReport(bytes, limits);
    return "not an answer to a request at this level";
}

std::string checkKey(const std::string& bytes)
{
    if (bytes.size() == 3 && bytes[0] == '\x1b' && (bytes[1] == '[' || bytes[1] == 'O') && bytes[2] >= 'A' &&
        bytes[2] <= 'D')
        return "";
    if (bytes.size() == 2 && bytes[0] == '\x1b' && bytes[1] >= 'A' && bytes[1] <= 'D')
        return "";
    // ESC [ n ~: Page Up 5, Page Down 6, F1..F12 and their shifted forms.
    static const char* const tilde[] = {"5",  "6",  "11", "12", "13", "14", "15", "17", "18", "19", "20",
                                        "21", "22", "23", "24", "25", "27", "28", "29", "30", "31"};
    for (const char* n : tilde) {
        if (bytes == esc + "[" + n + "~")
            return "";
    }
    return "not a key sequence";
}

std::string checkMouse(const std::string& bytes, bool release)
{
    if (bytes.size() != 6 || bytes.compare(0, 3, esc + "[M") != 0)
        return "not a mouse report";
    uchar cb = uchar(bytes[3]);
    if (release ? cb != 0x23 : (cb < 0x20 || cb > 0x22))
        return release ? "mouse release report with a press button byte" : "mouse press report with a bad button byte";
    return "";
}

}  // namespace

std::string checkAnswer(const std::string& bytes, SendContext context, const AnswerLimits& limits)
{
    switch (context) {
        case SendContext::Receive: return checkReceiveAnswer(bytes, limits);
        case SendContext::Key: return checkKey(bytes);
        case SendContext::MouseDown: return checkMouse(bytes, false);
        case SendContext::MouseUp: return checkMouse(bytes, true);
        case SendContext::Other: break;
    }
    return "something sent outside a request, key or click";
}

std::string showBytes(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            out += "\\e";
        } else if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace tavfuzz
