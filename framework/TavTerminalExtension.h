// The terminal extension: what a host's terminal can be told beyond
// TavTerminalInterface, for emulations of today's terminals (xterm with 256
// and direct colours, UTF-8, the alternate screen, left and right margins).
//
// A host offers it by implementing TavTerminalExtension, which derives from
// TavTerminalInterface, and by allocating emulators through alloc_extended
// of an add-on record of interface_version 2 or later (EmulatorAddonExtended
// in framework/TavEmulatorInterface.h). An emulator made
// through alloc_emulator, or attached to another terminal later, uses only
// the base operations and does its nearest without the extension: colours
// beyond the eight are mapped to the nearest of them, the switch to the
// alternate screen is ignored (as xterm does when its alternate screen is
// disabled), left and right margins stay the whole screen, and hyperlinks,
// cursor shapes, the clipboard and the report modes are dropped.
//
// Binary contract: the base's operations keep their slots, and the ones
// below come after all of them, in exactly this order. Later versions of
// this header only append operations; an emulator calls an operation only
// when ExtensionVersion() is at least the version that added it.
//
// While the extension is in use (from UseExtension(1) on):
// - Text arrives through WriteDisplay as UTF-8, already translated from the
//   designated character sets (DEC line drawing arrives as U+2500 and so
//   on). The terminal decides how many cells a character takes, wraps a
//   wide character whole, and joins combining marks to the cell before.
// - The pen is set with SetPen only; SetStyle, SetForeground and
//   SetBackground are not called. CurrentStyle is not asked.
// - Every blank the terminal makes (erasing, inserting, deleting, scrolling)
//   takes the pen's background colour and no other attribute, as xterm's
//   back-colour erase does; the style argument of those operations is 0.
// - Erasing in the line or the display (EraseChars, EraseLine and the
//   EraseTo... operations) ends a wrap that is due after the last column:
//   the next character replaces the last one, as in xterm.
// - With left and right margins set (SetHorizontalMargins), text wraps from
//   the right margin to the left one, and ScrollLines, ScrollRegion,
//   InsertChars, DeleteChars and the line feed's scrolling move only the
//   columns between the margins. GetScrollRegion reports them.
//
// From version 2 on, the wrap that is due after a character went into the
// last column (or the right margin) is part of the cursor the emulator
// saves: WrapPending tells it, and SetWrapPending(true), right after the
// SetCursor of a restore, makes it due again (see below).
#ifndef TAV_FRAMEWORK_TERMINAL_EXTENSION_H
#define TAV_FRAMEWORK_TERMINAL_EXTENSION_H

#include "framework/TavTerminalInterface.h"
#include "platform/SupportDefs.h"

// A colour of the pen: the default, one of the 256 indexed colours (0 to 7
// the ANSI colours, 8 to 15 their bright forms, 16 to 231 the 6x6x6 cube,
// 232 to 255 the grey ramp) or a direct 24-bit colour.
typedef uint32 TavColor;

enum : uint32 {
    TAV_COLOR_DEFAULT = 0,
    TAV_COLOR_INDEXED = 0x01000000,  // | index
    TAV_COLOR_DIRECT = 0x02000000,   // | 0xRRGGBB
    TAV_COLOR_KIND_MASK = 0xff000000,
};

constexpr TavColor TavIndexedColor(uint32 index) { return TAV_COLOR_INDEXED | (index & 0xff); }
constexpr TavColor TavDirectColor(uint32 red, uint32 green, uint32 blue)
{
    return TAV_COLOR_DIRECT | (red & 0xff) << 16 | (green & 0xff) << 8 | (blue & 0xff);
}
constexpr bool TavColorIsIndexed(TavColor color) { return (color & TAV_COLOR_KIND_MASK) == TAV_COLOR_INDEXED; }
constexpr bool TavColorIsDirect(TavColor color) { return (color & TAV_COLOR_KIND_MASK) == TAV_COLOR_DIRECT; }

// The whole rendition of the text that follows, as one SGR sequence leaves
// it.
struct TavPen {
    // The attribute bits. The first four are the base interface's style
    // bits, so that a host can keep one set of them.
    enum : uint32 {
        INVERSE = 0x0001,
        BOLD = 0x0002,
        BLINK = 0x0004,
        UNDERLINE = 0x0008,  // set whenever the underline style is not NONE
        FAINT = 0x0010,
        ITALIC = 0x0020,
        INVISIBLE = 0x0040,
        // 0x0080 stays free: the base interface's STYLE_INSERTED.
        STRIKE = 0x0100,
        OVERLINE = 0x0200,
        // DECSCA: selective erases leave the character alone.
        PROTECTED = 0x0400,
        // The underline style, SGR 4:0 to 4:5 (21 is DOUBLE).
        UNDERLINE_SHIFT = 12,
        UNDERLINE_MASK = 0x7000,
    };
    enum : uint32 {
        UNDERLINE_NONE = 0,
        UNDERLINE_SINGLE = 1,
        UNDERLINE_DOUBLE = 2,
        UNDERLINE_CURLY = 3,
        UNDERLINE_DOTTED = 4,
        UNDERLINE_DASHED = 5,
    };

    uint32 attributes;
    TavColor foreground;
    TavColor background;
    TavColor underline;  // the underline's own colour (SGR 58); default: the text's

    constexpr uint32 UnderlineStyle() const { return (attributes & UNDERLINE_MASK) >> UNDERLINE_SHIFT; }
    bool operator==(const TavPen&) const = default;
};

class TavTerminalExtension : public TavTerminalInterface {
public:
    // What the host allows (ExtensionFlags).
    enum : uint32 {
        // OSC 52 may set the clipboard. Reading it is never offered.
        ALLOW_CLIPBOARD_WRITE = 0x01,
    };
    // What the program has asked to be told, or how it wants the screen
    // updated (SetReportModes); the host may follow it, for example by
    // asking the window system for mouse motion only while it is wanted.
    enum : uint32 {
        REPORT_MOUSE_CLICKS = 0x0001,     // 1000 (and X10's 9): presses and releases
        REPORT_MOUSE_DRAGS = 0x0002,      // 1002: and motion with a button down
        REPORT_MOUSE_MOTION = 0x0004,     // 1003: and all motion
        REPORT_MOUSE_SGR = 0x0008,        // 1006: reports in the SGR encoding
        REPORT_FOCUS = 0x0010,            // 1004: focus in and out
        REPORT_BRACKETED_PASTE = 0x0020,  // 2004: pastes are bracketed
        SYNCHRONIZED_OUTPUT = 0x0040,     // 2026: the screen may wait for its end before it is drawn
        APPLICATION_CURSOR_KEYS = 0x0080, // DECCKM
        APPLICATION_KEYPAD = 0x0100,      // DECKPAM
    };
    // The colours a program may ask about (GetColor), besides the indexed
    // ones 0 to 255.
    enum : int32 {
        COLOR_FOREGROUND = 256,  // OSC 10
        COLOR_BACKGROUND = 257,  // OSC 11
        COLOR_CURSOR = 258,      // OSC 12
    };

    // The version of this header the host implements: 1 or 2.
    virtual int32 ExtensionVersion() const = 0;
    virtual uint32 ExtensionFlags() const = 0;
    // The emulator's word that it drives this terminal with the extension
    // from now on (version, at most ExtensionVersion()), or no longer (0:
    // it was attached to another terminal or is going away), so that the
    // terminal knows which rules hold: the ones below, or the base's alone.
    virtual void UseExtension(int32 version) = 0;

    // The rendition of the text that follows, and of the blanks that erases
    // make (their background only).
    virtual void SetPen(const TavPen& pen) = 0;

    // To the alternate screen and back. The cursor stays where it is; the
    // emulator saves and restores it where the program asks (1048, 1049).
    // clear: the alternate screen is blanked on the way in (1049), or before
    // the way out (1047). Each screen keeps its own cells; the normal one
    // comes back exactly as it was left.
    virtual void SelectAlternateScreen(bool alternate, bool clear) = 0;

    // DECSLRM: the first and last column of the margins; the whole width
    // when left is 0 and right the last column. Values off the screen or in
    // the wrong order are the terminal's to refuse.
    virtual void SetHorizontalMargins(int32 left, int32 right) = 0;

    // The rectangle operations, inclusive rows and columns, clipped by the
    // terminal to its screen. FillRect (DECFRA) writes character ch with the
    // pen; EraseRect (DECERA, DECSERA) blanks, sparing protected cells when
    // selective; CopyRect (DECCRA) copies the cells as they were before the
    // copy to the rectangle whose top left corner is (toTop, toLeft).
    virtual void FillRect(int32 top, int32 left, int32 bottom, int32 right, uint32 ch) = 0;
    virtual void EraseRect(int32 top, int32 left, int32 bottom, int32 right, bool selective) = 0;
    virtual void CopyRect(int32 top, int32 left, int32 bottom, int32 right, int32 toTop, int32 toLeft) = 0;

    // CSI 3 J: the rows that scrolled off the top are forgotten.
    virtual void EraseHistory() = 0;

    // OSC 8: the text that follows links to uri until a call with an empty
    // uri. id groups the cells of one link across lines and may be empty.
    // Both are NUL-terminated and were checked to hold no control
    // characters; the host decides which targets it follows.
    virtual void SetHyperlink(const char* id, const char* uri) = 0;

    // DECSCUSR: 0 and 1 a blinking block, 2 a steady block, 3 and 4 an
    // underline, 5 and 6 a bar (odd blinking, even steady).
    virtual void SetCursorStyle(int32 style) = 0;

    // The REPORT_... and mode bits now in force, after every change.
    virtual void SetReportModes(uint32 modes) = 0;

    // OSC 52, only when ExtensionFlags() allows it: the decoded bytes for
    // the selections named (a NUL-terminated string of the letters c, p, q,
    // s and 0 to 7; "s0" when the program named none).
    virtual void SetClipboard(const char* selections, const uchar* data, size_t len) = 0;

    // The colour a program asks about (OSC 4, 10, 11, 12): true with *rgb as
    // 0xRRGGBB when the host tells it; false, and the question goes
    // unanswered, otherwise.
    virtual bool GetColor(int32 which, uint32* rgb) const = 0;

    // Version 2.

    // Whether a wrap is due: the last character written went into the last
    // column, or into the right margin with the cursor within the margins,
    // with autowrap on, and nothing has moved the cursor or ended the wrap
    // since. DECSC (ESC 7, CSI s, 1048, 1049) saves this with the cursor.
    virtual bool WrapPending() const = 0;
    // DECRC: the cursor was just put back (SetCursor) where it was saved
    // with a wrap due, and the wrap is due again, as xterm restores it even
    // after the screen changed. The terminal takes it only where a wrap can
    // be due, with the cursor on the last column or, within left and right
    // margins, on the right margin (which origin mode may have clamped it
    // to); elsewhere it does nothing. false ends a due wrap, as SetCursor
    // already has.
    virtual void SetWrapPending(bool pending) = 0;

protected:
    ~TavTerminalExtension() = default;
};

// The version of TavTerminalExtension that this header describes.
#define TAV_TERMINAL_EXTENSION_VERSION 2

#endif
