// The VT200/XTerm emulator: the DEC VT52, VT100 and VT220 terminals and the
// X Window System terminal, at four emulation levels.
#ifndef TAV_VT200_TAV_VT200_H
#define TAV_VT200_TAV_VT200_H

#include "framework/TavEmulator.h"
#include "framework/TavTerminalExtension.h"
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

    // The bytes that cannot be part of a run of text, and their flags.
    static const uchar special_chars[26];
    static uchar char_flags[256];

    static const EmulatorAddon AddonInterface;
    // The record of the second image, of the xterm-256color type alone.
    static const EmulatorAddonExtended XTermAddonInterface;

    TavVT200(TavTerminalInterface& terminal, int32 level);
    // An emulator of a profile; with the host's extension (which is the
    // terminal too) when extension is not null.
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
    void reset_state();

    // The receive pump through the virtual operations, and the same steps
    // with direct calls and loops over the bytes inside a sequence.
    void receive_virtual(const uchar* data, size_t length);
    void receive_direct(const uchar* data, size_t length);
    template <bool ByMask>
    void receive_loop(const uchar* data, size_t length);
    // Parameters, intermediates and the final byte of a control sequence, up
    // to the first byte that needs the byte-at-a-time path.
    const uchar* control_sequence(const uchar* p, const uchar* end);
    // A run of control-string text from p, up to the first control; the
    // block being received starts at begin.
    const uchar* string_text(const uchar* begin, const uchar* p, const uchar* end);
    // Received text to the screen, with room opened first in insert mode.
    void show_text(const uchar* data, size_t length);
    void insert_text(const uchar* data, size_t length);
    // In insert mode, the run of text from p to the next special byte, found
    // and written in one pass; returns where it ends.
    const uchar* insert_run(const uchar* begin, const uchar* p, const uchar* end);
    // Room for, then the text of, a piece that holds no control.
    void insert_piece(const uchar* data, size_t length);

    void doESC(Command& cmd);
    void doCSI(Command& cmd);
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
    // C1 controls executed since the current block's pass began; the next
    // block chooses its way of finding specials by it.
    uint32 c1_controls;
    // The bytes of the last answer sent; reused so that answers allocate
    // nothing once it has room.
    TavString reply_bytes;
    int32 profile;
    // The terminal's extension, the same object as `terminal`; null when the
    // host offers none or the emulator was attached to another terminal.
    TavTerminalExtension* extension;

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

    // Reports and control strings of the xterm-256color profile.
    // The control string being handed on was ended by BEL, not by ST; xterm
    // ends its answer to such a string with BEL too.
    bool string_bel;
    // The style DECSCUSR last chose (0 to 6), which DECRQSS reports.
    int32 cursor_style;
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
    // head, its text and BEL or ST to end it.
    void sendString(const Command& answer, bool bel);
};

#endif
