#include "host/TermChoice.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <map>

namespace {

// xterm entries come first for the xterm type, but only the eight-colour
// ones: the 8-bit emulator knows SGR 30 to 47 and nothing beyond. The
// xterm-256color type is what its name says.
const std::map<std::string, std::vector<std::string>> term_candidates = {
    {"XTERM-256COLOR", {"xterm-256color", "xterm"}},
    {"XTERM",     {"xterm-8color", "xterm-color", "xterm-r6", "vt220", "vt100"}},
    {"DEC-VT220", {"vt220", "vt200", "vt100"}},
    {"VT220",     {"vt220", "vt200", "vt100"}},
    {"DEC-VT100", {"vt100", "vt102"}},
    {"VT100",     {"vt100", "vt102"}},
    {"DEC-VT52",  {"vt52"}},
    {"VT52",      {"vt52"}},
};

// Capabilities whose text must not ask for what the emulator lacks: the
// xterm alternate screen with cursor save (1047, 1049) and bracketed paste
// (2004). Mode 47 is known to the emulator.
const char* const checked_strings[] = {"smcup", "rmcup", "is1", "is2", "rs1", "rs2", "smkx", "BE", "PS"};
const char* const lacking_modes[] = {"?1047", "?1048", "?1049", "?2004"};

const char* stringCap(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

}  // namespace

const std::vector<std::string>& TermCandidates(const std::string& type)
{
    static const std::vector<std::string> none;
    auto it = term_candidates.find(type);
    return it != term_candidates.end() ? it->second : none;
}

std::string TermUnsuitable(const std::string& name)
{
    int error = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(const_cast<char*>(name.c_str()), -1, &error) != OK) {
        set_curterm(previous);
        return "not installed";
    }
    std::string why;
    int colors = tigetnum(const_cast<char*>("colors"));
    if (colors > 8)
        why = std::to_string(colors) + " colours";
    for (const char* cap : checked_strings) {
        const char* value = stringCap(cap);
        if (value == nullptr || !why.empty())
            continue;
        if (strcmp(cap, "BE") == 0 || strcmp(cap, "PS") == 0) {
            why = "bracketed paste";
            continue;
        }
        for (const char* mode : lacking_modes)
            if (strstr(value, mode) != nullptr)
                why = std::string(cap) + " uses mode " + mode;
    }
    TERMINAL* mine = cur_term;
    set_curterm(previous);
    del_curterm(mine);
    return why;
}

std::string TypeForTerm(const std::string& term)
{
    std::string best;
    size_t bestPlace = 0;
    for (const auto& [type, names] : term_candidates) {
        for (size_t place = 0; place < names.size(); place++)
            if (names[place] == term && (best.empty() || place < bestPlace)) {
                best = type;
                bestPlace = place;
            }
    }
    return best;
}

bool IsModernType(const std::string& type)
{
    return type == "XTERM-256COLOR";
}

bool IsUtf8Locale(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

std::string ChooseTerm(const std::string& type)
{
    for (const std::string& name : TermCandidates(type)) {
        // The xterm-256color type has all that its entry asks for.
        std::string why = TermUnsuitable(name);
        if (why.empty() || (IsModernType(type) && why != "not installed"))
            return name;
    }
    return "dumb";
}
