// The pseudo-terminal of the host.
#include <gtest/gtest.h>

#include <poll.h>

#include <string>

#include "host/Pty.h"

namespace {

TEST(Pty, TheQueueForAProgramIsBounded)
{
    Pty pty;
    std::string error;
    ASSERT_TRUE(pty.Start({"sleep", "5"}, 24, 80, {}, &error)) << error;
    std::string answer(1000, 'x');
    for (int i = 0; i < 3000; i++) {
        pty.Queue(reinterpret_cast<const uchar*>(answer.data()), answer.size());
        pty.WriteSome();
    }
    EXPECT_LE(pty.Queued(), Pty::kMaxQueued);
    EXPECT_GT(pty.Queued(), Pty::kMaxQueued - 2000);
    pty.Kill(SIGKILL);
    int status = 0;
    EXPECT_TRUE(pty.Reap(true, &status));
    EXPECT_EQ(status, 128 + SIGKILL);
}

TEST(Pty, ReportsAProgramThatCannotRun)
{
    Pty pty;
    std::string error;
    EXPECT_FALSE(pty.Start({"/nonexistent/program"}, 24, 80, {}, &error));
    EXPECT_EQ(error, "cannot run /nonexistent/program: No such file or directory");
}

}  // namespace
