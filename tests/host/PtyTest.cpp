// The pseudo-terminal of the host.
#include <gtest/gtest.h>

#include <poll.h>

#include <string>

#include "host/Pty.h"

namespace {

TEST(Pty, TheQueueForAProgramIsBounded)
{
    // Nothing is written: the program reads nothing.
    Pty pty;
    std::string answer(1000, 'x');
    for (int i = 0; i < 3000; i++)
        pty.Queue(reinterpret_cast<const uchar*>(answer.data()), answer.size());
    EXPECT_LE(pty.Queued(), Pty::kMaxQueued);
    EXPECT_GT(pty.Queued(), Pty::kMaxQueued - answer.size());
}

TEST(Pty, WritesAndReadsThroughTheTerminal)
{
    Pty pty;
    std::string error;
    ASSERT_TRUE(pty.Start({"sh", "-c", "read -r line; echo \"got $line\""}, 24, 80, {}, &error)) << error;
    pty.Queue(reinterpret_cast<const uchar*>("hi\n"), 3);
    pty.WriteSome();
    std::string seen;
    int status = -1;
    for (int i = 0; i < 600 && seen.find("got hi") == std::string::npos; i++) {
        struct pollfd p = {pty.MasterFd(), POLLIN, 0};
        poll(&p, 1, 50);
        uchar buf[256];
        ssize_t n = pty.Read(buf, sizeof buf);
        if (n > 0)
            seen.append(reinterpret_cast<char*>(buf), size_t(n));
    }
    EXPECT_NE(seen.find("got hi"), std::string::npos) << seen;
    EXPECT_TRUE(pty.Reap(true, &status));
    EXPECT_EQ(status, 0);
}

TEST(Pty, ReportsAProgramThatCannotRun)
{
    Pty pty;
    std::string error;
    EXPECT_FALSE(pty.Start({"/nonexistent/program"}, 24, 80, {}, &error));
    EXPECT_EQ(error, "cannot run /nonexistent/program: No such file or directory");
}

}  // namespace
