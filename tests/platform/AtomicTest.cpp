// The atomic add that shared reference counts are built on.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/OS.h"

namespace {

TEST(AtomicAdd, ReturnsTheValueBeforeTheAdd)
{
    int32 value = 5;
    EXPECT_EQ(atomic_add(&value, 3), 5);
    EXPECT_EQ(atomic_add(&value, -8), 8);
    EXPECT_EQ(atomic_get(&value), 0);
}

TEST(AtomicAdd, NoAddIsLostBetweenThreads)
{
    constexpr int threads = 8;
    constexpr int rounds = 100000;
    int32 count = 0;
    int32 balance = 1;  // one holder throughout, as a shared record keeps
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; i++) {
                atomic_add(&count, 1);
                atomic_add(&balance, 1);
                EXPECT_GT(atomic_add(&balance, -1), 1);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(atomic_get(&count), threads * rounds);
    EXPECT_EQ(atomic_get(&balance), 1);
}

}  // namespace
