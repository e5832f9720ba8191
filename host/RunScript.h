// What `tavterm run` types into its program besides its standard input:
// the key script read from its file, and the target that plays it into
// the emulator, the screen and the pseudo-terminal; and the header of the
// asciicast that --record writes.
#ifndef TAV_HOST_RUN_SCRIPT_H
#define TAV_HOST_RUN_SCRIPT_H

#include <string>
#include <vector>

#include "host/Asciicast.h"
#include "host/KeyScript.h"
#include "platform/Message.h"

class Pty;
class TavEmulatorInterface;
class TavScreen;

// Reads a key script ("-" standard input), bounded as the parser bounds
// it; false with *error set when it cannot.
bool ReadKeyScriptFile(const std::string& path, std::string* script, std::string* error);

// What a key script acts on: the keys and pastes go to the emulator as
// the interactive mode sends them, and what it declines, and the text, is
// typed to the program.
class ScriptTarget : public KeyScriptTarget {
public:
    ScriptTarget(TavEmulatorInterface& emulator, const TavScreen& screen, Pty& pty)
        : emulator(emulator), screen(screen), pty(pty)
    {
    }

    void Key(const InputEvent& key) override;
    void Type(const std::string& bytes) override;
    void Paste(const std::string& text) override;
    // Whether a row of the screen shows the text.
    bool Shows(const std::string& text) override;

private:
    TavEmulatorInterface& emulator;
    const TavScreen& screen;
    Pty& pty;
    BMessage message;
};

// The header of an asciicast of a run of argv at that size: the time, the
// command as a shell reads it, and the program's TERM and locale with the
// user's SHELL, as recorders of the format write them.
CastHeader RunCastHeader(const std::vector<std::string>& argv, int32 rows, int32 cols,
                         const std::vector<std::string>& environment);

#endif
