// The command line of tavterm.
#ifndef TAV_HOST_OPTIONS_H
#define TAV_HOST_OPTIONS_H

#include <string>
#include <vector>

#include "host/History.h"
#include "host/ScreenFormat.h"
#include "platform/SupportDefs.h"

struct Options {
    std::string command;      // "", "types", "replay", "run"
    std::string addon;        // --addon, else TAV_ADDON, else the default places
    // The emulation type: as the user gave it until the image is open,
    // then as the image's record names it.
    std::string type = "XTERM-256COLOR";
    bool typeGiven = false;
    int32 rows = 0;           // 0: the default of the command
    int32 cols = 0;
    ScreenFormat format = ScreenFormat::Text;
    bool trace = false;
    bool answers = false;
    bool mouse = true;
    double timeout = 0;       // seconds; 0 for none
    int32 scrollback = History::kDefaultLimit;  // rows of history
    std::string keys;         // run: the key script, "-" standard input, "" none
    std::string record;       // run: the file the output goes to, "" none
    std::string locale;       // --locale; "" for the type's default
    std::string input = "-";  // replay: the file
    std::vector<std::string> argv;  // run: the program
};

// The environment a program in the emulator gets: TERM for the type, the
// locale, and no inherited LINES or COLUMNS.
std::vector<std::string> ChildEnvironment(const Options& options);

#endif
