// tavterm: the reference host of the emulator add-on. It lists the add-on's
// types, replays recorded output through an emulator, runs a program in a
// pseudo-terminal, or works as an interactive terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/AddonLoader.h"
#include "host/EscapeBytes.h"
#include "host/Interactive.h"
#include "host/Options.h"
#include "host/Pty.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"
#include "host/TermChoice.h"
#include "platform/Debug.h"

namespace {

const char usage_text[] =
    "usage: tavterm [--addon PATH] [COMMAND [OPTIONS]]\n"
    "\n"
    "The reference host of the VT200/XTerm emulator add-on (libTavVT200.so).\n"
    "\n"
    "Commands:\n"
    "  types                 the add-on's name, version, description and types\n"
    "  replay [FILE|-]       feed recorded output (a file, or standard input) to\n"
    "                        the emulator in blocks of 4096 bytes, as a\n"
    "                        pseudo-terminal would, then print the screen\n"
    "  run -- CMD [ARGS...]  run CMD in a pseudo-terminal through the emulator,\n"
    "                        answer what it asks of the terminal, print the\n"
    "                        final screen when it ends; exits with CMD's status\n"
    "                        (124 after --timeout)\n"
    "  (none)                on a terminal: run $SHELL in an interactive\n"
    "                        terminal drawn on yours; it ends with the shell.\n"
    "                        Shift-Page Up and Down, and then the wheel, show\n"
    "                        the rows that scrolled off the top; any other key\n"
    "                        returns to the screen\n"
    "\n"
    "Options:\n"
    "  --addon PATH          the emulator image (default: $TAV_ADDON, then the\n"
    "                        build tree, then ../lib beside the binary)\n"
    "  -t, --type TYPE       emulation type (default XTERM); see tavterm types\n"
    "  -s, --size ROWSxCOLS  screen size (default 24x80; interactive: your\n"
    "                        terminal's size)\n"
    "  --format FORMAT       how the screen is printed:\n"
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
    "  --locale NAME         run, interactive: the program's locale (LC_ALL)\n"
    "  --no-mouse            interactive: leave your terminal's mouse alone even\n"
    "                        while the program asks for it (it is taken only\n"
    "                        then, and while the history shows)\n"
    "  -h, --help            this text\n"
    "\n"
    "Programs run with TERM set to the best installed terminfo entry for the\n"
    "type that asks for nothing the emulator lacks (xterm-color for XTERM,\n"
    "vt220, vt100, vt52), and with LC_ALL=C: the emulated terminals are 8-bit\n"
    "terminals, to which the bytes 0x80 to 0x9F are control characters, and\n"
    "UTF-8 text is full of those bytes. Use --locale C.UTF-8 to ask for UTF-8\n"
    "anyway.\n";

// A line of the add-on's debug output, shown only with --trace and made
// safe for the user's terminal first.
void traceSink(const char* text, void*)
{
    std::string line = RemoveControls(text);
    line += '\n';
    fputs(line.c_str(), stderr);
}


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
    AnswerSink(bool show, Pty* pty) : show(show), pty(pty) {}
    void Send(const uchar* data, size_t len) override
    {
        if (show)
            fprintf(stderr, "answer \"%s\"\n", EscapeBytes(data, len).c_str());
        if (pty != nullptr)
            pty->Queue(data, len);
    }

private:
    bool show;
    Pty* pty;
};

bool parseSize(const char* text, int32* rows, int32* cols)
{
    char* end = nullptr;
    errno = 0;
    long r = strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X') || errno != 0)
        return false;
    const char* colText = end + 1;
    long c = strtol(colText, &end, 10);
    if (end == colText || *end != '\0' || errno != 0)
        return false;
    if (r < 1 || r > 2000 || c < 1 || c > 2000)
        return false;
    *rows = int32(r);
    *cols = int32(c);
    return true;
}

bool parseSeconds(const char* text, double* seconds)
{
    char* end = nullptr;
    double v = strtod(text, &end);
    if (end == text || *end != '\0' || !(v > 0) || v > 1e6)
        return false;
    *seconds = v;
    return true;
}

// Parses the command line; 0 when it is good, else the status to exit with
// (after the message), or -1 after --help.
int parseArguments(int argc, char** argv, Options* options)
{
    int i = 1;
    auto value = [&](const char* option, const char** out) -> bool {
        if (i + 1 >= argc) {
            fail(std::string("option ") + option + " needs a value");
            return false;
        }
        *out = argv[++i];
        return true;
    };
    bool haveInput = false;
    for (; i < argc; i++) {
        const char* a = argv[i];
        const char* v = nullptr;
        if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
            fputs(usage_text, stdout);
            return -1;
        } else if (strcmp(a, "--addon") == 0) {
            if (!value(a, &v))
                return 2;
            options->addon = v;
        } else if (strcmp(a, "-t") == 0 || strcmp(a, "--type") == 0) {
            if (!value(a, &v))
                return 2;
            options->type = v;
        } else if (strcmp(a, "-s") == 0 || strcmp(a, "--size") == 0) {
            if (!value(a, &v))
                return 2;
            if (!parseSize(v, &options->rows, &options->cols))
                return fail(std::string("bad screen size \"") + v + "\": give ROWSxCOLS, each from 1 to 2000");
        } else if (strcmp(a, "--format") == 0) {
            if (!value(a, &v))
                return 2;
            if (!ParseScreenFormat(v, &options->format))
                return fail(std::string("unknown format \"") + v + "\"; the formats are: " + ScreenFormatNames());
        } else if (strcmp(a, "--trace") == 0) {
            options->trace = true;
        } else if (strcmp(a, "--answers") == 0) {
            options->answers = true;
        } else if (strcmp(a, "--no-mouse") == 0) {
            options->mouse = false;
        } else if (strcmp(a, "--timeout") == 0) {
            if (!value(a, &v))
                return 2;
            if (!parseSeconds(v, &options->timeout))
                return fail(std::string("bad timeout \"") + v + "\": give a number of seconds above 0");
        } else if (strcmp(a, "--locale") == 0) {
            if (!value(a, &v))
                return 2;
            options->locale = v;
        } else if (strcmp(a, "--") == 0) {
            if (options->command != "run")
                return fail("\"--\" belongs to run: tavterm run [OPTIONS] -- CMD [ARGS...]");
            for (i++; i < argc; i++)
                options->argv.push_back(argv[i]);
            break;
        } else if (a[0] == '-' && a[1] != '\0') {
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
        const char* env = getenv("TAV_ADDON");
        if (env != nullptr && *env != '\0')
            path = env;
    }
    if (!path.empty()) {
        images->push_back(path);
        return 0;
    }
    std::vector<std::string> places = DefaultAddonPaths("");
    for (const std::string& p : places) {
        if (access(p.c_str(), F_OK) == 0) {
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

// Opens the image that offers the type; an image named on the command line
// is opened whatever it offers.
int openAddon(AddonLoader& loader, const Options& options)
{
    std::vector<std::string> images;
    if (int status = addonImages(options, &images))
        return status;
    std::string error;
    if (images.size() == 1) {
        if (!loader.Open(images[0], &error))
            return fail(error);
        return 0;
    }
    std::string names;
    for (const std::string& image : images) {
        AddonLoader candidate;
        if (!candidate.Open(image, &error))
            return fail(error);
        if (candidate.Knows(options.type))
            return loader.Open(image, &error) ? 0 : fail(error);
        names += (names.empty() ? "" : ", ") + candidate.TypeNames();
    }
    return fail("unknown emulation type \"" + options.type + "\"; the types are: " + names);
}

void printTypes(const AddonLoader& loader)
{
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

bool writeAll(FILE* out, const std::string& text)
{
    return fwrite(text.data(), 1, text.size(), out) == text.size() && fflush(out) == 0;
}

int commandReplay(const AddonLoader& loader, const Options& options)
{
    int fd = 0;
    if (options.input != "-") {
        fd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail("cannot read " + options.input + ": " + strerror(errno));
    }
    TavScreen screen(options.rows > 0 ? options.rows : 24, options.cols > 0 ? options.cols : 80);
    AnswerSink answers(options.answers, nullptr);
    screen.SetRemote(&answers);
    std::string error;
    std::unique_ptr<TavEmulatorInterface> emulator(loader.Create(options.type, screen, &screen, &error));
    if (!emulator)
        return fail(error);
    uchar block[4096];
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::string why = strerror(errno);
            return fail("cannot read " + (options.input == "-" ? std::string("standard input") : options.input) +
                        ": " + why);
        }
        if (n == 0)
            break;
        emulator->EmulateToTTY(block, size_t(n));
    }
    if (fd != 0)
        close(fd);
    emulator.reset();
    return writeAll(stdout, FormatScreen(screen, options.format)) ? 0 : 1;
}

int commandRun(const AddonLoader& loader, const Options& options)
{
    int32 rows = options.rows > 0 ? options.rows : 24;
    int32 cols = options.cols > 0 ? options.cols : 80;
    TavScreen screen(rows, cols);
    Pty pty;
    AnswerSink answers(options.answers, &pty);
    screen.SetRemote(&answers);
    std::string error;
    std::unique_ptr<TavEmulatorInterface> emulator(loader.Create(options.type, screen, &screen, &error));
    if (!emulator)
        return fail(error);
    if (!pty.Start(options.argv, rows, cols, ChildEnvironment(options), &error))
        return fail(error);

    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options.timeout));
    bool timedOut = false;
    bool closed = false;
    int status = 0;
    uchar block[4096];
    for (;;) {
        bool ended = pty.Reap(false, &status);
        if (ended && closed)
            break;
        // Once the terminal is closed only the program's end is waited for;
        // once the program has ended nothing reads the answers, so its last
        // output is read even past a stall.
        bool reading = ended || !pty.Stalled();
        short events = short((reading ? POLLIN : 0) | (pty.HasQueued() ? POLLOUT : 0));
        struct pollfd p = {closed ? -1 : pty.MasterFd(), events, 0};
        int r = poll(&p, 1, ended ? 0 : 50);
        if (r < 0 && errno != EINTR)
            break;
        if (p.revents & POLLOUT)
            pty.WriteSome();
        ssize_t n = 0;
        // A terminal whose program's side is closed has nobody to read the
        // answers, so it is read even past a stall.
        if (p.revents & (reading ? POLLIN | POLLHUP | POLLERR : POLLHUP | POLLERR)) {
            n = pty.Read(block, sizeof block);
            if (n > 0) {
                emulator->EmulateToTTY(block, size_t(n));
                pty.WriteSome();
            } else if (n < 0) {
                closed = true;  // every descriptor of the program's side is closed
            }
        }
        // Once the program has ended, what it wrote is read to the end and
        // then nothing more is waited for, even if a child of it keeps the
        // terminal open.
        if (ended && n == 0)
            break;
        if (!ended && options.timeout > 0 && Clock::now() >= deadline) {
            timedOut = true;
            pty.Kill(SIGHUP);
            Clock::time_point grace = Clock::now() + std::chrono::seconds(2);
            while (!pty.Reap(false, &status) && Clock::now() < grace)
                poll(nullptr, 0, 20);
            if (!pty.Reap(false, &status)) {
                pty.Kill(SIGKILL);
                pty.Reap(true, &status);
            }
            break;
        }
    }
    pty.Reap(true, &status);
    emulator.reset();
    writeAll(stdout, FormatScreen(screen, options.format));
    if (timedOut) {
        fprintf(stderr, "tavterm: %s did not end within %g seconds\n", options.argv[0].c_str(), options.timeout);
        return 124;
    }
    return status;
}

}  // namespace

// The user's locale when it is a UTF-8 one (as the C library picks it:
// LC_ALL, then LC_CTYPE, then LANG), else C.UTF-8.
std::string utf8Locale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        std::string locale = value;
        std::string lower;
        for (char c : locale)
            lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos)
            return locale;
        break;
    }
    return "C.UTF-8";
}

std::vector<std::string> ChildEnvironment(const Options& options)
{
    std::vector<std::string> env;
    env.push_back("TERM=" + ChooseTerm(options.type));
    env.push_back("LINES");
    env.push_back("COLUMNS");
    // The 8-bit types take the bytes 0x80 to 0x9F for controls, which UTF-8
    // text is full of; the xterm-256color type reads UTF-8.
    std::string locale = options.locale;
    if (locale.empty())
        locale = IsModernType(options.type) ? utf8Locale() : "C";
    env.push_back("LC_ALL=" + locale);
    return env;
}

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    Options options;
    int parsed = parseArguments(argc, argv, &options);
    if (parsed != 0)
        return parsed < 0 ? 0 : parsed;

    bool interactive = options.command.empty();
    if (interactive && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
        return fail("not on a terminal; use tavterm replay or tavterm run (see tavterm --help)");
    // Without --trace nobody reads the add-on's diagnostic lines, so they are
    // discarded before they are even formatted.
    _set_debug_sink(options.trace && !interactive ? traceSink : _debug_discard, nullptr, nullptr);

    if (options.command == "types")
        return commandTypes(options);
    AddonLoader loader;
    if (int status = openAddon(loader, options))
        return status;
    if (options.command == "replay")
        return commandReplay(loader, options);
    if (options.command == "run")
        return commandRun(loader, options);
    return RunInteractive(loader, options);
}
