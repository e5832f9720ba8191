// A program running in a pseudo-terminal.
#ifndef TAV_HOST_PTY_H
#define TAV_HOST_PTY_H

#include <sys/types.h>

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
    // without blocking. A program that never reads its input cannot make the
    // queue grow without bound: past kMaxQueued bytes, more is dropped, as
    // keys are lost on a terminal whose host does not read them.
    static constexpr size_t kMaxQueued = 1 << 20;
    void Queue(const uchar* data, size_t len);
    bool HasQueued() const { return !output.empty(); }
    size_t Queued() const { return output.size(); }
    void WriteSome();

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
};

#endif
