// The mode table, mode changes and their follow-ups, the transfer of modes
// to and from the terminal, and the resets.
#include <gtest/gtest.h>

#include <string>

#include "VT200Driver.h"

namespace {

using tavtest::RecordingTerminal;
using tavtest::VT200Driver;
using tavtest::VT200Probe;

// Drives the emulator with escape sequences and compares its modes and saved_modes arrays, both
// indexed by mode, and the calls that reach the terminal. Bytes go in through run, which returns
// the calls they caused, or through feed where the arrays are what counts; some tests write the
// arrays or call init_modes, doMode and Reset themselves. Within a test one driver often carries
// its state from sequence to sequence, so the order of the steps matters.
const int32 VT220 = TavVT200::LEVEL_VT220;

// The first argument picks the family a number belongs to: 2 is KAM under 0 and DECANM under 8. A
// number from the wrong family gives -1, as 20 does under 8, instead of falling back to the other
// one.
TEST(Modes, Lookup)
{
    EXPECT_EQ(TavVT200::find_mode(0, 2), TavVT200::KAM);
    EXPECT_EQ(TavVT200::find_mode(0, 20), TavVT200::LNM);
    EXPECT_EQ(TavVT200::find_mode(8, 2), TavVT200::DECANM);
    EXPECT_EQ(TavVT200::find_mode(8, 25), TavVT200::DECTCEM);
    EXPECT_EQ(TavVT200::find_mode(8, 1000), TavVT200::XTMMWM);
    EXPECT_EQ(TavVT200::find_mode(8, 1001), TavVT200::XTMHMRM);
    EXPECT_EQ(TavVT200::find_mode(8, 999), -1);
    EXPECT_EQ(TavVT200::find_mode(4, 4), -1);
    EXPECT_EQ(TavVT200::find_mode(8, 20), -1);
}

// The columns are separate arrays that share the index of mode_table, so a mode added, removed or
// moved in one has to change in all of them.
TEST(Modes, ColumnTablesMatchTheRows)
{
    for (int i = 0; i < TavVT200::MODE_COUNT; i++) {
        const TavVT200::ModeInfo& row = TavVT200::mode_table[i];
        EXPECT_EQ(TavVT200::mode_flags[i], row.flags) << i;
        EXPECT_EQ(TavVT200::mode_values[i], row.value) << i;
        EXPECT_EQ(TavVT200::mode_inits[i] != 0, row.initial) << i;
        EXPECT_STREQ(TavVT200::mode_abbrvs[i], row.abbrv) << i;
        EXPECT_STREQ(TavVT200::mode_names[i], row.name) << i;
    }
    // The loop proves only that the tables agree with one another. These two lines tie rows to
    // their constants, which a shift of all tables together would break.
    EXPECT_STREQ(TavVT200::mode_abbrvs[TavVT200::DECTCEM], "DECTCEM");
    EXPECT_STREQ(TavVT200::mode_names[TavVT200::XTMHMRM], "VT200 hilight mouse report");
}

TEST(Modes, InitialValues)
{
    VT200Driver d(VT220);
    // Called explicitly because construction replaces some of the table's values with what the
    // terminal reports.
    d.emu().init_modes();
    for (int i = 0; i < TavVT200::MODE_COUNT; i++) {
        // The six modes are spelled out instead of read from mode_table, so a changed default
        // shows up here.
        const bool on = i == TavVT200::DECANM || i == TavVT200::DECAWM || i == TavVT200::DECARM ||
                        i == TavVT200::DECPEX || i == TavVT200::DECTCEM || i == TavVT200::DECNRCM;
        EXPECT_EQ(d.emu().modes[i], on) << TavVT200::mode_table[i].abbrv;
        EXPECT_EQ(d.emu().saved_modes[i], on) << TavVT200::mode_table[i].abbrv;
    }
}

// Home is the region's top left corner with origin mode on and 0,0 with it off. The cursor starts
// at 9,9, away from both.
TEST(Modes, OriginModeHomesTheCursor)
{
    VT200Driver d(VT220);
    d.term.regionTop = 5;
    d.term.regionLeft = 3;
    d.term.cursorRow = 9;
    d.term.cursorCol = 9;
    EXPECT_EQ(d.run("\x1b[?6h"), "SetCursor(5,3)\n");
    // Saving does not move the cursor. It stores the mode as on, which is the value both restores
    // below bring back.
    EXPECT_EQ(d.run("\x1b[?6s"), "");
    EXPECT_EQ(d.run("\x1b[?6l"), "SetCursor(0,0)\n");
    // A restore homes again, even when it changes nothing.
    EXPECT_EQ(d.run("\x1b[?6r"), "SetCursor(5,3)\n");
    EXPECT_EQ(d.run("\x1b[?6r"), "SetCursor(5,3)\n");
}

TEST(Modes, MouseModesExcludeOneAnother)
{
    using V = TavVT200;
    VT200Driver d(VT220);
    // Shows the three flags as one word, a letter for on and a dash for off, so a failure tells
    // which modes were left over.
    auto mouse = [&] {
        return std::string(d.emu().modes[V::MITMRM] ? "M" : "-") + (d.emu().modes[V::XTMMWM] ? "W" : "-") +
               (d.emu().modes[V::XTMHMRM] ? "H" : "-");
    };
    d.feed("\x1b[?9h");
    EXPECT_EQ(mouse(), "M--");
    d.feed("\x1b[?1000h");
    EXPECT_EQ(mouse(), "-W-");
    d.feed("\x1b[?1001h");
    EXPECT_EQ(mouse(), "--H");
    // Only setting one clears the others.
    d.emu().modes[V::MITMRM] = true;
    // Resets a mode that is already off; the two others stay as they were.
    d.feed("\x1b[?1000l");
    EXPECT_EQ(mouse(), "M-H");
    // A restore writes its own mode only. It does not go through the exclusion that setting
    // applies, so all three can end up on.
    d.emu().saved_modes[V::XTMMWM] = true;
    d.feed("\x1b[?1000r");
    EXPECT_EQ(mouse(), "MWH");
}

TEST(Modes, TerminalFlagsAndLineEndings)
{
    // 0x122 has none of the four owned bits (0x01, 0x04, 0x08, 0x10), so they start clear and the
    // other bits must survive each write.
    VT200Driver d(VT220, [](RecordingTerminal& t) { t.modeFlags = 0x122; });
    // Only the four owned bits change.
    EXPECT_EQ(d.run("\x1b[?25l"), "SetModeFlags(0x132)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    EXPECT_EQ(d.run("\x1b[?25h"), "SetModeFlags(0x122)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    // Each parameter runs its own follow-up, hence two groups of calls: 0x122 gains 0x01 for mode
    // 4, then 0x08 for mode 5. Each group writes the flags and both strings, whichever of them
    // changed.
    EXPECT_EQ(d.run("\x1b[?4;5h"),
              "SetModeFlags(0x123)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n"
              "SetModeFlags(0x12b)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    // The bits for autowrap and the visible cursor are inverted: 0x04 is set while mode 7 is off,
    // 0x10 while mode 25 is off.
    EXPECT_EQ(d.run("\x1b[?7l"), "SetModeFlags(0x12f)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    // New line mode has no flag bit. It changes only the enter string, from CR to CR LF.
    EXPECT_EQ(d.run("\x1b[20h"), "SetModeFlags(0x12f)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\\n\")\n");
    EXPECT_EQ(d.run("\x1b[20l"), "SetModeFlags(0x12f)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
    // Recorded-only modes touch nothing.
    EXPECT_EQ(d.run("\x1b[?3h\x1b[2h\x1b[12h\x1b[?47h"), "");
    // An empty call log would also fit a sequence that was ignored, so the recorded modes are
    // checked as well.
    EXPECT_TRUE(d.emu().modes[TavVT200::DECCOLM]);
    EXPECT_TRUE(d.emu().modes[TavVT200::KAM]);
    EXPECT_FALSE(d.emu().modes[TavVT200::DECKPAM]);
}

TEST(Modes, SaveAndRestore)
{
    VT200Driver d(VT220);
    d.feed("\x1b[?1h\x1b[?1s\x1b[?1l");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECCKM]);
    d.feed("\x1b[?1r");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECCKM]);
    // Without a save since the reset, a restore gives the initial value.
    d.feed("\x1b" "c\x1b[?1h\x1b[?1r");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECCKM]);
    // Autowrap starts on, which shows that the restore brings back the table's value and does not
    // simply switch off.
    d.feed("\x1b[?7l\x1b[?7r");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECAWM]);
}

TEST(Modes, DoModeDirectly)
{
    VT200Driver d(VT220);
    d.emu().doMode(TavVT200::DECKPAM, TavVT200::MODE_SET);
    EXPECT_TRUE(d.emu().modes[TavVT200::DECKPAM]);
    // DECKPAM has no follow-up, so setting it must not reach the terminal.
    EXPECT_EQ(d.term.calls(), "");
    d.feed("\x1b>");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECKPAM]);
    d.feed("\x1b=");
    EXPECT_TRUE(d.emu().modes[TavVT200::DECKPAM]);

    // An unknown operation leaves the mode but still runs the follow-up.
    d.clear();
    d.emu().doMode(TavVT200::DECOM, TavVT200::ModeOperation(7));
    EXPECT_EQ(d.debug(), "TavVT200: Unknown mode operation: 7\n");
    EXPECT_FALSE(d.emu().modes[TavVT200::DECOM]);
    // The cursor goes to 0,0 and not to a region corner because origin mode is still off.
    EXPECT_EQ(d.term.calls(), "SetCursor(0,0)\n");
}

TEST(Modes, ConstructionReadsTheTerminalBack)
{
    // New line mode comes out off only for the pair LF and CR; any other pair here, empty strings
    // included, reads as on. The flag bits map as in TerminalFlagsAndLineEndings, so 0x1d turns
    // smooth scrolling and reverse screen on, autowrap and the cursor off.
    struct ReadBack {
        uint32 flags;
        const char* linefeed;
        const char* enter;
        bool sclm, awm, scnm, tcem, lnm;
    } cases[] = {
        {0x00, "\n", "\r", false, true, false, true, false},
        {0x1d, "\n", "\r", true, false, true, false, false},
        {0x01, "\n", "\r\n", true, true, false, true, true},
        {0x10, "\r\n", "\r", false, true, false, false, true},
        {0x08, "", "", false, true, true, true, true},
    };
    for (const ReadBack& c : cases) {
        RecordingTerminal term;
        term.modeFlags = c.flags;
        term.linefeed = c.linefeed;
        term.enter = c.enter;
        // The terminal has to be filled in before this line, since the constructor does the
        // reading.
        VT200Probe emu(term, VT220);
        // Nothing is written to the terminal.
        EXPECT_EQ(term.calls(), "");
        EXPECT_EQ(emu.modes[TavVT200::DECSCLM], c.sclm);
        EXPECT_EQ(emu.modes[TavVT200::DECAWM], c.awm);
        EXPECT_EQ(emu.modes[TavVT200::DECSCNM], c.scnm);
        EXPECT_EQ(emu.modes[TavVT200::DECTCEM], c.tcem);
        EXPECT_EQ(emu.modes[TavVT200::LNM], c.lnm);
        // The saved copies keep the table's values.
        EXPECT_TRUE(emu.saved_modes[TavVT200::DECAWM]);
        EXPECT_TRUE(emu.saved_modes[TavVT200::DECTCEM]);
        EXPECT_FALSE(emu.saved_modes[TavVT200::LNM]);
        EXPECT_EQ(emu.state, 0);
    }
    // The enter string is read only when the linefeed string matched.
    RecordingTerminal term;
    term.linefeed = "\r\n";
    VT200Probe emu(term, VT220);
    // A linefeed string of CR LF already settles new line mode as on, so the second query is left
    // out.
    EXPECT_EQ(term.allCalls(), "ModeFlags()\nLinefeedString()\n");
}

// Hard and soft resets leave the emulator in the same state; they differ only in the argument
// passed to ResetTerminal.
TEST(Modes, ResetsRestoreEverything)
{
    for (bool hard : {true, false}) {
        VT200Driver d(VT220);
        // Disturbs everything a reset must repair: modes, a saved mode, the tab stops (CSI 3 g
        // clears them), and the parser, which is left inside an unfinished CSI with the parameter
        // 12.
        d.feed("\x1b[4h\x1b[?1;6;1000h\x1b[?6s\x1b[3g\x1b[12");
        d.clear();
        d.emu().Reset(hard);
        EXPECT_EQ(d.term.calls(), std::string("ResetTerminal(") + (hard ? "true" : "false") +
                                      ")\nSetModeFlags(0x0)\nSetLinefeedString(\"\\n\")\nSetEnterString(\"\\r\")\n");
        for (int i = 0; i < TavVT200::MODE_COUNT; i++) {
            EXPECT_EQ(d.emu().modes[i], TavVT200::mode_table[i].initial) << i;
            EXPECT_EQ(d.emu().saved_modes[i], TavVT200::mode_table[i].initial) << i;
        }
        // Stops return at columns 0, 8, 16 and so on, over all 512 entries.
        for (int i = 0; i < 512; i++)
            EXPECT_EQ(d.emu().tab_stops[i], i % 8 == 0) << i;
        // If the parser kept its state, the next bytes received would be taken as the end of the
        // unfinished sequence.
        EXPECT_EQ(d.emu().state, 0);
        EXPECT_EQ(d.emu().command.param_count, 0);
    }
    // CSI 2 ; 0 y is a hard reset, CSI ! p a soft one.
    VT200Driver d(VT220);
    // Only the first call is compared: "ResetTerminal(true)" with its newline is 20 characters,
    // the false form 21.
    EXPECT_EQ(d.run("\x1b[2;0y").substr(0, 20), "ResetTerminal(true)\n");
    EXPECT_EQ(d.run("\x1b[!p").substr(0, 21), "ResetTerminal(false)\n");
}

TEST(Modes, LevelsAndAnsiMode)
{
    // A level between two known ones drops to the lower: 2 becomes 1, 4 becomes 3, 6 becomes 5,
    // and a negative one becomes 0. Only level 5 starts with ANSI mode off.
    struct LevelCase {
        int32 given, level;
        bool ansi;
    } cases[] = {
        {0, 0, true}, {1, 1, true}, {3, 3, true}, {5, 5, false},
        {-4, 0, true}, {2, 1, true}, {4, 3, true}, {6, 5, false},
    };
    for (const LevelCase& c : cases) {
        VT200Driver d(c.given);
        EXPECT_EQ(d.emu().level, c.level) << c.given;
        EXPECT_EQ(d.emu().modes[TavVT200::DECANM], c.ansi) << c.given;
    }
    VT200Driver vt52(TavVT200::LEVEL_VT52);
    vt52.feed("\x1b<");
    EXPECT_TRUE(vt52.emu().modes[TavVT200::DECANM]);
    // A reset takes ANSI mode from the level, so even a soft one undoes the ESC < above.
    vt52.emu().Reset(false);
    EXPECT_FALSE(vt52.emu().modes[TavVT200::DECANM]);
    // CSI ? 2 l enters VT52 mode at an ANSI level, until the next reset.
    VT200Driver vt100(TavVT200::LEVEL_VT100);
    vt100.feed("\x1b[?2l");
    EXPECT_FALSE(vt100.emu().modes[TavVT200::DECANM]);
    // In VT52 mode ESC D is cursor left, so the call keeps to row 0, where the ANSI index would
    // move down a row. The literal is split because D is a hex digit and would otherwise join the
    // escape.
    EXPECT_EQ(vt100.run("\x1b" "D"), "SetCursor(0,0)\n");
    vt100.feed("\x1b" "c");
    EXPECT_TRUE(vt100.emu().modes[TavVT200::DECANM]);
}

}  // namespace
