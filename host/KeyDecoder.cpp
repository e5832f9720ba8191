#include "host/KeyDecoder.h"

#include <algorithm>
#include <cstring>

#include "host/Utf8.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

// Longer control sequences are not keys, and are not kept waiting for an end.
constexpr size_t kMaxSequence = 64;

constexpr int32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
constexpr int32 kControl = B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
constexpr int32 kAlt = B_OPTION_KEY | B_LEFT_OPTION_KEY;

// The US keyboard: the raw key code of each printable ASCII character and
// whether Shift gives it.
struct KeyPosition {
    int32 code;
    bool shifted;
};

struct UsLayout {
    KeyPosition keys[128] = {};
    UsLayout()
    {
        static const struct {
            int32 code;
            const char* plain;
            const char* shifted;
        } rows[] = {
            {0x11, "`1234567890-=", "~!@#$%^&*()_+"},
            {0x27, "qwertyuiop[]\\", "QWERTYUIOP{}|"},
            {0x3c, "asdfghjkl;'", "ASDFGHJKL:\""},
            {0x4c, "zxcvbnm,./", "ZXCVBNM<>?"},
        };
        for (const auto& row : rows) {
            for (size_t i = 0; row.plain[i] != '\0'; i++) {
                keys[uchar(row.plain[i])] = {row.code + int32(i), false};
                keys[uchar(row.shifted[i])] = {row.code + int32(i), true};
            }
        }
        keys[uchar(' ')] = {RAW_SPACE, false};
    }
};

const UsLayout& usLayout()
{
    static const UsLayout layout;
    return layout;
}

constexpr int32 kMeta = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;

// xterm's modifier parameter: 1 plus 1 for Shift, 2 for Alt, 4 for Control
// and 8 for Meta.
int32 xtermModifiers(uint32 param)
{
    if (param < 2)
        return 0;
    uint32 bits = param - 1;
    int32 m = 0;
    if (bits & 1)
        m |= kShift;
    if (bits & 2)
        m |= kAlt;
    if (bits & 4)
        m |= kControl;
    if (bits & 8)
        m |= kMeta;
    return m;
}

// The modifiers of a mouse report's button code: 4 Shift, 8 Alt or Meta,
// 16 Control.
int32 mouseModifiers(uint32 code)
{
    return ((code & 4) ? kShift : 0) | ((code & 8) ? kAlt : 0) | ((code & 16) ? kControl : 0);
}

// The end of a bracketed paste.
constexpr char paste_end[] = "\x1b[201~";
constexpr size_t paste_end_length = sizeof paste_end - 1;

// The special keys: their raw codes and the text that a VT220 sends for
// them, which the host sends when the emulator declines a key.
struct SpecialKey {
    int32 code;
    const char* text;
};

const SpecialKey key_up = {RAW_UP, "\x1b[A"};
const SpecialKey key_down = {RAW_DOWN, "\x1b[B"};
const SpecialKey key_right = {RAW_RIGHT, "\x1b[C"};
const SpecialKey key_left = {RAW_LEFT, "\x1b[D"};
const SpecialKey key_home = {RAW_HOME, "\x1b[1~"};
const SpecialKey key_end = {RAW_END, "\x1b[4~"};

// CSI n ~ by n.
const SpecialKey tilde_keys[] = {
    {0, nullptr},           {RAW_HOME, "\x1b[1~"},     {RAW_INSERT, "\x1b[2~"},   {RAW_DELETE, "\x1b[3~"},
    {RAW_END, "\x1b[4~"},   {RAW_PAGE_UP, "\x1b[5~"},  {RAW_PAGE_DOWN, "\x1b[6~"}, {RAW_HOME, "\x1b[1~"},
    {RAW_END, "\x1b[4~"},   {0, nullptr},              {0, nullptr},              {RAW_F1 + 0, "\x1b[11~"},
    {RAW_F1 + 1, "\x1b[12~"}, {RAW_F1 + 2, "\x1b[13~"}, {RAW_F1 + 3, "\x1b[14~"}, {RAW_F1 + 4, "\x1b[15~"},
    {0, nullptr},           {RAW_F1 + 5, "\x1b[17~"},  {RAW_F1 + 6, "\x1b[18~"},  {RAW_F1 + 7, "\x1b[19~"},
    {RAW_F1 + 8, "\x1b[20~"}, {RAW_F1 + 9, "\x1b[21~"}, {0, nullptr},             {RAW_F1 + 10, "\x1b[23~"},
    {RAW_F1 + 11, "\x1b[24~"},
};

// The keypad in application mode, ESC O and a letter from 'j' on; the text
// is the key's meaning with Num Lock off.
struct PadKey {
    char final;
    int32 code;
    const char* bytes;
    const char* text;
};
const PadKey pad_keys[] = {
    {'j', RAW_PAD_STAR, "*", "*"},        {'k', RAW_PAD_PLUS, "+", "+"},      {'l', RAW_PAD_PLUS, "+", "+"},
    {'m', RAW_PAD_MINUS, "-", "-"},       {'n', RAW_PAD_DOT, ".", "\x1b[3~"}, {'o', RAW_PAD_SLASH, "/", "/"},
    {'p', RAW_PAD_0, "0", "\x1b[2~"},     {'q', RAW_PAD_1, "1", "\x1b[4~"},   {'r', RAW_PAD_2, "2", "\x1b[B"},
    {'s', RAW_PAD_3, "3", "\x1b[6~"},     {'t', RAW_PAD_4, "4", "\x1b[D"},    {'u', RAW_PAD_5, "5", "5"},
    {'v', RAW_PAD_6, "6", "\x1b[C"},      {'w', RAW_PAD_7, "7", "\x1b[1~"},   {'x', RAW_PAD_8, "8", "\x1b[A"},
    {'y', RAW_PAD_9, "9", "\x1b[5~"},     {'M', RAW_PAD_ENTER, "\n", ""},
};

InputEvent special(const SpecialKey& key, int32 modifiers)
{
    InputEvent e;
    e.key = key.code;
    e.modifiers = modifiers;
    e.text = key.text;
    // The platform gives special keys a one-byte text of their own; an
    // escape byte is as good as any, since the emulator reads the code.
    e.bytes = "\x1b";
    return e;
}

InputEvent escapeKey()
{
    InputEvent e;
    e.key = RAW_ESCAPE;
    e.bytes = e.text = "\x1b";
    return e;
}

// Parses "n;m" parameters of a CSI sequence; false on anything else.
bool parseParams(const std::string& params, uint32* values, size_t max, size_t* count)
{
    *count = 0;
    size_t i = 0;
    while (i <= params.size() && *count < max) {
        uint32 v = 0;
        while (i < params.size() && params[i] >= '0' && params[i] <= '9') {
            v = v > 100000 ? v : v * 10 + uint32(params[i] - '0');
            i++;
        }
        values[(*count)++] = v;
        if (i == params.size())
            return true;
        if (params[i] != ';')
            return false;
        i++;
    }
    return false;
}

// A mouse report (button code, 1-based cell, release or not) as the
// platform's event; false for what is no event of it (the wheel sideways).
bool mouseEvent(uint32 code, bool release, uint32 col, uint32 row, InputEvent* e)
{
    e->modifiers = mouseModifiers(code);
    e->col = col > 0 ? int32(col - 1) : 0;
    e->row = row > 0 ? int32(row - 1) : 0;
    if (code & 64) {
        if (code & 2)
            return false;
        e->kind = InputEvent::Wheel;
        e->wheel = (code & 1) ? 1 : -1;
        return true;
    }
    static const int32 button_bits[4] = {B_PRIMARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, 0};
    e->kind = release ? InputEvent::MouseUp : (code & 32) ? InputEvent::MouseMoved : InputEvent::MouseDown;
    e->buttons = release ? 0 : button_bits[code & 3];
    return true;
}

// The length of the start of text that ends with a whole character: a lead
// byte at the end whose continuation bytes have not all come yet is left
// out, with those that have.
size_t wholeCharacters(const std::string& text)
{
    size_t n = text.size();
    size_t start = n;
    while (start > 0 && n - start < 3 && IsContinuation(uchar(text[start - 1])))
        start--;
    if (start == 0)
        return n;
    size_t lead = start - 1;
    size_t need = Utf8Length(uchar(text[lead]));
    return need > 1 && n - lead < need ? lead : n;
}

}  // namespace

void InputEvent::ToMessage(BMessage* message) const
{
    message->MakeEmpty();
    switch (kind) {
        case Key:
            message->what = B_KEY_DOWN;
            message->AddInt32("key", key);
            message->AddString("bytes", bytes.c_str());
            message->AddInt32("modifiers", modifiers);
            return;
        case MouseDown: message->what = B_MOUSE_DOWN; break;
        case MouseUp: message->what = B_MOUSE_UP; break;
        case MouseMoved: message->what = B_MOUSE_MOVED; break;
        case Wheel:
            message->what = B_MOUSE_WHEEL_CHANGED;
            message->AddInt32("be:wheel_delta_y", wheel);
            break;
        case Focus:
            message->what = B_WINDOW_ACTIVATED;
            message->AddInt32("active", active ? 1 : 0);
            return;
        case Paste:
            message->what = B_PASTE;
            message->AddString("text", text.c_str());
            return;
    }
    message->AddPoint("where", BPoint(float(col) + 0.5f, float(row) + 0.5f));
    message->AddInt32("buttons", buttons);
    message->AddInt32("modifiers", modifiers);
}

void KeyDecoder::Feed(const uchar* data, size_t len, std::vector<InputEvent>& events)
{
    partial.append(reinterpret_cast<const char*>(data), len);
    const uchar* p = reinterpret_cast<const uchar*>(partial.data());
    const uchar* end = p + partial.size();
    size_t used = 0;
    while (p + used < end) {
        size_t n = pasting ? decodePaste(p + used, end, false, events) : decodeOne(p + used, end, false, events);
        if (n == 0)
            break;
        used += n;
    }
    partial.erase(0, used);
}

void KeyDecoder::Flush(std::vector<InputEvent>& events)
{
    const uchar* p = reinterpret_cast<const uchar*>(partial.data());
    const uchar* end = p + partial.size();
    while (p < end)
        p += pasting ? decodePaste(p, end, true, events) : decodeOne(p, end, true, events);
    partial.clear();
    if (pasting) {
        emitPaste(events, true);
        pasting = false;
    }
}

size_t KeyDecoder::decodePaste(const uchar* p, const uchar* end, bool final, std::vector<InputEvent>& events)
{
    const uchar* at = p;
    while (at < end && *at != 0x1b)
        at++;
    for (const uchar* q = p; q < at; q++) {
        if (*q != 0)
            pasteText += char(*q);
    }
    if (pasteText.size() >= kPastePiece)
        emitPaste(events, false);
    if (at == end)
        return size_t(at - p);
    size_t avail = size_t(end - at);
    size_t compare = avail < paste_end_length ? avail : paste_end_length;
    if (memcmp(at, paste_end, compare) != 0) {
        pasteText += '\x1b';  // an ESC of the text: the emulator decides what becomes of it
        return size_t(at - p) + 1;
    }
    if (compare < paste_end_length) {
        if (!final)
            return at > p ? size_t(at - p) : 0;
        pasteText.append(reinterpret_cast<const char*>(at), avail);
        return size_t(end - p);
    }
    emitPaste(events, true);
    pasting = false;
    return size_t(at - p) + paste_end_length;
}

void KeyDecoder::emitPaste(std::vector<InputEvent>& events, bool all)
{
    while (!pasteText.empty() && (all || pasteText.size() >= kPastePiece)) {
        size_t n = std::min(pasteText.size(), kPastePiece);
        size_t whole = wholeCharacters(pasteText.substr(0, n));
        // A piece of nothing but a character cut short, at the very end: it
        // goes as it is, and the emulator shows it as what it is.
        if (whole == 0 || (all && n == pasteText.size()))
            whole = n;
        InputEvent e;
        e.kind = InputEvent::Paste;
        e.text = pasteText.substr(0, whole);
        events.push_back(e);
        pasteText.erase(0, whole);
    }
}

size_t KeyDecoder::decodeOne(const uchar* p, const uchar* end, bool final, std::vector<InputEvent>& events)
{
    uchar b = *p;
    size_t avail = size_t(end - p);
    InputEvent e;

    if (b == 0x1b) {
        if (avail == 1) {
            if (!final)
                return 0;
            events.push_back(escapeKey());
            return 1;
        }
        uchar next = p[1];
        if (next == '[') {
            // CSI: parameters, then a final byte (mouse reports carry three
            // more bytes in the old form).
            size_t i = 2;
            bool sgrMouse = i < avail && p[i] == '<';
            if (sgrMouse)
                i++;
            size_t start = i;
            while (i < avail && p[i] >= 0x20 && p[i] < 0x40 && i < kMaxSequence)
                i++;
            if (i >= kMaxSequence)
                return i;  // no key is this long: the bytes are dropped
            if (i >= avail)
                return final ? avail : 0;
            uchar fin = p[i];
            std::string params(reinterpret_cast<const char*>(p + start), i - start);
            size_t used = i + 1;
            uint32 v[4] = {0, 0, 0, 0};
            size_t count = 0;
            bool ok = parseParams(params, v, 4, &count);
            if (sgrMouse) {
                if (ok && count == 3 && (fin == 'M' || fin == 'm') && mouseEvent(v[0], fin == 'm', v[1], v[2], &e))
                    events.push_back(e);
                return used;
            }
            if (fin == 'M' && params.empty()) {
                // X10's report: three bytes, 32 plus the button code and 33
                // plus the 0-based column and row.
                if (avail < used + 3)
                    return final ? avail : 0;
                uint32 code = uint32(p[used] - 32) & 0xff;
                uint32 col = p[used + 1] > 32 ? uint32(p[used + 1] - 32) : 0;
                uint32 row = p[used + 2] > 32 ? uint32(p[used + 2] - 32) : 0;
                if (mouseEvent(code, (code & 3) == 3 && (code & (32 | 64)) == 0, col, row, &e))
                    events.push_back(e);
                return used + 3;
            }
            if (!ok)
                return used;
            if ((fin == 'I' || fin == 'O') && params.empty()) {
                e.kind = InputEvent::Focus;
                e.active = fin == 'I';
                events.push_back(e);
                return used;
            }
            if (fin == '~' && count == 1 && v[0] == 200) {
                pasting = true;
                pasteText.clear();
                return used;
            }
            int32 mods = count >= 2 ? xtermModifiers(v[1]) : 0;
            switch (fin) {
                case 'A': events.push_back(special(key_up, mods)); break;
                case 'B': events.push_back(special(key_down, mods)); break;
                case 'C': events.push_back(special(key_right, mods)); break;
                case 'D': events.push_back(special(key_left, mods)); break;
                case 'H': events.push_back(special(key_home, mods)); break;
                case 'F': events.push_back(special(key_end, mods)); break;
                case 'P':
                case 'Q':
                case 'R':
                case 'S': events.push_back(special(tilde_keys[11 + (fin - 'P')], mods)); break;
                case 'Z': {
                    SpecialKey backTab = {RAW_TAB, "\x1b[Z"};
                    InputEvent t = special(backTab, kShift);
                    t.bytes = "\t";
                    events.push_back(t);
                    break;
                }
                case '~':
                    if (v[0] < sizeof tilde_keys / sizeof tilde_keys[0] && tilde_keys[v[0]].text != nullptr)
                        events.push_back(special(tilde_keys[v[0]], mods));
                    break;
                default: break;  // a key this host does not know
            }
            return used;
        }
        if (next == 'O') {
            // SS3 and a final byte, with xterm's modifier parameter before
            // it when a key is modified (ESC O 5 P, as some terminals send
            // Control-F1, or ESC O 1 ; 5 P).
            size_t i = 2;
            while (i < avail && i < 16 && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';'))
                i++;
            if (i >= avail)
                return final ? avail : 0;
            if (i >= 16)
                return i;
            uchar fin = p[i];
            size_t used = i + 1;
            uint32 v[4] = {0, 0, 0, 0};
            size_t count = 0;
            std::string params(reinterpret_cast<const char*>(p + 2), i - 2);
            if (!params.empty() && !parseParams(params, v, 4, &count))
                return used;
            int32 mods = count > 0 ? xtermModifiers(v[count - 1]) : 0;
            switch (fin) {
                case 'A': events.push_back(special(key_up, mods)); return used;
                case 'B': events.push_back(special(key_down, mods)); return used;
                case 'C': events.push_back(special(key_right, mods)); return used;
                case 'D': events.push_back(special(key_left, mods)); return used;
                case 'H': events.push_back(special(key_home, mods)); return used;
                case 'F': events.push_back(special(key_end, mods)); return used;
                case 'P':
                case 'Q':
                case 'R':
                case 'S': events.push_back(special(tilde_keys[11 + (fin - 'P')], mods)); return used;
                default: break;
            }
            for (const PadKey& k : pad_keys) {
                if (k.final == char(fin)) {
                    e.key = k.code;
                    e.bytes = k.bytes;
                    e.text = k.text;
                    e.enter = k.code == RAW_PAD_ENTER;
                    e.modifiers = mods;
                    events.push_back(e);
                    return used;
                }
            }
            return used;
        }
        if (next == 0x1b) {
            // ESC before a sequence: the key with Alt, as some terminals send
            // Alt-Up. Before anything else the first ESC is the Escape key,
            // so that a run of them never nests.
            if (avail < 3 && !final)
                return 0;
            if (avail < 3 || (p[2] != '[' && p[2] != 'O')) {
                events.push_back(escapeKey());
                return 1;
            }
        }
        // ESC before a key: the key with Alt, as xterm sends Meta.
        size_t before = events.size();
        bool wasPasting = pasting;
        size_t n = decodeOne(p + 1, end, final, events);
        if (n == 0)
            return 0;
        if (events.size() > before && events.back().kind == InputEvent::Key) {
            events.back().modifiers |= kAlt;
            events.back().text = "\x1b" + events.back().text;
        } else if (events.size() == before && pasting && !wasPasting) {
            events.push_back(escapeKey());  // a paste begins after the Escape key
        }
        return n + 1;
    }

    if (b < 0x20 || b == 0x7f) {
        e.bytes = std::string(1, char(b));
        e.text = e.bytes;
        switch (b) {
            case '\r':
            case '\n':
                e.key = RAW_ENTER;
                e.bytes = "\n";
                e.enter = true;
                break;
            case '\t': e.key = RAW_TAB; break;
            case 0x7f: e.key = RAW_BACKSPACE; break;
            case 0x08:
                e.key = RAW_BACKSPACE;
                e.modifiers = kControl;
                break;
            case 0x00:
                e.key = RAW_SPACE;
                e.modifiers = kControl;
                break;
            default: {
                // Control and a letter or one of @ [ \ ] ^ _.
                char base = char(b + 0x40);
                if (base >= 'A' && base <= 'Z')
                    base = char(base + 0x20);
                const KeyPosition& k = usLayout().keys[uchar(base)];
                e.key = k.code != 0 ? k.code : RAW_NO_KEY;
                e.modifiers = kControl | (k.shifted ? kShift : 0);
            }
        }
        events.push_back(e);
        return 1;
    }

    if (b < 0x80) {
        const KeyPosition& k = usLayout().keys[b];
        e.key = k.code != 0 ? k.code : RAW_NO_KEY;
        e.modifiers = k.shifted ? kShift : 0;
        e.bytes = e.text = std::string(1, char(b));
        events.push_back(e);
        return 1;
    }

    // A UTF-8 character, or a byte that starts none and stands on its own:
    // no key of the US layout.
    size_t need = Utf8Length(b);
    if (avail < need && !final)
        return 0;
    need = std::min(need, avail);
    e.bytes = e.text = std::string(reinterpret_cast<const char*>(p), need);
    events.push_back(e);
    return need;
}
