// The received text of the xterm-256color profile, as xterm in its UTF-8 mode
// shows it: UTF-8 whose malformed sequences become U+FFFD (Utf8.h), encoded
// C1 controls dropped, and the bytes 0x20..0x7e translated through the
// character set in GL or a single shift (Charsets.h). The terminal is handed
// whole, well-formed characters only: a character that a block leaves
// unfinished is held back (at most three bytes) until its next bytes arrive.
//
// Most text needs none of this: with US ASCII in GL and no single shift, a
// run that is well-formed UTF-8 goes to the terminal as it is, after one scan.
// Only a run that holds something to change is put together in a bounded
// buffer on the stack.
#include <cstring>

#include "vt200/Charsets.h"
#include "vt200/TavVT200.h"
#include "vt200/Utf8.h"

namespace {

typedef TavTerminalInterface Terminal;

// The room for text put together before it goes to the terminal.
constexpr size_t TEXT_ROOM = 512;

bool is_single_shift(int8 shift)
{
    return shift == 2 || shift == 3;
}

// The combining marks that belong to no script (the diacritical marks and
// their extensions, the marks for symbols, the half marks) and the
// variation selectors. xterm joins them to the character before, and REP
// repeats that character rather than them; the marks of particular
// scripts are not told apart here.
struct CodeRange {
    uint32 first;
    uint32 last;
};
constexpr CodeRange joining_marks[] = {
    {0x0300, 0x036f}, {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff}, {0x20d0, 0x20ff},
    {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xe0100, 0xe01ef},
};

bool is_joining_mark(uint32 c)
{
    if (c < 0x300)
        return false;
    for (const CodeRange& range : joining_marks) {
        if (c - range.first <= range.last - range.first)
            return true;
    }
    return false;
}

}  // namespace

const uchar* TavVT200::resume_text(const uchar* p, const uchar* q, TextBlock& block)
{
    while (utf8_skip != 0 && p != q && utf8::is_continuation(*p)) {
        p++;
        utf8_skip--;
    }
    if (p != q)
        utf8_skip = 0;
    if (utf8_held_length != 0)
        p = finish_held(p, q, block);
    return p;
}

void TavVT200::unclean_text(const uchar* p, const uchar* clean, const uchar* q, TextBlock& block)
{
    if (size_t(q - clean) < 4 && utf8::unit_at(clean, q).kind == utf8::UNIT_OPEN) {
        // The commonest break: the text ends inside a character.
        memcpy(utf8_held, clean, size_t(q - clean));
        utf8_held_length = uint8(q - clean);
        if (clean != p) {
            remember_graphic(p, clean);
            emit_text(p, size_t(clean - p), block);
        }
        return;
    }
    xterm_text_slowly(p, q, false, block);
}

const uchar* TavVT200::finish_held(const uchar* p, const uchar* q, TextBlock& block)
{
    uchar unit[4];
    size_t n = utf8_held_length;
    memcpy(unit, utf8_held, n);
    utf8_held_length = 0;
    const size_t whole = 1 + utf8::form_continuations(unit[0]);
    while (n < whole && p != q && utf8::is_continuation(*p))
        unit[n++] = *p++;
    if (n == whole) {
        xterm_text_slowly(unit, unit + n, charsets_translate(), block);
    } else if (p == q && utf8::good_start(unit, n)) {
        // Still unfinished.
        memcpy(utf8_held, unit, n);
        utf8_held_length = uint8(n);
    } else {
        // Malformed; at the end of the text the rest of it may still come.
        if (p == q)
            utf8_skip = uint8(whole - n);
        xterm_text_slowly(utf8::replacement, utf8::replacement + sizeof utf8::replacement, charsets_translate(),
                          block);
    }
    return p;
}

void TavVT200::end_character(TextBlock& block)
{
    utf8_skip = 0;
    if (utf8_held_length == 0)
        return;
    utf8_held_length = 0;
    xterm_text_slowly(utf8::replacement, utf8::replacement + sizeof utf8::replacement, charsets_translate(), block);
}

void TavVT200::xterm_text_slowly(const uchar* p, const uchar* q, bool translate, TextBlock& block)
{
    uchar out[TEXT_ROOM];
    size_t n = 0;
    auto flush = [&] {
        if (n != 0)
            emit_text(out, n, block);
        n = 0;
    };
    auto put = [&](const uchar* bytes, size_t length) {
        if (TEXT_ROOM - n < length) {
            flush();
            if (length > TEXT_ROOM) {
                emit_text(bytes, length, block);
                return;
            }
        }
        memcpy(out + n, bytes, length);
        n += length;
    };
    // The character REP repeats.
    auto remember = [&](const uchar* bytes, size_t length) {
        memcpy(last_graphic, bytes, length);
        last_graphic_length = uint8(length);
    };
    // A single shift is for the next character alone, whichever it is.
    auto take_shift = [&] {
        if (is_single_shift(charsets.single_shift)) {
            charsets.single_shift = -1;
            translate = charsets_translate();
        }
    };
    const bool national = modes[DECNRCM];
    while (p != q) {
        const uchar c = *p;
        if (!translate) {
            const uchar* clean = utf8::clean_end(p, q, q);
            if (clean != p) {
                put(p, size_t(clean - p));
                remember_graphic(p, clean);
                p = clean;
                continue;
            }
        } else if (c < 0x80) {
            if (c < 0x20) {
                // A control the terminal shows (CR, BEL): the shift waits.
                put(&c, 1);
                last_graphic_length = 0;
            } else {
                const int8 shift = charsets.single_shift;
                const uchar gl_set = charsets.g[charsets.gl & 3];
                const tav_charsets::Glyph& shown =
                    tav_charsets::glyph(is_single_shift(shift) ? charsets.g[shift] : gl_set, c, national);
                put(shown.bytes, shown.length);
                // REP repeats the byte as GL shows it, as xterm does after a
                // single shift.
                const tav_charsets::Glyph& again = tav_charsets::glyph(gl_set, c, national);
                remember(again.bytes, again.length);
                take_shift();
            }
            p++;
            continue;
        }
        const utf8::Unit unit = utf8::unit_at(p, q);
        switch (unit.kind) {
            case utf8::UNIT_SHOWN:
                put(p, unit.length);
                remember_graphic(p, p + unit.length);
                take_shift();
                break;
            case utf8::UNIT_REPLACED:
                put(utf8::replacement, sizeof utf8::replacement);
                remember(utf8::replacement, sizeof utf8::replacement);
                take_shift();
                // The rest of its form may come with the next text.
                if (p + unit.length == q)
                    utf8_skip = uint8(unit.missing);
                break;
            case utf8::UNIT_DROPPED:
                last_graphic_length = 0;
                break;
            case utf8::UNIT_OPEN:
                memcpy(utf8_held, p, unit.length);
                utf8_held_length = uint8(unit.length);
                break;
        }
        p += unit.length;
    }
    flush();
}

void TavVT200::remember_character(const uchar* begin, const uchar* end)
{
    for (const uchar* p = end; p != begin;) {
        const uchar last = p[-1];
        if (last < 0x80) {
            // After a control that the terminal shows, there is nothing to
            // repeat.
            last_graphic[0] = last;
            last_graphic_length = last >= 0x20 ? 1 : 0;
            return;
        }
        const uchar* start = utf8::last_character(begin, p);
        const size_t length = size_t(p - start);
        if (!is_joining_mark(utf8::decode(start, length))) {
            memcpy(last_graphic, start, length);
            last_graphic_length = uint8(length);
            return;
        }
        p = start;
    }
    // Marks alone join the character before them, which stays the one to
    // repeat.
}

void TavVT200::xterm_delete()
{
    // Only a 96-character set has a character for DEL (Latin-1's U+00FF);
    // elsewhere it shows nothing, and a single shift waits for the next
    // character.
    const bool national = modes[DECNRCM];
    const int8 shift = charsets.single_shift;
    const uchar gl_set = charsets.g[charsets.gl & 3];
    const uchar set = is_single_shift(shift) ? charsets.g[shift] : gl_set;
    if (!tav_charsets::has_delete(set, national))
        return;
    charsets.single_shift = -1;
    const tav_charsets::Glyph& shown = tav_charsets::glyph(set, 0x7f, national);
    if (tav_charsets::has_delete(gl_set, national)) {
        memcpy(last_graphic, shown.bytes, shown.length);
        last_graphic_length = shown.length;
    }
    TextBlock block{shown.bytes + shown.length, 0, false};
    emit_text(shown.bytes, shown.length, block);
}
