// The keys that `tavterm run --keys FILE` types into a program, and the
// player that types them in time.
//
// A script is text to type and tags in angle brackets:
//
//     ls -l<Enter>            text is typed as it is written; line breaks
//     <sleep 0.5>             in the file are not typed (that is <Enter>)
//     <wait $ >               waits until a row of the screen shows "$ "
//     vim notes.txt<Enter>
//     <wait notes.txt>:q<Enter>
//     <C-Left><S-Tab><M-x>    keys, with Control, Shift and Alt
//     <paste 1 <gt> 0>        a paste, here of "1 > 0"
//     <lt>                    a '<'
//     <# a comment, which may take
//        several lines>
//
// In the text of a wait or a paste <lt> and <gt> stand for '<' and '>',
// and a paste's line breaks are pasted; a comment may take several lines
// too, and every other tag stands on one line.
// Keys are named as vim names them, without regard to case: Enter (CR,
// Return), Esc, Tab, BS, Space, Insert, Del, Home, End, PageUp, PageDown,
// Up, Down, Left, Right, F1 to F12, the keypad's k0 to k9, kPoint, kPlus,
// kMinus, kMultiply, kDivide and kEnter (with Num Lock off), or one
// character, lt for '<' and gt for '>'. Modifiers go before the name: C-
// (Control), S- (Shift), M- or A- (Alt), in any order.
//
// A key reaches the emulator as the platform's key message, made by the
// decoder of the interactive mode from what xterm sends for the key, so
// that the emulator translates it as it does a key that the user types;
// when the emulator declines it, the host sends the key's text. Text is
// typed as bytes, as the host types the characters that the emulator
// declines. A paste goes to the emulator as a paste message, which it
// brackets when the program has asked for that.
#ifndef TAV_HOST_KEY_SCRIPT_H
#define TAV_HOST_KEY_SCRIPT_H

#include <chrono>
#include <string>
#include <vector>

#include "host/KeyDecoder.h"

struct KeyStep {
    enum Kind { Key, Text, Paste, Sleep, Wait };
    Kind kind = Text;
    InputEvent key;      // Key
    std::string text;    // Text: the bytes typed; Paste: the text; Wait: what a row must show
    double seconds = 0;  // Sleep
    int32 line = 0;      // the line of the script it stands on, from 1
};

// Parses a script; false with *error ("LINE:COLUMN: why", counted from 1,
// the column in characters) at the first fault.
bool ParseKeyScript(const std::string& script, std::vector<KeyStep>* steps, std::string* error);

// What a script acts on: the emulator and the program behind it, and the
// screen that a wait reads.
class KeyScriptTarget {
public:
    virtual void Key(const InputEvent& key) = 0;
    virtual void Type(const std::string& bytes) = 0;
    virtual void Paste(const std::string& text) = 0;
    virtual bool Shows(const std::string& text) = 0;

protected:
    ~KeyScriptTarget() = default;
};

class KeyScriptPlayer {
public:
    using Clock = std::chrono::steady_clock;

    explicit KeyScriptPlayer(std::vector<KeyStep> steps) : steps(std::move(steps)) {}

    // Plays every step that is due at now; the milliseconds until a sleep
    // ends, or -1 when nothing is due before the screen changes (a wait,
    // or the end of the script).
    int Play(Clock::time_point now, KeyScriptTarget& target);
    bool Done() const { return next == steps.size(); }
    // The line of the step that is not played yet.
    int32 Line() const { return Done() ? 0 : steps[next].line; }

private:
    std::vector<KeyStep> steps;
    size_t next = 0;
    bool sleeping = false;
    Clock::time_point wakeAt;
};

#endif
