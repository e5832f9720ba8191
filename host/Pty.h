// A program running in a pseudo-terminal.
#ifndef TAV_HOST_PTY_H
#define TAV_HOST_PTY_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/SupportDefs.h"

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Starts argv[0] (searched in PATH) on a new pseudo-terminal of the
    // given size with these variables set (NAME=VALUE) or, for a bare
    // NAME, removed. False with *error set when that fails.
    bool Start(const std::vector<std::string>& argv, int32 rows, int32 cols,
               const std::vector<std::string>& environment, std::string* error);

    int MasterFd() const { return master; }
    pid_t Child() const { return child; }
    void Resize(int32 rows, int32 cols);

    // Queues bytes for the program; WriteSome sends what the terminal takes
    // without blocking, in as few writes as it takes, and keeps the rest in
    // order for the next call.
    //
    // While more than kStallQueued bytes wait and the program is still
    // taking them, Stalled tells the host to leave the program's output
    // unread, as a terminal sends XOFF: a program that asks faster than it
    // reads the answers is slowed down, not robbed of them. A program that
    // has taken nothing for kStallPatience does not read at all; its output
    // is read on, and what would pass kMaxQueued is dropped, a whole Queue
    // call at a time, as keys are lost on a terminal whose host does not read
    // them. Stalling that one too would hang both sides, it waiting to write
    // its output and the host waiting for it to read. Nor is a program
    // stalled whose terminal is in canonical mode: the line discipline keeps
    // at most a line of input that has no newline and discards the rest, so
    // waiting only slows the program down to the pace of that discarding
    // (with echo on, the pace at which the host reads the echo).
    static constexpr size_t kMaxQueued = 1 << 20;
    static constexpr size_t kStallQueued = 64 << 10;
    static constexpr std::chrono::milliseconds kStallPatience{1000};
    void Queue(const uchar* data, size_t len);
    bool HasQueued() const { return Queued() != 0; }
    size_t Queued() const { return output.size() - written; }
    void WriteSome();
    bool Stalled() const;

    // Reads what the program printed: >0 bytes, 0 when nothing is there now,
    // -1 when the program's side is closed.
    ssize_t Read(uchar* buffer, size_t size);

    // Waits for the program (blocking when wait is true); true once it has
    // ended, with its status as a shell gives it (128 + signal if killed).
    bool Reap(bool wait, int* status);
    void Kill(int signal);

private:
    int master = -1;
    pid_t child = -1;
    bool reaped = false;
    int exitStatus = 0;
    std::string output;
    size_t written = 0;  // the bytes at the front of output that are gone
    std::chrono::steady_clock::time_point lastTaken;
};

#endif
