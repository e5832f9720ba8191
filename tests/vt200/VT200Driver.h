// The VT200 tests' driver: an emulator at a level over a RecordingTerminal,
// bytes in, logged calls and diagnostic lines out.
//
//     VT200Driver d(TavVT200::LEVEL_VT220);
//     d.term.cursorRow = 4;
//     EXPECT_EQ(d.run("\e[2J"), "ScrollRegion(-24)\nFlushDisplay()\n");
//
// splitMismatch() feeds a case split at every byte position (and one byte per
// block) and tells whether any split gives other calls than the whole block.
#ifndef TAV_TESTS_VT200_DRIVER_H
#define TAV_TESTS_VT200_DRIVER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/DebugCapture.h"
#include "fixtures/RecordingTerminal.h"
#include "vt200/TavVT200.h"

namespace tavtest {

// The emulator with its protected state and operations opened for tests.
class VT200Probe : public TavVT200 {
public:
    using TavVT200::TavVT200;

    using TavVT200::command;
    using TavVT200::level;
    using TavVT200::modes;
    using TavVT200::saved_col;
    using TavVT200::saved_modes;
    using TavVT200::saved_row;
    using TavVT200::saved_style;
    using TavVT200::side_command;
    using TavVT200::state;
    using TavVT200::tab_stops;
    using TavVT200::vt52_row;

    using TavVT200::build_lr;
    using TavVT200::do_reset;
    using TavVT200::doAPC;
    using TavVT200::doCSI;
    using TavVT200::doDCS;
    using TavVT200::doDSR;
    using TavVT200::doESC;
    using TavVT200::doMode;
    using TavVT200::doOSC;
    using TavVT200::doPM;
    using TavVT200::EmuTTYMouseGen;
    using TavVT200::init_modes;
    using TavVT200::init_tabs;
    using TavVT200::reset_state;
    using TavVT200::sendCommand;
    using TavVT200::sendDA;
    using TavVT200::update_terminal_mode;
};

class VT200Driver {
public:
    // `before` prepares the terminal before the emulator is made (the
    // constructor reads the terminal's modes back). The log starts empty.
    explicit VT200Driver(int32 level = TavVT200::LEVEL_VT220,
                         const std::function<void(RecordingTerminal&)>& before = {})
    {
        if (before)
            before(term);
        probe = std::make_unique<VT200Probe>(term, level);
        clear();
    }
    VT200Driver(const VT200Driver&) = delete;
    VT200Driver& operator=(const VT200Driver&) = delete;

    VT200Probe& emu() { return *probe; }

    // One block of received bytes.
    void feed(const std::string& bytes)
    {
        probe->EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
    }
    // The bytes in blocks that end at each of the (ascending) cut positions.
    void feedSplit(const std::string& bytes, const std::vector<size_t>& cuts)
    {
        size_t from = 0;
        for (size_t cut : cuts) {
            feed(bytes.substr(from, cut - from));
            from = cut;
        }
        feed(bytes.substr(from));
    }
    // Clears the log, feeds one block and returns the calls that change
    // something (queries left out).
    std::string run(const std::string& bytes)
    {
        clear();
        feed(bytes);
        return term.calls();
    }
    // The same with the queries.
    std::string runAll(const std::string& bytes)
    {
        clear();
        feed(bytes);
        return term.allCalls();
    }

    // Diagnostic lines written since the last clear().
    std::string debug() const { return capture.text(); }
    void clear()
    {
        term.clear();
        capture.clear();
    }

    RecordingTerminal term;

private:
    DebugCapture capture;
    std::unique_ptr<VT200Probe> probe;
};

// The calls and diagnostic lines of a run in a form that does not depend on
// how the bytes were split into blocks: FlushDisplay (once per block) is
// left out and adjacent text writes are joined.
inline std::string blockFreeLog(const std::string& calls, const std::string& debug)
{
    static const std::string open = "WriteDisplay(\"", close = "\",2)";
    std::string out, text;
    auto flushText = [&] {
        if (!text.empty())
            out += open + text + close + "\n";
        text.clear();
    };
    size_t pos = 0;
    while (pos < calls.size()) {
        size_t end = calls.find('\n', pos);
        if (end == std::string::npos)
            end = calls.size();
        std::string line = calls.substr(pos, end - pos);
        pos = end + 1;
        if (line == "FlushDisplay()")
            continue;
        if (line.size() >= open.size() + close.size() && line.compare(0, open.size(), open) == 0 &&
            line.compare(line.size() - close.size(), close.size(), close) == 0) {
            text += line.substr(open.size(), line.size() - open.size() - close.size());
            continue;
        }
        flushText();
        out += line + "\n";
    }
    flushText();
    return out + "-- debug --\n" + debug;
}

// Feeds `bytes` in one block, then split in two at every position, then one
// byte per block, each time to a fresh emulator prepared by `setup` (which
// may change the terminal or feed bytes; its calls are not compared).
// Returns "" when all runs agree, else a description of the first split that
// differs.
inline std::string splitMismatch(int32 level, const std::string& bytes,
                                 const std::function<void(VT200Driver&)>& setup = {})
{
    auto runWith = [&](const std::vector<size_t>& cuts) {
        VT200Driver d(level);
        if (setup)
            setup(d);
        d.clear();
        d.feedSplit(bytes, cuts);
        return blockFreeLog(d.term.calls(), d.debug());
    };
    const std::string whole = runWith({});
    std::vector<std::vector<size_t>> splits;
    for (size_t i = 1; i < bytes.size(); i++)
        splits.push_back({i});
    std::vector<size_t> each;
    for (size_t i = 1; i < bytes.size(); i++)
        each.push_back(i);
    splits.push_back(each);
    for (const auto& cuts : splits) {
        std::string got = runWith(cuts);
        if (got != whole) {
            std::string where = cuts.size() == 1 ? "split at " + std::to_string(cuts[0]) : "one byte per block";
            return "\"" + escapeBytes(bytes) + "\" " + where + ":\n" + got + "\nwhole block:\n" + whole;
        }
    }
    return "";
}

}  // namespace tavtest

#endif
