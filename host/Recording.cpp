/*
 * Writes a session's output to a file and reads such files back, either as raw bytes or as an
 * asciicast. Recorder picks the format from the file's name in Open, sends each piece through
 * write, and reports the first write error only in Close. RecordingReader picks it from the
 * content in Start, which must come before Next. Whatever Start read beyond the header stays in
 * buffer, where used marks how far Next has got.
 */
#include "host/Recording.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Only releases the stream: the encoder's last text is not written and no error is reported unless
// Close is called first.
Recorder::~Recorder()
{
    if (file != nullptr)
        fclose(file);
}

bool Recorder::IsCastName(const std::string& path)
{
    static const char suffix[] = ".cast";
    const size_t n = sizeof suffix - 1;
    // The size is tested first because path.size() - n would wrap for a shorter name. For "a.cast"
    // the comparison starts at 6 - 5 = 1.
    return path.size() >= n && path.compare(path.size() - n, n, suffix) == 0;
}

bool Recorder::Open(const std::string& where, const CastHeader& header, std::string* error)
{
    path = where;
    // The "e" closes the file on exec, so that a program started later does not inherit it; the
    // "w" empties a file that exists.
    file = fopen(path.c_str(), "we");
    if (file == nullptr) {
        *error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    cast = IsCastName(path);
    encoder = CastEncoder();
    if (cast)
        write(FormatCastHeader(header));
    // Event times count from here, after the header is out.
    start = std::chrono::steady_clock::now();
    return true;
}

double Recorder::elapsed() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Recorder::write(const std::string& text)
{
    // The first error sticks and stops all later writes, so nothing lands in the file after a gap.
    // Output returns nothing; Close tells the caller.
    if (file == nullptr || writeError != 0 || text.empty())
        return;
    // Each piece goes out at once, so that a session cut short by a signal
    // still leaves what it had.
    if (fwrite(text.data(), 1, text.size(), file) != text.size() || fflush(file) != 0)
        writeError = errno != 0 ? errno : EIO;
}

void Recorder::Output(const uchar* data, size_t len)
{
    if (cast)
        write(encoder.Event(elapsed(), data, len));
    else
        write(std::string(reinterpret_cast<const char*>(data), len));
}

bool Recorder::Close(std::string* error)
{
    if (file == nullptr)
        return true;
    if (cast)
        write(encoder.Finish(elapsed()));
    // The stream is closed even after an earlier error, which is then the one kept, being nearer
    // the cause.
    if (fclose(file) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    // A null file makes a second Close do nothing and keeps the destructor from closing the stream
    // twice.
    file = nullptr;
    if (writeError != 0) {
        *error = "cannot write " + path + ": " + strerror(writeError);
        return false;
    }
    return true;
}

std::string RecordingReader::readError() const
{
    // Reads errno, so it has to be called before anything else can change it.
    return "cannot read " + name + ": " + strerror(errno);
}

ssize_t RecordingReader::readBlock(char* block, size_t size, std::string* error)
{
    ssize_t n;
    do {
        n = read(fd, block, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        *error = readError();
    else if (n == 0)
        ended = true;
    return n;
}

ssize_t RecordingReader::fill(std::string* error)
{
    if (ended)
        return 0;
    char block[65536];
    const ssize_t n = readBlock(block, sizeof block, error);
    if (n > 0)
        buffer.append(block, size_t(n));
    return n;
}

bool RecordingReader::Start(std::string* error)
{
    // Bytes of a program are read a block at a time, as they always were;
    // only a file that begins as a JSON object is read on to its first line.
    char block[kBlock];
    const ssize_t n = readBlock(block, sizeof block, error);
    if (n < 0)
        return false;
    buffer.assign(block, size_t(n));
    if (buffer.empty() || buffer[0] != '{') {
        if (mustBeCast) {
            *error = name + ": not an asciicast file: its first line is no header";
            return false;
        }
        // Success with cast still false: the block already read stays in buffer, and Next gives it
        // out as program output before reading more.
        return true;
    }
    size_t newline;
    while ((newline = buffer.find('\n')) == std::string::npos && buffer.size() <= kMaxLine && !ended)
        if (fill(error) < 0)
            return false;
    if (newline == std::string::npos && buffer.size() > kMaxLine) {
        if (mustBeCast) {
            *error = name + ":1: a line longer than 1 MiB";
            return false;
        }
        return true;
    }
    // If the file ended without a newline, newline is npos and substr takes all of the buffer, so
    // a lone header line is accepted.
    std::string first = buffer.substr(0, newline);
    std::string why;
    // A line that is no header at all makes the file raw bytes, unless mustBeCast is set. A bad
    // header is an error either way.
    switch (ParseCastHeader(first, &header, &why)) {
        case CastLine::NotCast:
            if (mustBeCast) {
                *error = name + ": not an asciicast file: its first line is no header";
                return false;
            }
            return true;
        case CastLine::Bad: *error = name + ":1: " + why; return false;
        case CastLine::Good: break;
    }
    cast = true;
    lineNumber = 1;
    used = newline == std::string::npos ? buffer.size() : newline + 1;
    return true;
}

// False means either the end, with *ok true, or a failure, with *ok false and *error set.
bool RecordingReader::nextLine(std::string* line, bool* ok, std::string* error)
{
    *ok = true;
    for (;;) {
        size_t newline = buffer.find('\n', used);
        if (newline != std::string::npos || ended) {
            // A last line without a newline still counts: with "abc" left at the end, this call
            // gives "abc" and the next finds stop == used and ends.
            size_t stop = newline != std::string::npos ? newline : buffer.size();
            if (stop == used && newline == std::string::npos)
                return false;  // the end, after the last line's newline
            lineNumber++;
            if (stop - used > kMaxLine) {
                *ok = false;
                *error = name + ":" + std::to_string(lineNumber) + ": a line longer than 1 MiB";
                return false;
            }
            line->assign(buffer, used, stop - used);
            used = newline != std::string::npos ? newline + 1 : buffer.size();
            return true;
        }
        // Checked before each read, so that a file without newlines cannot grow the buffer past
        // the limit by more than one block. The line is not counted yet, hence the + 1.
        if (buffer.size() - used > kMaxLine) {
            *ok = false;
            *error = name + ":" + std::to_string(lineNumber + 1) + ": a line longer than 1 MiB";
            return false;
        }
        // Lines already given out are dropped only when more input is needed, not after each line;
        // used must restart at 0 because the rest moves to the front.
        buffer.erase(0, used);
        used = 0;
        if (fill(error) < 0) {
            *ok = false;
            return false;
        }
    }
}

bool RecordingReader::Next(Kind* kind, std::string* bytes, int32* rows, int32* cols, std::string* error)
{
    if (!cast) {
        if (used < buffer.size()) {
            size_t n = std::min(kBlock, buffer.size() - used);
            bytes->assign(buffer, used, n);
            used += n;
            *kind = Output;
            return true;
        }
        // What Start had read is used up; from here on blocks go straight to the caller without
        // passing through buffer.
        buffer.clear();
        used = 0;
        if (ended) {
            *kind = End;
            return true;
        }
        char block[kBlock];
        const ssize_t n = readBlock(block, sizeof block, error);
        if (n < 0)
            return false;
        if (n == 0) {
            *kind = End;
            return true;
        }
        bytes->assign(block, size_t(n));
        *kind = Output;
        return true;
    }
    for (;;) {
        // A long output event is handed out in pieces of at most kBlock, all of them before the
        // next line is parsed, so a resize cannot overtake output recorded before it.
        if (pendingUsed < pending.size()) {
            size_t n = std::min(kBlock, pending.size() - pendingUsed);
            bytes->assign(pending, pendingUsed, n);
            pendingUsed += n;
            *kind = Output;
            return true;
        }
        std::string line;
        bool ok;
        if (!nextLine(&line, &ok, error)) {
            if (!ok)
                return false;
            *kind = End;
            return true;
        }
        CastEvent event;
        std::string why;
        switch (ParseCastEvent(line, &event, &why)) {
            case CastLine::NotCast: continue;  // a blank line
            case CastLine::Bad: *error = name + ":" + std::to_string(lineNumber) + ": " + why; return false;
            case CastLine::Good: break;
        }
        if (event.code == "o") {
            // Nothing is returned yet: the loop goes round and the top hands out pending. An event
            // with empty data thus gives no empty chunk, and the next line is read instead.
            pending.swap(event.data);
            pendingUsed = 0;
        } else if (event.code == "r") {
            // Data of "80x24" asks for 80 columns and 24 rows; bytes is left untouched for a
            // resize.
            if (!ParseCastSize(event.data, rows, cols)) {
                *error = name + ":" + std::to_string(lineNumber) +
                         ": a bad resize event: its data is COLSxROWS, each from 1 to 2000";
                return false;
            }
            *kind = Resize;
            return true;
        }
        // Input, markers and codes of later versions change no screen.
    }
}
