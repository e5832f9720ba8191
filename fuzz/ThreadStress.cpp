// Emulators in parallel threads and strings shared between threads, for
// ThreadSanitizer.
//
// The add-on starts no threads and takes no locks: a host may run one
// emulator per thread (one per window), and the only thing built for several
// threads is the reference count of a shared string record. This program
// holds it to that:
//   - every thread runs its own emulators of all eight types of the two
//     images over their own terminals (the xterm-256color type over the
//     host's screen, and with the terminal extension in use over a terminal
//     that offers it), fed the same bytes (the captured sessions and hostile
//     sequences), keys, clicks and resets; since nothing is shared, every
//     thread must end with the same screens and the same answers;
//   - the threads copy, assign, append to and drop copies of one shared
//     string all at once, and hand strings to each other through a queue, so
//     that records are released on threads other than the one that made them.
// Built with -fsanitize=thread by fuzz/ci.sh; any report fails the run.
//
//     ThreadStress [THREADS [ROUNDS]] [CAPTURE...]
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AnswerCheck.h"
#include "EmulatorRig.h"
#include "bench/NullTerminal.h"
#include "host/TavScreen.h"
#include "platform/Debug.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "support/TavString.h"
#include "support/TavStringCompare.h"
#include "vt200/TavVT200.h"

namespace {

using tavfuzz::type_count;
using tavfuzz::type_names;
using tavfuzz::xterm256_type;

// The runs of each round: every type over the host's screen, then the
// xterm-256color type over a terminal whose extension it uses.
constexpr int run_count = type_count + 1;
constexpr int extended_run = type_count;

// The null terminal, keeping what is sent.
class SendingNull final : public tavbench::NullTerminal {
public:
    using NullTerminal::NullTerminal;
    void SendToRemote(const uchar* data, size_t len) override
    {
        sent->append(reinterpret_cast<const char*>(data), len);
    }
    std::string* sent = nullptr;
};

std::atomic<long> debugLines{0};

void countLine(const char*, void*)
{
    debugLines.fetch_add(1, std::memory_order_relaxed);
}

// The same bytes for every thread: the captures, then hostile sequences and
// pseudo-random bytes from a fixed seed.
std::string makeInput(const std::vector<std::string>& captures)
{
    std::string in;
    for (const std::string& c : captures)
        in += c;
    in += "\x1b[6n\x1b[5n\x1b[c\x1b[>c\x1bZ\x05\x1b[x";
    in += "\x1b]0;" + std::string(6000, 't') + "\x07";
    in += "\x1bP" + std::string(6000, 'd') + "\x9c";
    in += "\x1b[" + std::string(200, '9') + "H\x1b[6n";
    for (int i = 0; i < 100; i++)
        in += "\x1b[" + std::to_string(i) + ";" + std::to_string(2 * i) + "H\x1b[" + std::to_string(i % 8 + 30) + "m";
    uint32 x = 12345;
    for (int i = 0; i < 200000; i++) {
        x = x * 1103515245u + 12345u;
        in += char(x >> 24);
    }
    return in;
}

// What one emulator of one type ends with.
struct Outcome {
    std::string sent;
    std::string screen;
};

Outcome runOne(int run, const std::string& input, int round)
{
    Outcome out;
    struct Remote final : TavScreen::Remote {
        std::string* sent;
        void Send(const uchar* data, size_t len) override { sent->append(reinterpret_cast<const char*>(data), len); }
    } remote;
    remote.sent = &out.sent;
    TavScreen screen(24, 80);
    screen.SetRemote(&remote);
    SendingNull null(24, 80);
    null.sent = &out.sent;
    TavTerminalInterface& terminal = screen;
    const int type = run == extended_run ? xterm256_type : run;
    const char* name = type_names[type].name;
    const EmulatorAddonExtended& xterm = TavVT200::XTermAddonInterface;
    TavEmulatorInterface* e = nullptr;
    if (run == extended_run)
        e = xterm.alloc_extended(name, null);
    else if (type != xterm256_type)
        e = TavVT200::AddonInterface.alloc_emulator(name, terminal);
    else if (TavTerminalExtension* extension = tavfuzz::extensionOf(screen))
        e = xterm.alloc_extended(name, *extension);
    else
        e = xterm.base.alloc_emulator(name, terminal);
    if (e == nullptr) {
        fprintf(stderr, "no emulator for %s\n", name);
        exit(1);
    }
    size_t pos = 0;
    size_t step = 1 + size_t(round % 97);
    while (pos < input.size()) {
        size_t n = std::min(step, input.size() - pos);
        e->EmulateToTTY(reinterpret_cast<const uchar*>(input.data()) + pos, n);
        pos += n;
        step = step * 7 % 509 + 1;
        if (pos % 5 == 0) {
            BMessage key(B_KEY_DOWN);
            key.AddInt32("key", 0x57);
            e->EmulateToRemote(&key);
            BMessage click(B_MOUSE_DOWN);
            click.AddPoint("where", BPoint(float(pos % 640), float(pos % 384)));
            e->EmulateToRemote(&click);
        }
        if (pos % 8191 == 0)
            e->Reset(pos % 2 == 0);
    }
    delete e;
    for (int32 r = 0; r < screen.Rows(); r++)
        for (int32 c = 0; c < screen.Columns(); c++)
            out.screen += std::to_string(screen.Row(r)[c].ch) + ",";
    out.screen += std::to_string(screen.CursorRow()) + ":" + std::to_string(screen.CursorColumn());
    int32 row = 0;
    int32 col = 0;
    null.GetCursor(&row, &col);
    out.screen += ";" + std::to_string(row) + ":" + std::to_string(col);
    return out;
}

// Strings handed from one thread to the next.
class Handoff {
public:
    void put(TavString s)
    {
        std::lock_guard<std::mutex> lock(m);
        q.push_back(s);
    }
    bool take(TavString* s)
    {
        std::lock_guard<std::mutex> lock(m);
        if (q.empty())
            return false;
        *s = q.front();
        q.pop_front();
        return true;
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(m);
        return q.size();
    }

private:
    std::mutex m;
    std::deque<TavString> q;
};

const char shared_text[] = "a shared text that every thread copies";
const TavString* shared = nullptr;
std::atomic<int> failures{0};

void fail(const std::string& why)
{
    fprintf(stderr, "ThreadStress: %s\n", why.c_str());
    failures.fetch_add(1);
}

void stringWork(int id, Handoff& mine, Handoff& next, int rounds)
{
    for (int i = 0; i < rounds; i++) {
        TavString copy(*shared);        // one atomic add on the shared record
        TavString another;
        another = copy;
        if (copy.Compare(shared_text) != 0 || another.NumCompare(*shared) != 0)
            fail("a copy of the shared string changed");
        if (i % 3 == 0) {
            another += char('0' + id % 10);  // copy on write: the shared record stays as it is
            if (shared->Compare(shared_text) != 0)
                fail("appending to a copy changed the shared string");
        }
        // A string made here, released on the next thread.
        TavString made(shared_text);
        made += int32(i);
        next.put(made);
        next.put(copy);
        TavString got;
        while (mine.take(&got)) {
            if (got.Length() < int32(sizeof shared_text) - 1)
                fail("a handed-over string lost its text");
            got += "x";  // a private copy if the record is still shared
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int threads = argc > 1 ? atoi(argv[1]) : 8;
    int rounds = argc > 2 ? atoi(argv[2]) : 2;
    if (threads < 2)
        threads = 2;
    std::vector<std::string> captures;
    for (int i = 3; i < argc; i++) {
        std::ifstream f(argv[i], std::ios::binary);
        captures.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    _set_debug_sink(countLine, nullptr, nullptr);
    const std::string input = makeInput(captures);
    TavString sharedString(shared_text);
    shared = &sharedString;

    std::vector<Handoff> queues(static_cast<size_t>(threads));
    std::vector<std::vector<Outcome>> outcomes(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([&, t] {
            for (int round = 0; round < rounds; round++) {
                std::vector<Outcome> results;
                for (int run = 0; run < run_count; run++) {
                    results.push_back(runOne(run, input, round));
                    stringWork(t, queues[size_t(t)], queues[size_t((t + 1) % threads)], 200);
                }
                if (round == 0)
                    outcomes[size_t(t)] = results;
            }
        });
    }
    for (std::thread& th : pool)
        th.join();
    // What is left in the queues is released here, on the main thread.
    for (Handoff& q : queues) {
        TavString s;
        while (q.take(&s)) {
        }
    }
    for (int t = 1; t < threads; t++)
        for (int run = 0; run < run_count; run++)
            if (outcomes[size_t(t)][size_t(run)].sent != outcomes[0][size_t(run)].sent ||
                outcomes[size_t(t)][size_t(run)].screen != outcomes[0][size_t(run)].screen)
                fail(std::string("the same input gave another result on thread ") + std::to_string(t) + " for " +
                     (run == extended_run ? "XTERM-256COLOR with the extension" : type_names[run].name));
    if (sharedString.RefCount() != 1)
        fail("the shared record has " + std::to_string(sharedString.RefCount()) + " holders after all threads ended");
    printf(
        "ThreadStress: %d threads x %d rounds x %d emulators (8 types, one of them twice), %zu input bytes each, "
        "%ld diagnostic lines, %s\n",
        threads, rounds, run_count, input.size(), debugLines.load(), failures.load() ? "FAILED" : "ok");
    return failures.load() ? 1 : 0;
}
