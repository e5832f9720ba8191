// A terminal that stands between the emulator and a real terminal (the
// host's screen or the recording terminal) and checks the emulator's side of
// the contract as it goes:
//   - every SendToRemote is one of the answers the emulator may give in the
//     current context (AnswerCheck.h);
//   - what the terminal does on the emulator's behalf is not counted as the
//     emulator's heap (HeapCounter.h);
//   - on request, every call and every answer of a query is written to a log,
//     so that two emulators can be compared call for call.
#ifndef TAV_FUZZ_CHECKING_TERMINAL_H
#define TAV_FUZZ_CHECKING_TERMINAL_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AnswerCheck.h"
#include "HeapCounter.h"
#include "framework/TavTerminalInterface.h"

namespace tavfuzz {

[[noreturn]] inline void violation(const std::string& what)
{
    fprintf(stderr, "\n*** INVARIANT VIOLATED: %s\n", what.c_str());
    fflush(stderr);
    abort();
}

// Faults that were found, reported and are waiting for their fix can be
// waived by name in TAV_FUZZ_KNOWN (blank-separated), so that a bounded run
// keeps looking for new ones instead of stopping at the known one. A waived
// fault abandons the input that shows it; everything else still aborts.
inline bool knownFault(const char* id)
{
    const char* list = getenv("TAV_FUZZ_KNOWN");
    if (list == nullptr)
        return false;
    std::string all = std::string(" ") + list + " ";
    for (char& c : all)
        if (c == ',' || c == '\t' || c == '\n')
            c = ' ';
    return all.find(std::string(" ") + id + " ") != std::string::npos;
}

class CheckingTerminal final : public TavTerminalInterface {
public:
    explicit CheckingTerminal(TavTerminalInterface& inner) : inner(&inner) {}
    ~CheckingTerminal() = default;

    // What the emulator is doing now, and what it may therefore send.
    SendContext context = SendContext::Other;
    AnswerLimits limits;
    // The inner terminal keeps the cursor on its screen, so a cursor position
    // report may not name a row or column beyond it.
    bool boundedScreen = false;
    // Calls and query results, while logging is on.
    bool logging = false;
    mutable std::string log;  // queries are logged from const operations
    // SendToRemote calls since the counter was last cleared.
    int sends = 0;
    std::string lastSent;
    // The longest title the emulator may set (its control-string cap).
    int32 maxTitle = INT32_MAX;

    void ResetTerminal(bool hard) override
    {
        note("ResetTerminal", hard);
        HeapPause p;
        inner->ResetTerminal(hard);
    }
    void SetModeFlags(uint32 flags) override
    {
        note("SetModeFlags", flags);
        HeapPause p;
        inner->SetModeFlags(flags);
    }
    uint32 ModeFlags() const override
    {
        uint32 v;
        {
            HeapPause p;
            v = inner->ModeFlags();
        }
        note("ModeFlags", v);
        return v;
    }
    void SetLinefeedString(const char* s) override
    {
        noteText("SetLinefeedString", s);
        HeapPause p;
        inner->SetLinefeedString(s);
    }
    const char* LinefeedString() const override
    {
        const char* v;
        {
            HeapPause p;
            v = inner->LinefeedString();
        }
        noteText("LinefeedString", v);
        return v;
    }
    void SetEnterString(const char* s) override
    {
        noteText("SetEnterString", s);
        HeapPause p;
        inner->SetEnterString(s);
    }
    const char* EnterString() const override
    {
        const char* v;
        {
            HeapPause p;
            v = inner->EnterString();
        }
        noteText("EnterString", v);
        return v;
    }
    void SetTitle(const char* t) override
    {
        // A window title is shown by the window system and may be read back
        // by other programs: it holds text only, and no more than a control
        // string keeps.
        if (t == nullptr)
            violation("SetTitle with no text");
        size_t n = strlen(t);
        if (n > size_t(maxTitle))
            violation("a title of " + std::to_string(n) + " bytes");
        for (size_t i = 0; i < n; i++) {
            uchar c = uchar(t[i]);
            if (c < 0x20 || (c >= 0x7f && c < 0xa0))
                violation("a title with the control byte " + showBytes(std::string(1, char(c))));
        }
        noteText("SetTitle", t);
        HeapPause p;
        inner->SetTitle(t);
    }
    void GetScreenSize(int32* r, int32* c) const override
    {
        {
            HeapPause p;
            inner->GetScreenSize(r, c);
        }
        note("GetScreenSize", r ? *r : -1, c ? *c : -1);
    }
    void SetCursor(int32 row, int32 col) override
    {
        note("SetCursor", row, col);
        HeapPause p;
        inner->SetCursor(row, col);
    }
    void GetCursor(int32* row, int32* col) const override
    {
        {
            HeapPause p;
            inner->GetCursor(row, col);
        }
        note("GetCursor", row ? *row : -1, col ? *col : -1);
    }
    int32 ColumnAt(float x) const override
    {
        int32 v;
        {
            HeapPause p;
            v = inner->ColumnAt(x);
        }
        note("ColumnAt", v);
        return v;
    }
    int32 RowAt(float y) const override
    {
        int32 v;
        {
            HeapPause p;
            v = inner->RowAt(y);
        }
        note("RowAt", v);
        return v;
    }
    void SetScrollRegion(int32 top, int32 bottom) override
    {
        note("SetScrollRegion", top, bottom);
        HeapPause p;
        inner->SetScrollRegion(top, bottom);
    }
    void GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const override
    {
        {
            HeapPause p;
            inner->GetScrollRegion(top, bottom, left, right);
        }
        note("GetScrollRegion", top ? *top : -1, bottom ? *bottom : -1, left ? *left : -1, right ? *right : -1);
    }
    void SetStyle(uint16 s) override
    {
        note("SetStyle", s);
        HeapPause p;
        inner->SetStyle(s);
    }
    void SetForeground(int32 color) override
    {
        note("SetForeground", color);
        HeapPause p;
        inner->SetForeground(color);
    }
    void SetBackground(int32 color) override
    {
        note("SetBackground", color);
        HeapPause p;
        inner->SetBackground(color);
    }
    uint16 CurrentStyle() const override
    {
        uint16 v;
        {
            HeapPause p;
            v = inner->CurrentStyle();
        }
        note("CurrentStyle", v);
        return v;
    }
    void ScrollLines(int32 top, int32 bottom, int32 n) override
    {
        note("ScrollLines", top, bottom, n);
        HeapPause p;
        inner->ScrollLines(top, bottom, n);
    }
    void ScrollRegion(int32 n) override
    {
        note("ScrollRegion", n);
        HeapPause p;
        inner->ScrollRegion(n);
    }
    void EraseChars(int32 from, int32 to, uchar fill, uint32 s) override
    {
        note("EraseChars", from, to, fill, s);
        HeapPause p;
        inner->EraseChars(from, to, fill, s);
    }
    void DeleteChars(int32 from, int32 to, uchar fill, uint32 s) override
    {
        note("DeleteChars", from, to, fill, s);
        HeapPause p;
        inner->DeleteChars(from, to, fill, s);
    }
    void InsertChars(int32 from, int32 to, uchar fill, uint32 s) override
    {
        note("InsertChars", from, to, fill, s);
        HeapPause p;
        inner->InsertChars(from, to, fill, s);
    }
    void EraseToLineEnd(uchar fill, uint32 s) override
    {
        note("EraseToLineEnd", fill, s);
        HeapPause p;
        inner->EraseToLineEnd(fill, s);
    }
    void EraseToLineStart(uchar fill, uint32 s) override
    {
        note("EraseToLineStart", fill, s);
        HeapPause p;
        inner->EraseToLineStart(fill, s);
    }
    void EraseLine(uchar fill, uint32 s) override
    {
        note("EraseLine", fill, s);
        HeapPause p;
        inner->EraseLine(fill, s);
    }
    void EraseToScreenEnd(uchar fill, uint32 s) override
    {
        note("EraseToScreenEnd", fill, s);
        HeapPause p;
        inner->EraseToScreenEnd(fill, s);
    }
    void EraseToScreenStart(uchar fill, uint32 s) override
    {
        note("EraseToScreenStart", fill, s);
        HeapPause p;
        inner->EraseToScreenStart(fill, s);
    }
    void FlushDisplay() override
    {
        note("FlushDisplay");
        HeapPause p;
        inner->FlushDisplay();
    }
    void WriteDisplay(const uchar* data, size_t len, uint32 flags) override
    {
        if (logging) {
            HeapPause p;
            log += "WriteDisplay(\"";
            log += showBytes(data != nullptr ? std::string(reinterpret_cast<const char*>(data), len) : std::string());
            log += "\"," + std::to_string(flags) + ")\n";
        }
        HeapPause p;
        inner->WriteDisplay(data, len, flags);
    }
    void SendToRemote(const uchar* data, size_t len) override
    {
        HeapPause p;
        std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? len : 0);
        if (data == nullptr && len != 0)
            violation("SendToRemote with no data and length " + std::to_string(len));
        AnswerLimits l = limits;
        if (boundedScreen) {
            int32 rows = 0;
            int32 cols = 0;
            inner->GetScreenSize(&rows, &cols);
            l.maxRow = rows;
            l.maxCol = cols;
        }
        std::string why = checkAnswer(bytes, context, l);
        if (!why.empty())
            violation("the emulator sent \"" + showBytes(bytes) + "\": " + why);
        sends++;
        lastSent = bytes;
        if (logging)
            log += "SendToRemote(\"" + showBytes(bytes) + "\")\n";
        inner->SendToRemote(data, len);
    }

private:
    template <typename... Args>
    void note(const char* name, Args... args) const
    {
        if (!logging)
            return;
        HeapPause p;
        std::string line = name;
        line += '(';
        bool first = true;
        ((line += (first ? "" : ","), line += std::to_string(static_cast<long long>(args)), first = false), ...);
        line += ")\n";
        log += line;
    }
    void noteText(const char* name, const char* text) const
    {
        if (!logging)
            return;
        HeapPause p;
        log += std::string(name) + "(\"" + (text != nullptr ? showBytes(text) : std::string("<null>")) + "\")\n";
    }

    TavTerminalInterface* inner;
};

}  // namespace tavfuzz

#endif
