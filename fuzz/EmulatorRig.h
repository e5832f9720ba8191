// One emulator under test with its terminal, and the checks that hold after
// every call into it.
//
// The emulator is made through an add-on record, by type name, over a
// CheckingTerminal that wraps either the host's screen (which keeps the
// cursor on the screen, so that can be checked) or the recording terminal
// (which keeps positions as given, so the emulator's arithmetic on them is
// exercised unclamped). The seven types of the first image come from its
// record; the xterm-256color type from the second image's, made with the
// terminal extension (alloc_extended, when the terminal behind offers it)
// or without it (alloc_emulator).
#ifndef TAV_FUZZ_EMULATOR_RIG_H
#define TAV_FUZZ_EMULATOR_RIG_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "CheckingTerminal.h"
#include "HeapCounter.h"
#include "host/TavScreen.h"
#include "platform/Debug.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "tests/fixtures/RecordingTerminal.h"
#include "vt200/TavVT200.h"

namespace tavfuzz {

// The eight emulation types of the two images, the level each is made at,
// and its profile.
struct TypeName {
    const char* name;
    int32 level;
    int32 profile;
};
constexpr int type_count = 8;
constexpr int xterm256_type = 7;  // the second image's one type
inline const TypeName type_names[type_count] = {
    {"XTERM", 0, TavVT200::PROFILE_VT}, {"DEC-VT220", 1, TavVT200::PROFILE_VT},
    {"VT220", 1, TavVT200::PROFILE_VT}, {"DEC-VT100", 3, TavVT200::PROFILE_VT},
    {"VT100", 3, TavVT200::PROFILE_VT}, {"DEC-VT52", 5, TavVT200::PROFILE_VT},
    {"VT52", 5, TavVT200::PROFILE_VT},  {"XTERM-256COLOR", 0, TavVT200::PROFILE_XTERM256},
};

// How the host meets the xterm-256color type: with the extension or
// without, what it allows, and which colours it tells (one bit of
// toldColours for every sixteenth of the 259, the rest untold).
struct HostChoice {
    bool extension = false;
    uint32 flags = 0;
    uint32 toldColours = 0;
};

// The screen's own extension, once the host's screen offers it.
template <typename Screen>
TavTerminalExtension* extensionOf(Screen& screen)
{
    if constexpr (std::is_base_of_v<TavTerminalExtension, Screen>)
        return &screen;
    else
        return nullptr;
}

// What the emulator may hold on the heap: its own object, and the text of
// its sequence record, capped at MAX_DATA bytes; a record grown by appending
// may reach twice its text. Between calls nothing else may stay behind.
constexpr size_t rest_bound = sizeof(TavVT200) + 2 * size_t(Command::MAX_DATA) + 1024;
// While a call runs it may build a few temporary strings from a record, the
// largest being the readable form of a capped control string in a
// diagnostic line (up to four bytes per byte, and the record's own bytes).
constexpr size_t peak_bound = sizeof(TavVT200) + 12 * size_t(Command::MAX_DATA);

// Diagnostic lines: each one line, beginning "TavVT200: ", ending in a
// newline, with every control byte spelled out by name, so that nothing the
// remote computer sent reaches the debug output raw.
inline void checkDebugLine(const char* text, void*)
{
    size_t n = strlen(text);
    const char* prefix = "TavVT200: ";
    std::string why;
    if (strncmp(text, prefix, strlen(prefix)) != 0)
        why = "does not begin with \"TavVT200: \"";
    else if (n == 0 || text[n - 1] != '\n')
        why = "does not end in a newline";
    else {
        for (size_t i = 0; i + 1 < n; i++) {
            uchar c = uchar(text[i]);
            if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xff) {
                why = "holds the raw control byte " + showBytes(std::string(1, char(c)));
                break;
            }
        }
    }
    if (!why.empty())
        violation("diagnostic line " + why + ": \"" + showBytes(text) + "\"");
}

inline void installDebugCheck()
{
    _set_debug_sink(checkDebugLine, nullptr, nullptr);
}

// An emulator derived from TavVT200, as a third party might write one: its
// own EmuRemoteNextSpecial and EmuRemoteChar (here passing every byte on),
// which the receive path must then go through. It must do exactly what a
// TavVT200 does.
class DerivedVT200 final : public TavVT200 {
public:
    using TavVT200::TavVT200;
    bool EmuRemoteChar(uchar c) override { return TavVT200::EmuRemoteChar(c); }
    const uchar* EmuRemoteNextSpecial(const uchar* data, size_t length) override
    {
        return TavVT200::EmuRemoteNextSpecial(data, length);
    }
};

// The recording terminal, owned through its own type.
class Recording final : public tavtest::RecordingTerminal {};

class Rig {
public:
    // Over the host's screen when useScreen is true, else over the recording
    // terminal.
    Rig(int typeIndex, bool useScreen, int32 rows, int32 cols, bool derived = false, HostChoice host = {})
        : typeIndex(typeIndex), level(type_names[typeIndex].level), derived(derived), host(host)
    {
        if (useScreen) {
            screen = std::make_unique<TavScreen>(rows, cols);
            screen->SetCellSize(8.0f, 16.0f);
            check = std::make_unique<CheckingTerminal>(*screen, extensionOf(*screen));
            check->boundedScreen = true;
        }
        if (!check) {
            recording = std::make_unique<Recording>();
            recording->setSize(rows, cols);
            tellColours();
            check = std::make_unique<CheckingTerminal>(*recording, recording.get());
        }
        setUp();
        make();
    }

    // A rig for comparison: the same type over a terminal in the state that
    // `other`'s terminal is in now (the recording terminal's values copied;
    // a new screen of the same size, which a hard reset must be equal to).
    Rig(const Rig& other, bool) : typeIndex(other.typeIndex), level(other.level), host(other.host)
    {
        if (other.screen) {
            screen = std::make_unique<TavScreen>(other.screen->Rows(), other.screen->Columns());
            screen->SetCellSize(8.0f, 16.0f);
            check = std::make_unique<CheckingTerminal>(*screen, extensionOf(*screen));
            check->boundedScreen = true;
        }
        if (!check) {
            recording = std::make_unique<Recording>(*other.recording);
            recording->clear();
            check = std::make_unique<CheckingTerminal>(*recording, recording.get());
        }
        setUp();
        make();
    }

    ~Rig()
    {
        emulator.reset();
        liveRigs--;
    }

    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    int typeIndex;
    int32 level;
    bool derived = false;  // a DerivedVT200 instead of the add-on's emulator
    HostChoice host;
    std::unique_ptr<Recording> recording;
    std::unique_ptr<TavScreen> screen;
    std::unique_ptr<CheckingTerminal> check;
    std::unique_ptr<TavEmulatorInterface> emulator;

    bool hasScreen() const { return screen != nullptr; }
    bool xterm256() const { return type_names[typeIndex].profile == TavVT200::PROFILE_XTERM256; }
    // The emulator was made with the extension (the terminal offers it).
    bool extended() const { return check->offerExtension; }

    void receive(const uchar* data, size_t len)
    {
        check->context = SendContext::Receive;
        {
            HeapScope s;
            emulator->EmulateToTTY(data, len);
        }
        check->context = SendContext::Other;
        after("EmulateToTTY");
    }

    // Sends a message; returns what the emulator answered. Checks that a
    // handled key or click went out as exactly one sequence, any other
    // message as one at most (a paste as one text, whatever the calls), and
    // that a declined one sent nothing.
    bool message(BMessage* msg)
    {
        SendContext ctx = SendContext::Other;
        if (msg != nullptr) {
            switch (msg->what) {
                case B_KEY_DOWN: ctx = SendContext::Key; break;
                case B_MOUSE_DOWN: ctx = SendContext::MouseDown; break;
                case B_MOUSE_UP: ctx = SendContext::MouseUp; break;
                case B_MOUSE_MOVED: ctx = SendContext::MouseMove; break;
                case B_MOUSE_WHEEL_CHANGED: ctx = SendContext::Wheel; break;
                case B_WINDOW_ACTIVATED: ctx = SendContext::Focus; break;
                case B_PASTE: ctx = SendContext::Paste; break;
                default: break;
            }
            const char* text = nullptr;
            check->limits.text.clear();
            if (msg->FindString(ctx == SendContext::Paste ? "text" : "bytes", &text) == B_OK && text != nullptr)
                check->limits.text = text;
            BPoint where;
            msg->FindPoint("where", &where);
            check->aim(where);
        }
        check->context = ctx;
        check->sends = 0;
        check->pasteSent.clear();
        bool handled;
        {
            HeapScope s;
            handled = emulator->EmulateToRemote(msg);
        }
        check->context = SendContext::Other;
        int sends = check->sends;
        if (ctx == SendContext::Key || ctx == SendContext::MouseDown || ctx == SendContext::MouseUp) {
            if (handled && sends != 1)
                violation("a handled message sent " + std::to_string(sends) + " sequences");
        } else if (ctx == SendContext::Paste) {
            if (handled && sends > 0) {
                AnswerLimits limits = check->limits;
                limits.xterm256 = true;
                AnswerVerdict verdict = checkAnswer(check->pasteSent, ctx, limits);
                if (!verdict.ok())
                    violation("a paste of \"" + showBytes(check->limits.text) + "\" sent \"" +
                              showBytes(check->pasteSent) + "\": " + verdict.why);
            }
        } else if (handled && sends > 1) {
            violation("a handled message sent " + std::to_string(sends) + " sequences");
        }
        if (!handled && sends != 0)
            violation("a declined message still sent \"" + showBytes(check->lastSent) + "\"");
        after("EmulateToRemote(BMessage*)");
        return handled;
    }

    void reset(bool hard)
    {
        {
            HeapScope s;
            emulator->Reset(hard);
        }
        after(hard ? "Reset(true)" : "Reset(false)");
    }

    // The host changes its screen size, then tells the emulator.
    bool resize(int32 rows, int32 cols)
    {
        if (screen)
            screen->Resize(rows, cols);
        if (recording) {
            recording->rows = rows;
            recording->cols = cols;
        }
        BMessage msg(B_VIEW_RESIZED);
        return message(&msg);
    }

    // Drops what the recording terminal logged so far (it would otherwise
    // grow with the input).
    void forgetLog()
    {
        if (recording)
            recording->clear();
        check->log.clear();
    }

    // The checks after every call.
    void after(const char* what)
    {
        if (screen) {
            int32 r = screen->CursorRow();
            int32 c = screen->CursorColumn();
            if (r < 0 || r >= screen->Rows() || c < 0 || c >= screen->Columns())
                violation(std::string("after ") + what + " the cursor is at " + std::to_string(r) + "," +
                          std::to_string(c) + " on a screen of " + std::to_string(screen->Rows()) + "x" +
                          std::to_string(screen->Columns()));
        }
        // Every live rig's emulator is counted together (a comparison runs
        // two), so the bound is per emulator.
        size_t live = heapLiveBytes();
        size_t peak = heapPeakBytes();
        size_t n = size_t(liveRigs > 0 ? liveRigs : 1);
        if (live > n * rest_bound || peak > (n - 1) * rest_bound + peak_bound)
            heapDump();
        if (getenv("TAV_FUZZ_HEAP_DUMP") != nullptr && live > size_t(atol(getenv("TAV_FUZZ_HEAP_DUMP")))) {
            fprintf(stderr, "after %s (%zu emulators):\n", what, n);
            heapDump();
        }
        if (live > n * rest_bound)
            violation(std::string("after ") + what + " the emulator holds " + std::to_string(live) +
                      " heap bytes (bound " + std::to_string(rest_bound) + " each, " + std::to_string(n) +
                      " emulators)");
        if (peak > (n - 1) * rest_bound + peak_bound)
            violation(std::string("during ") + what + " the emulator held " + std::to_string(peak) +
                      " heap bytes at once (bound " + std::to_string(peak_bound) + ")");
        // The figures at exit are per emulator; with two at once, their mean.
        worstPeak = std::max(worstPeak, n == 1 ? peak : (peak - (n - 1) * (live / n)));
        worstRest = std::max(worstRest, live / n);
        heapResetPeak();
    }

    static inline int liveRigs = 0;
    static inline size_t worstPeak = 0;
    static inline size_t worstRest = 0;

private:
    // The checking terminal as the type and the host choice want it.
    void setUp()
    {
        const bool x = xterm256();
        check->offerExtension = x && host.extension && check->canOffer();
        check->extensionFlags = host.flags;
        check->utf8Text = x;
        check->limits.level = level;
        check->limits.xterm256 = x;
        // A title in UTF-8 may hold a replacement character (three bytes)
        // for every byte of a malformed one.
        check->maxTitle = x ? 3 * Command::MAX_DATA : Command::MAX_DATA;
    }

    // The colours the host tells, on the recording terminal.
    void tellColours()
    {
        for (int32 i = 0; i < ToldColors::count; i++) {
            bool tell = (host.toldColours >> (i % 16) & 1) != 0;
            recording->colors[i] = tell ? (uint32(i) * 0x010203u + 0x405060u) & 0xffffff : 0xffffffffu;
        }
    }

    void make()
    {
        liveRigs++;
        TavEmulatorInterface* e;
        const TypeName& type = type_names[typeIndex];
        TavTerminalExtension* extension = check->offerExtension ? check.get() : nullptr;
        {
            HeapScope s;
            if (derived)
                e = new DerivedVT200(*check, level, type.profile, extension);
            else if (!xterm256())
                e = TavVT200::AddonInterface.alloc_emulator(type.name, *check);
            else if (extension != nullptr)
                e = TavVT200::XTermAddonInterface.alloc_extended(type.name, *check);
            else
                e = TavVT200::XTermAddonInterface.base.alloc_emulator(type.name, *check);
        }
        if (e == nullptr)
            violation(std::string("no emulator for the type ") + type.name);
        if (extension != nullptr && check->inUse == 0)
            violation("an emulator made with the extension does not say it uses it");
        emulator.reset(e);
        after("construction");
    }
};

// Message builders. Field values come from the fuzzer.
inline BMessage keyMessage(int32 key, int32 modifiers, const std::string* bytes)
{
    BMessage msg(B_KEY_DOWN);
    msg.AddInt32("key", key);
    msg.AddInt32("modifiers", modifiers);
    if (bytes != nullptr)
        msg.AddString("bytes", bytes->c_str());
    return msg;
}

inline BMessage mouseMessage(uint32 what, BPoint where, int32 buttons, int32 modifiers)
{
    BMessage msg(what);
    msg.AddPoint("where", where);
    msg.AddInt32("buttons", buttons);
    msg.AddInt32("modifiers", modifiers);
    return msg;
}

// At exit, the most heap one emulator held, between calls and during one,
// with the bounds it was held to.
inline void reportHeapAtExit()
{
    atexit([] {
        if (heapCounterInstall())
            fprintf(stderr, "heap of one emulator: at most %zu B between calls (bound %zu), %zu B during one (bound %zu)\n",
                    Rig::worstRest, rest_bound, Rig::worstPeak, peak_bound);
    });
}

}  // namespace tavfuzz

#endif
