// The VT200/XTerm emulator: the DEC VT52, VT100 and VT220 terminals and the
// X Window System terminal, at four emulation levels.
#ifndef TAV_VT200_TAV_VT200_H
#define TAV_VT200_TAV_VT200_H

#include "framework/TavEmulator.h"
#include "vt200/Command.h"

class TavVT200 : public TavEmulator {
public:
    // Emulation levels (`level`).
    enum : int32 {
        LEVEL_XTERM = 0,
        LEVEL_VT220 = 1,
        LEVEL_VT100 = 3,
        LEVEL_VT52 = 5,
    };

    // Index of a mode in the mode table, `modes` and `saved_modes`.
    enum OperatingMode : int32 {
        KAM = 0,
        IRM,
        SRM,
        LNM,
        DECCKM,
        DECANM,
        DECCOLM,
        DECSCLM,
        DECSCNM,
        DECOM,
        DECAWM,
        DECARM,
        MITMRM,
        DECPFF,
        DECPEX,
        DECTCEM,
        DECTEX,
        XTMACOL,
        XTMCFIX,
        DECNRCM,
        XTMMBM,
        XTMRWM,
        XTMLOGM,
        XTMASM,
        XTMMWM,
        XTMHMRM,
        DECKPAM,
        DECELR,
        DECOLR,
        DECPLR,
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

    // The bytes that cannot be part of a run of text, and their flags.
    static const uchar special_chars[26];
    static uchar char_flags[256];

    static const EmulatorAddon AddonInterface;

    TavVT200(TavTerminalInterface& terminal, int32 level);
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

    // The first index of the mode table with these flags and this value, or -1.
    static int32 find_mode(int32 flags, int32 value);

protected:
    void reset_state();

    void doESC(Command& cmd);
    void doCSI(Command& cmd);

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
    // The bytes of the last answer sent; reused so that answers allocate
    // nothing once it has room.
    TavString reply_bytes;
};

#endif
