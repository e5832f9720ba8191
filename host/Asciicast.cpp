#include "host/Asciicast.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/JsonText.h"
#include "host/Utf8.h"
#include "support/TavUtf8Piece.h"

namespace {

// The sizes a header or a resize may give, those of tavterm's --size.
constexpr double kMaxSide = 2000;

// The lone low surrogates U+DC80 to U+DCFF stand for the bytes 0x80 to
// 0xff that are no UTF-8; the bytes below 0x80 are ASCII and never need it.
constexpr uint32 kByteEscapes = 0xdc00;

bool wholeNumber(double v, double low, double high)
{
    return v >= low && v <= high && v == std::floor(v);
}

std::string seconds(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.6f", value > 0 && std::isfinite(value) ? value : 0.0);
    return text;
}

// A byte that is no part of a UTF-8 character, as the escape of the lone
// surrogate that stands for it.
void appendByteEscape(std::string& body, uchar byte)
{
    char escape[8];
    snprintf(escape, sizeof escape, "\\u%04x", unsigned(kByteEscapes + byte));
    body += escape;
}

// A piece of the output: its character, or each of its bytes escaped.
void appendPiece(std::string& body, const uchar* bytes, const Utf8Piece& piece)
{
    // A broken piece stops short of the length its lead byte gives, so one
    // of that length is a character, U+FFFD itself too.
    if (piece.ch != 0xfffd || (piece.length > 1 && piece.length == Utf8Length(bytes[0]))) {
        AppendJsonCharacter(body, piece.ch);
        return;
    }
    for (size_t i = 0; i < piece.length; i++)
        appendByteEscape(body, bytes[i]);
}

}  // namespace

std::string FormatCastHeader(const CastHeader& header)
{
    std::string out = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                      ", \"height\": " + std::to_string(header.height) +
                      ", \"timestamp\": " + std::to_string(header.timestamp);
    if (!header.command.empty()) {
        out += ", \"command\": ";
        AppendJsonString(out, header.command);
    }
    out += ", \"env\": {";
    for (size_t i = 0; i < header.env.size(); i++) {
        if (i > 0)
            out += ", ";
        AppendJsonString(out, header.env[i].first);
        out += ": ";
        AppendJsonString(out, header.env[i].second);
    }
    out += "}}\n";
    return out;
}

std::string CastEncoder::line(double time, const std::string& body)
{
    return "[" + seconds(time) + ", \"o\", \"" + body + "\"]\n";
}

std::string CastEncoder::Event(double time, const uchar* data, size_t len)
{
    std::string body;
    // The bytes held back from the last read go first; a character is at
    // most four bytes, so these are the only ones that need a copy.
    size_t i = 0;
    while (heldCount > 0 && i < len) {
        held[heldCount++] = data[i++];
        Utf8Piece piece = ReadUtf8Piece(held, heldCount);
        if (piece.cut)
            continue;
        appendPiece(body, held, piece);
        // The bytes after a broken piece start afresh.
        size_t rest = heldCount - piece.length;
        i -= rest;
        heldCount = 0;
    }
    while (i < len) {
        Utf8Piece piece = ReadUtf8Piece(data + i, len - i);
        if (piece.cut) {
            memcpy(held, data + i, piece.length);
            heldCount = piece.length;
            break;
        }
        appendPiece(body, data + i, piece);
        i += piece.length;
    }
    return body.empty() ? std::string() : line(time, body);
}

std::string CastEncoder::Finish(double time)
{
    if (heldCount == 0)
        return std::string();
    std::string body;
    for (size_t i = 0; i < heldCount; i++)
        appendByteEscape(body, held[i]);
    heldCount = 0;
    return line(time, body);
}

CastLine ParseCastHeader(const std::string& line, CastHeader* header, std::string* error)
{
    *header = CastHeader();
    const char* begin = line.data();
    const char* end = begin + line.size();
    // Anything but one JSON object is the output of a program that happens
    // to begin so; the object is read again for its members once it is
    // known to be whole.
    JsonReader whole(begin, end);
    if (!JsonReader(begin, end).Take('{') || !whole.SkipValue() || !whole.AtEnd())
        return CastLine::NotCast;
    JsonReader r(begin, end);
    r.Take('{');
    double version = 0, width = 0, height = 0;
    bool haveVersion = false, haveWidth = false, haveHeight = false;
    std::string wrong;  // a member whose value is of the wrong kind
    if (!r.Take('}')) {
        do {
            std::string name;
            r.ReadString(&name);
            r.Take(':');
            double* number = name == "version" ? &version : name == "width" ? &width : name == "height" ? &height
                                                                                                       : nullptr;
            if (number != nullptr) {
                bool& have = number == &version ? haveVersion : number == &width ? haveWidth : haveHeight;
                have = true;
                if (!r.ReadNumber(number)) {
                    r.SkipValue();
                    wrong = name;
                }
            } else if (name == "env" && r.Take('{')) {
                if (!r.Take('}')) {
                    do {
                        std::string key, value;
                        r.ReadString(&key);
                        r.Take(':');
                        if (r.ReadString(&value))
                            header->env.emplace_back(key, value);
                        else
                            r.SkipValue(1);
                    } while (r.Take(','));
                    r.Take('}');
                }
            } else {
                r.SkipValue();
            }
        } while (r.Take(','));
    }
    if (!haveVersion)
        return CastLine::NotCast;
    *error = "";
    if (wrong == "version")
        *error = "the header's version is no number";
    else if (version != 2)
        *error = "this is asciicast version " + (wholeNumber(version, 0, 1e9) ? std::to_string(int64(version)) : "?") +
                 "; only version 2 is read";
    else if (!wrong.empty())
        *error = "the header's " + wrong + " is no number";
    else if (!haveWidth || !haveHeight)
        *error = "the header gives no width or no height";
    else if (!wholeNumber(width, 1, kMaxSide) || !wholeNumber(height, 1, kMaxSide))
        *error = "the header's width and height must be whole numbers from 1 to 2000";
    if (!error->empty())
        return CastLine::Bad;
    header->width = int32(width);
    header->height = int32(height);
    return CastLine::Good;
}

CastLine ParseCastEvent(const std::string& line, CastEvent* event, std::string* error)
{
    JsonReader r(line.data(), line.data() + line.size());
    if (r.AtEnd())
        return CastLine::NotCast;
    std::vector<uint32> data;
    if (!r.Take('[') || !r.ReadNumber(&event->time) || !r.Take(',') || !r.ReadString(&event->code) ||
        !r.Take(',') || !r.ReadString(&data) || !r.Take(']') || !r.AtEnd()) {
        *error = std::string("a bad event: ") + (r.Problem() != nullptr ? r.Problem() + std::string("; ") : "") +
                 "an event is [time, code, data]";
        return CastLine::Bad;
    }
    event->data.clear();
    for (uint32 ch : data) {
        if (ch >= kByteEscapes + 0x80 && ch <= kByteEscapes + 0xff)
            event->data += char(ch - kByteEscapes);
        else if (ch >= 0xd800 && ch <= 0xdfff)
            AppendUtf8(event->data, 0xfffd);
        else
            AppendUtf8(event->data, ch);
    }
    return CastLine::Good;
}

bool ParseCastSize(const std::string& data, int32* rows, int32* cols)
{
    const char* text = data.c_str();
    char* end = nullptr;
    errno = 0;
    long c = strtol(text, &end, 10);
    if (end == text || *end != 'x' || errno != 0 || !(text[0] >= '0' && text[0] <= '9'))
        return false;
    const char* rowText = end + 1;
    long r = strtol(rowText, &end, 10);
    if (end == rowText || *end != '\0' || errno != 0 || !(rowText[0] >= '0' && rowText[0] <= '9'))
        return false;
    if (c < 1 || c > long(kMaxSide) || r < 1 || r > long(kMaxSide))
        return false;
    *rows = int32(r);
    *cols = int32(c);
    return true;
}
