// The asciicast v2 format, in which terminal users share recorded
// sessions: a header line, a JSON object with the version (2), the width
// and height of the terminal, the time of the recording and some of the
// program's environment, then a line for each event, [time, code, data],
// the output of the program being the code "o" with its bytes as a string.
//
// A JSON string holds characters, not bytes, so the bytes are written as
// UTF-8 characters, which is what every type's programs write (the 8-bit
// types' programs write ASCII): a character that one read cut in two waits
// for the rest, so that every event holds whole ones. Bytes that are no
// UTF-8 (a lone 0x9b, Latin-1 text) still have to come back as they were,
// so each of them is written as the escape of a lone low surrogate,
// \udc80 to \udcff for the bytes 0x80 to 0xff, as Python's
// "surrogateescape" keeps them: no character of real text is a lone
// surrogate, so a reader tells them apart, and a player of the format
// that knows nothing of it shows one U+FFFD for each, as it would have
// for the broken bytes themselves.
#ifndef TAV_HOST_ASCIICAST_H
#define TAV_HOST_ASCIICAST_H

#include <string>
#include <utility>
#include <vector>

#include "platform/SupportDefs.h"

struct CastHeader {
    int32 width = 0;
    int32 height = 0;
    int64 timestamp = 0;  // seconds since 1970
    std::string command;  // "" for none
    // Variables of the program's environment, in the order written.
    std::vector<std::pair<std::string, std::string>> env;
};

// The header line, with its newline.
std::string FormatCastHeader(const CastHeader& header);

// Turns the program's output, read a block at a time, into event lines.
class CastEncoder {
public:
    CastEncoder() = default;
    // The line of the output read at seconds since the start, with its
    // newline; "" when all of it waits for the rest of a character.
    std::string Event(double seconds, const uchar* data, size_t len);
    // What still waits at the end, as the escapes of its bytes.
    std::string Finish(double seconds);

private:
    std::string line(double seconds, const std::string& body);

    uchar held[4] = {};
    size_t heldCount = 0;
};

// What a line of the file is.
enum class CastLine {
    NotCast,  // the first line is no JSON object with a version: not a cast
    Good,
    Bad,  // *error says why
};

// Reads the first line of a file: NotCast for anything but a JSON object
// with a version member; Bad for one whose version is not 2 or whose
// members are wrong.
CastLine ParseCastHeader(const std::string& line, CastHeader* header, std::string* error);

struct CastEvent {
    double time = 0;
    std::string code;  // "o" output, "i" input, "r" resize, "m" marker
    std::string data;  // the bytes: UTF-8, and the bytes that its escapes keep
};

// An event line (Good or Bad; a line of blanks is NotCast, to be skipped).
CastLine ParseCastEvent(const std::string& line, CastEvent* event, std::string* error);

// The size of a resize event, "COLSxROWS"; false when it is none.
bool ParseCastSize(const std::string& data, int32* rows, int32* cols);

#endif
