// tavterm: the reference host of the emulator add-on. It lists the add-on's
// types, replays recorded output through an emulator, runs a program in a
// pseudo-terminal, or works as an interactive terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "host/AddonLoader.h"
#include "host/EscapeBytes.h"
#include "host/Interactive.h"
#include "host/KeyScript.h"
#include "host/Options.h"
#include "host/Pty.h"
#include "host/Recording.h"
#include "host/RunScript.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"
#include "host/TermChoice.h"
#include "platform/Debug.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

namespace {

// Printed whole by --help. Nothing ties this text to option_rows or to the ranges and defaults in
// the code, so a changed option, limit or default has to be changed here as well.
const char usage_text[] =
    "usage: tavterm [--addon PATH] [COMMAND [OPTIONS]]\n"
    "\n"
    "The reference host of the VT200/XTerm emulator add-ons (libTavVT200.so for\n"
    "the 8-bit types, libTavXTerm.so for XTERM-256COLOR).\n"
    "\n"
    "Commands:\n"
    "  types                 the add-ons' names, versions, descriptions and types\n"
    "  replay [FILE|-]       feed recorded output (a file, or standard input) to\n"
    "                        the emulator in blocks of 4096 bytes, as a\n"
    "                        pseudo-terminal would, then print the screen; an\n"
    "                        asciicast v2 file (told by its first line) gives its\n"
    "                        output in order, at its own size and type unless\n"
    "                        -s and -t say\n"
    "  run -- CMD [ARGS...]  run CMD in a pseudo-terminal through the emulator,\n"
    "                        answer what it asks of the terminal, print the\n"
    "                        final screen when it ends; exits with CMD's status\n"
    "                        (124 after --timeout). Without --keys, standard\n"
    "                        input, when it is no terminal, is typed to CMD up\n"
    "                        to its end; then run waits for CMD to end (end the\n"
    "                        input with Control-D, \\004, for a program that\n"
    "                        reads to its end)\n"
    "  (none)                on a terminal: run $SHELL in an interactive\n"
    "                        terminal drawn on yours; it ends with the shell\n"
    "\n"
    "Options (an option that does not apply to the command is an error):\n"
    "  --addon PATH          the emulator image (default: $TAV_ADDON, then the\n"
    "                        build tree, then ../lib beside the binary)\n"
    "  -t, --type TYPE       replay, run, interactive: emulation type, in any\n"
    "                        case (default XTERM-256COLOR, or the first type of\n"
    "                        an image named by --addon that lacks it); see\n"
    "                        tavterm types\n"
    "  -s, --size ROWSxCOLS  replay, run, interactive: screen size (default\n"
    "                        24x80; interactive: your terminal's size)\n"
    "  --scrollback N        replay, run, interactive: rows kept in the history\n"
    "                        of rows scrolled off the top (default 10000; 0 keeps\n"
    "                        none; at most 1000000)\n"
    "  --format FORMAT       replay, run: how the screen is printed:\n"
    "                          text   one line per row in UTF-8, trailing blanks\n"
    "                                 trimmed, a wide character written once, then\n"
    "                                 \"cursor ROW COL\" (0-based)\n"
    "                          attrs  the same; a row with attributes is followed\n"
    "                                 by a line of a tab, \"~\" and runs\n"
    "                                 \" COL+COUNT:CODE\" (in cells; a wide character\n"
    "                                 takes two), CODE comma-separated:\n"
    "                                   i (inverse), b (bold), k (blink), u\n"
    "                                   (underline) as one word, as in \"bu\"\n"
    "                                   faint italic invisible strike overline\n"
    "                                   protected\n"
    "                                   u:double u:curly u:dotted u:dashed\n"
    "                                   fgN bgN: colours 1 (black) to 8 (white)\n"
    "                                   fg:N bg:N: indexed colours 8 to 255\n"
    "                                   fg#rrggbb bg#rrggbb: direct colours\n"
    "                                   ucN uc:N uc#rrggbb: the underline's colour\n"
    "                                   link:N: a hyperlink, listed at the end\n"
    "                                 then after the cursor line \"reverse-screen\"\n"
    "                                 when the screen is reversed (DECSCNM), and\n"
    "                                 \"link:N [id=ID] URI\" for each hyperlink\n"
    "                          ansi   the screen drawn with escape sequences, in\n"
    "                                 every colour\n"
    "                          html   a self-contained HTML page; links to http,\n"
    "                                 https and file targets are links\n"
    "                          svg    a picture of the screen (9x18 pixel cells)\n"
    "  --trace               replay, run: show the add-on's diagnostic lines on\n"
    "                        standard error\n"
    "  --answers             replay, run: show what the emulator answers, on\n"
    "                        standard error\n"
    "  --timeout S           run: stop CMD after S seconds\n"
    "  --keys FILE           run: type the key script FILE (- for standard\n"
    "                        input, which is then not typed itself) into CMD;\n"
    "                        see Key scripts below\n"
    "  --record FILE         run: save all that CMD sends in FILE, so that\n"
    "                        tavterm replay FILE draws the same screen; a name\n"
    "                        ending in .cast makes an asciicast v2 file\n"
    "  --locale NAME         run, interactive: the program's locale (LC_ALL)\n"
    "  --no-mouse            interactive: leave your terminal's mouse alone\n"
    "  -h, --help            this text\n"
    "\n"
    "Key scripts: text is typed as it is written, except that line breaks in\n"
    "the file are not typed (that is <Enter>), and tags in angle brackets:\n"
    "  <Enter> <Esc> <Tab> <BS> <Space> <Up> <Down> <Left> <Right> <Home> <End>\n"
    "  <Insert> <Del> <PageUp> <PageDown> <F1> to <F12>, the keypad's <k0> to\n"
    "  <k9> <kPoint> <kPlus> <kMinus> <kMultiply> <kDivide> <kEnter> (Num Lock\n"
    "  off), or one character, with modifiers before it: C- Control, S- Shift,\n"
    "  M- or A- Alt, as in <C-c> <S-Tab> <M-x> <C-S-Left>; names in any case\n"
    "  <lt>          a '<' (<M-lt> with Alt; <M-gt> for '>')\n"
    "  <sleep S>     a pause of S seconds\n"
    "  <wait TEXT>   wait until a row of the screen shows TEXT (with --timeout\n"
    "                to bound it)\n"
    "  <paste TEXT>  paste TEXT, its line breaks too, bracketed when the program\n"
    "                asked; in TEXT of wait and paste <lt> is '<', <gt> is '>'\n"
    "  <# words>     a comment, of one line or more\n"
    "Keys reach the emulator as the interactive mode's key messages, so that the\n"
    "type translates them (<C-Left> is CSI 1;5D at XTERM-256COLOR, <Up> is\n"
    "SS3 A in application cursor mode); text and the keys it declines are\n"
    "typed as bytes. Typing starts with CMD, so a script for a program that\n"
    "sets its terminal up first begins with a <wait> for its prompt. The\n"
    "script is read whole first; a fault in it is told as FILE:LINE:COLUMN.\n"
    "For example:  <wait $ >ls<Enter><sleep 0.5>vim x<Enter><Esc>:q<Enter>\n"
    "\n"
    "Recordings: a raw one holds the bytes as CMD sent them. An asciicast holds\n"
    "them as JSON text, each event whole UTF-8 characters and each byte that is\n"
    "no UTF-8 the escape of a lone surrogate, \\udc80 to \\udcff for 0x80 to 0xff\n"
    "(players of the format show U+FFFD), which replay turns back into the byte,\n"
    "so that either kind gives the same bytes again. Replay draws a raw\n"
    "recording at XTERM-256COLOR, the type that run runs at by default, unless\n"
    "-t names the type it was made at; an asciicast at the type that gives its\n"
    "programs the TERM of its header (vt220 is VT220, xterm-color XTERM), and\n"
    "at XTERM-256COLOR when no type gives that TERM.\n"
    "\n"
    "Types and locales: programs run with TERM set to the best installed\n"
    "terminfo entry for the type that asks for nothing the emulator lacks\n"
    "(xterm-256color for XTERM-256COLOR; xterm-color for XTERM, vt220, vt100,\n"
    "vt52). At XTERM-256COLOR they get a UTF-8 locale: yours when it is one,\n"
    "else C.UTF-8. The other types are 8-bit terminals, as the DEC terminals\n"
    "were: to them the bytes 0x80 to 0x9F are control characters, and UTF-8\n"
    "text is full of those bytes, so their programs get LC_ALL=C and write\n"
    "ASCII; for today's text use XTERM-256COLOR. --locale sets another.\n";

// A line of the add-on's debug output, shown only with --trace and made
// safe for the user's terminal first.
void traceSink(const char* text, void*)
{
    // The line end is added after the cleaning, so it is the sink's own and not one that came with
    // the text.
    std::string line = RemoveControls(text);
    line += '\n';
    fputs(line.c_str(), stderr);
}


// Returns the status along with the message, so a caller can report and leave in one statement,
// return fail(...). Messages go to standard error, which keeps standard output for the screen
// alone.
int fail(const std::string& message)
{
    fprintf(stderr, "tavterm: %s\n", message.c_str());
    return 2;
}

// Shows each answer of the emulator, and queues it for a program when there
// is one; the answers to a block go to the program together once the block
// is handled, not in one write each.
class AnswerSink : public TavScreen::Remote {
public:
    // The sink borrows pty, which has to outlive it. Replay passes nullptr: its answers can be
    // shown but go to no program.
    AnswerSink(bool show, Pty* pty) : show(show), pty(pty) {}
    void Send(const uchar* data, size_t len) override
    {
        if (show)
            fprintf(stderr, "answer \"%s\"\n", EscapeBytes(data, len).c_str());
        // commandRun calls pty.WriteSome() right after EmulateToTTY, which is when the answers
        // queued here start on their way.
        if (pty != nullptr)
            pty->Queue(data, len);
    }

private:
    bool show;
    Pty* pty;
};

// Splits "24x80" at the x: the first strtol stops there, the second starts one character on. *rows
// and *cols are written only when both numbers are good, so a refused size leaves the options as
// they were.
bool parseSize(const char* text, int32* rows, int32* cols)
{
    char* end = nullptr;
    // strtol tells of an overflow through errno and does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    long r = strtol(text, &end, 10);
    // end == text means there were no digits, as in "x80".
    if (end == text || (*end != 'x' && *end != 'X') || errno != 0)
        return false;
    const char* colText = end + 1;
    long c = strtol(colText, &end, 10);
    // The second number has to use up the text, so "24x80a" is refused.
    if (end == colText || *end != '\0' || errno != 0)
        return false;
    // The range is checked while the numbers are still long; a huge value could otherwise turn
    // into a small one in the cast to int32.
    if (r < 1 || r > 2000 || c < 1 || c > 2000)
        return false;
    *rows = int32(r);
    *cols = int32(c);
    return true;
}

// Reads a number of seconds with an optional fraction, such as "0.5" or "30".
bool parseSeconds(const char* text, double* seconds)
{
    char* end = nullptr;
    double v = strtod(text, &end);
    // Written as !(v > 0) so that "nan", which strtod accepts, is refused too. The upper bound
    // refuses "inf" and keeps the conversion to clock ticks in commandRun within range.
    if (end == text || *end != '\0' || !(v > 0) || v > 1e6)
        return false;
    *seconds = v;
    return true;
}

// The commands, as the options' table marks the ones each option applies to.
enum : uint8 { TYPES = 1, REPLAY = 2, RUN = 4, INTERACTIVE = 8 };

// An empty value counts as none given: addonImages then goes on to TAV_ADDON and the default
// places.
int takeAddon(const char* v, Options* o)
{
    o->addon = v;
    return 0;
}

// The name is kept as typed. Whether it exists, and how its record spells it, is found out in
// openAddon once an image is open.
int takeType(const char* v, Options* o)
{
    o->type = v;
    // Keeps commandReplay from taking the type out of a recording's header, and openAddon from
    // falling back to an image's first type.
    o->typeGiven = true;
    return 0;
}

// Both dimensions are set together and are at least 1, so the commands can take a value of 0 to
// mean that no size was given.
int takeSize(const char* v, Options* o)
{
    if (!parseSize(v, &o->rows, &o->cols))
        return fail(std::string("bad screen size \"") + v + "\": give ROWSxCOLS, each from 1 to 2000");
    return 0;
}

int takeScrollback(const char* v, Options* o)
{
    char* end = nullptr;
    errno = 0;
    long rows = strtol(v, &end, 10);
    // The first character has to be a digit because strtol also takes leading blanks and a sign:
    // "-5", "+5" and " 5" are all refused here, and so no lower bound needs testing.
    if (end == v || *end != '\0' || errno != 0 || !(v[0] >= '0' && v[0] <= '9') || rows > History::kMaxLimit)
        return fail(std::string("bad scrollback \"") + v + "\": give a number of rows from 0 to " +
                    std::to_string(History::kMaxLimit));
    o->scrollback = int32(rows);
    return 0;
}

int takeFormat(const char* v, Options* o)
{
    if (!ParseScreenFormat(v, &o->format))
        return fail(std::string("unknown format \"") + v + "\"; the formats are: " + ScreenFormatNames());
    return 0;
}

// Options without a value share the signature that OptionRow::take asks for; parseArguments hands
// them an empty string, which they ignore.
int takeTrace(const char*, Options* o)
{
    o->trace = true;
    return 0;
}

int takeAnswers(const char*, Options* o)
{
    o->answers = true;
    return 0;
}

// Zero is refused rather than taken as "no limit"; commandRun applies a deadline only when the
// timeout is above 0.
int takeTimeout(const char* v, Options* o)
{
    if (!parseSeconds(v, &o->timeout))
        return fail(std::string("bad timeout \"") + v + "\": give a number of seconds above 0");
    return 0;
}

// Only the name is stored. The script is read and parsed in commandRun, so a missing file is
// reported there, before the program starts.
int takeKeys(const char* v, Options* o)
{
    o->keys = v;
    return 0;
}

int takeRecord(const char* v, Options* o)
{
    // Standard output carries the final screen, so "-" is refused as a place for the recording. An
    // empty name would pass for no recording at all in commandRun.
    if (*v == '\0' || strcmp(v, "-") == 0)
        return fail("--record needs the name of a file");
    o->record = v;
    return 0;
}

// An empty name leaves the choice to ChildEnvironment, the same as when the option is not given.
int takeLocale(const char* v, Options* o)
{
    o->locale = v;
    return 0;
}

int takeNoMouse(const char*, Options* o)
{
    o->mouse = false;
    return 0;
}

// One row drives both halves of parseArguments: the loop uses the names, value and take, and the
// check after it uses commands.
struct OptionRow {
    const char* shortName;  // nullptr for none
    const char* name;
    // When set, the next argument is taken as the value whatever it looks like, even when it
    // starts with a dash.
    bool value;             // takes a value
    // A mask of the command bits. --locale has RUN | INTERACTIVE, 4 | 8 = 12; replay's bit is 2,
    // and 12 & 2 is 0, so replay refuses it.
    uint8 commands;         // those it applies to
    // A handler prints its own message through fail before it returns a status, so the caller just
    // passes the status on.
    int (*take)(const char* value, Options* options);  // 0, or the status after the message
};

// clang-format off
const OptionRow option_rows[] = {
    //  short    long            value  applies to                             takes
    {   nullptr, "--addon",      true,  TYPES | REPLAY | RUN | INTERACTIVE,    takeAddon      },
    {   "-t",    "--type",       true,          REPLAY | RUN | INTERACTIVE,    takeType       },
    {   "-s",    "--size",       true,          REPLAY | RUN | INTERACTIVE,    takeSize       },
    {   nullptr, "--scrollback", true,          REPLAY | RUN | INTERACTIVE,    takeScrollback },
    {   nullptr, "--format",     true,          REPLAY | RUN,                  takeFormat     },
    {   nullptr, "--trace",      false,         REPLAY | RUN,                  takeTrace      },
    {   nullptr, "--answers",    false,         REPLAY | RUN,                  takeAnswers    },
    {   nullptr, "--timeout",    true,                   RUN,                  takeTimeout    },
    {   nullptr, "--keys",       true,                   RUN,                  takeKeys       },
    {   nullptr, "--record",     true,                   RUN,                  takeRecord     },
    {   nullptr, "--locale",     true,                   RUN | INTERACTIVE,    takeLocale     },
    {   nullptr, "--no-mouse",   false,                        INTERACTIVE,    takeNoMouse    },
};
// clang-format on

const OptionRow* findOption(const char* spelled)
{
    // Names match only whole, so "--size=24x80" and "-s24x80" find no row and are reported as
    // unknown options.
    for (const OptionRow& row : option_rows)
        if (strcmp(row.name, spelled) == 0 || (row.shortName != nullptr && strcmp(row.shortName, spelled) == 0))
            return &row;
    return nullptr;
}

// Whatever is not one of the three names counts as interactive. parseArguments has refused unknown
// commands by then, so in practice that is the empty name.
uint8 commandBit(const std::string& command)
{
    return command == "types" ? TYPES : command == "replay" ? REPLAY : command == "run" ? RUN : INTERACTIVE;
}

// Parses the command line; 0 when it is good, else the status to exit with
// (after the message), or -1 after --help.
int parseArguments(int argc, char** argv, Options* options)
{
    // The options as they were spelled, checked against the command once
    // it is known: it may come after them.
    std::vector<std::pair<const OptionRow*, std::string>> given;
    // Tells a second file name from the first. The input's own value could not, since "-" is a
    // name the user may give.
    bool haveInput = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // Help wins over whatever follows it but not over an earlier mistake, which has already
        // returned. As the value of an option it is not seen here: in "--keys -h" the loop has
        // stepped over it.
        if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
            fputs(usage_text, stdout);
            return -1;
        }
        if (const OptionRow* row = findOption(a)) {
            const char* v = "";
            if (row->value) {
                if (i + 1 >= argc)
                    return fail(std::string("option ") + a + " needs a value");
                v = argv[++i];
            }
            if (int status = row->take(v, options))
                return status;
            // The spelling is kept beside the row so that the message names "-s" when the user
            // typed "-s", not "--size".
            given.emplace_back(row, a);
        } else if (strcmp(a, "--") == 0) {
            // The command has to come first: "tavterm -- run ls" ends here.
            if (options->command != "run")
                return fail("\"--\" belongs to run: tavterm run [OPTIONS] -- CMD [ARGS...]");
            // The rest is copied unread, so options of CMD such as --help, and even another "--",
            // reach it untouched.
            for (i++; i < argc; i++)
                options->argv.push_back(argv[i]);
            break;
        } else if (a[0] == '-' && a[1] != '\0') {
            // A lone "-" is not an option. It goes on to the branches below, where it can name
            // standard input for replay.
            return fail(std::string("unknown option \"") + a + "\"; see tavterm --help");
        } else if (options->command.empty()) {
            if (strcmp(a, "types") != 0 && strcmp(a, "replay") != 0 && strcmp(a, "run") != 0)
                return fail(std::string("unknown command \"") + a + "\"; the commands are types, replay and run");
            options->command = a;
        } else if (options->command == "replay" && !haveInput) {
            options->input = a;
            haveInput = true;
        } else if (options->command == "run") {
            return fail(std::string("run takes its command after \"--\": tavterm run -- ") + a);
        } else {
            return fail(std::string("unexpected argument \"") + a + "\"; see tavterm --help");
        }
    }
    const uint8 command = commandBit(options->command);
    // The options are checked in the order they were given, and the first misfit is the one
    // reported.
    for (const auto& option : given)
        if ((option.first->commands & command) == 0)
            return fail("option " + option.second + " does not apply to " +
                        (options->command.empty() ? std::string("the interactive mode") : options->command) +
                        "; see tavterm --help");
    // Catches both "run" without "--" and "run --" with nothing after it, so commandRun can rely
    // on argv[0].
    if (options->command == "run" && options->argv.empty())
        return fail("run needs a command: tavterm run [OPTIONS] -- CMD [ARGS...]");
    return 0;
}

// The images to look in: the one that --addon or TAV_ADDON names, else the
// images beside the first default place that has one.
int addonImages(const Options& options, std::vector<std::string>* images)
{
    std::string path = options.addon;
    if (path.empty()) {
        // An empty TAV_ADDON is treated as unset.
        const char* env = getenv("TAV_ADDON");
        if (env != nullptr && *env != '\0')
            path = env;
    }
    if (!path.empty()) {
        // Whether a named image exists is not tested here; opening it tells, with an error of its
        // own.
        images->push_back(path);
        return 0;
    }
    std::vector<std::string> places = DefaultAddonPaths("");
    for (const std::string& p : places) {
        // Only the first place that exists is used, so images from two places are never mixed in
        // one list.
        if (access(p.c_str(), F_OK) == 0) {
            // An image missing beside the first is left out without a word, so the list may be
            // shorter than the set of add-ons. openAddon treats a list of one differently.
            for (const std::string& image : AddonImagesBeside(p))
                if (access(image.c_str(), F_OK) == 0)
                    images->push_back(image);
            return 0;
        }
    }
    std::string list;
    for (const std::string& p : places)
        list += (list.empty() ? "" : ", ") + p;
    return fail("no add-on found (looked in " + list + "); name one with --addon PATH or TAV_ADDON");
}

// The record's own name of the type the user named, found without regard
// to case (the image matches names exactly); "" when it has none.
std::string typeIn(const AddonLoader& loader, const std::string& wanted)
{
    // The exact spelling is tried first, so it wins over a name that differs only in case.
    if (loader.Knows(wanted))
        return wanted;
    // A record may lack a name, and strcasecmp must not be given a null pointer. The match is
    // returned as a string of its own, which stays good after the loader is gone.
    for (const EmulationTypeInfo* info : loader.Types())
        if (info->name != nullptr && strcasecmp(info->name, wanted.c_str()) == 0)
            return info->name;
    return "";
}

// Opens the image that offers the type and names the type as its record
// does; an image named on the command line is opened whatever it offers,
// and gives the default type when it lacks XTERM-256COLOR.
int openAddon(AddonLoader& loader, Options* options)
{
    std::vector<std::string> images;
    if (int status = addonImages(*options, &images))
        return status;
    std::string error;
    // This also covers a default place where a single image was found, not just an image named by
    // --addon or TAV_ADDON.
    if (images.size() == 1) {
        if (!loader.Open(images[0], &error))
            return fail(error);
        // When nothing matches, a type the user gave stays as typed. A type not given, including
        // one that replay took from a recording's header, gives way to the image's first type.
        std::string name = typeIn(loader, options->type);
        std::vector<const EmulationTypeInfo*> types = loader.Types();
        if (!name.empty())
            options->type = name;
        else if (!options->typeGiven && !types.empty() && types[0]->name != nullptr)
            options->type = types[0]->name;
        return 0;
    }
    std::string names;
    for (const std::string& image : images) {
        // A separate loader on each turn, so the caller's loader stays unopened until an image
        // with the type is found and is then opened on that image.
        AddonLoader candidate;
        // An image that cannot be opened ends the search, even when a later one might offer the
        // type.
        if (!candidate.Open(image, &error))
            return fail(error);
        std::string name = typeIn(candidate, options->type);
        if (!name.empty()) {
            options->type = name;
            return loader.Open(image, &error) ? 0 : fail(error);
        }
        // Collects the types of the images already tried, so that the message at the end lists
        // what could have been asked for.
        names += (names.empty() ? "" : ", ") + candidate.TypeNames();
    }
    return fail("unknown emulation type \"" + options->type + "\"; the types are: " + names);
}

void printTypes(const AddonLoader& loader)
{
    // The texts of the record may be null, so those printed here are tested before they reach
    // printf.
    const EmulatorAddon* addon = loader.Addon();
    printf("%s, version %d\n", addon->name != nullptr ? addon->name : "(no name)", int(addon->addon_version));
    if (addon->vendor != nullptr)
        printf("by %s\n", addon->vendor);
    if (addon->copyright != nullptr)
        printf("%s\n", addon->copyright);
    if (addon->build_date != nullptr && addon->build_time != nullptr)
        printf("built %s %s\n", addon->build_date, addon->build_time);
    if (addon->description != nullptr)
        printf("\n%s\n", addon->description);
    printf("\nTypes:\n");
    for (const EmulationTypeInfo* info : loader.Types()) {
        printf("  %-10s %s", info->name, info->long_name != nullptr ? info->long_name : "");
        if (info->alias_of != nullptr)
            printf(" (another name for %s)", info->alias_of);
        printf("\n");
    }
}

// Each image's record and types, one after the other.
int commandTypes(const Options& options)
{
    std::vector<std::string> images;
    if (int status = addonImages(options, &images))
        return status;
    // An image that does not open ends the listing with an error; those before it have already
    // been printed.
    for (size_t i = 0; i < images.size(); i++) {
        AddonLoader loader;
        std::string error;
        if (!loader.Open(images[i], &error))
            return fail(error);
        if (i > 0)
            printf("\n");
        printTypes(loader);
    }
    return 0;
}

// The flush is part of the test because a full disk or closed pipe may show only when the buffer
// is written out, after fwrite has reported success.
bool writeAll(FILE* out, const std::string& text)
{
    return fwrite(text.data(), 1, text.size(), out) == text.size() && fflush(out) == 0;
}

// Replays at the type named by -t; else an asciicast at the type whose
// programs get the TERM its header names, as run records it, so that a
// run at any type replays as it was; else at the default type.
int commandReplay(Options options)
{
    // Descriptor 0 stays in place when no file is named, and the same value tells the end of the
    // function not to close it.
    int fd = 0;
    std::string name = "standard input";
    if (options.input != "-") {
        fd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail("cannot read " + options.input + ": " + strerror(errno));
        name = options.input;
    }
    // The last argument says whether the name is that of an asciicast; for standard input it is
    // false, as there is no file name to judge by.
    RecordingReader reader(fd, name, options.input != "-" && Recorder::IsCastName(options.input));
    std::string error;
    // Has to come before the type and size are chosen, since both consult IsCast() and Header().
    if (!reader.Start(&error))
        return fail(error);
    // A header with TERM=xterm-color gives XTERM. One with TERM=screen fits no type and leaves the
    // default. typeGiven stays false either way, so openAddon may still fall back to a named
    // image's first type.
    if (!options.typeGiven && reader.IsCast())
        for (const auto& [variable, value] : reader.Header().env)
            if (variable == "TERM" && !TypeForTerm(value).empty())
                options.type = TypeForTerm(value);
    AddonLoader loader;
    if (int status = openAddon(loader, &options))
        return status;
    // An asciicast says the size of its terminal; -s overrides it.
    int32 rows = options.rows > 0 ? options.rows : reader.IsCast() ? reader.Header().height : 24;
    int32 cols = options.cols > 0 ? options.cols : reader.IsCast() ? reader.Header().width : 80;
    // The screen and the sink are declared before the emulator, which works on them, so they
    // outlive it on the early returns too.
    TavScreen screen(rows, cols);
    screen.SetHistoryLimit(options.scrollback);
    // No program waits for the answers in a replay; the recording already holds what the program
    // sent after getting them.
    AnswerSink answers(options.answers, nullptr);
    screen.SetRemote(&answers);
    std::unique_ptr<TavEmulatorInterface> emulator(loader.Create(options.type, screen, &screen, &error));
    if (!emulator)
        return fail(error);
    for (;;) {
        RecordingReader::Kind kind;
        std::string bytes;
        // Next may store a new size in rows and cols; their first values have served their purpose
        // once the screen exists.
        if (!reader.Next(&kind, &bytes, &rows, &cols, &error))
            return fail(error);
        if (kind == RecordingReader::End)
            break;
        if (kind == RecordingReader::Output) {
            emulator->EmulateToTTY(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
        } else if (options.rows == 0) {
            // The screen changes size before the emulator is told, so the emulator finds the new
            // size when it handles the message. With -s this branch is passed over and the size
            // the user gave holds to the end.
            screen.Resize(rows, cols);
            BMessage resized(B_VIEW_RESIZED);
            emulator->EmulateToRemote(&resized);
        }
    }
    if (fd != 0)
        close(fd);
    // The emulator goes before the screen is formatted, so whatever it still does to the screen at
    // its end is in the print.
    emulator.reset();
    // A screen that could not be written gives 1, apart from the 2 that fail returns for bad
    // arguments and failed setup.
    return writeAll(stdout, FormatScreen(screen, options.format)) ? 0 : 1;
}

// Everything that can fail without the program is done before pty.Start: the emulator, the key
// script, the recording's file. The loop then reaps, polls, moves output to the emulator and input
// to the program, plays the script and checks the deadline, in that order on each turn.
int commandRun(const AddonLoader& loader, const Options& options)
{
    int32 rows = options.rows > 0 ? options.rows : 24;
    int32 cols = options.cols > 0 ? options.cols : 80;
    TavScreen screen(rows, cols);
    screen.SetHistoryLimit(options.scrollback);
    // Declared before the sink and the emulator, whose answers end up in its queue.
    Pty pty;
    AnswerSink answers(options.answers, &pty);
    screen.SetRemote(&answers);
    std::string error;
    std::unique_ptr<TavEmulatorInterface> emulator(loader.Create(options.type, screen, &screen, &error));
    if (!emulator)
        return fail(error);
    std::vector<KeyStep> steps;
    if (!options.keys.empty()) {
        std::string script;
        if (!ReadKeyScriptFile(options.keys, &script, &error))
            return fail(error);
        // The error text starts with the line and column, so putting the file's name and a colon
        // before it gives FILE:LINE:COLUMN.
        if (!ParseKeyScript(script, &steps, &error))
            return fail((options.keys == "-" ? std::string("standard input") : options.keys) + ":" + error);
    }
    // Taken from the option and not from the steps: a script without a single step still keeps
    // standard input from being typed.
    const bool scripted = !options.keys.empty();
    // The same list goes to the recording's header and to the program, so the TERM that replay
    // reads back is the one the program ran with.
    std::vector<std::string> environment = ChildEnvironment(options);
    Recorder recorder;
    if (!options.record.empty() && !recorder.Open(options.record, RunCastHeader(options.argv, rows, cols, environment), &error))
        return fail(error);
    if (!pty.Start(options.argv, rows, cols, environment, &error))
        return fail(error);
    KeyScriptPlayer player(std::move(steps));
    ScriptTarget target(*emulator, screen, pty);
    // Standard input that is no terminal is typed to the program, as fast
    // as it takes it: none is read while a good part of it still waits.
    bool forwarding = !scripted && !isatty(STDIN_FILENO);

    using Clock = std::chrono::steady_clock;
    // Without a timeout this is simply a moment already reached; the test of options.timeout > 0
    // in the loop keeps it from counting.
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options.timeout));
    bool timedOut = false;
    // The end of the program and the closing of its terminal are noted apart because either can
    // come first: a program may close its terminal and run on, or leave a child that holds it
    // open.
    bool closed = false;
    int status = 0;
    // The script gets its first turn before any output is read. The result is the wait in
    // milliseconds until it wants another, and a negative one sets no limit to the poll.
    int due = player.Play(Clock::now(), target);
    uchar block[4096];
    for (;;) {
        // Asks without blocking on each turn, since poll does not wake up for the end of a
        // process.
        bool ended = pty.Reap(false, &status);
        if (ended && closed)
            break;
        // Once the terminal is closed only the program's end is waited for;
        // once the program has ended nothing reads the answers, so its last
        // output is read even past a stall.
        bool reading = ended || !pty.Stalled();
        // POLLOUT is asked for only while something is queued. A terminal is nearly always
        // writable, so asking at all times would make each poll return at once and the loop spin.
        short events = short((reading ? POLLIN : 0) | (pty.HasQueued() ? POLLOUT : 0));
        // Once kStallQueued bytes are waiting, standard input is left unread, so a large file
        // piped in does not pile up in memory.
        bool typing = forwarding && !ended && !closed && pty.Queued() < Pty::kStallQueued;
        // poll skips an entry whose descriptor is -1 and reports no events for it, so the tests of
        // revents below need not ask again whether it was in use.
        struct pollfd p[2] = {{closed ? -1 : pty.MasterFd(), events, 0}, {typing ? STDIN_FILENO : -1, POLLIN, 0}};
        // Due in 20 gives 20, due in 200 gives 50, and a negative due gives 50. The cap bounds how
        // late the program's end or the deadline is noticed. After the end the wait is 0, as only
        // output already written is still wanted.
        int wait = ended ? 0 : due >= 0 && due < 50 ? due : 50;
        int r = poll(p, 2, wait);
        // An interrupted poll is no failure: no events are reported, and the turn goes on to the
        // script and the deadline.
        if (r < 0 && errno != EINTR)
            break;
        if (p[0].revents & POLLOUT)
            pty.WriteSome();
        // Stays 0 when nothing is read in this turn; together with ended that means the output has
        // run dry, which ends the loop.
        ssize_t n = 0;
        // A terminal whose program's side is closed has nobody to read the
        // answers, so it is read even past a stall.
        if (p[0].revents & (reading ? POLLIN | POLLHUP | POLLERR : POLLHUP | POLLERR)) {
            n = pty.Read(block, sizeof block);
            if (n > 0) {
                // Recorded as it arrived, before the emulator sees it, so that a replay feeds the
                // emulator the same bytes.
                recorder.Output(block, size_t(n));
                emulator->EmulateToTTY(block, size_t(n));
                // The emulator has just queued its answers to this block; they go out now rather
                // than after the next poll.
                pty.WriteSome();
            } else if (n < 0) {
                closed = true;  // every descriptor of the program's side is closed
            }
        }
        // A pipe whose writer has gone may report just POLLHUP, and a closed descriptor POLLNVAL.
        // The read then returns 0 or fails and ends the forwarding; left alone, these events would
        // wake each poll at once.
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            ssize_t typed = read(STDIN_FILENO, block, sizeof block);
            if (typed > 0) {
                pty.Queue(block, size_t(typed));
                pty.WriteSome();
            } else if (typed == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The program is not told that the input ended; it runs on until it ends by itself
                // or the timeout stops it.
                forwarding = false;  // the end of the input, or none to be had
            }
        }
        if (!ended && !closed) {
            // Played after this turn's output has reached the screen, so a <wait> is tested
            // against the newest rows.
            due = player.Play(Clock::now(), target);
            if (pty.HasQueued())
                pty.WriteSome();
        }
        // Once the program has ended, what it wrote is read to the end and
        // then nothing more is waited for, even if a child of it keeps the
        // terminal open.
        if (ended && n == 0)
            break;
        // Tested last, and not for a program already seen to have ended, so one that ends just in
        // time keeps its own status.
        if (!ended && options.timeout > 0 && Clock::now() >= deadline) {
            timedOut = true;
            // SIGHUP is what a program gets when its terminal goes away, and lets it tidy up. It
            // has two seconds for that, looked at every 20 milliseconds, before SIGKILL.
            pty.Kill(SIGHUP);
            Clock::time_point grace = Clock::now() + std::chrono::seconds(2);
            while (!pty.Reap(false, &status) && Clock::now() < grace)
                poll(nullptr, 0, 20);
            // Asked once more because the loop above may have stopped on the clock.
            if (!pty.Reap(false, &status)) {
                pty.Kill(SIGKILL);
                // Blocking is fine here, as SIGKILL can be neither caught nor ignored.
                pty.Reap(true, &status);
            }
            break;
        }
    }
    // Needed for the way out after a failed poll, where the program may not have been reaped yet.
    pty.Reap(true, &status);
    emulator.reset();
    // The screen is printed whatever ended the loop, so after a timeout it shows how far the
    // program got.
    writeAll(stdout, FormatScreen(screen, options.format));
    if (!player.Done())
        fprintf(stderr, "tavterm: %s ended before line %d of the key script\n", options.argv[0].c_str(),
                int(player.Line()));
    // A recording that failed must not pass for success, but the program's own failure matters
    // more: status 3 stays 3, and 0 becomes 1.
    if (!recorder.Close(&error)) {
        fail(error);
        return status != 0 ? status : 1;
    }
    if (timedOut) {
        fprintf(stderr, "tavterm: %s did not end within %g seconds\n", options.argv[0].c_str(), options.timeout);
        // The status that the timeout command gives as well, so scripts can tell this case from
        // the program's own result.
        return 124;
    }
    return status;
}

}  // namespace

// The user's locale when it is a UTF-8 one (as the C library picks it:
// LC_ALL, then LC_CTYPE, then LANG), else C.UTF-8.
std::string utf8Locale()
{
    // The first variable that is set and not empty decides, even against UTF-8: with LC_ALL=C and
    // LANG=en_US.UTF-8 the loop stops at LC_ALL and the result is C.UTF-8.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        if (IsUtf8Locale(value))
            return value;
        break;
    }
    return "C.UTF-8";
}

// options.type has to be spelled as in the record, which openAddon sees to: ChooseTerm looks names
// up exactly, and "vt220" in small letters would find no candidates and give TERM=dumb.
std::vector<std::string> ChildEnvironment(const Options& options)
{
    std::vector<std::string> env;
    env.push_back("TERM=" + ChooseTerm(options.type));
    env.push_back("LINES");
    env.push_back("COLUMNS");
    // The 8-bit types take the bytes 0x80 to 0x9F for controls, which UTF-8
    // text is full of; the xterm-256color type reads UTF-8.
    std::string locale = options.locale;
    // A locale given by the user is taken as it is, whatever the type.
    if (locale.empty())
        locale = IsModernType(options.type) ? utf8Locale() : "C";
    // LC_ALL overrides LANG and the other LC_ variables, so those the program inherits need no
    // change.
    env.push_back("LC_ALL=" + locale);
    return env;
}

int main(int argc, char** argv)
{
    // Writing to a pipe whose reader has gone then fails with an error that the code can report,
    // instead of ending the process on the spot.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    int parsed = parseArguments(argc, argv, &options);
    // Help comes back as -1 and exits with 0; other values are the exit status, their message
    // already printed.
    if (parsed != 0)
        return parsed < 0 ? 0 : parsed;

    // Both ends are needed: keys are read from standard input and the screen is drawn on standard
    // output.
    bool interactive = options.command.empty();
    if (interactive && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
        return fail("not on a terminal; use tavterm replay or tavterm run (see tavterm --help)");
    // Without --trace nobody reads the add-on's diagnostic lines, so they are
    // discarded before they are even formatted.
    _set_debug_sink(options.trace && !interactive ? traceSink : _debug_discard, nullptr, nullptr);

    // types and replay come before openAddon. The first opens each image in turn, and the second
    // may learn its type from the recording before it opens one.
    if (options.command == "types")
        return commandTypes(options);
    if (options.command == "replay")
        return commandReplay(options);
    // Lives until main returns, so the image stays open for as long as commandRun or
    // RunInteractive uses an emulator from it.
    AddonLoader loader;
    if (int status = openAddon(loader, &options))
        return status;
    if (options.command == "run")
        return commandRun(loader, options);
    return RunInteractive(loader, options);
}
