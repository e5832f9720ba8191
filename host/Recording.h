// What a program sent, kept in a file (`tavterm run --record FILE`) and fed
// to an emulator again (`tavterm replay FILE`): the bytes as they came, or
// an asciicast v2 file (host/Asciicast.h) when the name ends in ".cast".
#ifndef TAV_HOST_RECORDING_H
#define TAV_HOST_RECORDING_H

#include <chrono>
#include <cstdio>
#include <string>

#include "host/Asciicast.h"

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Whether a file of that name is written as an asciicast.
    static bool IsCastName(const std::string& path);

    // Creates the file (the header goes only into an asciicast); false with
    // *error set when it cannot. The times of the events count from here.
    bool Open(const std::string& path, const CastHeader& header, std::string* error);
    bool IsOpen() const { return file != nullptr; }
    void Output(const uchar* data, size_t len);
    // Writes what is left and closes the file; false with *error set when
    // any write failed.
    bool Close(std::string* error);

private:
    double elapsed() const;
    void write(const std::string& text);

    FILE* file = nullptr;
    std::string path;
    bool cast = false;
    CastEncoder encoder;
    std::chrono::steady_clock::time_point start;
    int writeError = 0;
};

// Reads a recording back. The first line tells an asciicast (a JSON object
// with a version) from the bytes of a program; a line of an asciicast is
// at most kMaxLine bytes, so that no file can make the reader keep more.
class RecordingReader {
public:
    static constexpr size_t kMaxLine = 1 << 20;
    // Bytes are handed to the emulator in blocks of this size at most, as
    // a pseudo-terminal hands them over.
    static constexpr size_t kBlock = 4096;

    // Reads fd (which stays the caller's); name is what messages call it.
    RecordingReader(int fd, std::string name, bool mustBeCast) : fd(fd), name(std::move(name)), mustBeCast(mustBeCast)
    {
    }

    // Reads far enough to know what the file is; false with *error set on
    // a read error or a bad header.
    bool Start(std::string* error);
    bool IsCast() const { return cast; }
    const CastHeader& Header() const { return header; }

    enum Kind { Output, Resize, End };
    // The next block of output (*bytes), a resize (*rows, *cols) or the
    // end; false with *error set ("NAME:LINE: ...") on a fault.
    bool Next(Kind* kind, std::string* bytes, int32* rows, int32* cols, std::string* error);

private:
    // One read of up to size bytes, again when a signal interrupts it; at
    // the end of the file the reader has ended, on a fault *error says why.
    ssize_t readBlock(char* block, size_t size, std::string* error);
    // Reads more into buffer; 0 at the end, -1 on an error (in *error).
    ssize_t fill(std::string* error);
    // The next line of an asciicast into *line; false at the end.
    bool nextLine(std::string* line, bool* ok, std::string* error);
    std::string readError() const;

    int fd;
    std::string name;
    bool mustBeCast;
    bool cast = false;
    bool ended = false;
    CastHeader header;
    std::string buffer;  // read and not yet used
    size_t used = 0;
    int32 lineNumber = 0;
    std::string pending;  // the output of an event still to hand over
    size_t pendingUsed = 0;
};

#endif
