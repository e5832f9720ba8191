// The VT200/XTerm emulator: the DEC VT52, VT100 and VT220 terminals and the
// X Window System terminal, at four emulation levels.
#ifndef TAV_VT200_TAV_VT200_H
#define TAV_VT200_TAV_VT200_H

#include "framework/TavEmulator.h"
#include "framework/TavTerminalExtension.h"
#include "vt200/ByteClass.h"
#include "vt200/ByteScan.h"
#include "vt200/Command.h"

// The thirty terminal modes, one row each: the mode (its index and
// abbreviation), the private-marker bits of its set-mode sequence (0 ANSI,
// 8 the DEC private '?'), its parameter number, its initial value and a short
// name. Every mode table of the emulator is made from these rows. The pair
// (0, 2) stands in five rows; a lookup by pair always finds KAM.
#define TAV_VT200_MODES(ROW)                                \
    /*  mode     flags value init name */                   \
    ROW(KAM,      0,    2, 0, "Keyboard action")            \
    ROW(IRM,      0,    4, 0, "Insertion")                  \
    ROW(SRM,      0,   12, 0, "Send-receive")               \
    ROW(LNM,      0,   20, 0, "Linefeed")                   \
    ROW(DECCKM,   8,    1, 0, "Cursor key")                 \
    ROW(DECANM,   8,    2, 1, "ANSI/VT52")                  \
    ROW(DECCOLM,  8,    3, 0, "Column")                     \
    ROW(DECSCLM,  8,    4, 0, "Scrolling")                  \
    ROW(DECSCNM,  8,    5, 0, "Screen")                     \
    ROW(DECOM,    8,    6, 0, "Origin")                     \
    ROW(DECAWM,   8,    7, 1, "Wraparound")                 \
    ROW(DECARM,   8,    8, 1, "Auto-repeat")                \
    ROW(MITMRM,   8,    9, 0, "Send MIT mouse")             \
    ROW(DECPFF,   8,   18, 0, "Print formfeed")             \
    ROW(DECPEX,   8,   19, 1, "Print extent")               \
    ROW(DECTCEM,  8,   25, 1, "Text cursor")                \
    ROW(DECTEX,   8,   38, 0, "Tektronix")                  \
    ROW(XTMACOL,  8,   40, 0, "Allow column switch")        \
    ROW(XTMCFIX,  8,   41, 0, "Curses fix")                 \
    ROW(DECNRCM,  8,   42, 1, "Character set")              \
    ROW(XTMMBM,   8,   44, 0, "Margin bell")                \
    ROW(XTMRWM,   8,   45, 0, "Reverse-wraparound")         \
    ROW(XTMLOGM,  8,   46, 0, "Logging")                    \
    ROW(XTMASM,   8,   47, 0, "Alternate screen")           \
    ROW(XTMMWM,   8, 1000, 0, "VT200 mouse report")         \
    ROW(XTMHMRM,  8, 1001, 0, "VT200 hilight mouse report") \
    ROW(DECKPAM,  0,    2, 0, "Keypad")                     \
    ROW(DECELR,   0,    2, 0, "Enable locator reports")     \
    ROW(DECOLR,   0,    2, 0, "One-shot locator report")    \
    ROW(DECPLR,   0,    2, 0, "Pixel-unit locator reports")

// The modes that only the xterm-256color profile knows, after the thirty:
// to the seven types of the first image their numbers stay unknown.
#define TAV_XTERM_MODES(ROW)                                \
    /*  mode     flags value init name */                   \
    ROW(XTMCBM,   8,   12, 0, "Cursor blink")               \
    ROW(DECNKM,   8,   66, 0, "Numeric keypad")             \
    ROW(DECLRMM,  8,   69, 0, "Left/right margin")          \
    ROW(XTMBEM,   8, 1002, 0, "Button-event mouse")         \
    ROW(XTMAEM,   8, 1003, 0, "Any-event mouse")            \
    ROW(XTMFEM,   8, 1004, 0, "Focus events")               \
    ROW(XTMSGRM,  8, 1006, 0, "SGR mouse encoding")         \
    ROW(XTMMETA,  8, 1034, 0, "Meta sets eighth bit")       \
    ROW(XTMMESC,  8, 1036, 0, "Meta sends escape")          \
    ROW(XTMAESC,  8, 1039, 0, "Alt sends escape")           \
    ROW(XTMASCM,  8, 1047, 0, "Alternate screen, cleared")  \
    ROW(XTMSCM,   8, 1048, 0, "Cursor save")                \
    ROW(XTMASSM,  8, 1049, 0, "Alternate screen and cursor")\
    ROW(XTMBPM,   8, 2004, 0, "Bracketed paste")            \
    ROW(XTMSOM,   8, 2026, 0, "Synchronized output")

#define TAV_VT200_ALL_MODES(ROW) TAV_VT200_MODES(ROW) TAV_XTERM_MODES(ROW)

class TavVT200 : public TavEmulator {
public:
    // Emulation levels (`level`).
    enum : int32 {
        LEVEL_XTERM = 0,
        LEVEL_VT220 = 1,
        LEVEL_VT100 = 3,
        LEVEL_VT52 = 5,
    };

    // Emulation profiles (`profile`). The seven types of the first image are
    // the 8-bit terminals of their levels: C1 controls, eight colours. The
    // xterm-256color type is xterm as today's programs know it: UTF-8 text,
    // character sets, 256 and direct colours, the alternate screen, left and
    // right margins, and xterm's keys and mouse.
    enum : int32 {
        PROFILE_VT = 0,
        PROFILE_XTERM256 = 1,
    };

    // Receive states (`state`), in the order of the state diagram
    // (TavVT200Receive.cpp).
    enum ReceiveState : int32 {
        STATE_GROUND = 0,       // text; the controls act
        STATE_ESCAPE = 1,       // after ESC
        STATE_CSI = 2,          // a control sequence: parameters, intermediates, final byte
        STATE_DCS_PARAMS = 3,   // the parameters and final byte that open a control string
        STATE_OSC_PARAMS = 4,
        STATE_PM_PARAMS = 5,
        STATE_APC_PARAMS = 6,
        STATE_STRING = 7,       // a control string's text, up to its terminator
        STATE_VT52_ROW = 8,     // VT52 ESC Y, the row byte expected
        STATE_VT52_COLUMN = 9,  // and then the column byte
        // xterm-256color: a 0xc2 inside an ESC or control sequence, which
        // with the next byte may be an encoded C1 control that xterm drops.
        STATE_SEQUENCE_C2 = 10,
    };

    // Index of a mode in the mode tables, `modes` and `saved_modes`; the
    // first VT_MODE_COUNT are the modes of every profile.
    enum OperatingMode : int32 {
#define TAV_VT200_MODE_INDEX(mode, flags, value, initial, name) mode,
        TAV_VT200_MODES(TAV_VT200_MODE_INDEX)
        VT_MODE_COUNT,
        VT_MODE_LAST = VT_MODE_COUNT - 1,
        TAV_XTERM_MODES(TAV_VT200_MODE_INDEX)
#undef TAV_VT200_MODE_INDEX
        MODE_COUNT
    };

    enum ModeOperation : int32 {
        MODE_RESET = 0,
        MODE_SET = 1,
        MODE_SAVE = 2,
        MODE_RESTORE = 3,
    };

    enum DeviceAttribute : int32 {
        DA_PRIMARY = 0,
        DA_SECONDARY = 1,
        DA_IDENTIFY = 2,
    };

    // One row of the mode table.
    struct ModeInfo {
        int32 flags;        // private-marker bits of the mode's sequence: 0 ANSI, 8 DEC private
        int32 value;        // parameter number in SM/RM
        bool initial;       // value after a reset
        const char* abbrv;  // abbreviation
        const char* name;   // short descriptive name
    };
    static const ModeInfo mode_table[MODE_COUNT];
    // The same rows as five tables of their own, column by column.
    static const int32 mode_flags[MODE_COUNT];
    static const int32 mode_values[MODE_COUNT];
    static const uchar mode_inits[MODE_COUNT];
    static const char* const mode_abbrvs[MODE_COUNT];
    static const char* const mode_names[MODE_COUNT];

    // The bytes that the receive machine handles itself; every other byte in
    // ground state is text. BEL, CR and NUL are left to the terminal, and the
    // C1 codes not listed here are shown as characters in ground state.
    static constexpr uchar special_chars[26] = {
        0x05,  // ENQ
        0x08,  // BS
        0x09,  // HT
        0x0a,  // LF
        0x0b,  // VT
        0x0c,  // FF
        0x0e,  // SO
        0x0f,  // SI
        0x11,  // DC1 (XON)
        0x13,  // DC3 (XOFF)
        0x18,  // CAN
        0x1a,  // SUB
        0x1b,  // ESC
        0x7f,  // DEL
        0x84,  // IND
        0x85,  // NEL
        0x88,  // HTS
        0x8d,  // RI
        0x8e,  // SS2
        0x8f,  // SS3
        0x90,  // DCS
        0x9b,  // CSI
        0x9c,  // ST
        0x9d,  // OSC
        0x9e,  // PM
        0x9f,  // APC
    };
    // Nonzero exactly for the bytes of special_chars.
    static uchar char_flags[256];
    // The class of every byte for the receive machine; its BYTE_SPECIAL
    // bytes are those of special_chars.
    static constexpr ByteClasses byte_classes = make_byte_classes(eight_bit_class_rows, special_chars);
    // The same for the xterm-256color profile, whose bytes from 0x80 up are
    // UTF-8 text: its specials are the C0 controls of special_chars and DEL.
    static constexpr uchar xterm_special_chars[14] = {0x05, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0e,
                                                      0x0f, 0x11, 0x13, 0x18, 0x1a, 0x1b, 0x7f};
    static constexpr ByteClasses xterm_byte_classes = make_byte_classes(utf8_class_rows, xterm_special_chars);

    static const EmulatorAddon AddonInterface;
    // The record of the second image, of the xterm-256color type alone.
    static const EmulatorAddonExtended XTermAddonInterface;

    TavVT200(TavTerminalInterface& terminal, int32 level);
    // An emulator of a profile; with the host's extension (which is the
    // terminal too) when extension is not null and reports a version of it.
    TavVT200(TavTerminalInterface& terminal, int32 level, int32 profile, TavTerminalExtension* extension);
    ~TavVT200() override;

    void AttachTerminal(TavTerminalInterface& terminal) override;
    void Reset(bool hard) override;
    const EmulationTypeInfo* EmulationType() const override;
    void EmulateToTTY(const uchar* data, size_t length) override;
    bool EmuTTYKeyPress(BMessage* msg, int32 key, int32 modifiers) override;
    bool EmuTTYMouseDown(BMessage* msg, BPoint where, int32 buttons) override;
    bool EmuTTYMouseUp(BMessage* msg, BPoint where, int32 buttons) override;
    bool EmuRemoteChar(uchar c) override;
    const uchar* EmuRemoteNextSpecial(const uchar* data, size_t length) override;

    // The first index of the mode table with these flags and this value, or
    // -1: among the modes of every profile, or those the profile knows.
    static int32 find_mode(int32 flags, int32 value);
    static int32 find_mode(int32 flags, int32 value, int32 profile);

protected:
    // What insert_column holds besides a column.
    enum : int32 {
        INSERT_ASK = -1,   // the terminal is asked where the cursor is
        INSERT_FULL = -2,  // the line is full: the next character wraps first, or replaces the last column
    };

    // Abandons any sequence in progress.
    void reset_state()
    {
        if (state != STATE_GROUND)
            command.init();
        state = STATE_GROUND;
    }

    // The receive pump through the virtual operations, and the same steps
    // with direct calls that take the bytes of a sequence or a string's text
    // in runs.
    void receive_virtual(const uchar* data, size_t length);
    void receive_direct(const uchar* data, size_t length);
    // The steps of receive_direct, with a scan for the specials of ground
    // state (ByteScan.h).
    template <class Scan>
    void receive_loop(const uchar* data, size_t length, Scan specials);
    // A C0 or C1 control, which acts in every state; false for those that
    // the terminal shows (NUL, BEL, CR and the like).
    bool control(uchar c);
    // The current state's rules for the bytes from p on that are not
    // controls: returns the first byte the state does not take, which is
    // then shown. The block being received starts at begin.
    const uchar* state_bytes(const uchar* begin, const uchar* p, const uchar* end);
    // A control sequence's parameters, intermediates and final byte from p
    // (not end) on; returns the first byte that is none of them, or the one
    // after the final byte.
    const uchar* sequence_bytes(const uchar* p, const uchar* end);
    // A run of control-string text from p on, up to the first byte that is
    // not text.
    const uchar* string_text(const uchar* begin, const uchar* p, const uchar* end);
    // The introducers' rule: a sequence in progress is discarded and one of
    // this kind begins, in this state.
    void open_sequence(int32 new_state, int32 type)
    {
        if (state != STATE_GROUND)
            command.init();
        state = new_state;
        command.type = type;
    }
    void enter_escape();
    void line_feed();
    void backspace();
    // BS and CUB of the xterm-256color profile: back n columns, not past
    // the left margin from inside the margins, and with reverse-wraparound
    // (and autowrap) on, round to the end of the line before.
    void cursor_back(int64 n);
    void horizontal_tab();
    uint32 held_back() const;

    // What the text of one received block shares: where the block ends, and
    // the right margin, which insert mode asks for once a block (no sequence
    // moves it, and the host changes it only between blocks).
    struct TextBlock {
        const uchar* end;
        int32 right;
        bool have_right;
    };
    // Received text to the screen; in insert mode with room opened first.
    void show_text(const uchar* data, size_t length, TextBlock& block);
    // The same for text that a sequence makes (REP), outside a block.
    void show_made_text(const uchar* data, size_t length);
    // Insert mode's text from p on, up to block.end or the first byte of the
    // classes `stop`: each printing piece gets room where it lands, and each
    // control is written alone. Returns where it stopped. Utf8: the text is
    // the xterm-256color profile's, a column a character rather than a byte.
    template <bool Utf8 = false>
    [[gnu::always_inline]] inline const uchar* insert_text(const uchar* begin, const uchar* p, const uchar* end, uchar stop, TextBlock& block);
    // Room for, then the text of, a piece that holds no control.
    template <bool Utf8>
    void insert_piece(const uchar* data, size_t length, TextBlock& block);
    // The same for a piece on a full line or at the margin, from the
    // terminal's column `at` and the counted column `counted`.
    template <bool Utf8>
    void insert_lines(const uchar* data, size_t length, bool ends_block, int32 at, int64 counted, int32 right);

    void doESC(Command& cmd);
    void doCSI(Command& cmd);
    // The sequences of the 8-bit terminals, which doCSI passes on.
    void doVTCSI(Command& cmd);
    // The mode operations, the sequences with markers or intermediates and
    // the rare plain ones, which doCSI passes on.
    void doCSIGeneral(Command& cmd);
    // SGR, the rendition.
    void doSGR(const Command& cmd);

    void doMode(OperatingMode mode, ModeOperation operation);
    void update_terminal_mode();
    void do_reset(bool hard, bool reset_terminal);
    void init_modes();
    void init_tabs();

    bool doDSR(Command& request);
    bool sendDA(DeviceAttribute which);
    // Sends the bytes of a finished answer in one SendToRemote call.
    void sendCommand(const Command& answer);

    void doDCS(Command& cmd);
    void doOSC(Command cmd);
    void doPM(Command& cmd);
    void doAPC(Command& cmd);

    bool EmuTTYMouseGen(BMessage* msg, BPoint where, int32 buttons);
    void build_lr(Command& cmd, BMessage* msg);

    int32 state;
    Command command;
    Command side_command;
    bool modes[MODE_COUNT];
    bool saved_modes[MODE_COUNT];
    int32 level;
    bool tab_stops[512];
    int32 vt52_row;
    int32 saved_row;
    int32 saved_col;
    int32 saved_style;
    // The ESC that entered state 1 arrived inside a control string, so a
    // following '\' closes that string (the VT levels).
    bool esc_in_string;
    // An ESC has just closed a control string (the xterm level), so a
    // following '\' is the rest of that ESC \ and is not shown.
    bool pending_backslash;
    // Where insert mode's next character stands as the emulator counts its
    // text, one column a byte, to know where the right margin falls: the
    // column after a piece of text that ended a block, for text that goes on
    // at the start of the next (a terminal that holds back the first bytes of
    // a character split between blocks reports its cursor short of it);
    // INSERT_FULL after a piece that filled the line to the margin, until
    // anything moves the cursor; INSERT_ASK, the terminal's cursor, once
    // anything else happened.
    int32 insert_column;
    // Where a control sequence's final byte takes the record: straight to
    // the dispatch of the 8-bit terminals (sequence_plain) or of the
    // xterm-256color profile (sequence_xterm); to sequence_checked while
    // insert mode counts a column, so that the count costs no test on every
    // sequence of the others.
    void (*sequence_final)(TavVT200& emulator, Command& cmd);
    static void sequence_plain(TavVT200& emulator, Command& cmd);
    static void sequence_checked(TavVT200& emulator, Command& cmd);
    static void sequence_xterm(TavVT200& emulator, Command& cmd);
    // Insert mode counts a column (or INSERT_FULL) from here on.
    void count_column(int32 column)
    {
        insert_column = column;
        sequence_final = &sequence_checked;
    }
    // C1 controls executed since the current block began; the next block
    // finds its specials by window when there were several.
    uint32 c1_controls;
    // The last byte written to the terminal: if it began or went on with a
    // character in UTF-8, a terminal that decodes that may be holding the
    // character back, its cursor short of it until its next text.
    uchar last_written;
    // The bytes of the last answer sent; reused so that answers allocate
    // nothing once it has room.
    TavString reply_bytes;
    int32 profile;
    // The terminal's extension, the same object as `terminal`; null when the
    // host offers none or the emulator was attached to another terminal.
    TavTerminalExtension* extension;
    // The version of the extension in use (UseExtension): the lower of this
    // header's and the terminal's; 0 without the extension.
    int32 extension_version;
    // The style an erase passes: the terminal's own without the extension;
    // with it none, since its blanks take only the pen's background.
    uint32 erase_style() const { return extension != nullptr ? 0 : terminal->CurrentStyle(); }

    // The state of the xterm-256color profile, which the others leave alone.
    bool xterm256() const { return profile == PROFILE_XTERM256; }
    // The rendition SGR builds up; apply_pen hands it to the terminal, whole
    // through the extension, else as the nearest style and eight colours.
    TavPen pen;
    void apply_pen();
    // The character sets: G0 to G3 (each a Charset code), the ones invoked
    // into GL and GR, and a single shift (SS2, SS3) for the next character.
    struct CharsetState {
        uchar g[4];
        uint8 gl;
        uint8 gr;
        int8 single_shift;  // -1 none, else 2 or 3
    };
    CharsetState charsets;
    void reset_charsets();
    // The last graphic character shown, as UTF-8, for REP.
    uchar last_graphic[4];
    uint8 last_graphic_length;

    // The screen sequences of the xterm-256color profile: cursor motion that
    // respects the margins, editing, the saved cursor, the resets and the
    // rectangle operations (vt200/XTermCsi.cpp, XTermEsc.cpp, SavedCursor.cpp,
    // XTermReset.cpp, Rectangles.cpp).
    //
    // What DECSC saves, as xterm saves it: the position, the pen with its
    // colours and protection, the character sets and origin mode; not the
    // modes such as autowrap or insertion. xterm also saves the wrap due at
    // the right margin, which only a terminal with version 2 of the extension
    // tells and takes back.
    struct SavedCursor {
        int32 row;
        int32 col;
        TavPen pen;
        CharsetState charsets;
        bool origin;
        bool wrap_pending;
        // Nothing saved yet: a restore goes home and resets the character sets.
        bool saved;
    };
    // xterm keeps one saved cursor per screen: [0] the normal screen's, [1]
    // the alternate screen's. The switch between the screens sets
    // on_alternate, which chooses the slot that DECSC, DECRC and 1048 use.
    SavedCursor saved_cursors[2] = {};
    bool on_alternate = false;
    SavedCursor& saved_cursor() { return saved_cursors[on_alternate ? 1 : 0]; }
    void save_cursor();
    void restore_cursor();
    // Set by every DECSCA since the last reset: until then xterm's selective
    // erases erase protected cells as the plain erases do.
    bool protection_armed = false;
    // Set by SPA, cleared by DECSCA and the resets: the protection is the
    // guarded area's, which xterm's plain erases (ED, EL, ECH) respect too.
    bool protection_guarded = false;
    // SPA and EPA: the text that follows is protected, or no longer.
    void guarded_area(bool start);
    // The control sequences of the profile: its own, and the ones all
    // profiles share passed on to them.
    void doXTermCSI(Command& cmd);
    // Those with private markers, intermediates or a ':'.
    [[gnu::noinline]] void doXTermMarked(Command& cmd);
    // The execution of one of the profile's sequences (XTermCsi.cpp), or
    // the shared ones'.
    void xterm_sequence(uint8 which, Command& cmd);
    // DECSCUSR, DECSCA, and DECIC and DECDC at the cursor.
    [[gnu::noinline]] void set_cursor_style(const Command& cmd);
    [[gnu::noinline]] void protect(const Command& cmd);
    [[gnu::noinline]] void shift_columns_at_cursor(int64 n, bool insert);
    // SL and SR.
    [[gnu::noinline]] void scroll_columns(int64 n, bool right);
    // IND (NEL with newLine), RI, DECBI (back) and DECFI as xterm executes them.
    void xterm_index(bool newLine);
    void xterm_reverse_index();
    void column_index(bool back);
    // DECSTR, xterm's soft reset.
    void soft_reset();
    // What a reset also returns to its start in this profile: the pen, the
    // character sets, the saved cursors, the margins and the normal screen.
    void reset_screen_state(bool hard, bool reset_terminal);
    // REP: the last graphic character, count times, as received text.
    [[gnu::noinline]] void repeat_graphic(int64 count);
    // DECIC and DECDC (and DECBI, DECFI at the margins): n columns inserted
    // or deleted at col, between the margins, on the rows of the region.
    void shift_columns(int32 row, int32 col, int64 n, bool insert);
    // DECFRA, DECERA, DECSERA and DECCRA.
    void fill_rectangle(const Command& cmd);
    void erase_rectangle(const Command& cmd, bool selective);
    void copy_rectangle(const Command& cmd);
    // DECALN: the screen filled with E, the margins reset, the cursor home.
    void screen_alignment();

    // Input of the xterm-256color profile: keys as xterm sends them, mouse
    // motion and the wheel, focus and pasted text. The VT profile declines
    // the new messages, as it did before they were dispatched.
public:
    bool EmuTTYMouseMove(BMessage* msg, BPoint where, int32 buttons) override;
    bool EmuTTYMouseWheel(BMessage* msg, BPoint where, int32 delta) override;
    bool EmuTTYFocus(BMessage* msg, bool active) override;
    bool EmuTTYPaste(BMessage* msg, const char* text) override;

protected:
    // What a mouse message stands for (xterm_mouse).
    enum MouseEvent : int32 {
        MOUSE_PRESS,
        MOUSE_RELEASE,
        MOUSE_MOTION,
        MOUSE_WHEEL_UP,
        MOUSE_WHEEL_DOWN,
    };
    bool xterm_key(BMessage* msg, int32 key, int32 modifiers);
    // One report of the event (count of them, for the wheel) in the mode's
    // encoding; false when the modes report no such event.
    bool xterm_mouse(BMessage* msg, MouseEvent event, BPoint where, int32 buttons, uint32 count);
    // The platform's mouse buttons held, as the messages have told them.
    int32 mouse_buttons = 0;
    // The cell of the last mouse report; motion is reported only when the
    // pointer leaves it.
    int32 mouse_row = -1;
    int32 mouse_col = -1;

    // Reports and control strings of the xterm-256color profile.
    // The control that ended the control string being handed on at the
    // xterm level (BEL, ESC, ...); xterm ends its answer to a string ended by
    // BEL with BEL too, and its answers to the others with ST.
    uchar string_end;
    bool string_bel() const { return string_end == 0x07; }
    // The style DECSCUSR last chose (0 to 6), which DECRQSS reports, and
    // its return to 0 (and the terminal's) on the resets.
    int32 cursor_style;
    void reset_cursor_style();
    // The text of the last answer that carries one; reused, so that answers
    // allocate nothing once it has room.
    TavString reply_text;
    // The requests of the profile that doCSIGeneral passes here first: DA,
    // DA3, XTVERSION and the window operations. False when the sequence is
    // none of them, or one that is refused, and goes on as before.
    bool xterm_request(const Command& cmd);
    // The device status requests as xterm answers them.
    bool xterm_status(const Command& request, Command& answer);
    // The profile's operating system commands, and the questions about
    // colours among them.
    void xterm_osc(const Command& cmd);
    void xterm_colors(int32 number, const uchar* text, size_t length);
    // The profile's device control strings: DECRQSS (DCS $ q) is
    // answered, the others are reported as unknown.
    void xterm_dcs(const Command& cmd);
    // DECRQSS: true when the string was that request, now answered.
    bool decrqss(const Command& cmd);
    // Sends a control string's answer in one call: its introducer and
    // head, its text and BEL or ST to end it (sendCommand sends the others).
    void sendString(const Command& answer, bool bel);

    // Rendition, modes and the alternate screen of the xterm-256color
    // profile (vt200/TavVT200Pen.cpp, TavVT200XTermModes.cpp,
    // TavVT200ModeReport.cpp).
    // SGR with the whole pen: 256 and direct colours in their semicolon and
    // colon forms, underline styles and colour, and the rest of xterm's codes.
    void doSGRPen(const Command& cmd);
    // The effects that the profile gives its modes, run after the operation;
    // false for a mode whose effect is the one every profile shares.
    bool doXTermMode(OperatingMode mode, ModeOperation operation);
    // To the alternate screen or back through the extension (clear: blank the
    // alternate screen on the way in, or before the way out). Without the
    // extension the normal screen stays, as in xterm with its alternate
    // screen disabled.
    void select_screen(bool alternate, bool clear);
    // The REPORT_... bits that the modes now ask for; update_report_modes
    // tells the extension when they differ from the last it was told, or
    // always when forced.
    uint32 report_mode_bits() const;
    void update_report_modes(bool force);
    // DECRQM: the state of one mode, answered as xterm answers it.
    void doDECRQM(const Command& request);
    // The REPORT_... bits the extension was last told.
    uint32 report_modes = 0;

    // The received text of the xterm-256color profile: UTF-8 as xterm
    // decodes it, the character sets, and the controls and sequences as
    // xterm executes them (vt200/XTermText.cpp, XTermCharsets.cpp,
    // TavVT200Receive.cpp; Utf8.h and Charsets.h hold the rules).
    //
    // The class table of the profile's bytes: byte_classes, or
    // xterm_byte_classes for the xterm-256color profile.
    const ByteClasses* byte_table = profile == PROFILE_XTERM256 ? &xterm_byte_classes : &byte_classes;
    // The first bytes of a character that the last text ended with, held
    // back until the bytes that finish it arrive (or U+FFFD is shown for
    // them when anything else does).
    uchar utf8_held[3] = {};
    uint8 utf8_held_length = 0;
    // Continuation bytes still to pass over: the rest of a malformed
    // sequence already shown as U+FFFD, or of a character that ended a
    // sequence.
    uint8 utf8_skip = 0;
    // The state that a 0xc2 interrupted (STATE_SEQUENCE_C2).
    int32 c2_state = STATE_GROUND;
    bool utf8_pending() const { return (utf8_held_length | utf8_skip) != 0; }
    // Ground-state text from p to q: validated, translated from the
    // character sets in use, then shown; an unfinished character at its end
    // is held back.
    void xterm_text(const uchar* p, const uchar* q, TextBlock& block);
    // The same for text clean up to `clean` (utf8::clean_end).
    void xterm_checked_text(const uchar* p, const uchar* clean, const uchar* q, TextBlock& block);
    // Ground state's text from p to the next special or end, shown;
    // returns where it ends. The block starts at begin.
    template <bool Mixed>
    const uchar* xterm_ground_text(const uchar* begin, const uchar* p, const uchar* end, TextBlock& block);
    // What the last block's text was like (Utf8Scan), and the blocks still
    // to check as mixed text.
    Utf8Scan::Counts utf8_counts = {0, 0};
    uint8 utf8_mixed_blocks = 0;
    // Its first bytes while a character is held or continuation bytes are
    // passed over; returns where the rest begins.
    const uchar* resume_text(const uchar* p, const uchar* q, TextBlock& block);
    // The text from p on that finishes the held character; returns where
    // the rest begins.
    const uchar* finish_held(const uchar* p, const uchar* q, TextBlock& block);
    // Text that is clean only up to `clean`: ended by an unfinished
    // character, which is held back, or holding something to replace.
    void unclean_text(const uchar* p, const uchar* clean, const uchar* q, TextBlock& block);
    // Anything but text arrives: a held character is shown as U+FFFD, and
    // no continuation bytes are passed over any longer.
    void end_character(TextBlock& block);
    // Text that is not shown as it is: with malformed sequences, encoded C1
    // controls or characters to translate, through a bounded buffer.
    void xterm_text_slowly(const uchar* p, const uchar* q, bool translate, TextBlock& block);
    // Finished text to the terminal, in insert mode with room opened first.
    void emit_text(const uchar* data, size_t length, TextBlock& block);
    // The character REP repeats: the one that ends this clean text.
    void remember_graphic(const uchar* begin, const uchar* end)
    {
        const uchar last = end[-1];
        if (last >= 0x80) [[unlikely]] {
            remember_character(begin, end);
            return;
        }
        // After a control that the terminal shows, nothing is repeated.
        last_graphic[0] = last;
        last_graphic_length = last >= 0x20 ? 1 : 0;
    }
    void remember_character(const uchar* begin, const uchar* end);
    // The controls as xterm executes them (true: acted, or dropped).
    bool xterm_control(uchar c);
    // DEL in ground state: a character of a 96-character set, else nothing.
    void xterm_delete();
    // A byte from 0x80 up inside an ESC or control sequence.
    const uchar* sequence_character(const uchar* p);
    const uchar* sequence_c2(const uchar* begin, const uchar* p, const uchar* end);
    // Ends the ESC or control sequence being collected with this final byte.
    void end_sequence(uchar final);
    // ESC ( F and the rest of the profile's ESC sequences with
    // intermediates; false for one it does not know.
    bool xterm_escape(const Command& cmd);
    // The character sets in use for the text that follows: a set other than
    // US ASCII (0) in GL, or a single shift.
    bool charsets_translate() const
    {
        return (charsets.g[charsets.gl & 3] != 0) | (charsets.single_shift == 2) | (charsets.single_shift == 3);
    }
    void lock_shift(uint8 gl);
};

// The receive steps that the state machine (TavVT200Receive.cpp) and the
// controls (TavVT200Controls.cpp) share.

inline void TavVT200::enter_escape()
{
    // ESC inside a control string may begin its 7-bit terminator ESC \.
    esc_in_string = state == STATE_STRING;
    state = STATE_ESCAPE;
}

inline void TavVT200::line_feed()
{
    // LF, VT and FF are all a line feed to the terminal; xterm also abandons
    // the sequence in progress.
    static const uchar lf = '\n';
    terminal->WriteDisplay(&lf, 1, TavTerminalInterface::WRITE_MORE_FOLLOWS);
    last_written = lf;
    insert_column = INSERT_ASK;
    if (level == LEVEL_XTERM)
        reset_state();
}

#endif
