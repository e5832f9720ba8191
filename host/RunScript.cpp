/*
 * Supplies what a scripted run needs. A key script is read whole into memory, and its steps then
 * reach the program through ScriptTarget: keys and pastes are offered to the emulator first as
 * messages, and what it declines ends in Type, which queues bytes on the pseudo-terminal. Shows
 * reads the screen without changing it, so that a script can look for text. RunCastHeader stands
 * apart from these and describes the run for a recording.
 */
#include "host/RunScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "framework/TavEmulatorInterface.h"
#include "host/Pty.h"
#include "host/TavScreen.h"
#include "platform/InterfaceDefs.h"

namespace {

// An argument as a shell reads it back: as it is when it holds nothing
// that a shell takes specially, else in single quotes.
std::string shellWord(const std::string& word)
{
    // An empty word is not plain: unquoted it would vanish from the command, so it comes out as
    // ''.
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && (isalnum(uchar(c)) || strchr("_@%+=:,./-", c) != nullptr);
    if (plain)
        return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// Appends to *script, whose earlier content counts against the limit. *error must be empty on
// entry, because both the loop and the result test it.
bool ReadKeyScriptFile(const std::string& path, std::string* script, std::string* error)
{
    int fd = path == "-" ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string name = path == "-" ? "standard input" : path;
    if (fd < 0) {
        *error = "cannot read " + name + ": " + strerror(errno);
        return false;
    }
    constexpr size_t limit = 1 << 20;
    char block[4096];
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            *error = "cannot read " + name + ": " + strerror(errno);
        else if (script->size() + size_t(n) > limit)
            *error = name + ": a key script is at most 1 MiB";
        if (n <= 0 || !error->empty())
            break;
        script->append(block, size_t(n));
    }
    if (fd != 0)
        close(fd);
    return error->empty();
}

void ScriptTarget::Key(const InputEvent& key)
{
    key.ToMessage(&message);
    if (emulator.EmulateToRemote(&message))
        return;
    // Option with Enter is typed as an ESC before the Enter bytes.
    if (key.enter)
        Type(((key.modifiers & B_OPTION_KEY) ? "\x1b" : "") + std::string(screen.EnterString()));
    else
        Type(key.text);
}

void ScriptTarget::Type(const std::string& bytes)
{
    pty.Queue(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
}

void ScriptTarget::Paste(const std::string& text)
{
    message.MakeEmpty();
    message.what = B_PASTE;
    message.AddString("text", text.c_str());
    if (emulator.EmulateToRemote(&message))
        return;
    // An emulator that knows no paste leaves it to be typed, its line
    // breaks as Enter types them.
    std::string typed;
    for (char c : text) {
        if (c == '\n')
            typed += screen.EnterString();
        else
            typed += c;
    }
    Type(typed);
}

bool ScriptTarget::Shows(const std::string& text)
{
    // Each row whole, its trailing blanks too, so that "$ " is found
    // in a row that ends with the prompt.
    std::string row;
    // Rows are searched one at a time, so text that runs over from one row into the next is not
    // found.
    for (int32 r = 0; r < screen.Rows(); r++) {
        row.clear();
        const TavCell* cells = screen.Row(r);
        for (int32 c = 0; c < screen.Columns(); c++)
            screen.AppendCellText(row, cells[c]);
        if (row.find(text) != std::string::npos)
            return true;
    }
    return false;
}

CastHeader RunCastHeader(const std::vector<std::string>& argv, int32 rows, int32 cols,
                         const std::vector<std::string>& environment)
{
    CastHeader header;
    header.width = cols;
    header.height = rows;
    header.timestamp = int64(time(nullptr));
    // Even an empty first argument adds '' here, so the space is left out before the first word
    // only.
    for (const std::string& a : argv)
        header.command += (header.command.empty() ? "" : " ") + shellWord(a);
    for (const std::string& variable : environment) {
        size_t eq = variable.find('=');
        // Comparing the whole part before the equals sign lets TERM=xterm match but not
        // TERMINFO=/x.
        if (eq != std::string::npos && (variable.compare(0, eq, "TERM") == 0 || variable.compare(0, eq, "LC_ALL") == 0))
            header.env.emplace_back(variable.substr(0, eq), variable.substr(eq + 1));
    }
    const char* shell = getenv("SHELL");
    if (shell != nullptr && *shell != '\0')
        header.env.emplace_back("SHELL", shell);
    return header;
}
