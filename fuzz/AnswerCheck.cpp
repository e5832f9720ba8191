#include "AnswerCheck.h"

#include <cstdio>
#include <cstring>
#include <set>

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

// ---- the xterm-256color type -------------------------------------------------

// Steps through an answer: each call consumes what it matches, or nothing.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes(bytes) {}

    bool atEnd() const { return pos == bytes.size(); }
    size_t offset() const { return pos; }
    void seek(size_t offset) { pos = offset; }
    bool lit(const char* text)
    {
        size_t n = strlen(text);
        if (bytes.compare(pos, n, text) != 0)
            return false;
        pos += n;
        return true;
    }
    // One byte of the set; *got is the byte.
    bool oneOf(const char* set, char* got = nullptr)
    {
        if (pos >= bytes.size() || bytes[pos] == '\0' || strchr(set, bytes[pos]) == nullptr)
            return false;
        if (got != nullptr)
            *got = bytes[pos];
        pos++;
        return true;
    }
    // A decimal number from low to high without leading zeros.
    bool number(int64_t low, int64_t high, int64_t* value = nullptr)
    {
        size_t start = pos;
        int64_t v = 0;
        while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') {
            v = v * 10 + (bytes[pos] - '0');
            pos++;
            if (v > high) {
                pos = start;
                return false;
            }
        }
        if (pos == start || (bytes[start] == '0' && pos - start > 1) || v < low) {
            pos = start;
            return false;
        }
        if (value != nullptr)
            *value = v;
        return true;
    }
    // Exactly n hexadecimal digits.
    bool hex(size_t n, uint32* value)
    {
        uint32 v = 0;
        for (size_t i = 0; i < n; i++) {
            if (pos + i >= bytes.size())
                return false;
            char c = bytes[pos + i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0)
                return false;
            v = v << 4 | uint32(d);
        }
        pos += n;
        *value = v;
        return true;
    }
    // A run of the set's bytes, at most max of them; their number.
    size_t run(const char* set, size_t max)
    {
        size_t n = 0;
        while (n < max && oneOf(set))
            n++;
        return n;
    }

private:
    const std::string& bytes;
    size_t pos = 0;
};

template <size_t N>
bool among(const int64_t (&values)[N], int64_t v)
{
    for (int64_t x : values)
        if (x == v)
            return true;
    return false;
}

// The string terminator, in the 7-bit form xterm uses in UTF-8.
const char* const st = "\x1b\\";

// DA1: the service class of a VT100 to a VT525, then the features.
bool isPrimaryAttributes(const std::string& bytes)
{
    static const int64_t classes[] = {1, 6, 12, 62, 63, 64, 65};
    static const int64_t features[] = {1, 2, 3, 4, 6, 7, 8, 9, 15, 16, 17, 18, 21, 22, 28, 29, 42, 44, 45, 46};
    Reader r(bytes);
    int64_t v = 0;
    if (!r.lit("\x1b[?") || !r.number(1, 99, &v) || !among(classes, v))
        return false;
    for (int n = 0; r.lit(";"); n++)
        if (n == 24 || !r.number(1, 99, &v) || !among(features, v))
            return false;
    return r.lit("c") && r.atEnd();
}

// DA2: the terminal type, the firmware (xterm's patch level) and the
// cartridge, and DA3: the unit's eight hexadecimal digits.
bool isOtherAttributes(const std::string& bytes)
{
    static const int64_t types[] = {0, 1, 2, 18, 19, 24, 28, 32, 41, 42, 61, 64, 65};
    Reader r(bytes);
    int64_t v = 0;
    if (r.lit("\x1b[>"))
        return r.number(0, 99, &v) && among(types, v) && r.lit(";") && r.number(0, 999999) && r.lit(";") &&
               r.number(0, 1) && r.lit("c") && r.atEnd();
    uint32 unit = 0;
    return r.lit("\x1bP!|") && r.hex(8, &unit) && r.lit(st) && r.atEnd();
}

// The status reports of DSR and DEC's private DSR, each a fixed text.
bool isStatusReport(const std::string& bytes)
{
    static const char* const fixed[] = {
        "\x1b[0n",         "\x1b[3n",                     // ready, malfunction
        "\x1b[?10n",       "\x1b[?11n",   "\x1b[?13n",    // printer ready, not ready, none
        "\x1b[?20n",       "\x1b[?21n",                   // user-defined keys unlocked, locked
        "\x1b[?27;1;0;0n", "\x1b[?27;1n", "\x1b[?27;0n",  // keyboard: North American
        "\x1b[?50n",       "\x1b[?53n",   "\x1b[?55n",   "\x1b[?57;0n", "\x1b[?58n",  // locator
        "\x1b[?70n",       "\x1b[?71n",                                               // data integrity
        "\x1b[?83n",       "\x1b[?81n",   "\x1b[?80n",                                // multiple sessions
    };
    for (const char* f : fixed)
        if (bytes == f)
            return true;
    return false;
}

// CPR (ESC [ row ; column R) and DECXCPR (ESC [ ? row ; column ; page R),
// on the screen.
bool isPositionReport(const std::string& bytes, const AnswerLimits& limits)
{
    int64_t maxRow = limits.maxRow > 0 ? limits.maxRow : INT32_MAX;
    int64_t maxCol = limits.maxCol > 0 ? limits.maxCol : INT32_MAX;
    Reader r(bytes);
    if (!r.lit("\x1b["))
        return false;
    bool extended = r.lit("?");
    if (!r.number(1, maxRow) || !r.lit(";") || !r.number(1, maxCol))
        return false;
    if (extended && r.lit(";") && !r.number(1, 1))
        return false;
    return r.lit("R") && r.atEnd();
}

// DECRQM: ESC [ ? mode ; value $ y, for the mode asked about (a number, the
// most a parameter holds) with its value 0 to 4.
bool isModeReport(const std::string& bytes)
{
    Reader r(bytes);
    if (!r.lit("\x1b["))
        return false;
    r.lit("?");
    return r.number(0, INT32_MAX) && r.lit(";") && r.number(0, 4) && r.lit("$y") && r.atEnd();
}

// DECRQSS: DCS 1 $ r setting ST for a setting the emulator knows, given as
// the sequence that would set it (numbers and separators, at most one
// intermediate, the final byte of one of the settings); DCS 0 $ r ST for any
// other.
bool isSettingReport(const std::string& bytes)
{
    Reader r(bytes);
    if (!r.lit("\x1bP"))
        return false;
    if (r.lit("0$r"))
        return r.lit(st) && r.atEnd();
    if (!r.lit("1$r"))
        return false;
    for (size_t digits = 0, total = 0; total < 160; total++) {
        if (r.oneOf("0123456789")) {
            if (++digits > 10)
                return false;
        } else if (r.oneOf(";:")) {
            digits = 0;
        } else {
            break;
        }
    }
    r.oneOf(" \"$*'!,");
    return r.oneOf("mrsqpt|}~{x") && r.lit(st) && r.atEnd();
}

// Reports of memory and checksums: the macro space (CSI Pn * {), a
// checksum of the macros or of a rectangle (DCS id ! ~ four hexadecimal
// digits ST, the id the program chose, a number), the tab stops (DCS 2 $ u
// columns ST).
bool isMemoryReport(const std::string& bytes)
{
    Reader r(bytes);
    if (r.lit("\x1b["))
        return r.number(0, 99999) && r.lit("*{") && r.atEnd();
    if (!r.lit("\x1bP"))
        return false;
    uint32 sum = 0;
    if (r.lit("2$u")) {
        for (int n = 0; n < 1024 && r.number(1, 99999); n++)
            if (!r.lit("/"))
                break;
        return r.lit(st) && r.atEnd();
    }
    return r.number(0, INT32_MAX) && r.lit("!~") && r.hex(4, &sum) && r.lit(st) && r.atEnd();
}

// A colour component in hexadecimal: two digits for the byte, or four, the
// byte scaled to 16 bits (repeated, or followed by zeros).
bool colourComponent(Reader& r, size_t width, uint32 expected)
{
    uint32 v = 0;
    if (!r.hex(width, &v))
        return false;
    return width == 2 ? v == expected : (v == expected * 0x101 || v == expected << 8);
}

// OSC 4 ; n ; rgb:R/G/B, OSC 10/11/12 ; rgb:R/G/B, ended as the question was
// (ST or BEL): only the colours the host told, as it told them. Several
// questions in one string give several answers, which may go out together.
std::string checkColourReports(const std::string& bytes, const AnswerLimits& limits)
{
    Reader r(bytes);
    int replies = 0;
    while (!r.atEnd()) {
        if (!r.lit("\x1b]"))
            return "not a colour report";
        int64_t which = 0;
        if (r.lit("4;")) {
            if (!r.number(0, 255, &which) || !r.lit(";"))
                return "a colour report with a bad colour number";
        } else if (r.lit("10;")) {
            which = 256;
        } else if (r.lit("11;")) {
            which = 257;
        } else if (r.lit("12;")) {
            which = 258;
        } else {
            return "an OSC answer other than a colour report";
        }
        if (!r.lit("rgb:"))
            return "a colour report not in the rgb: form";
        if (limits.colors == nullptr || !limits.colors->told[which])
            return "a report of colour " + std::to_string(which) + ", which the host did not tell";
        uint32 rgb = limits.colors->rgb[which];
        size_t start = r.offset();
        size_t width = r.run("0123456789abcdefABCDEF", 5);
        r.seek(start);
        if (width != 2 && width != 4)
            return "a colour report with components of " + std::to_string(width) + " digits";
        if (!colourComponent(r, width, rgb >> 16 & 0xff) || !r.lit("/") ||
            !colourComponent(r, width, rgb >> 8 & 0xff) || !r.lit("/") || !colourComponent(r, width, rgb & 0xff))
            return "a report of colour " + std::to_string(which) + " with another value than the host told";
        if (!r.lit(st) && !r.lit("\x07"))
            return "a colour report not ended by ST or BEL";
        if (++replies > 4096)
            return "more colour reports than a string can ask for";
    }
    return replies > 0 ? "" : "an empty colour report";
}

// XTVERSION: DCS > | name ST, the same text every time.
std::string checkVersion(const std::string& bytes)
{
    static std::string first;
    Reader r(bytes);
    if (!r.lit("\x1bP>|"))
        return "not a version report";
    size_t start = r.offset();
    size_t n =
        r.run(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~", 80);
    if (n == 0 || !r.lit(st) || !r.atEnd())
        return "a version report that is not a short printable text";
    std::string text = bytes.substr(start, n);
    if (first.empty())
        first = text;
    if (text != first)
        return "a version report of \"" + text + "\" after one of \"" + first + "\"";
    return "";
}

// The window reports xterm gives of its size and state, numbers only; the
// title reports (CSI 20 t, CSI 21 t) are never given.
bool isWindowReport(const std::string& bytes)
{
    Reader r(bytes);
    if (!r.lit("\x1b["))
        return false;
    if ((r.lit("1t") || r.lit("2t")) && r.atEnd())
        return true;
    char kind = 0;
    return r.oneOf("34689", &kind) && r.lit(";") && r.number(0, 99999) && r.lit(";") && r.number(0, 99999) &&
           r.lit("t") && r.atEnd();
}

std::string checkXtermReceiveAnswer(const std::string& bytes, const AnswerLimits& limits)
{
    // What the xterm level has always answered.
    if (checkReceiveAnswer(bytes, limits).empty())
        return "";
    if (bytes == esc + "[3;1;1;120;120;1;0x")  // terminal parameters, solicited
        return "";
    if (isPrimaryAttributes(bytes) || isOtherAttributes(bytes) || isStatusReport(bytes) ||
        isPositionReport(bytes, limits) || isModeReport(bytes) || isSettingReport(bytes) || isWindowReport(bytes) ||
        isMemoryReport(bytes))
        return "";
    if (bytes.compare(0, 2, esc + "]") == 0)
        return checkColourReports(bytes, limits);
    if (bytes.compare(0, 4, esc + "P>|") == 0)
        return checkVersion(bytes);
    return "not an answer xterm gives";
}

// xterm's keys: cursor and editing keys in normal and application mode,
// with its modifier parameter (2 to 16), the function keys, the keypad in
// application mode (SS3 and a letter, the parameter between when modified),
// a VT52's keys, a control character, and the key's text, alone or after
// ESC (Alt).
std::string checkXtermKey(const std::string& bytes, const std::string& text)
{
    static const int64_t tilde[] = {1,  2,  3,  4,  5,  6,  11, 12, 13, 14, 15, 17, 18,
                                    19, 20, 21, 23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    static const char* const finals = "ABCDEFHPQRS";
    static const char* const keypad = "jklmnopqrstuvwxyMX";
    if (bytes.empty())
        return "an empty key sequence";
    if (!text.empty() && (bytes == text || bytes == esc + text))
        return "";
    auto control = [](char c) { return uchar(c) < 0x20 || c == 0x7f; };
    if (bytes.size() == 1 && control(bytes[0]))
        return "";
    if (bytes.size() == 2 && bytes[0] == '\x1b' && (control(bytes[1]) || strchr(finals, bytes[1]) != nullptr))
        return "";
    if (bytes == "\r\n" || bytes == "\x1b\r\n")
        return "";
    Reader r(bytes);
    if (r.lit("\x1b?"))
        return r.oneOf(keypad) && r.atEnd() ? "" : "not a VT52 keypad key";
    if (r.lit("\x1bO")) {
        if (r.number(2, 16))
            return r.oneOf(keypad) && r.atEnd() ? "" : "not a modified keypad key of xterm";
        return (r.oneOf(finals) || r.oneOf(keypad)) && r.atEnd() ? "" : "not a key sequence of xterm";
    }
    int64_t n = 0;
    if (!r.lit("\x1b["))
        return "not a key sequence of xterm";
    if (r.oneOf("ABCDEFHZ") && r.atEnd())
        return "";
    if (!r.number(1, 99, &n))
        return "not a key sequence of xterm";
    if (r.lit("~"))
        return r.atEnd() && among(tilde, n) ? "" : "not a function key of xterm";
    if (!r.lit(";") || !r.number(2, 16))
        return "not a key sequence of xterm";
    if (n == 1 && r.oneOf(finals) && r.atEnd())
        return "";
    return r.lit("~") && r.atEnd() && among(tilde, n) ? "" : "not a modified key of xterm";
}

// Where a report must name the pointer: its cell, kept on the screen.
int64_t onScreen(int64_t cell, int64_t size)
{
    if (size <= 0)
        return cell;
    return cell < 0 ? 0 : cell >= size ? size - 1 : cell;
}

// Mouse reports in the X10 encoding (ESC [ M and three bytes, positions past
// 223 as 0) and the SGR one (ESC [ < button ; column ; row M or m): the
// button byte right for the message, the position the pointer's cell.
AnswerVerdict checkXtermMouse(const std::string& bytes, SendContext context, const AnswerLimits& limits)
{
    const bool down = context == SendContext::MouseDown;
    const bool up = context == SendContext::MouseUp;
    const bool move = context == SendContext::MouseMove;
    const bool wheel = context == SendContext::Wheel;
    int64_t cb = 0;
    int64_t col = 0;
    int64_t row = 0;
    bool release = false;
    bool x10 = false;
    Reader r(bytes);
    if (bytes.size() == 6 && r.lit("\x1b[M")) {
        x10 = true;
        cb = int64_t(uchar(bytes[3])) - 32;
        col = uchar(bytes[4]);
        row = uchar(bytes[5]);
        if (cb < 0)
            return {"an X10 mouse report with a button byte below the blank"};
        release = up;
    } else if (r.lit("\x1b[<")) {
        char final = 0;
        if (!r.number(0, 255, &cb) || !r.lit(";") || !r.number(1, INT32_MAX, &col) || !r.lit(";") ||
            !r.number(1, INT32_MAX, &row) || !r.oneOf("Mm", &final) || !r.atEnd())
            return {"not an SGR mouse report"};
        release = final == 'm';
        if (release != up)
            return {up ? "an SGR release report ended by M" : "an SGR report ended by m for no release"};
    } else if (wheel) {
        // A wheel over a program that takes no mouse reports scrolls it with
        // cursor keys (xterm's alternate scroll).
        Reader keys(bytes);
        int n = 0;
        while (n < 8 && (keys.lit("\x1b[A") || keys.lit("\x1b[B") || keys.lit("\x1bOA") || keys.lit("\x1bOB")))
            n++;
        return {n > 0 && keys.atEnd() ? "" : "not a wheel report"};
    } else {
        return {"not a mouse report of xterm"};
    }
    const int64_t button = cb & 3;
    const bool motion = (cb & 32) != 0;
    const bool wheelBit = (cb & 64) != 0;
    if (cb & 128)
        return {"a mouse report of a button beyond the wheel"};
    if ((down && (motion || wheelBit || button == 3)) || (up && (motion || wheelBit || (x10 && button != 3))) ||
        (move && (!motion || wheelBit)) || (wheel && (motion || !wheelBit)))
        return {"a mouse report whose button byte " + std::to_string(cb) + " does not fit the message"};

    int64_t wantCol = onScreen(limits.pointerCol, limits.screenCols);
    int64_t wantRow = onScreen(limits.pointerRow, limits.screenRows);
    bool placed = x10 ? (col == (wantCol >= 223 ? 0 : wantCol + 33) && row == (wantRow >= 223 ? 0 : wantRow + 33))
                      : (col == wantCol + 1 && row == wantRow + 1);
    if (!placed)
        return {"a mouse report at " + std::to_string(row) + "," + std::to_string(col) + " for the cell " +
                    std::to_string(wantRow) + "," + std::to_string(wantCol),
                "xterm-mouse-position"};
    return {};
}

// Whether body can come of text as a paste filters it: each byte as it is,
// a line feed as a carriage return, a control as a blank, bytes that are no
// UTF-8 (one to four of them) as U+FFFD, or left out; nothing added.
bool pastedFrom(const std::string& body, size_t i, const std::string& text, size_t j, std::set<size_t>& failed)
{
    if (i == body.size())
        return true;
    if (j == text.size() || failed.count(i * (text.size() + 1) + j) != 0)
        return false;
    const uchar c = uchar(text[j]);
    const uchar b = uchar(body[i]);
    const bool control = c < 0x20 || c == 0x7f;
    if ((b == c || (c == '\n' && b == '\r') || (control && b == ' ')) && pastedFrom(body, i + 1, text, j + 1, failed))
        return true;
    if (c >= 0x80 && body.compare(i, 3, "\xef\xbf\xbd") == 0)
        for (size_t k = 1; k <= 4 && j + k <= text.size() && uchar(text[j + k - 1]) >= 0x80; k++)
            if (pastedFrom(body, i + 3, text, j + k, failed))
                return true;
    if (pastedFrom(body, i, text, j + 1, failed))
        return true;
    failed.insert(i * (text.size() + 1) + j);
    return false;
}

// A paste: the text, bracketed by ESC [ 200 ~ and ESC [ 201 ~ when the
// program asked for that, filtered (pastedFrom); inside the brackets the
// text cannot end them itself.
std::string checkPaste(const std::string& bytes, const std::string& text)
{
    static const std::string open = "\x1b[200~";
    static const std::string close = "\x1b[201~";
    std::string body = bytes;
    bool bracketed = bytes.compare(0, open.size(), open) == 0;
    if (bracketed) {
        if (bytes.size() < open.size() + close.size() ||
            bytes.compare(bytes.size() - close.size(), close.size(), close) != 0)
            return "a bracketed paste without its end";
        body = bytes.substr(open.size(), bytes.size() - open.size() - close.size());
        if (body.find(close) != std::string::npos)
            return "a bracketed paste whose text ends the bracket";
    }
    std::set<size_t> failed;
    if (!pastedFrom(body, 0, text, 0, failed))
        return "a paste that sends what was not pasted";
    return "";
}

// A fast turn of the wheel: up to eight reports of one step, together.
AnswerVerdict checkXtermWheel(const std::string& bytes, const AnswerLimits& limits)
{
    size_t at = 0;
    int reports = 0;
    while (at < bytes.size()) {
        size_t end = bytes.compare(at, 3, "\x1b[M") == 0 ? at + 6 : bytes.find('M', at);
        if (end == std::string::npos || end > bytes.size() || ++reports > 8)
            return checkXtermMouse(bytes, SendContext::Wheel, limits);
        end += bytes.compare(at, 3, "\x1b[M") == 0 ? 0 : 1;
        const std::string one = bytes.substr(at, end - at);
        if (one.compare(0, 2, "\x1b[") != 0 || (one[2] != 'M' && one[2] != '<'))
            return checkXtermMouse(bytes, SendContext::Wheel, limits);
        AnswerVerdict verdict = checkXtermMouse(one, SendContext::Wheel, limits);
        if (!verdict.ok() || (reports > 1 && one != bytes.substr(0, one.size())))
            return verdict.ok() ? AnswerVerdict{"wheel reports of different steps together"} : verdict;
        at = end;
    }
    return {};
}

AnswerVerdict checkXterm(const std::string& bytes, SendContext context, const AnswerLimits& limits)
{
    switch (context) {
        case SendContext::Receive: return {checkXtermReceiveAnswer(bytes, limits)};
        case SendContext::Key: {
            std::string why = checkXtermKey(bytes, limits.text);
            // The keys of the first image's levels that xterm sends otherwise
            // (shifted function keys as ESC [ 22 ~ and so on).
            if (!why.empty() && checkKey(bytes).empty())
                return {why, "xterm-keys"};
            return {why};
        }
        case SendContext::MouseDown:
        case SendContext::MouseUp:
        case SendContext::MouseMove: return checkXtermMouse(bytes, context, limits);
        case SendContext::Wheel: return checkXtermWheel(bytes, limits);
        case SendContext::Focus: return {bytes == esc + "[I" || bytes == esc + "[O" ? "" : "not a focus report"};
        case SendContext::Paste: return {checkPaste(bytes, limits.text)};
        case SendContext::Other: break;
    }
    return {"something sent outside a request, key, click or paste"};
}

}  // namespace

AnswerVerdict checkAnswer(const std::string& bytes, SendContext context, const AnswerLimits& limits)
{
    if (limits.xterm256)
        return checkXterm(bytes, context, limits);
    switch (context) {
        case SendContext::Receive: return {checkReceiveAnswer(bytes, limits)};
        case SendContext::Key: return {checkKey(bytes)};
        case SendContext::MouseDown: return {checkMouse(bytes, false)};
        case SendContext::MouseUp: return {checkMouse(bytes, true)};
        default: break;
    }
    return {"something sent outside a request, key or click"};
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
