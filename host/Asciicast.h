// The asciicast v2 format, in which terminal users share recorded
// sessions: a header line, a JSON object with the version (2), the width
// and height of the terminal, the time of the recording and some of the
// program's environment, then a line for each event, [time, code, data],
// the output of the program being the code "o" with its bytes as a string.
//
// A JSON string holds characters, not bytes, so the bytes are written as
// the program's locale says they are meant:
//   - in a UTF-8 locale as UTF-8 characters; a character that one read cut
//     in two waits for the rest, so that every event holds whole ones, and
//     bytes that are no UTF-8 at all become U+FFFD, as every writer of the
//     format writes them;
//   - in any other locale (the 8-bit types' LC_ALL=C) as Latin-1, one
//     character U+0000 to U+00FF for each byte, which a reader of the file
//     turns back into the same bytes.
// The locale goes into the header's environment (LC_ALL), so that the
// reader knows which of the two it has; a file that names no locale is
// read as UTF-8, as the files of other recorders are meant.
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
    // The data is Latin-1, a character for each byte (see above).
    bool bytes = false;
};

// Whether the header's environment names a locale that is not UTF-8.
bool CastLocaleIsBytes(const std::vector<std::pair<std::string, std::string>>& env);

// The header line, with its newline.
std::string FormatCastHeader(const CastHeader& header);

// Turns the program's output, read a block at a time, into event lines.
class CastEncoder {
public:
    explicit CastEncoder(bool bytes) : bytes(bytes) {}
    // The line of the output read at seconds since the start, with its
    // newline; "" when all of it waits for the rest of a character.
    std::string Event(double seconds, const uchar* data, size_t len);
    // What still waits at the end, as U+FFFD.
    std::string Finish(double seconds);

private:
    std::string line(double seconds, const std::string& body);

    bool bytes;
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
    std::string data;  // as bytes: Latin-1 ones for a header with bytes, else UTF-8
};

// An event line (Good or Bad; a line of blanks is NotCast, to be skipped).
CastLine ParseCastEvent(const std::string& line, bool bytes, CastEvent* event, std::string* error);

// The size of a resize event, "COLSxROWS"; false when it is none.
bool ParseCastSize(const std::string& data, int32* rows, int32* cols);

#endif
