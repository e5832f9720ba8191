#include "vt200/TavVT200.h"

#include <algorithm>

// Nonzero exactly for the bytes of special_chars, so that the table is
// complete before any emulator exists (the constructor only checks it).
uchar TavVT200::char_flags[256] = {
    //       _0 _1 _2 _3 _4 _5 _6 _7 _8 _9 _a _b _c _d _e _f
    /* 0_ */ 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1,
    /* 1_ */ 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0,
    /* 2_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 3_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 4_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 5_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 6_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 7_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
    /* 8_ */ 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1,
    /* 9_ */ 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
    /* a_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* b_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* c_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* d_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* e_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* f_ */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// The mode tables, all made from the rows of TAV_VT200_ALL_MODES: which
// parameter of SM/RM (with which private marker) selects each mode, and its
// value after a reset. The last four of the five (0, 2) rows are reached only
// by name (ESC = and ESC > for DECKPAM).
#define TAV_VT200_MODE_INFO(mode, flags, value, initial, name) {flags, value, initial != 0, #mode, name},
#define TAV_VT200_MODE_FLAGS(mode, flags, value, initial, name) flags,
#define TAV_VT200_MODE_VALUES(mode, flags, value, initial, name) value,
#define TAV_VT200_MODE_INITS(mode, flags, value, initial, name) initial,
#define TAV_VT200_MODE_ABBRVS(mode, flags, value, initial, name) #mode,
#define TAV_VT200_MODE_NAMES(mode, flags, value, initial, name) name,
const TavVT200::ModeInfo TavVT200::mode_table[MODE_COUNT] = {TAV_VT200_ALL_MODES(TAV_VT200_MODE_INFO)};
const int32 TavVT200::mode_flags[MODE_COUNT] = {TAV_VT200_ALL_MODES(TAV_VT200_MODE_FLAGS)};
const int32 TavVT200::mode_values[MODE_COUNT] = {TAV_VT200_ALL_MODES(TAV_VT200_MODE_VALUES)};
const uchar TavVT200::mode_inits[MODE_COUNT] = {TAV_VT200_ALL_MODES(TAV_VT200_MODE_INITS)};
const char* const TavVT200::mode_abbrvs[MODE_COUNT] = {TAV_VT200_ALL_MODES(TAV_VT200_MODE_ABBRVS)};
const char* const TavVT200::mode_names[MODE_COUNT] = {TAV_VT200_ALL_MODES(TAV_VT200_MODE_NAMES)};
#undef TAV_VT200_MODE_INFO
#undef TAV_VT200_MODE_FLAGS
#undef TAV_VT200_MODE_VALUES
#undef TAV_VT200_MODE_INITS
#undef TAV_VT200_MODE_ABBRVS
#undef TAV_VT200_MODE_NAMES

TavVT200::TavVT200(TavTerminalInterface& terminal, int32 level) : TavVT200(terminal, level, PROFILE_VT, nullptr) {}

TavVT200::TavVT200(TavTerminalInterface& terminal, int32 level, int32 profile, TavTerminalExtension* extension)
    : TavEmulator(terminal),
      state(STATE_GROUND),
      level(level),
      vt52_row(0),
      saved_row(0),
      saved_col(0),
      saved_style(0),
      esc_in_string(false),
      pending_backslash(false),
      insert_column(INSERT_ASK),
      c1_controls(0),
      last_written(0),
      profile(profile == PROFILE_XTERM256 ? PROFILE_XTERM256 : PROFILE_VT),
      extension(extension),
      extension_version(0),
      pen(),
      charsets(),
      last_graphic(),
      last_graphic_length(0),
      string_end(0),
      cursor_style(0)
{
    sequence_final = this->profile == PROFILE_VT ? &sequence_plain : &sequence_xterm;
    for (int32 i = 0; i < MODE_COUNT; i++)
        modes[i] = saved_modes[i] = false;
    for (bool& stop : tab_stops)
        stop = false;
    // Written only if missing, so that emulators made on several threads
    // never write the shared table at the same time.
    for (uchar c : special_chars) {
        if (char_flags[c] == 0)
            char_flags[c] = 1;
    }
    // Take over the modes the terminal already shows instead of resetting it.
    // A host built with an older header is driven by its version's rules,
    // and one that reports no version through the base operations only.
    if (this->extension != nullptr) {
        extension_version = std::min(this->extension->ExtensionVersion(), int32(TAV_TERMINAL_EXTENSION_VERSION));
        if (extension_version >= 1) {
            this->extension->UseExtension(extension_version);
        } else {
            this->extension = nullptr;
            extension_version = 0;
        }
    }
    do_reset(true, false);
}

TavVT200::~TavVT200()
{
    if (extension != nullptr)
        extension->UseExtension(0);
}

void TavVT200::AttachTerminal(TavTerminalInterface& terminal)
{
    // The extension stays only with the terminal it belongs to: another
    // terminal may offer none, and nothing here can tell.
    if (extension != nullptr && static_cast<TavTerminalInterface*>(extension) != &terminal) {
        extension->UseExtension(0);
        extension = nullptr;
        extension_version = 0;
    }
    TavEmulator::AttachTerminal(terminal);
    // The new terminal's cursor is its own.
    insert_column = INSERT_ASK;
}
