// The TERM value a program in the emulator runs with: the best installed
// terminfo entry for the emulation type that asks for nothing the emulator
// lacks.
#ifndef TAV_HOST_TERM_CHOICE_H
#define TAV_HOST_TERM_CHOICE_H

#include <string>
#include <vector>

// The entries tried for a type, best first.
const std::vector<std::string>& TermCandidates(const std::string& type);

// Why an installed entry does not suit the emulator ("" when it does, or
// "not installed").
std::string TermUnsuitable(const std::string& name);

// The first suitable candidate; "dumb" when none is.
std::string ChooseTerm(const std::string& type);

// The type whose programs get that TERM, for a recording that names its
// program's TERM: the type that tries the entry earliest ("vt100" is the
// VT100's first choice and the VT220's third), else "" (an entry no type
// tries, such as "screen"). Both names of a type try the same entries, so
// which of them comes back does not matter.
std::string TypeForTerm(const std::string& term);

// Whether the type is the xterm-256color one, whose programs get UTF-8 and
// an entry with all of xterm's capabilities, rather than an 8-bit terminal.
bool IsModernType(const std::string& type);

// Whether a locale's name says UTF-8 ("C.UTF-8", "en_US.utf8").
bool IsUtf8Locale(const std::string& name);

#endif
