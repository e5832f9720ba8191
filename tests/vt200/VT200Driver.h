// The VT200 tests' driver and their one runner for received sequences.
//
// A case is data: the bytes the remote computer sends, the terminal calls
// they must give (answers to the remote computer among them, as
// SendToRemote lines, in order) and the diagnostic lines. The runner feeds
// the bytes in one block to a fresh emulator at the case's level and checks
// the calls, the lines and that the parser is back in ground state; then it
// feeds them split in two at every byte, and one byte per block, and checks
// that every split gives the same.
//
// Every received block ends with one FlushDisplay(). Expected logs leave it
// out: run(), runAll() and the runner check that it closes the block and
// take it off.
//
//     const tavtest::SequenceCase cursor_cases[] = {
//         {.label = "CUU 5", .bytes = "\e[5A", .calls = "SetCursor(5,20)\n", .start = {.row = 10, .col = 20}},
//         {.label = "CUU at xterm", .level = TavVT200::LEVEL_XTERM, .bytes = "\e[A", .calls = "SetCursor(-1,0)\n"},
//     };
//     class CursorCase : public tavtest::SequenceTest {};
//     TEST_P(CursorCase, Run) { tavtest::runSequence(GetParam()); }
//     INSTANTIATE_TEST_SUITE_P(Cursor, CursorCase, testing::ValuesIn(cursor_cases), tavtest::caseName);
//
// A test with steps of its own drives the emulator directly:
//     VT200Driver d(TavVT200::LEVEL_VT220);
//     d.term.cursorRow = 4;
//     EXPECT_EQ(d.run("\e[2J"), "ScrollRegion(-24)\n");
#ifndef TAV_TESTS_VT200_DRIVER_H
#define TAV_TESTS_VT200_DRIVER_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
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
    // The xterm-256color profile's screen state.
    using TavVT200::charsets;
    using TavVT200::last_graphic;
    using TavVT200::last_graphic_length;
    using TavVT200::on_alternate;
    using TavVT200::pen;
    using TavVT200::protection_armed;
    using TavVT200::restore_cursor;
    using TavVT200::save_cursor;
    using TavVT200::saved_cursors;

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

    // Reports and control strings of the xterm-256color profile.
    using TavVT200::cursor_style;
    using TavVT200::string_end;
};

// The calls of one received block without the FlushDisplay() that closes
// it. A block that does not end with that call keeps a line saying so, which
// no expected log holds.
inline std::string withoutClosingFlush(std::string calls)
{
    static const std::string flush = "FlushDisplay()\n";
    if (calls.size() >= flush.size() && calls.compare(calls.size() - flush.size(), flush.size(), flush) == 0)
        calls.erase(calls.size() - flush.size());
    else
        calls += "(the block did not end with FlushDisplay())\n";
    return calls;
}

// Stand-ins for a level that make the xterm-256color type instead: with the
// recording terminal's extension in use, or through the base operations
// alone as for a host that offers none.
constexpr int32 XTERM256 = 256;
constexpr int32 XTERM256_BASE = 257;

class VT200Driver {
public:
    // `before` prepares the terminal before the emulator is made (the
    // constructor reads the terminal's modes back). The log starts empty.
    explicit VT200Driver(int32 level = TavVT200::LEVEL_VT220,
                         const std::function<void(RecordingTerminal&)>& before = {})
    {
        if (before)
            before(term);
        if (level == XTERM256 || level == XTERM256_BASE)
            probe = std::make_unique<VT200Probe>(term, TavVT200::LEVEL_XTERM, TavVT200::PROFILE_XTERM256,
                                                 level == XTERM256 ? &term : nullptr);
        else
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
    // something (queries left out), without the closing FlushDisplay().
    std::string run(const std::string& bytes)
    {
        clear();
        feed(bytes);
        return withoutClosingFlush(term.calls());
    }
    // The same with the queries.
    std::string runAll(const std::string& bytes)
    {
        clear();
        feed(bytes);
        return withoutClosingFlush(term.allCalls());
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

// What the terminal and the emulator hold before a case's bytes arrive.
// What a case leaves unset comes from its suite's start (the second
// argument of runSequence), and what that leaves unset from the recording
// terminal: a 24 x 80 screen, the cursor home, the region the whole screen,
// style 0.
struct Start {
    std::string before = "";  // received first; its calls are not compared
    std::optional<int32> rows = {}, cols = {};  // the screen size; the region follows it
    std::optional<int32> row = {}, col = {};
    std::optional<int32> top = {}, bottom = {}, left = {}, right = {};
    std::optional<uint16> style = {};
    std::optional<bool> origin = {};  // DECOM, set without the cursor move that CSI ? 6 h makes
    std::optional<bool> wrap = {};    // a wrap due at the cursor, as the terminal tells it

    // This start over the suite's: its own values where it has them, and its
    // bytes received after the suite's.
    Start over(const Start& suite) const
    {
        Start s = suite;
        s.before += before;
        auto take = [](auto& into, const auto& from) {
            if (from)
                into = from;
        };
        take(s.rows, rows);
        take(s.cols, cols);
        take(s.row, row);
        take(s.col, col);
        take(s.top, top);
        take(s.bottom, bottom);
        take(s.left, left);
        take(s.right, right);
        take(s.style, style);
        take(s.origin, origin);
        take(s.wrap, wrap);
        return s;
    }

    void applyTo(VT200Driver& d) const
    {
        if (!before.empty())
            d.feed(before);
        RecordingTerminal& t = d.term;
        if (rows || cols)
            t.setSize(rows.value_or(t.rows), cols.value_or(t.cols));
        t.cursorRow = row.value_or(t.cursorRow);
        t.cursorCol = col.value_or(t.cursorCol);
        t.regionTop = top.value_or(t.regionTop);
        t.regionBottom = bottom.value_or(t.regionBottom);
        t.regionLeft = left.value_or(t.regionLeft);
        t.regionRight = right.value_or(t.regionRight);
        t.style = style.value_or(t.style);
        t.wrapPending = wrap.value_or(t.wrapPending);
        if (origin)
            d.emu().modes[TavVT200::DECOM] = *origin;
        d.clear();
    }
};

// One received sequence (or any run of bytes) and what it must give.
struct SequenceCase {
    std::string label = "";  // names the case; a case without one is named by its bytes
    int32 level = TavVT200::LEVEL_VT220;
    std::string bytes;
    std::string calls = "";  // the calls that change something, without the closing FlushDisplay()
    std::string debug = "";  // the diagnostic lines
    Start start = {};
    bool queries = false;  // calls lists the queries too (GetCursor(), CurrentStyle(), ...)
};

using SequenceTest = testing::TestWithParam<SequenceCase>;

inline std::string levelName(int32 level)
{
    switch (level) {
        case TavVT200::LEVEL_XTERM: return "XTERM";
        case XTERM256: return "XTERM-256COLOR";
        case XTERM256_BASE: return "XTERM-256COLOR without the extension";
        case TavVT200::LEVEL_VT220: return "VT220";
        case TavVT200::LEVEL_VT100: return "VT100";
        case TavVT200::LEVEL_VT52: return "VT52";
        default: return "level " + std::to_string(level);
    }
}

// The case as failures and test lists show it, with what its own start sets.
inline std::string describe(const SequenceCase& c)
{
    std::string text = c.label.empty() ? "" : c.label + ": ";
    text += "\"" + escapeBytes(c.bytes) + "\" at " + levelName(c.level);
    const Start& s = c.start;
    auto add = [&](const char* name, const auto& value) {
        if (value)
            text += std::string(", ") + name + " " + std::to_string(*value);
    };
    if (!s.before.empty())
        text += ", after \"" + escapeBytes(s.before) + "\"";
    add("rows", s.rows);
    add("cols", s.cols);
    add("row", s.row);
    add("col", s.col);
    add("top", s.top);
    add("bottom", s.bottom);
    add("left", s.left);
    add("right", s.right);
    add("style", s.style);
    if (s.origin)
        text += *s.origin ? ", origin mode" : ", no origin mode";
    if (s.wrap)
        text += *s.wrap ? ", a wrap due" : ", no wrap due";
    return text;
}

inline void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << describe(c);
}

// A test name made of the letters and digits of `text`, the characters in
// `separators` between words as '_', and every other character by its code
// (ESC and CSI by name), so that texts that differ give names that differ.
inline std::string nameOf(const std::string& text, const char* separators)
{
    std::string name;
    auto word = [&](const std::string& w) {
        if (!name.empty() && name.back() != '_')
            name += '_';
        name += w;
        name += '_';
    };
    for (size_t i = 0; i < text.size(); i++) {
        const uchar c = uchar(text[i]);
        if (c < 0x80 && std::isalnum(c)) {
            name += char(c);
        } else if ((c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') || c == 0x9b) {
            word("CSI");
            i += c == 0x1b;
        } else if (c == 0x1b) {
            word("ESC");
        } else if (c != 0 && std::strchr(separators, c) != nullptr) {
            if (!name.empty() && name.back() != '_')
                name += '_';
        } else {
            static const char digits[] = "0123456789abcdef";
            word(std::string("x") + digits[c >> 4] + digits[c & 15]);
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "empty" : name;
}

// The name generator for every suite of sequence cases: the label, or for a
// case without one its bytes and its place in the table. Labels must differ
// within a table (gtest refuses two tests of one name).
inline std::string caseName(const testing::TestParamInfo<SequenceCase>& info)
{
    const SequenceCase& c = info.param;
    return c.label.empty() ? nameOf(c.bytes, ";") + "_" + std::to_string(info.index) : nameOf(c.label, " ,.-");
}

// Each case once at each of the levels, the level's name added to its label.
inline std::vector<SequenceCase> atLevels(std::initializer_list<int32> levels, const std::vector<SequenceCase>& cases)
{
    std::vector<SequenceCase> out;
    for (int32 level : levels) {
        for (SequenceCase c : cases) {
            c.level = level;
            c.label += " at " + levelName(level);
            out.push_back(c);
        }
    }
    return out;
}

// Runs a case from `suite`'s start (see Start) and checks its calls, its
// diagnostic lines, the ground state after it and that every split of its
// bytes gives the same. Returns the driver for checks of the test's own.
inline std::unique_ptr<VT200Driver> runSequence(const SequenceCase& c, const Start& suite = {})
{
    const Start start = c.start.over(suite);
    auto setup = [&](VT200Driver& d) { start.applyTo(d); };
    auto d = std::make_unique<VT200Driver>(c.level);
    setup(*d);
    const std::string where = describe(c);
    const std::string calls = c.queries ? d->runAll(c.bytes) : d->run(c.bytes);
    EXPECT_EQ(calls, c.calls) << where;
    EXPECT_EQ(d->debug(), c.debug) << where;
    EXPECT_EQ(d->emu().state, 0) << where;
    EXPECT_EQ(splitMismatch(c.level, c.bytes, setup), "") << where;
    return d;
}

}  // namespace tavtest

#endif
