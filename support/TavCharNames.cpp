// The mnemonics of the control characters, the one set of names that every
// readable form of a byte sequence uses.
#include "support/TavString.h"

// 0x00..0x20; the space is shown as "[]" so that it stays visible between
// the blanks that separate names.
const char* const TavString::codes_00_20[33] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",  // 0x00
    "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",   // 0x08
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",  // 0x10
    "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",   // 0x18
    "[]",                                                    // 0x20
};

// 0x7f..0x9f; the C1 codes without a mnemonic are shown by their number.
const char* const TavString::codes_7f_9f[33] = {
    "DEL",                                                   // 0x7f
    "$80", "$81", "$82", "$83", "IND", "NEL", "SSA", "ESA",  // 0x80
    "HTS", "HTJ", "VTS", "PLD", "PLU", "RI",  "SS2", "SS3",  // 0x88
    "DCS", "PU1", "PU2", "STS", "CCH", "MW",  "SPA", "EPA",  // 0x90
    "$98", "$99", "$9a", "CSI", "ST",  "OSC", "PM",  "APC",  // 0x98
};
