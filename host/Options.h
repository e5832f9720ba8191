// The command line of tavterm.
#ifndef TAV_HOST_OPTIONS_H
#define TAV_HOST_OPTIONS_H

#include <string>
#include <vector>

#include "host/ScreenFormat.h"
#include "platform/SupportDefs.h"

struct Options {
    std::string command;      // "", "types", "replay", "run"
    std::string addon;        // --addon, else TAV_ADDON, else the default places
    std::string type = "XTERM";
    int32 rows = 0;           // 0: the default of the command
    int32 cols = 0;
    ScreenFormat format = ScreenFormat::Text;
    bool trace = false;
    bool answers = false;
    bool mouse = true;
    double timeout = 0;       // seconds; 0 for none
    std::string locale;       // --locale; "" for the 8-bit default
    std::string input = "-";  // replay: the file
    std::vector<std::string> argv;  // run: the program
};

// The environment a program in the emulator gets: TERM for the type, the
// locale, and no inherited LINES or COLUMNS.
std::vector<std::string> ChildEnvironment(const Options& options);

#endif
