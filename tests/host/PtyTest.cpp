// The pseudo-terminal of the host.
#include <gtest/gtest.h>

#include <poll.h>

#include <string>

#include "host/Pty.h"

namespace {

// Reads from the program until its output holds the text.
bool awaitOutput(Pty& pty, const std::string& text)
{
    std::string seen;
    for (int i = 0; i < 600 && seen.find(text) == std::string::npos; i++) {
        struct pollfd p = {pty.MasterFd(), POLLIN, 0};
        poll(&p, 1, 50);
        uchar buf[256];
        ssize_t n = pty.Read(buf, sizeof buf);
        if (n > 0)
            seen.append(reinterpret_cast<char*>(buf), size_t(n));
    }
    return seen.find(text) != std::string::npos;
}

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
    EXPECT_TRUE(awaitOutput(pty, "got hi"));
    int status = -1;
    EXPECT_TRUE(pty.Reap(true, &status));
    EXPECT_EQ(status, 0);
}

TEST(Pty, StallsWhileTheProgramTakesItsInputNotWhenItHasStopped)
{
    // A program in raw mode that reads nothing: the terminal takes the first
    // bytes of 200 KB and no more, and the host is asked to wait for it.
    Pty pty;
    std::string error;
    ASSERT_TRUE(pty.Start({"sh", "-c", "stty raw -echo; echo ready; exec sleep 30"}, 24, 80, {}, &error)) << error;
    ASSERT_TRUE(awaitOutput(pty, "ready"));
    std::string bytes(200 << 10, 'x');
    pty.Queue(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
    EXPECT_FALSE(pty.Stalled());  // nothing taken yet, ever
    pty.WriteSome();
    ASSERT_GT(pty.Queued(), Pty::kStallQueued);
    ASSERT_LT(pty.Queued(), bytes.size());
    EXPECT_TRUE(pty.Stalled());
    // Once it has taken nothing for a while it is taken not to read at all
    // (the terminal may still take a little, as it moves what it has on).
    for (size_t before = 0; before != pty.Queued();) {
        before = pty.Queued();
        poll(nullptr, 0, 100);
        pty.WriteSome();
    }
    poll(nullptr, 0, int(Pty::kStallPatience.count()) + 100);
    pty.WriteSome();
    EXPECT_FALSE(pty.Stalled());
}

TEST(Pty, ReportsAProgramThatCannotRun)
{
    Pty pty;
    std::string error;
    EXPECT_FALSE(pty.Start({"/nonexistent/program"}, 24, 80, {}, &error));
    EXPECT_EQ(error, "cannot run /nonexistent/program: No such file or directory");
}

}  // namespace
