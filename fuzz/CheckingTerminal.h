// A terminal that stands between the emulator and a real terminal (the
// host's screen or the recording terminal) and checks the emulator's side of
// the contract as it goes:
//   - every SendToRemote is one of the answers the emulator may give in the
//     current context (AnswerCheck.h);
//   - what the terminal does on the emulator's behalf is not counted as the
//     emulator's heap (HeapCounter.h);
//   - on request, every call and every answer of a query is written to a log,
//     so that two emulators can be compared call for call;
//   - it offers the terminal extension when the terminal behind it does, and
//     holds the emulator to the extension's rules: its operations only while
//     the emulator says it uses the extension, their arguments sound (pens,
//     characters, hyperlinks without controls, the clipboard only when the
//     host allows it), the base's pen operations no longer once it is in
//     use, and text as well-formed UTF-8 in the xterm-256color profile.
#ifndef TAV_FUZZ_CHECKING_TERMINAL_H
#define TAV_FUZZ_CHECKING_TERMINAL_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AnswerCheck.h"
#include "HeapCounter.h"
#include "framework/TavTerminalExtension.h"
#include "framework/TavTerminalInterface.h"
#include "platform/Point.h"
#include "vt200/Command.h"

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

// A rule that the emulator is to keep and that a known fault still breaks,
// waived by name as the faults above. A waived rule is only not held: the
// input goes on, so that a part of the emulator still being built does not
// stop every run that reaches it from looking further.
inline void ruleBroken(const char* rule, const std::string& what)
{
    if (!knownFault(rule))
        violation(what + " (rule " + rule + ")");
}

// What is wrong with text that is to be well-formed UTF-8: a byte that
// begins no character, a character cut short or encoded too long, a
// surrogate or a value past U+10FFFF, or the code of a C1 control
// (U+0080 to U+009F); with controls false also any C0 control or DEL.
// Empty when the text is sound.
inline std::string utf8Fault(const uchar* data, size_t len, bool controls)
{
    for (size_t i = 0; i < len;) {
        uchar b = data[i];
        if (b < 0x80) {
            if (!controls && (b < 0x20 || b == 0x7f))
                return "the control byte " + showBytes(std::string(1, char(b)));
            i++;
            continue;
        }
        size_t n = b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : 0;
        if (n == 0)
            return "the byte " + showBytes(std::string(1, char(b))) + ", which begins no character";
        if (i + n >= len)
            return "a character cut short";
        uint32 v = b & (n == 1 ? 0x1f : n == 2 ? 0x0f : 0x07);
        for (size_t k = 1; k <= n; k++) {
            if ((data[i + k] & 0xc0) != 0x80)
                return "a character cut short";
            v = v << 6 | (data[i + k] & 0x3f);
        }
        const uint32 smallest = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
        if (v < smallest || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff))
            return "an overlong form, a surrogate or a value past U+10FFFF";
        if (v < 0xa0)
            return "the C1 control U+00" + std::string(1, "0123456789abcdef"[v >> 4]) + "0123456789abcdef"[v & 15];
        i += n + 1;
    }
    return "";
}

class CheckingTerminal final : public TavTerminalExtension {
public:
    // extension: the same terminal as inner when it offers the extension.
    explicit CheckingTerminal(TavTerminalInterface& inner, TavTerminalExtension* extension = nullptr)
        : inner(&inner), innerExtension(extension)
    {
    }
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
    // What a paste sent, all its calls together (checked as one answer).
    std::string pasteSent;
    // InsertChars calls so far.
    int insertions = 0;
    // The longest title the emulator may set (its control-string cap).
    int32 maxTitle = INT32_MAX;

    // The extension: offered (when the inner terminal has it), with what the
    // host allows; whether the emulator says it uses it now; the colours the
    // host told it.
    bool offerExtension = false;
    uint32 extensionFlags = 0;
    int32 inUse = 0;
    mutable ToldColors told;  // GetColor, a query, records what it was told
    mutable bool wrapTold = false;  // WrapPending has said a wrap was due
    // Text goes to the screen as UTF-8 (the xterm-256color profile).
    bool utf8Text = false;

    // The terminal behind has the extension, and it is offered.
    bool canOffer() const { return innerExtension != nullptr; }
    bool offered() const { return offerExtension && innerExtension != nullptr; }

    // The cell under a point, as the terminal sees it, for the mouse report
    // the next message may send; asked of the terminal behind, unlogged.
    void aim(BPoint where)
    {
        HeapPause p;
        limits.pointerCol = inner->ColumnAt(where.x);
        limits.pointerRow = inner->RowAt(where.y);
    }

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
        // string keeps. In UTF-8 the bytes 0x80 to 0x9f belong to
        // characters; there the text must be well-formed and hold no C1
        // control either.
        HeapPause p;
        if (t == nullptr)
            violation("SetTitle with no text");
        size_t n = strlen(t);
        if (n > size_t(maxTitle))
            violation("a title of " + std::to_string(n) + " bytes");
        for (size_t i = 0; i < n; i++) {
            uchar c = uchar(t[i]);
            if (c < 0x20 || c == 0x7f || (!utf8Text && c >= 0x80 && c < 0xa0))
                violation("a title with the control byte " + showBytes(std::string(1, char(c))));
        }
        if (utf8Text) {
            std::string why = utf8Fault(reinterpret_cast<const uchar*>(t), n, false);
            if (!why.empty())
                ruleBroken("xterm-title-utf8", "a title with " + why + ": \"" + showBytes(t) + "\"");
        }
        noteText("SetTitle", t);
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
        basePen("SetStyle");
        note("SetStyle", s);
        HeapPause p;
        inner->SetStyle(s);
    }
    void SetForeground(int32 color) override
    {
        basePen("SetForeground");
        note("SetForeground", color);
        HeapPause p;
        inner->SetForeground(color);
    }
    void SetBackground(int32 color) override
    {
        basePen("SetBackground");
        note("SetBackground", color);
        HeapPause p;
        inner->SetBackground(color);
    }
    uint16 CurrentStyle() const override
    {
        basePen("CurrentStyle");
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
        blankStyle("EraseChars", s);
        note("EraseChars", from, to, fill, s);
        HeapPause p;
        inner->EraseChars(from, to, fill, s);
    }
    void DeleteChars(int32 from, int32 to, uchar fill, uint32 s) override
    {
        blankStyle("DeleteChars", s);
        note("DeleteChars", from, to, fill, s);
        HeapPause p;
        inner->DeleteChars(from, to, fill, s);
    }
    void InsertChars(int32 from, int32 to, uchar fill, uint32 s) override
    {
        // Insert mode marks its room STYLE_INSERTED, which is no rendition.
        blankStyle("InsertChars", s & ~uint32(STYLE_INSERTED));
        insertions++;
        note("InsertChars", from, to, fill, s);
        HeapPause p;
        inner->InsertChars(from, to, fill, s);
    }
    void EraseToLineEnd(uchar fill, uint32 s) override
    {
        blankStyle("EraseToLineEnd", s);
        note("EraseToLineEnd", fill, s);
        HeapPause p;
        inner->EraseToLineEnd(fill, s);
    }
    void EraseToLineStart(uchar fill, uint32 s) override
    {
        blankStyle("EraseToLineStart", s);
        note("EraseToLineStart", fill, s);
        HeapPause p;
        inner->EraseToLineStart(fill, s);
    }
    void EraseLine(uchar fill, uint32 s) override
    {
        blankStyle("EraseLine", s);
        note("EraseLine", fill, s);
        HeapPause p;
        inner->EraseLine(fill, s);
    }
    void EraseToScreenEnd(uchar fill, uint32 s) override
    {
        blankStyle("EraseToScreenEnd", s);
        note("EraseToScreenEnd", fill, s);
        HeapPause p;
        inner->EraseToScreenEnd(fill, s);
    }
    void EraseToScreenStart(uchar fill, uint32 s) override
    {
        blankStyle("EraseToScreenStart", s);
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
        HeapPause p;
        if (data == nullptr && len != 0)
            violation("WriteDisplay with no data and length " + std::to_string(len));
        // Each call holds whole characters: one split between two blocks is
        // held back until it is whole, and a malformed one is U+FFFD.
        if (utf8Text) {
            std::string why = utf8Fault(data, len, true);
            if (!why.empty())
                ruleBroken("xterm-text-utf8", "text written with " + why + ": \"" +
                                                  showBytes(std::string(reinterpret_cast<const char*>(data), len)) +
                                                  "\"");
        }
        if (logging) {
            log += "WriteDisplay(\"";
            log += showBytes(data != nullptr ? std::string(reinterpret_cast<const char*>(data), len) : std::string());
            log += "\"," + std::to_string(flags) + ")\n";
        }
        if (keepText && data != nullptr)
            text.append(reinterpret_cast<const char*>(data), len);
        inner->WriteDisplay(data, len, flags);
    }
    void SendToRemote(const uchar* data, size_t len) override
    {
        HeapPause p;
        std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? len : 0);
        if (data == nullptr && len != 0)
            violation("SendToRemote with no data and length " + std::to_string(len));
        AnswerLimits l = limits;
        int32 rows = 0;
        int32 cols = 0;
        inner->GetScreenSize(&rows, &cols);
        l.screenRows = rows;
        l.screenCols = cols;
        if (boundedScreen) {
            l.maxRow = rows;
            l.maxCol = cols;
        }
        l.colors = &told;
        if (context == SendContext::Paste) {
            // A paste may go out in pieces; the rig checks them together.
            pasteSent += bytes;
        } else {
            AnswerVerdict verdict = checkAnswer(bytes, context, l);
            if (!verdict.ok()) {
                std::string what = "the emulator sent \"" + showBytes(bytes) + "\": " + verdict.why;
                if (verdict.rule == nullptr)
                    violation(what);
                ruleBroken(verdict.rule, what);
            }
        }
        sends++;
        lastSent = bytes;
        if (logging)
            log += "SendToRemote(\"" + showBytes(bytes) + "\")\n";
        inner->SendToRemote(data, len);
    }

    // The extension.
    int32 ExtensionVersion() const override
    {
        int32 v = 0;
        if (offered()) {
            HeapPause p;
            v = innerExtension->ExtensionVersion();
        }
        note("ExtensionVersion", v);
        return v;
    }
    uint32 ExtensionFlags() const override
    {
        note("ExtensionFlags", extensionFlags);
        return extensionFlags;
    }
    void UseExtension(int32 version) override
    {
        if (!offered())
            violation("UseExtension(" + std::to_string(version) + ") on a terminal that offers no extension");
        int32 offeredVersion = 0;
        if (offered()) {
            HeapPause p;
            offeredVersion = innerExtension->ExtensionVersion();
        }
        if (version < 0 || version > TAV_TERMINAL_EXTENSION_VERSION || version > offeredVersion)
            violation("UseExtension(" + std::to_string(version) + ") of a version the terminal does not offer");
        inUse = version;
        note("UseExtension", version);
        HeapPause p;
        innerExtension->UseExtension(version);
    }
    void SetPen(const TavPen& pen) override
    {
        extensionCall("SetPen");
        const uint32 known = TavPen::INVERSE | TavPen::BOLD | TavPen::BLINK | TavPen::UNDERLINE | TavPen::FAINT |
                             TavPen::ITALIC | TavPen::INVISIBLE | TavPen::STRIKE | TavPen::OVERLINE |
                             TavPen::PROTECTED | TavPen::UNDERLINE_MASK;
        if (pen.attributes & ~known)
            violation("a pen with the unknown attribute bits 0x" + hex(pen.attributes & ~known));
        if (pen.UnderlineStyle() > TavPen::UNDERLINE_DASHED)
            violation("a pen with the underline style " + std::to_string(pen.UnderlineStyle()));
        if ((pen.UnderlineStyle() != TavPen::UNDERLINE_NONE) != ((pen.attributes & TavPen::UNDERLINE) != 0))
            violation("a pen whose underline bit and underline style disagree (0x" + hex(pen.attributes) + ")");
        for (TavColor c : {pen.foreground, pen.background, pen.underline})
            if (!(c == TAV_COLOR_DEFAULT || (TavColorIsIndexed(c) && (c & 0x00ffff00) == 0) || TavColorIsDirect(c)))
                violation("a pen with the colour 0x" + hex(c));
        note("SetPen", pen.attributes, pen.foreground, pen.background, pen.underline);
        HeapPause p;
        innerExtension->SetPen(pen);
    }
    void SelectAlternateScreen(bool alternate, bool clear) override
    {
        extensionCall("SelectAlternateScreen");
        note("SelectAlternateScreen", alternate, clear);
        HeapPause p;
        innerExtension->SelectAlternateScreen(alternate, clear);
    }
    void SetHorizontalMargins(int32 left, int32 right) override
    {
        extensionCall("SetHorizontalMargins");
        note("SetHorizontalMargins", left, right);
        HeapPause p;
        innerExtension->SetHorizontalMargins(left, right);
    }
    void FillRect(int32 top, int32 left, int32 bottom, int32 right, uint32 ch) override
    {
        extensionCall("FillRect");
        // DECFRA fills with a graphic character only.
        if (ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch > 0x10ffff || (ch >= 0xd800 && ch <= 0xdfff))
            violation("FillRect with the character U+" + hex(ch));
        note("FillRect", top, left, bottom, right, ch);
        HeapPause p;
        innerExtension->FillRect(top, left, bottom, right, ch);
    }
    void EraseRect(int32 top, int32 left, int32 bottom, int32 right, bool selective) override
    {
        extensionCall("EraseRect");
        note("EraseRect", top, left, bottom, right, selective);
        HeapPause p;
        innerExtension->EraseRect(top, left, bottom, right, selective);
    }
    void CopyRect(int32 top, int32 left, int32 bottom, int32 right, int32 toTop, int32 toLeft) override
    {
        extensionCall("CopyRect");
        note("CopyRect", top, left, bottom, right, toTop, toLeft);
        HeapPause p;
        innerExtension->CopyRect(top, left, bottom, right, toTop, toLeft);
    }
    void EraseHistory() override
    {
        extensionCall("EraseHistory");
        note("EraseHistory");
        HeapPause p;
        innerExtension->EraseHistory();
    }
    void SetHyperlink(const char* id, const char* uri) override
    {
        extensionCall("SetHyperlink");
        // Both are shown or followed by the host: text of a control string,
        // with no control characters, in UTF-8.
        for (const char* s : {id, uri}) {
            if (s == nullptr)
                violation("SetHyperlink with no text");
            size_t n = strlen(s);
            if (n > size_t(Command::MAX_DATA))
                violation("a hyperlink text of " + std::to_string(n) + " bytes");
            std::string why = utf8Fault(reinterpret_cast<const uchar*>(s), n, false);
            if (!why.empty())
                violation("a hyperlink with " + why + ": \"" + showBytes(s) + "\"");
        }
        HeapPause p;
        if (logging)
            noteText("SetHyperlink", (std::string(id) + "\x1f" + uri).c_str());
        innerExtension->SetHyperlink(id, uri);
    }
    void SetCursorStyle(int32 style) override
    {
        extensionCall("SetCursorStyle");
        if (style < 0 || style > 6)
            violation("SetCursorStyle(" + std::to_string(style) + ")");
        note("SetCursorStyle", style);
        HeapPause p;
        innerExtension->SetCursorStyle(style);
    }
    void SetReportModes(uint32 modes) override
    {
        extensionCall("SetReportModes");
        const uint32 known = REPORT_MOUSE_CLICKS | REPORT_MOUSE_DRAGS | REPORT_MOUSE_MOTION | REPORT_MOUSE_SGR |
                             REPORT_FOCUS | REPORT_BRACKETED_PASTE | SYNCHRONIZED_OUTPUT | APPLICATION_CURSOR_KEYS |
                             APPLICATION_KEYPAD;
        if (modes & ~known)
            violation("SetReportModes with the unknown bits 0x" + hex(modes & ~known));
        note("SetReportModes", modes);
        HeapPause p;
        innerExtension->SetReportModes(modes);
    }
    void SetClipboard(const char* selections, const uchar* data, size_t len) override
    {
        extensionCall("SetClipboard");
        // A program may write the clipboard only where the host allows it,
        // and only from what it sent.
        if ((extensionFlags & ALLOW_CLIPBOARD_WRITE) == 0)
            violation("SetClipboard although the host does not allow it");
        if (context != SendContext::Receive)
            violation("SetClipboard outside received bytes");
        if (selections == nullptr || strlen(selections) == 0 || strlen(selections) > 32 ||
            strspn(selections, "cpqs01234567 ") != strlen(selections))
            violation("SetClipboard for the selections \"" + showBytes(selections ? selections : "<null>") + "\"");
        if ((data == nullptr && len != 0) || len > size_t(Command::MAX_DATA))
            violation("SetClipboard of " + std::to_string(len) + " bytes");
        if (logging) {
            HeapPause p;
            log += "SetClipboard(\"" + showBytes(selections) + "\",\"" +
                   showBytes(std::string(reinterpret_cast<const char*>(data), len)) + "\")\n";
        }
        HeapPause p;
        innerExtension->SetClipboard(selections, data, len);
    }
    bool GetColor(int32 which, uint32* rgb) const override
    {
        extensionCall("GetColor");
        if (which < 0 || which >= ToldColors::count)
            violation("GetColor(" + std::to_string(which) + "), which is no colour of the extension");
        uint32 value = 0;
        bool known;
        {
            HeapPause p;
            known = innerExtension->GetColor(which, &value);
        }
        if (known && value > 0xffffff)
            known = false;
        told.told[which] = told.told[which] || known;
        if (known)
            told.rgb[which] = value;
        if (known && rgb != nullptr)
            *rgb = value;
        note("GetColor", which, known, value);
        return known;
    }
    // Version 2. A wrap is made due again only where one was: the emulator
    // restores what WrapPending told it.
    bool WrapPending() const override
    {
        extensionCall("WrapPending", 2);
        bool pending;
        {
            HeapPause p;
            pending = innerExtension->WrapPending();
        }
        wrapTold = wrapTold || pending;
        note("WrapPending", pending);
        return pending;
    }
    void SetWrapPending(bool pending) override
    {
        extensionCall("SetWrapPending", 2);
        if (pending && !wrapTold)
            violation("SetWrapPending(true) although the terminal never said a wrap was due");
        note("SetWrapPending", pending);
        HeapPause p;
        innerExtension->SetWrapPending(pending);
    }

    // The text written, every call of it together, while keepText is on.
    bool keepText = false;
    std::string text;

private:
    static std::string hex(uint32 v)
    {
        char buf[16];
        snprintf(buf, sizeof buf, "%x", unsigned(v));
        return buf;
    }
    // The extension's operations are for an emulator that said it uses it.
    // An operation of the extension, added in the given version.
    void extensionCall(const char* name, int32 version = 1) const
    {
        if (inUse == 0)
            violation(std::string(name) + " while the emulator does not use the extension");
        else if (inUse < version)
            violation(std::string(name) + " while the emulator uses version " + std::to_string(inUse) +
                      " of the extension");
    }
    // With the extension in use the pen is set with SetPen alone.
    void basePen(const char* name) const
    {
        HeapPause p;
        if (inUse != 0)
            ruleBroken("extension-base-pen", std::string(name) + " while the extension is in use");
    }
    // With the extension in use blanks take the pen's background only.
    void blankStyle(const char* name, uint32 style) const
    {
        HeapPause p;
        if (inUse != 0 && style != 0)
            ruleBroken("extension-blank-style", std::string(name) + " with the style " + std::to_string(style) +
                                                    " while the extension is in use");
    }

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
    TavTerminalExtension* innerExtension;
};

}  // namespace tavfuzz

#endif
