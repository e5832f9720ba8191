// The base emulator: on its own a dumb terminal, and the base of every
// emulator. It owns the receive pump (runs of plain text to the screen, each
// special byte to EmuRemoteChar) and the dispatch of key, mouse, wheel,
// resize, focus and paste messages to typed calls.
#ifndef TAV_FRAMEWORK_TAV_EMULATOR_H
#define TAV_FRAMEWORK_TAV_EMULATOR_H

#include "framework/TavEmulatorInterface.h"
#include "framework/TavTerminalInterface.h"
#include "platform/Point.h"
#include "support/TavString.h"

class TavEmulator : public TavEmulatorInterface {
public:
    // Special key values: 0x10000 plus a key number. KEY_KEYPAD marks a
    // keypad key whose meaning Num Lock and Shift choose.
    enum : int32 {
        KEY_UP = 0x10000,
        KEY_DOWN = 0x10001,
        KEY_LEFT = 0x10002,
        KEY_RIGHT = 0x10003,
        KEY_HOME = 0x10004,
        KEY_END = 0x10005,
        KEY_PAGE_UP = 0x10006,
        KEY_PAGE_DOWN = 0x10007,
        KEY_INSERT = 0x10008,
        KEY_F1 = 0x10009,
        KEY_F2 = 0x1000a,
        KEY_F3 = 0x1000b,
        KEY_F4 = 0x1000c,
        KEY_F5 = 0x1000d,
        KEY_F6 = 0x1000e,
        KEY_F7 = 0x1000f,
        KEY_F8 = 0x10010,
        KEY_F9 = 0x10011,
        KEY_F10 = 0x10012,
        KEY_F11 = 0x10013,
        KEY_F12 = 0x10014,
        KEY_PRINT = 0x10015,
        KEY_PAUSE = 0x10016,
        KEY_SCROLL_LOCK = 0x10017,
        KEY_BREAK = 0x10018,
        KEY_SYS_REQ = 0x10019,
        KEY_ENTER = 0x1001a,
        KEY_PAD_ENTER = 0x1001b,
        KEY_DELETE = 0x1001c,
        KEY_BACKSPACE = 0x1001d,
        KEY_TAB = 0x1001e,
        KEY_SPACE = 0x1001f,
        KEY_NONE = 0x10020,  // raw code 0: a special value that nothing acts on
        KEY_KEYPAD = 0x20000,
    };

    // The character passed to EmuTTYKeyPress for a key without a keymap entry
    // whose text does not begin with well-formed UTF-8 (a stray continuation
    // or invalid lead byte, a missing continuation byte, text cut short, an
    // overlong form or an encoded surrogate), and for a character at or above
    // U+10000, whose value could be taken for a special key value. Every
    // other character is passed as its code point, below 0x10000.
    static constexpr int32 REPLACEMENT_CHARACTER = 0xFFFD;

    explicit TavEmulator(TavTerminalInterface& terminal);
    ~TavEmulator() override;

    // TavConfigurableI: there is nothing to configure; each returns 0.
    int32 GetConfiguration(BMessage* values) const override;
    int32 PutConfiguration(const BMessage* values) override;
    int32 Configure(TavVector<BView*>& views) override;

    // TavEmulatorInterface.
    void AttachTerminal(TavTerminalInterface& terminal) override;
    void Reset(bool hard) override;
    const EmulationTypeInfo* EmulationType() const override;
    void EmulateToTTY(const uchar* data, size_t len) override;
    void EmulateToRemote(const uchar* data, size_t len) override;
    bool EmulateToRemote(BMessage* msg) override;

    // The operations through which a derived emulator takes part in the
    // message dispatch and the receive pump, in this slot order.
    virtual bool EmuTTYMessage(BMessage* msg);
    // key is a special key value (KEY_...) or the key's character, 0 when
    // the key has no text (see REPLACEMENT_CHARACTER).
    virtual bool EmuTTYKeyPress(BMessage* msg, int32 key, int32 modifiers);
    virtual bool EmuTTYMouseDown(BMessage* msg, BPoint where, int32 buttons);
    virtual bool EmuTTYMouseMove(BMessage* msg, BPoint where, int32 buttons);
    virtual bool EmuTTYMouseUp(BMessage* msg, BPoint where, int32 buttons);
    virtual bool EmuTTYResize(int32 columns, int32 rows);
    // Handles one byte that EmuRemoteNextSpecial stopped at; true when the
    // byte is also to be shown as text.
    virtual bool EmuRemoteChar(uchar c);
    // The first byte of data..data+len-1 that the emulator handles itself,
    // or data + len.
    virtual const uchar* EmuRemoteNextSpecial(const uchar* data, size_t len);
    // Operations added later, after all of the above so that no slot moves.
    // The wheel turned delta steps, negative away from the user (up), with
    // the pointer at where.
    virtual bool EmuTTYMouseWheel(BMessage* msg, BPoint where, int32 delta);
    // The window gained (true) or lost the focus.
    virtual bool EmuTTYFocus(BMessage* msg, bool active);
    // Text the user pasted: UTF-8, NUL-terminated, "" when the message had
    // none.
    virtual bool EmuTTYPaste(BMessage* msg, const char* text);

    // Readable names of bytes: control characters by their mnemonics, names
    // separated by single blanks.
    static TavString sequenceToString(const TavString& seq);
    static TavString charToString(uchar c);

    // Names of the bytes 0x00..0x20 and 0x7f..0x9f: the string library's
    // one pair of name tables.
    static const char* const (&codes_00_20)[33];
    static const char* const (&codes_7f_9f)[33];

    // Platform raw key code to special key value; 0 for no entry.
    static const int32 keymap[128];

    // The dumb terminal's add-on record.
    static const EmulatorAddon AddonInterface;

protected:
    TavTerminalInterface* terminal;
};

#endif
