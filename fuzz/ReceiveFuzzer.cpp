// Fuzz target: the receive path.
//
// The input is read from both ends (FuzzedDataProvider): the bytes for the
// emulator come from the front, the choices from the back. Two choices set
// the emulation type (all eight of the two images), the terminal (the host's
// screen or the recording terminal), the screen size and the mode; for the
// xterm-256color type also whether the host offers the terminal extension,
// whether it allows the clipboard to be written and which colours it tells:
//
//   interleaved: the front bytes go to the emulator in blocks whose sizes the
//     fuzzer picks, mixed with key, mouse, wheel, focus, paste and resize
//     messages and hard and soft resets. A "twin" step makes a hard reset and from then on runs a
//     new emulator over a terminal in the same state beside the old one:
//     both must make the same calls with the same arguments, and send the
//     same answers, for everything that follows.
//   split: the same bytes go to one emulator in fuzzer-sized blocks and to
//     another in one block; both must end with the same screen, have written
//     the same text and have sent the same answers, since the parser keeps
//     its state between blocks (a UTF-8 character split between two blocks
//     included).
//   derived: the same blocks go to the add-on's emulator, which receives
//     with direct calls, and to one derived from TavVT200, which receives
//     through the virtual operations; both must make the same calls.
//
// After every call: the cursor is on the screen, everything sent is an
// answer the emulator may give, the emulator's heap is within its bound,
// every diagnostic line is well formed, and the extension's rules hold
// (EmulatorRig.h, CheckingTerminal.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EmulatorRig.h"

using namespace tavfuzz;

namespace {

const int32 sizes[][2] = {{24, 80}, {1, 1}, {5, 12}, {60, 200}, {2, 133}, {24, 80}, {10, 40}, {40, 512}};

// After a hard reset the emulator keeps the cursor position and style that
// ESC 7 saved, where a new one restores the home position and plain text:
// the first call that differs is the restore's SetCursor or SetStyle. This
// is a known fault, waived as "reset-keeps-saved-cursor".
bool isSavedCursorDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    size_t lineA = a.rfind('\n', i == 0 ? 0 : i - 1);
    size_t lineB = b.rfind('\n', i == 0 ? 0 : i - 1);
    lineA = lineA == std::string::npos || i == 0 ? 0 : lineA + 1;
    lineB = lineB == std::string::npos || i == 0 ? 0 : lineB + 1;
    std::string firstA = a.substr(lineA, a.find('\n', lineA) - lineA);
    std::string firstB = b.substr(lineB, b.find('\n', lineB) - lineB);
    bool restore = (firstB == "SetCursor(0,0)" && firstA.rfind("SetCursor(", 0) == 0) ||
                   (firstB == "SetStyle(0)" && firstA.rfind("SetStyle(", 0) == 0);
    return restore && knownFault("reset-keeps-saved-cursor");
}

// A cell whose pen is in the screen's table holds the pen's index there,
// and a character with combining marks its index in the cluster table; both
// depend on what the screen met before. Two screens agree when the
// characters, the wide halves and the pens themselves do.
bool sameCell(const TavScreen& sa, const TavScreen& sb, const TavCell& a, const TavCell& b)
{
    if (a == b)
        return true;
    if (sa.CellPen(a) != sb.CellPen(b) || (a.ch & CELL_WIDE_MASK) != (b.ch & CELL_WIDE_MASK))
        return false;
    if (a.ch == b.ch)
        return true;
    std::string textA, textB;
    sa.AppendCellText(textA, a);
    sb.AppendCellText(textB, b);
    return textA == textB;
}

// Compares two rigs after the same step; aborts with both logs on a
// difference. False when the difference is a waived known fault and the
// input is to be abandoned.
bool compareTwins(Rig& a, Rig& b, const char* step, bool screens)
{
    if (a.check->log != b.check->log) {
        if (isSavedCursorDifference(a.check->log, b.check->log))
            return false;
        fprintf(stderr, "--- calls of the reset emulator:\n%s--- calls of a new emulator:\n%s", a.check->log.c_str(),
                b.check->log.c_str());
        violation(std::string("after a hard reset the emulator differs from a new one (") + step + ")");
    }
    // The screens follow from the calls, which are compared every step; the
    // cells are compared now and then, which is enough to find a screen
    // that a reset leaves different from a new one.
    if (screens && a.screen && b.screen) {
        TavScreen& sa = *a.screen;
        TavScreen& sb = *b.screen;
        bool same = sa.Rows() == sb.Rows() && sa.Columns() == sb.Columns() && sa.CursorRow() == sb.CursorRow() &&
                    sa.CursorColumn() == sb.CursorColumn();
        for (int32 r = 0; same && r < sa.Rows(); r++)
            for (int32 c = 0; same && c < sa.Columns(); c++)
                same = sameCell(sa, sb, sa.Row(r)[c], sb.Row(r)[c]);
        if (!same)
            violation(std::string("after a hard reset the screen differs from a new emulator's (") + step + ")");
    }
    a.check->log.clear();
    b.check->log.clear();
    return true;
}

std::string keyText(FuzzedDataProvider& fdp)
{
    // A few bytes of key text, any bytes (a missing, an empty, a malformed
    // UTF-8 text included).
    size_t n = fdp.ConsumeIntegralInRange<size_t>(0, 7);
    return fdp.ConsumeBytesAsString(n);
}

BPoint point(FuzzedDataProvider& fdp)
{
    // Mostly positions over the screen, sometimes far outside it or not a
    // number at all (the host turns them into cells).
    switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return BPoint(fdp.ConsumeFloatingPoint<float>(), fdp.ConsumeFloatingPoint<float>());
        case 1: return BPoint(-1.0f, 1e30f);
        default: return BPoint(float(fdp.ConsumeIntegral<uint16_t>() % 2200), float(fdp.ConsumeIntegral<uint16_t>() % 1200));
    }
}

// The calls of a log that do not depend on where the blocks end: not the
// text (a run is cut where a block ends), the room insert mode opens for
// it, the flush at the end of each block, or the questions asked.
std::string blockFreeCalls(const std::string& log)
{
    static const char* const dropped[] = {
        "WriteDisplay(",    "InsertChars(",   "FlushDisplay(",     "ModeFlags(",      "LinefeedString(",
        "EnterString(",     "GetScreenSize(", "GetCursor(",        "ColumnAt(",       "RowAt(",
        "GetScrollRegion(", "CurrentStyle(",  "ExtensionVersion(", "ExtensionFlags(", "GetColor(",
    };
    std::string out;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        bool keep = true;
        for (const char* d : dropped)
            keep = keep && log.compare(at, strlen(d), d) != 0;
        if (keep)
            out.append(log, at, end - at);
        at = end;
    }
    return out;
}

// Where two texts first differ, with some bytes before and after, as
// "at N: ...a... / ...b...".
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    size_t from = i > 40 ? i - 40 : 0;
    return "at " + std::to_string(i) + ": \"" + showBytes(a.substr(from, 80)) + "\" / \"" +
           showBytes(b.substr(from, 80)) + "\"";
}

// Feeds the blocks to one emulator and their concatenation to another;
// the first difference in what they sent, wrote, called or left on the
// screen, or "".
std::string splitDifference(const std::vector<std::vector<uchar>>& blocks, int typeIndex, bool useScreen, int32 rows,
                            int32 cols, HostChoice host)
{
    Rig a(typeIndex, useScreen, rows, cols, false, host);
    Rig b(typeIndex, useScreen, rows, cols, false, host);
    a.check->keepText = true;
    b.check->keepText = true;
    a.forgetLog();
    b.forgetLog();
    a.check->logging = true;
    b.check->logging = true;
    std::string all;
    std::string sentA;
    std::string callsA;
    for (const std::vector<uchar>& block : blocks) {
        all.append(reinterpret_cast<const char*>(block.data()), block.size());
        a.receive(block.data(), block.size());
        callsA += blockFreeCalls(a.check->log);
        if (a.recording)
            sentA += a.recording->sent;
        a.forgetLog();
    }
    b.receive(reinterpret_cast<const uchar*>(all.data()), all.size());
    std::string callsB = blockFreeCalls(b.check->log);
    if (a.recording && sentA != b.recording->sent)
        return "split blocks and one block send different answers, " + firstDifference(sentA, b.recording->sent);
    // In insert mode the emulator breaks the text where it counts the right
    // margin to fall, from the terminal's cursor when a block begins: the
    // recording terminal leaves its cursor where it was set, so there only
    // the answers tell, and on the screen the screen does.
    const bool inserted = a.check->insertions != 0 || b.check->insertions != 0;
    if (!inserted && a.check->text != b.check->text)
        return "split blocks and one block write different text, " + firstDifference(a.check->text, b.check->text);
    if (!inserted && callsA != callsB)
        return "split blocks and one block make different calls, " + firstDifference(callsA, callsB);
    if (a.screen) {
        TavScreen& sa = *a.screen;
        TavScreen& sb = *b.screen;
        if (sa.CursorRow() != sb.CursorRow() || sa.CursorColumn() != sb.CursorColumn())
            return "split blocks leave the cursor at " + std::to_string(sa.CursorRow()) + "," +
                   std::to_string(sa.CursorColumn()) + ", one block at " + std::to_string(sb.CursorRow()) + "," +
                   std::to_string(sb.CursorColumn());
        for (int32 r = 0; r < sa.Rows(); r++)
            for (int32 c = 0; c < sa.Columns(); c++)
                if (!(sa.Row(r)[c] == sb.Row(r)[c])) {
                    // A known fault: an 8-bit type in insert mode, over a
                    // screen that reads its text as UTF-8, can leave a
                    // blank where one block leaves the first byte of a
                    // character cut between blocks.
                    if (inserted && !a.xterm256() && knownFault("insert-mode-split-utf8"))
                        return "";
                    return "split blocks and one block give different screens at " + std::to_string(r) + "," +
                           std::to_string(c);
                }
        if (sa.Title() != sb.Title() || sa.ModeFlags() != sb.ModeFlags())
            return "split blocks and one block give a different title or mode flags";
    }
    return "";
}

void runSplit(FuzzedDataProvider& fdp, int typeIndex, bool useScreen, int32 rows, int32 cols, HostChoice host)
{
    std::vector<std::vector<uchar>> blocks;
    while (fdp.remaining_bytes() > 0) {
        size_t n = fdp.ConsumeIntegralInRange<size_t>(0, 40);
        blocks.push_back(fdp.ConsumeBytes<uchar>(n));
    }
    std::string why = splitDifference(blocks, typeIndex, useScreen, rows, cols, host);
    if (!why.empty())
        violation(why);
}

// The same blocks to the add-on's emulator and to one derived from it, which
// receives through the virtual operations: every call must be the same.
void runDerived(FuzzedDataProvider& fdp, int typeIndex, bool useScreen, int32 rows, int32 cols, HostChoice host)
{
    Rig a(typeIndex, useScreen, rows, cols, false, host);
    Rig b(typeIndex, useScreen, rows, cols, true, host);
    a.forgetLog();
    b.forgetLog();
    a.check->logging = true;
    b.check->logging = true;
    while (fdp.remaining_bytes() > 0) {
        size_t n = fdp.ConsumeIntegralInRange<size_t>(0, 64);
        std::vector<uchar> block = fdp.ConsumeBytes<uchar>(n);
        a.receive(block.data(), block.size());
        b.receive(block.data(), block.size());
        if (a.check->log != b.check->log) {
            fprintf(stderr, "--- calls of the add-on's emulator:\n%s--- calls of a derived one:\n%s",
                    a.check->log.c_str(), b.check->log.c_str());
            violation("an emulator derived from TavVT200 receives differently from a TavVT200");
        }
        a.forgetLog();
        b.forgetLog();
    }
}

void runInterleaved(FuzzedDataProvider& fdp, int typeIndex, bool useScreen, int32 rows, int32 cols, HostChoice host)
{
    Rig a(typeIndex, useScreen, rows, cols, false, host);
    std::unique_ptr<Rig> twin;
    int steps = 0;
    auto forBoth = [&](auto&& step) {
        step(a);
        if (twin)
            step(*twin);
    };
    while (fdp.remaining_bytes() > 0 && steps++ < 4000) {
        uint8_t op = fdp.ConsumeIntegral<uint8_t>();
        const char* what = "block";
        if (op < 160) {
            // A block of received bytes: mostly short, sometimes long.
            size_t n = op < 128 ? size_t(op % 64) + 1 : size_t(op - 127) * 64;
            std::vector<uchar> block = fdp.ConsumeBytes<uchar>(n);
            forBoth([&](Rig& r) { r.receive(block.data(), block.size()); });
        } else if (op < 176) {
            what = "key";
            int32 key = op < 172 ? int32(fdp.ConsumeIntegral<uint8_t>() & 0x7f) : fdp.ConsumeIntegral<int32>();
            int32 modifiers = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int32>() : int32(fdp.ConsumeIntegral<uint8_t>());
            bool withText = fdp.ConsumeBool();
            std::string text = withText ? keyText(fdp) : std::string();
            bool results[2];
            int i = 0;
            forBoth([&](Rig& r) {
                BMessage msg = keyMessage(key, modifiers, withText ? &text : nullptr);
                results[i++] = r.message(&msg);
            });
            if (twin && results[0] != results[1])
                violation("after a hard reset a key is handled differently than by a new emulator");
        } else if (op < 184) {
            what = "mouse";
            static const uint32 codes[] = {B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED, B_MOUSE_DOWN};
            uint32 code = codes[op % 4];
            BPoint where = point(fdp);
            int32 buttons = fdp.ConsumeIntegral<uint8_t>();
            int32 modifiers = fdp.ConsumeIntegral<uint8_t>();
            bool results[2];
            int i = 0;
            forBoth([&](Rig& r) {
                BMessage msg = mouseMessage(code, where, buttons, modifiers);
                results[i++] = r.message(&msg);
            });
            if (twin && results[0] != results[1])
                violation("after a hard reset a click is handled differently than by a new emulator");
        } else if (op < 188) {
            what = "resize";
            int32 r = fdp.ConsumeIntegralInRange<int32>(1, 80);
            int32 c = fdp.ConsumeIntegralInRange<int32>(1, 300);
            forBoth([&](Rig& rig) { rig.resize(r, c); });
        } else if (op < 192) {
            what = "hard reset";
            forBoth([&](Rig& r) { r.reset(true); });
        } else if (op < 196) {
            what = "soft reset";
            forBoth([&](Rig& r) { r.reset(false); });
        } else if (op < 200) {
            what = "twin";
            if (!twin) {
                a.reset(true);
                a.forgetLog();
                twin = std::make_unique<Rig>(a, true);
                twin->forgetLog();
                a.check->logging = true;
                twin->check->logging = true;
            }
        } else if (op < 204) {
            what = "end twin";
            if (twin) {
                if (!compareTwins(a, *twin, what, true))
                    return;
                twin.reset();
                a.check->logging = false;
            }
        } else if (op < 208) {
            what = "empty block";
            static const uchar none = 0;
            forBoth([&](Rig& r) { r.receive(op & 1 ? nullptr : &none, 0); });
        } else if (op < 212) {
            what = "null message";
            forBoth([&](Rig& r) {
                if (r.message(nullptr))
                    violation("a null message was handled");
            });
        } else if (op < 220) {
            // The messages of today's programs: the wheel, the focus, a
            // paste (which only the xterm-256color type takes).
            BMessage msg(op < 216 ? B_MOUSE_WHEEL_CHANGED : op < 218 ? B_WINDOW_ACTIVATED : B_PASTE);
            what = op < 216 ? "wheel" : op < 218 ? "focus" : "paste";
            if (op < 216) {
                msg.AddInt32("be:wheel_delta_y", op < 214 ? -1 : int32(fdp.ConsumeIntegral<int8_t>()));
                msg.AddPoint("where", point(fdp));
                msg.AddInt32("modifiers", fdp.ConsumeIntegral<uint8_t>());
            } else if (op < 218) {
                msg.AddInt32("active", op & 1);
            } else {
                std::string text = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 64));
                msg.AddString("text", text.c_str());
            }
            bool results[2];
            int i = 0;
            forBoth([&](Rig& r) {
                BMessage copy = msg;
                results[i++] = r.message(&copy);
            });
            if (twin && results[0] != results[1])
                violation(std::string("after a hard reset a ") + what +
                          " is handled differently than by a new emulator");
        } else {
            // One byte alone: the pump's one-byte path.
            std::vector<uchar> one = fdp.ConsumeBytes<uchar>(1);
            forBoth([&](Rig& r) { r.receive(one.data(), one.size()); });
        }
        if (twin && !compareTwins(a, *twin, what, steps % 32 == 0 || fdp.remaining_bytes() == 0))
            return;
        a.forgetLog();
        if (twin)
            twin->forgetLog();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    heapCounterInstall();
    installDebugCheck();
    reportHeapAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    heapForgetAll();
    FuzzedDataProvider fdp(data, size);
    uint8_t c1 = fdp.ConsumeIntegral<uint8_t>();
    uint8_t c2 = fdp.ConsumeIntegral<uint8_t>();
    // c1 below 224: one of the seven types of the first image and the
    // terminal; from 224 the xterm-256color type, its terminal and the host.
    int typeIndex = c1 % 7;
    bool useScreen = (c1 / 7) % 2 == 0;
    HostChoice host;
    if (c1 >= 224) {
        static const uint32 told[4] = {0, 0xffff, 0x5555, 0x0101};
        typeIndex = xterm256_type;
        useScreen = (c1 & 1) == 0;
        host.extension = (c1 & 2) == 0;
        host.flags = c1 & 4 ? TavTerminalExtension::ALLOW_CLIPBOARD_WRITE : 0;
        host.toldColours = told[(c1 >> 3) & 3];
    }
    const int32* sz = sizes[c2 % 8];
    int mode = (c2 / 8) % 8;
    if (mode == 7)
        runSplit(fdp, typeIndex, useScreen, sz[0], sz[1], host);
    else if (mode == 6)
        runDerived(fdp, typeIndex, useScreen, sz[0], sz[1], host);
    else
        runInterleaved(fdp, typeIndex, useScreen, sz[0], sz[1], host);
    return 0;
}
