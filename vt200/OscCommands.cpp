// The operating system commands of the xterm-256color profile: the title,
// hyperlinks, the clipboard and the questions about colours.
//
// Everything here comes from the remote computer and goes to the host or
// back to the remote computer, so nothing passes unchecked: a title is made
// into sound UTF-8 without controls, a hyperlink's parts are printable ASCII
// of bounded length, the clipboard is written only when the host allows it
// and never read, and a colour is told only when the host gives its value.
// No answer carries received text; numbers in answers are the emulator's
// own, parsed and printed again.
#include <cstring>

#include "vt200/OscText.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_osc_text;

enum : size_t {
    // The bounds on a hyperlink that other terminals keep too: an id beyond
    // this length is dropped (the link stays, ungrouped), a longer target
    // ends the link instead.
    MAX_LINK_ID = 250,
    MAX_LINK_URI = 2083,
    // A string asks at most this many colours: the whole palette.
    MAX_COLOR_ANSWERS = 256,
};

// One field of a string's text, between ';' separators.
struct Field {
    const uchar* begin;
    const uchar* end;

    size_t length() const { return size_t(end - begin); }
    bool is(const char* text) const
    {
        const size_t n = strlen(text);
        return length() == n && memcmp(begin, text, n) == 0;
    }
};

// The fields of a text one after another.
class Fields {
public:
    Fields(const uchar* text, size_t length) : next(text), end(text + length), done(false) {}

    // The next field; false when there is none left.
    bool take(Field& field)
    {
        if (done)
            return false;
        const void* semicolon = memchr(next, ';', size_t(end - next));
        field.begin = next;
        field.end = semicolon != nullptr ? static_cast<const uchar*>(semicolon) : end;
        done = semicolon == nullptr;
        next = done ? end : field.end + 1;
        return true;
    }
    // What follows the fields taken so far, separators included.
    Field rest() const { return Field{next, end}; }
    // Whether the last field taken was the last one.
    bool atEnd() const { return done; }

private:
    const uchar* next;
    const uchar* end;
    bool done;
};

// rgb:rrrr/gggg/bbbb, each channel's byte written twice, as xterm writes it.
size_t colorSpec(uint32 rgb, char* out)
{
    static const char hex[] = "0123456789abcdef";
    size_t n = 0;
    for (const char c : {'r', 'g', 'b', ':'})
        out[n++] = c;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32 channel = (rgb >> shift) & 0xff;
        for (int twice = 0; twice < 2; twice++) {
            out[n++] = hex[channel >> 4];
            out[n++] = hex[channel & 15];
        }
        if (shift != 0)
            out[n++] = '/';
    }
    return n;
}

// The selections of OSC 52 as letters the host knows, each once, in the
// order named; "s0" (the selection, then cut buffer 0) as xterm when none is
// named.
void clipboardSelections(const Field& named, char (&out)[16])
{
    static const char known[] = "cpqs01234567";
    size_t n = 0;
    for (const uchar* p = named.begin; p != named.end; p++) {
        if (*p == '\0' || strchr(known, *p) == nullptr || memchr(out, *p, n) != nullptr)
            continue;
        out[n++] = char(*p);
    }
    if (n == 0) {
        out[n++] = 's';
        out[n++] = '0';
    }
    out[n] = '\0';
}

// OSC 0 and 2.
void setTitle(TavTerminalInterface& terminal, const uchar* text, size_t length)
{
    char title[Command::MAX_DATA + 1];
    soundText(text, length, title, sizeof title);
    terminal.SetTitle(title);
}

// OSC 8 ; params ; URI. The parameters are key=value pairs separated by
// ':', of which only the id is known; the target is all the rest of the
// text, its own semicolons included.
void setHyperlink(TavTerminalExtension& extension, const uchar* text, size_t length)
{
    Fields fields(text, length);
    Field params;
    fields.take(params);
    if (fields.atEnd())
        return;  // no target field at all
    const Field uri = fields.rest();
    if (uri.length() == 0 || uri.length() > MAX_LINK_URI || !printableAscii(uri.begin, uri.length())) {
        // The end of a link, or one that cannot be passed on: the text
        // that follows links to nothing rather than to an older target.
        extension.SetHyperlink("", "");
        return;
    }
    char id[MAX_LINK_ID + 1] = "";
    for (const uchar* p = params.begin; p < params.end;) {
        const void* colon = memchr(p, ':', size_t(params.end - p));
        const uchar* stop = colon != nullptr ? static_cast<const uchar*>(colon) : params.end;
        const size_t n = size_t(stop - p);
        if (n >= 3 && memcmp(p, "id=", 3) == 0) {
            const size_t value = n - 3;
            const bool fits = value <= MAX_LINK_ID && printableAscii(p + 3, value);
            if (fits)
                memcpy(id, p + 3, value);
            id[fits ? value : 0] = '\0';
        }
        p = stop + 1;
    }
    char target[MAX_LINK_URI + 1];
    memcpy(target, uri.begin, uri.length());
    target[uri.length()] = '\0';
    extension.SetHyperlink(id, target);
}

// OSC 52 ; selections ; base64 data, or ? to read, which is never answered:
// the clipboard holds the user's text, not the remote computer's.
void setClipboard(TavTerminalExtension& extension, const uchar* text, size_t length)
{
    if ((extension.ExtensionFlags() & TavTerminalExtension::ALLOW_CLIPBOARD_WRITE) == 0)
        return;
    Fields fields(text, length);
    Field named;
    fields.take(named);
    if (fields.atEnd())
        return;
    const Field data = fields.rest();
    if (data.is("?"))
        return;
    uchar bytes[Command::MAX_DATA / 4 * 3 + 3];
    size_t decoded = 0;
    if (!decodeBase64(data.begin, data.length(), bytes, sizeof bytes, &decoded))
        return;
    char selections[16];
    clipboardSelections(named, selections);
    extension.SetClipboard(selections, bytes, decoded);
}

}  // namespace

void TavVT200::xterm_osc(const Command& cmd)
{
    // xterm takes a number, a ';' and the text; anything else is dropped.
    if (cmd.param_count != 1 || !cmd.param_set[0] || cmd.flags != 0 || cmd.inter_count != 0)
        return;
    const int32 number = cmd.params[0];
    // The palette and colour resets have nothing to reset here: the host's
    // colours are the host's.
    if (number == 104 || number == 110 || number == 111 || number == 112)
        return;
    if (cmd.terminator != ';')
        return;
    const uchar* text = cmd.data;
    const size_t length = text != nullptr ? size_t(cmd.data.Length()) : 0;
    if (text == nullptr)
        text = reinterpret_cast<const uchar*>("");

    switch (number) {
        case 0:  // icon name and title: only the title has a place
        case 2:  // title
            setTitle(*terminal, text, length);
            return;
        case 8:
            if (extension != nullptr)
                setHyperlink(*extension, text, length);
            return;
        case 52:
            if (extension != nullptr)
                setClipboard(*extension, text, length);
            return;
        case 4:   // palette: OSC 4 ; index ; colour ; index ; colour ...
        case 10:  // foreground, then background and cursor: OSC 10 ; colour ; colour ...
        case 11:  // background, then cursor
        case 12:  // cursor
            if (extension != nullptr)
                xterm_colors(number, text, length);
            return;
        default:
            // Icon names (1), and the commands xterm has that change the
            // window, its fonts or its resources, or report them.
            return;
    }
}

// Each "?" asks for one colour, answered with the terminator the request
// used, as xterm does: OSC 4 ; index ; rgb:... or OSC 1x ; rgb:...; a value
// that sets a colour is dropped, there being no operation for it.
void TavVT200::xterm_colors(int32 number, const uchar* text, size_t length)
{
    Fields fields(text, length);
    Field first, colour;
    size_t answers = 0;
    int32 dynamic = number - 10;  // 0 foreground, 1 background, 2 cursor
    while (answers < MAX_COLOR_ANSWERS && fields.take(first)) {
        int32 which = 0, shown = 0;
        if (number == 4) {
            if (!fields.take(colour))
                break;
            // The palette's 256 colours only: xterm's numbers above it are
            // its special colours, which the host does not tell.
            which = smallNumber(first.begin, first.length());
            if (which < 0 || which > 255)
                continue;
            shown = which;
        } else {
            // Each value belongs to the next dynamic colour.
            colour = first;
            if (dynamic > 2)
                break;
            which = TavTerminalExtension::COLOR_FOREGROUND + dynamic;
            shown = 10 + dynamic;
            dynamic++;
        }
        uint32 rgb = 0;
        if (!colour.is("?") || !extension->GetColor(which, &rgb))
            continue;
        answers++;
        char body[32];
        size_t n = 0;
        Command answer;
        answer.type = Command::TYPE_OSC;
        if (number == 4) {
            answer.addParam(4);
            n = decimalText(uint32(shown), body);
            body[n++] = ';';
        } else {
            answer.addParam(shown);
        }
        n += colorSpec(rgb, body + n);
        answer.setTerminator(';');
        reply_text.SetLength(0);
        reply_text.Append(reinterpret_cast<const uchar*>(body), int32(n));
        answer.data = reply_text;
        sendString(answer, string_bel());
    }
}
