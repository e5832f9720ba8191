// Copies of one shared string made, written and destroyed from several
// threads at once: the record's reference count must end where it began.
#include "support/TavString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(TavStringThreads, ConcurrentCopiesKeepTheCount)
{
    const int threads = 8;
    const int copies = 100000;
    const TavString shared("shared text");
    const char* text = shared.GetString();

    std::vector<std::thread> workers;
    std::vector<int> mismatches(threads, 0);
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&, t] {
            TavString held;
            for (int i = 0; i < copies; i++) {
                TavString copy(shared);
                held = copy;
                if (copy.GetString() != text)
                    mismatches[size_t(t)]++;
                // Every so often write a copy: it must move to a record of
                // its own and leave the shared one alone.
                if (i % 1000 == 0) {
                    copy += '!';
                    if (copy.GetString() == text || strcmp(copy.GetString(), "shared text!") != 0)
                        mismatches[size_t(t)]++;
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    for (int t = 0; t < threads; t++)
        EXPECT_EQ(mismatches[size_t(t)], 0) << "thread " << t;
    EXPECT_EQ(shared.RefCount(), 1);
    EXPECT_EQ(shared.GetString(), text);
    EXPECT_STREQ(shared.GetString(), "shared text");
    EXPECT_EQ(shared.Length(), 11);
}
