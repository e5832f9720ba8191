/*
 * Gives the tests an emulator joined to a screen, and a way to run the terminal program as a child
 * process. The two images are loaded on first use, and Emulated takes its emulator from the first
 * one that fits the type; bytes fed to it end up on its screen, and replies in answers. RunTavterm
 * works apart from these, through pipes. Errors are recorded as test failures and the code goes
 * on, so an emulator can be null.
 */
#include "HostTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace hosttest {

namespace {

AddonLoader* openImage(const char* path)
{
    auto* l = new AddonLoader;
    std::string error;
    if (!l->Open(path, &error))
        ADD_FAILURE() << error;
    return l;
}

}  // namespace

const AddonLoader& Image()
{
    // Opened once and never deleted, so the image's code stays loaded for any emulator made from
    // it.
    static AddonLoader* loader = openImage(TAV_TEST_ADDON);
    return *loader;
}

const AddonLoader& XTermImage()
{
    static AddonLoader* loader = openImage(TAV_TEST_XTERM_ADDON);
    return *loader;
}

Emulated::Emulated(const char* type, int32 rows, int32 cols) : screen(rows, cols)
{
    screen.SetRemote(&answers);
    std::string error;
    // The first image is preferred. For the other one the screen is passed twice, the second time
    // as the extension.
    if (Image().Knows(type))
        emulator.reset(Image().Create(type, screen, &error));
    else
        emulator.reset(XTermImage().Create(type, screen, &screen, &error));
    if (!emulator)
        ADD_FAILURE() << error;
}

Emulated::~Emulated()
{
    // The emulator refers to the screen, so it goes first, whatever the order of the members.
    emulator.reset();
}

void Emulated::Feed(const std::string& bytes)
{
    if (emulator)
        emulator->EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
}

void Emulated::FeedBlocks(const std::vector<std::string>& blocks)
{
    for (const std::string& b : blocks)
        Feed(b);
}

Result RunTavterm(const std::vector<std::string>& args, const std::string& input,
                  const std::vector<std::string>& environment)
{
    Result result;
    int in[2], out[2], err[2];
    // The child's spare pipe ends close at execv. Otherwise it would itself hold the writing end
    // of its input and never see that input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return result;
    }
    std::vector<std::string> argv = {TAV_TEST_TAVTERM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Without a controlling terminal, as in CI.
        setsid();
        // "NAME=value" sets a variable, split at the first '='; a bare "NAME" removes it.
        for (const std::string& e : environment) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
        execv(cargv[0], cargv.data());
        // _exit skips the exit handlers and buffers copied from the test process.
        _exit(127);
    }
    // While the parent held these writing ends, its reads would never reach the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A blocking write of long input could wait for a child that itself waits for its output to be
    // read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t written = 0;
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        struct pollfd fds[3] = {{out[0], short(outOpen ? POLLIN : 0), 0},
                                {err[0], short(errOpen ? POLLIN : 0), 0},
                                {in[1], short(in[1] >= 0 ? POLLOUT : 0), 0}};
        poll(fds, 3, 200);
        char buf[65536];
        if (fds[0].revents) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n > 0)
                result.out.append(buf, size_t(n));
            else
                outOpen = false;
        }
        if (fds[1].revents) {
            ssize_t n = read(err[0], buf, sizeof buf);
            if (n > 0)
                result.err.append(buf, size_t(n));
            else
                errOpen = false;
        }
        if (in[1] >= 0 && fds[2].revents) {
            ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += size_t(n);
            if (n < 0 || written == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
    }
    if (in[1] >= 0)
        close(in[1]);
    close(out[0]);
    close(err[0]);
    if (outOpen || errOpen) {
        ADD_FAILURE() << "tavterm did not finish in time";
        // Killed first, so that the waitpid below cannot wait forever.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal counts as 128 plus its number, as in a shell: SIGKILL gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // Drops the cursor line but keeps blank rows, so an index is a row number.
    while (std::getline(in, line))
        if (line.rfind("cursor ", 0) != 0)
            lines.push_back(line);
    return lines;
}

}  // namespace hosttest
