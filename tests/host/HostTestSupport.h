// Helpers of the host tests: the real emulator image, a screen fed through
// it, and tavterm run as a child process.
#ifndef TAV_TESTS_HOST_TEST_SUPPORT_H
#define TAV_TESTS_HOST_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/AddonLoader.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

namespace hosttest {

// The image, loaded once for the whole runner, and the xterm-256color one
// beside it.
const AddonLoader& Image();
const AddonLoader& XTermImage();

// Keeps what the emulator answers.
class Answers : public TavScreen::Remote {
public:
    void Send(const uchar* data, size_t len) override { sent.append(reinterpret_cast<const char*>(data), len); }
    std::string sent;
};

// A screen with an emulator of the given type on it, made with the
// screen's extension when the type is the xterm-256color image's.
class Emulated {
public:
    Emulated(const char* type, int32 rows, int32 cols);
    ~Emulated();
    // Feeds the bytes as one block each.
    void Feed(const std::string& bytes);
    void FeedBlocks(const std::vector<std::string>& blocks);
    std::string Text() const { return FormatText(screen); }

    TavScreen screen;
    Answers answers;
    std::unique_ptr<TavEmulatorInterface> emulator;
};

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tavterm with the arguments (and NAME=VALUE additions to its
// environment, a bare NAME removing one), giving it input on standard input.
Result RunTavterm(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& environment = {});

// The rows of a text-format screen, without the cursor line.
std::vector<std::string> Lines(const std::string& text);

}  // namespace hosttest

#endif
