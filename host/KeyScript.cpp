/*
 * Turns a key script into a list of steps, and plays that list against a clock. The parser goes
 * over the script once: plain characters gather in a buffer, and a tag that makes a step flushes
 * that buffer first, so the steps keep the script's order. A key tag is spelled out as the bytes
 * xterm sends, and a KeyDecoder reads them back into the single event that the step carries. The
 * player keeps its place between calls and has to be called again, later or after the screen
 * changes, while a sleep or a wait holds it.
 */
#include "host/KeyScript.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/TavUtf8Piece.h"

namespace {

// The modifiers a tag names.
enum : uint32 { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CONTROL = 4 };

// The letter must be upper case, since key() compares it with the script's character in upper
// case.
struct ModifierPrefix {
    char letter;
    uint32 bit;
};

// clang-format off
const ModifierPrefix modifier_prefixes[] = {
    //  letter  modifier
    {   'C',    MOD_CONTROL },
    {   'S',    MOD_SHIFT   },
    {   'M',    MOD_ALT     },  // vim's Meta, which terminals send as Alt
    {   'A',    MOD_ALT     },
};
// clang-format on

// How xterm sends a key, which the decoder of the user's keys reads back
// into the platform's key message.
enum KeyForm : uchar {
    FORM_CURSOR,  // CSI final; modified CSI 1 ; m final
    FORM_PF,      // SS3 final; modified CSI 1 ; m final
    FORM_TILDE,   // CSI n ~; modified CSI n ; m ~
    FORM_BYTE,    // one byte, which Alt prefixes with ESC
    FORM_PAD,     // the application keypad's SS3 and a letter; no modifiers
};

// The first row whose name matches wins, so an alias is one more row with the same bytes.
// FORM_TILDE reads number and not final; the other forms read final and not number.
struct NamedKey {
    const char* name;
    KeyForm form;
    char final;    // the final byte, or the byte of FORM_BYTE
    int32 number;  // n of CSI n ~
};

// clang-format off
const NamedKey named_keys[] = {
    //  name         form         final   n
    {   "Up",        FORM_CURSOR, 'A',    0  },
    {   "Down",      FORM_CURSOR, 'B',    0  },
    {   "Right",     FORM_CURSOR, 'C',    0  },
    {   "Left",      FORM_CURSOR, 'D',    0  },
    {   "Home",      FORM_CURSOR, 'H',    0  },
    {   "End",       FORM_CURSOR, 'F',    0  },
    {   "Insert",    FORM_TILDE,  '~',    2  },
    {   "Ins",       FORM_TILDE,  '~',    2  },
    {   "Del",       FORM_TILDE,  '~',    3  },
    {   "Delete",    FORM_TILDE,  '~',    3  },
    {   "PageUp",    FORM_TILDE,  '~',    5  },
    {   "PgUp",      FORM_TILDE,  '~',    5  },
    {   "PageDown",  FORM_TILDE,  '~',    6  },
    {   "PgDn",      FORM_TILDE,  '~',    6  },
    {   "F1",        FORM_PF,     'P',    0  },
    {   "F2",        FORM_PF,     'Q',    0  },
    {   "F3",        FORM_PF,     'R',    0  },
    {   "F4",        FORM_PF,     'S',    0  },
    {   "F5",        FORM_TILDE,  '~',    15 },
    {   "F6",        FORM_TILDE,  '~',    17 },
    {   "F7",        FORM_TILDE,  '~',    18 },
    {   "F8",        FORM_TILDE,  '~',    19 },
    {   "F9",        FORM_TILDE,  '~',    20 },
    {   "F10",       FORM_TILDE,  '~',    21 },
    {   "F11",       FORM_TILDE,  '~',    23 },
    {   "F12",       FORM_TILDE,  '~',    24 },
    {   "Enter",     FORM_BYTE,   '\r',   0  },
    {   "CR",        FORM_BYTE,   '\r',   0  },
    {   "Return",    FORM_BYTE,   '\r',   0  },
    {   "Esc",       FORM_BYTE,   '\x1b', 0  },
    {   "Escape",    FORM_BYTE,   '\x1b', 0  },
    {   "Tab",       FORM_BYTE,   '\t',   0  },
    {   "BS",        FORM_BYTE,   '\x7f', 0  },
    {   "Backspace", FORM_BYTE,   '\x7f', 0  },
    {   "Space",     FORM_BYTE,   ' ',    0  },
    {   "kEnter",    FORM_PAD,    'M',    0  },
    {   "kMultiply", FORM_PAD,    'j',    0  },
    {   "kPlus",     FORM_PAD,    'k',    0  },
    {   "kMinus",    FORM_PAD,    'm',    0  },
    {   "kPoint",    FORM_PAD,    'n',    0  },
    {   "kDivide",   FORM_PAD,    'o',    0  },
    {   "k0",        FORM_PAD,    'p',    0  },
    {   "k1",        FORM_PAD,    'q',    0  },
    {   "k2",        FORM_PAD,    'r',    0  },
    {   "k3",        FORM_PAD,    's',    0  },
    {   "k4",        FORM_PAD,    't',    0  },
    {   "k5",        FORM_PAD,    'u',    0  },
    {   "k6",        FORM_PAD,    'v',    0  },
    {   "k7",        FORM_PAD,    'w',    0  },
    {   "k8",        FORM_PAD,    'x',    0  },
    {   "k9",        FORM_PAD,    'y',    0  },
};
// clang-format on

// The longest script, and the longest sleep, that make sense.
constexpr size_t kMaxScript = 1 << 20;
// In seconds. The bound also keeps Play's result within an int: 3600 s are 3,600,000 ms.
constexpr double kMaxSleep = 3600;

// Needs at <= s.size(), or the unsigned subtraction wraps. The strict > leaves room for the space
// read at s[at + n], so a word that ends the script is no match.
bool startsWithWord(const std::string& s, size_t at, const char* word)
{
    size_t n = strlen(word);
    return s.size() - at > n && strncasecmp(s.c_str() + at, word, n) == 0 && s[at + n] == ' ';
}

// Good for one Run, as the position and the line count are not reset. It refers to the script
// without copying it, so the script must outlive it.
class Parser {
public:
    Parser(const std::string& script, std::vector<KeyStep>* steps, std::string* error)
        : s(script), steps(steps), error(error)
    {
    }

    bool Run()
    {
        if (s.size() > kMaxScript) {
            *error = "the script is longer than 1 MiB";
            return false;
        }
        while (at < s.size()) {
            char c = s[at];
            if (c == '\n') {
                // A line break does not end the text: "ab", a line break and "cd" become one Text
                // step "abcd", with the line of its 'a'.
                newLine();
            } else if (c == '\r') {
                at++;
            } else if (c != '<') {
                if (text.empty())
                    textLine = line;
                text += c;
                at++;
            } else if (!tag()) {
                return false;
            }
        }
        // Text after the last tag has no later step to flush it.
        flushText();
        return true;
    }

private:
    // Every fault is one of a tag, and is told at the tag's '<'.
    bool fail(const std::string& why)
    {
        *error = std::to_string(tagLine) + ":" + std::to_string(tagColumn) + ": " + why;
        return false;
    }

    // Called with at on the '\n', so that lineStart becomes the first byte of the next line, from
    // which column() counts.
    void newLine()
    {
        line++;
        at++;
        lineStart = at;
    }

    // The column of at, from 1, in characters.
    int32 column() const
    {
        int32 n = 1;
        // UTF-8 continuation bytes (10xxxxxx) are not counted: after a two-byte character at the
        // start of a line, a '<' stands in column 2, not 3.
        for (size_t i = lineStart; i < at; i++)
            n += (uchar(s[i]) & 0xc0) != 0x80 ? 1 : 0;
        return n;
    }

    // Empty text makes no step, so tags that follow each other directly have nothing between them.
    void flushText()
    {
        if (text.empty())
            return;
        KeyStep step;
        step.kind = KeyStep::Text;
        step.text = text;
        step.line = textLine;
        steps->push_back(step);
        text.clear();
    }

    // The text before the tag goes first, or it would be typed after the key. The step takes the
    // current line, which fits only tags of one line; a paste may have moved past its own, so
    // tag() stores that step itself.
    void add(KeyStep step)
    {
        flushText();
        step.line = line;
        steps->push_back(std::move(step));
    }

    // The text of a wait or a paste, from at to its '>'.
    bool tagText(bool lineBreaks, std::string* out)
    {
        // Stops at the first '>' and leaves at behind it. A '<' that begins neither escape is
        // taken as it stands.
        for (;;) {
            if (at == s.size())
                return fail("a tag without its '>'");
            char c = s[at];
            if (c == '>') {
                at++;
                return true;
            }
            if (c == '<' && (startsWith("<lt>") || startsWith("<gt>"))) {
                *out += tolower(uchar(s[at + 1])) == 'l' ? '<' : '>';
                at += 4;
                continue;
            }
            // A '\r' is dropped and only the '\n' kept, so a CRLF inside a paste gives one '\n'.
            if (c == '\n' || c == '\r') {
                if (!lineBreaks)
                    return fail("a tag without its '>' on its line");
                if (c == '\n') {
                    *out += '\n';
                    newLine();
                } else {
                    at++;
                }
                continue;
            }
            *out += c;
            at++;
        }
    }

    // Here >= is enough, as nothing after the word is read.
    bool startsWith(const char* word) const
    {
        size_t n = strlen(word);
        return s.size() - at >= n && strncasecmp(s.c_str() + at, word, n) == 0;
    }

    // Called with at on the '<'; on success at is behind the closing '>'. Pastes, waits and
    // comments come first because they may hold escapes or line breaks, which the search for a '>'
    // on the same line further down would cut short.
    bool tag()
    {
        // Taken before at moves, since fail() reports this place however far the tag has been
        // read.
        tagLine = line;
        tagColumn = column();
        if (startsWithWord(s, at + 1, "paste") || startsWithWord(s, at + 1, "wait")) {
            const bool paste = tolower(uchar(s[at + 1])) == 'p';
            // The lengths of '<', the word and one space: 1 + 5 + 1 and 1 + 4 + 1. Further spaces
            // belong to the text.
            at += paste ? 7 : 6;
            KeyStep step;
            step.kind = paste ? KeyStep::Paste : KeyStep::Wait;
            if (!tagText(paste, &step.text))
                return false;
            if (step.text.empty())
                return fail(paste ? "<paste> pastes nothing" : "<wait> waits for nothing");
            flushText();
            step.line = tagLine;
            steps->push_back(std::move(step));
            return true;
        }
        if (at + 1 < s.size() && s[at + 1] == '#') {
            // A comment may take several lines.
            at += 2;
            // Read only to move at and the line count past the comment. The gathered text is not
            // flushed, so a comment between "a" and "b" still leaves one step "ab".
            std::string ignored;
            return tagText(true, &ignored);
        }
        // The '\n' in the set ends the search with the line; otherwise a stray '<' would pair with
        // a '>' further down the script.
        size_t close = s.find_first_of(">\n", at + 1);
        if (close == std::string::npos || s[close] != '>')
            return fail("a '<' without its '>' (a '<' of the text is <lt>)");
        std::string content = s.substr(at + 1, close - at - 1);
        at = close + 1;
        if (content.empty())
            return fail("<> names no key");
        if (content[0] == '#')
            return true;
        // Joins the surrounding text instead of making a step of its own.
        if (strcasecmp(content.c_str(), "lt") == 0) {
            if (text.empty())
                textLine = line;
            text += '<';
            return true;
        }
        // A bare "sleep" is let through so that sleep() refuses it with its own message; a longer
        // word such as "sleepy" is looked up as a key.
        if (strncasecmp(content.c_str(), "sleep", 5) == 0 && (content.size() == 5 || content[5] == ' '))
            return sleep(content.c_str() + 5);
        return key(content);
    }

    bool sleep(const char* arg)
    {
        char* end = nullptr;
        double seconds = strtod(arg, &end);
        // Refuses a missing number, anything after it ("0.5s") and, by the negated comparison, a
        // NaN, which would pass a plain seconds < 0. Infinity fails the upper bound.
        if (end == arg || *end != '\0' || !(seconds >= 0) || seconds > kMaxSleep)
            return fail("<sleep S> takes seconds from 0 to 3600");
        KeyStep step;
        step.kind = KeyStep::Sleep;
        step.seconds = seconds;
        add(std::move(step));
        return true;
    }

    bool key(const std::string& content)
    {
        uint32 mods = 0;
        // The loop below takes a prefix only while more than two characters are left, so a name
        // always remains: "M--" gives up "M-" and leaves "-".
        size_t i = 0;
        // "C-" and the like, but not the '-' key itself.
        while (content.size() - i > 2 && content[i + 1] == '-') {
            const ModifierPrefix* prefix = nullptr;
            for (const ModifierPrefix& row : modifier_prefixes)
                if (toupper(uchar(content[i])) == row.letter)
                    prefix = &row;
            // An unknown letter ends the prefixes; the rest, dash included, is then looked up as
            // the name.
            if (prefix == nullptr)
                break;
            mods |= prefix->bit;
            i += 2;
        }
        std::string name = content.substr(i);
        std::string sequence;
        if (!keySequence(content, name, mods, &sequence))
            return false;
        // The decoder of the user's keys makes the platform's message of
        // what xterm sends, as for a key typed in the interactive mode.
        KeyDecoder decoder;
        std::vector<InputEvent> events;
        decoder.Feed(reinterpret_cast<const uchar*>(sequence.data()), sequence.size(), events);
        // Feed holds back a lone ESC as the possible start of a sequence; without the flush, Esc
        // would give no event.
        decoder.Flush(events);
        // A step carries one event, so bytes that decode to none, to several or to something other
        // than a key are refused.
        if (events.size() != 1 || events[0].kind != InputEvent::Key)
            return fail("<" + content + "> is no key that the host can make");
        KeyStep step;
        step.kind = KeyStep::Key;
        step.key = events[0];
        add(std::move(step));
        return true;
    }

    // What xterm sends for the key.
    bool keySequence(const std::string& content, const std::string& name, uint32 mods, std::string* out)
    {
        // xterm's modifier parameter is 1 plus the bits, so the MOD_ values must stay as they are:
        // Control and Shift give 1 + 4 + 1 = 6, and C-S-Up becomes CSI 1 ; 6 A.
        const std::string param = std::to_string(1 + mods);
        for (const NamedKey& k : named_keys) {
            if (strcasecmp(k.name, name.c_str()) != 0)
                continue;
            switch (k.form) {
                case FORM_CURSOR:
                case FORM_PF:
                    // The two forms differ only without modifiers: F1 is SS3 P, but S-F1 is CSI 1
                    // ; 2 P.
                    if (mods != 0)
                        *out = "\x1b[1;" + param + k.final;
                    else
                        *out = std::string(k.form == FORM_PF ? "\x1bO" : "\x1b[") + k.final;
                    return true;
                case FORM_TILDE:
                    *out = "\x1b[" + std::to_string(k.number) + (mods != 0 ? ";" + param : "") + "~";
                    return true;
                case FORM_PAD:
                    if (mods != 0)
                        return fail("<" + content + ">: the keypad's keys take no modifiers here");
                    *out = std::string("\x1bO") + k.final;
                    return true;
                case FORM_BYTE: {
                    char byte = k.final;
                    // Control turns Backspace's 0x7f into 0x08 and Space into NUL. The other keys
                    // of this form are refused rather than typed as if Control were not there.
                    if (mods & MOD_CONTROL) {
                        if (byte == '\x7f')
                            byte = '\b';
                        else if (byte == ' ')
                            byte = '\0';
                        else
                            return fail("<" + content + ">: xterm sends " + k.name + " the same with Control");
                    }
                    // Built from a count and a character, so that the NUL of C-Space stays in the
                    // string as a byte.
                    std::string typed(1, byte);
                    if (mods & MOD_SHIFT) {
                        if (byte == '\t')
                            typed = "\x1b[Z";
                        else if (byte != ' ')
                            return fail("<" + content + ">: xterm sends " + k.name + " the same with Shift");
                    }
                    *out = ((mods & MOD_ALT) ? "\x1b" : "") + typed;
                    return true;
                }
            }
        }
        // Reached only when no row of the table has the name.
        return characterSequence(content, name, mods, out);
    }

    // One character, lt or gt, with its modifiers.
    bool characterSequence(const std::string& content, std::string name, uint32 mods, std::string* out)
    {
        // A '>' cannot stand in a tag as itself, because the first one closes the tag.
        if (strcasecmp(name.c_str(), "lt") == 0)
            name = "<";
        else if (strcasecmp(name.c_str(), "gt") == 0)
            name = ">";
        const uchar* p = reinterpret_cast<const uchar*>(name.data());
        Utf8Piece piece = ReadUtf8Piece(p, name.size());
        // The piece must cover the whole name, which holds for exactly one character.
        if (name.empty() || piece.length != name.size() || piece.ch == 0xfffd)
            return fail("unknown key <" + content + ">");
        uint32 ch = piece.ch;
        // 'a' (0x61) becomes 'A' (0x41), and a capital stays. For other characters the result of
        // Shift depends on the keyboard's layout, so the script has to name it.
        if (mods & MOD_SHIFT) {
            if (ch >= 'a' && ch <= 'z')
                ch -= 0x20;
            else if (!(ch >= 'A' && ch <= 'Z'))
                return fail("<" + content + ">: Shift goes with letters and named keys; write the shifted character");
            name = std::string(1, char(ch));
        }
        // Runs after Shift, whose effect is lost here: C-a is 0x61 - 0x60 = 1, and C-S-a is 0x41 -
        // 0x40 = 1 too. C-[ gives 0x5b - 0x40 = 0x1b, which is ESC.
        if (mods & MOD_CONTROL) {
            // Control and a letter or one of @ [ \ ] ^ _ ?, as a terminal
            // sends them.
            if (ch >= 'a' && ch <= 'z')
                ch -= 0x60;
            else if (ch >= '@' && ch <= '_')
                ch -= 0x40;
            else if (ch == '?')
                ch = 0x7f;
            else
                return fail("<" + content + ">: Control gives no character with this key");
            // One byte is enough, as ch is at most 0x7f here.
            name = std::string(1, char(ch));
        }
        *out = ((mods & MOD_ALT) ? "\x1b" : "") + name;
        return true;
    }

    const std::string& s;
    std::vector<KeyStep>* steps;
    std::string* error;
    size_t at = 0;
    int32 line = 1;
    size_t lineStart = 0;
    int32 textLine = 1;  // where the text still to flush began
    int32 tagLine = 1;
    int32 tagColumn = 1;
    std::string text;
};

}  // namespace

// On failure *steps keeps those stored before the fault, so the result must be checked before they
// are used. On success *error is left as it was.
bool ParseKeyScript(const std::string& script, std::vector<KeyStep>* steps, std::string* error)
{
    steps->clear();
    return Parser(script, steps, error).Run();
}

// next moves on only when a step is finished, so a wait or sleep that holds is tried again by the
// next call. The same now serves for the whole call, however many steps it plays.
int KeyScriptPlayer::Play(Clock::time_point now, KeyScriptTarget& target)
{
    while (next < steps.size()) {
        const KeyStep& step = steps[next];
        switch (step.kind) {
            case KeyStep::Key: target.Key(step.key); break;
            case KeyStep::Text: target.Type(step.text); break;
            case KeyStep::Paste: target.Paste(step.text); break;
            case KeyStep::Wait:
                if (!target.Shows(step.text))
                    return -1;
                break;
            case KeyStep::Sleep:
                // The deadline is set once, when the sleep is first reached; setting it in each
                // call would put it off for ever.
                if (!sleeping) {
                    sleeping = true;
                    wakeAt = now + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(step.seconds));
                }
                // Rounded up, so that the caller does not come back just before the deadline:
                // 299.4 ms left gives 300, and 0.4 ms gives 1 rather than 0.
                if (now < wakeAt)
                    return int(std::ceil(std::chrono::duration<double, std::milli>(wakeAt - now).count()));
                // Lets the next sleep set a deadline of its own.
                sleeping = false;
                break;
        }
        next++;
    }
    return -1;
}
