#include "host/ScreenFormat.h"

#include <cstring>
#include <vector>

#include "host/TavScreen.h"

namespace {

constexpr uint8 kStyleMask = TavTerminalInterface::STYLE_INVERSE | TavTerminalInterface::STYLE_BOLD |
                             TavTerminalInterface::STYLE_BLINK | TavTerminalInterface::STYLE_UNDERLINE;

bool reverseScreen(const TavScreen& screen)
{
    return (screen.ModeFlags() & TavTerminalInterface::MODE_REVERSE_SCREEN) != 0;
}

bool cursorShown(const TavScreen& screen)
{
    return (screen.ModeFlags() & TavTerminalInterface::MODE_CURSOR_HIDDEN) == 0;
}

bool plainCell(const TavCell& cell)
{
    return (cell.style & kStyleMask) == 0 && cell.fg == 0 && cell.bg == 0;
}

bool sameRendition(const TavCell& a, const TavCell& b)
{
    return (a.style & kStyleMask) == (b.style & kStyleMask) && a.fg == b.fg && a.bg == b.bg;
}

// Number of cells of a row up to the last one that shows something.
int32 usedLength(const TavCell* row, int32 cols, bool keepAttributes)
{
    int32 n = cols;
    while (n > 0 && row[n - 1].ch == ' ' && (!keepAttributes || plainCell(row[n - 1])))
        n--;
    return n;
}

void appendRowText(std::string& out, const TavScreen& screen, const TavCell* row, int32 n)
{
    for (int32 c = 0; c < n; c++)
        screen.AppendCellText(out, row[c]);
}

// A row's cells with the pens from the screen's table as the nearest ones
// that fit in a cell, so that the style and colour fields read true.
std::vector<TavCell> looks(const TavScreen& screen, int32 r)
{
    const TavCell* row = screen.Row(r);
    std::vector<TavCell> out(row, row + screen.Columns());
    for (TavCell& cell : out)
        cell = screen.PackedLook(cell);
    return out;
}

void appendCursor(std::string& out, const TavScreen& screen)
{
    out += "cursor " + std::to_string(screen.CursorRow()) + " " + std::to_string(screen.CursorColumn()) + "\n";
}

std::string renditionCode(const TavCell& cell)
{
    static const struct {
        uint8 bit;
        char letter;
    } letters[] = {
        {TavTerminalInterface::STYLE_INVERSE, 'i'},
        {TavTerminalInterface::STYLE_BOLD, 'b'},
        {TavTerminalInterface::STYLE_BLINK, 'k'},
        {TavTerminalInterface::STYLE_UNDERLINE, 'u'},
    };
    std::string code;
    for (const auto& l : letters)
        if (cell.style & l.bit)
            code += l.letter;
    if (cell.fg != 0)
        code += (code.empty() ? "" : ",") + std::string("fg") + std::to_string(cell.fg);
    if (cell.bg != 0)
        code += (code.empty() ? "" : ",") + std::string("bg") + std::to_string(cell.bg);
    return code;
}

// HTML colours of the eight ANSI colours (index 1 to 8), then the default
// foreground (9) and background (10).
const char* const html_colors[11] = {
    "", "#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5", "#e5e5e5", "#000000",
};

}  // namespace

bool ParseScreenFormat(const char* name, ScreenFormat* format)
{
    static const struct {
        const char* name;
        ScreenFormat format;
    } names[] = {
        {"text", ScreenFormat::Text},
        {"attrs", ScreenFormat::Attrs},
        {"ansi", ScreenFormat::Ansi},
        {"html", ScreenFormat::Html},
    };
    for (const auto& n : names) {
        if (strcmp(name, n.name) == 0) {
            *format = n.format;
            return true;
        }
    }
    return false;
}

std::string FormatScreen(const TavScreen& screen, ScreenFormat format)
{
    switch (format) {
        case ScreenFormat::Text: return FormatText(screen);
        case ScreenFormat::Attrs: return FormatAttrs(screen);
        case ScreenFormat::Ansi: return FormatAnsi(screen);
        case ScreenFormat::Html: return FormatHtml(screen);
    }
    return FormatText(screen);
}

std::string FormatText(const TavScreen& screen)
{
    std::string out;
    for (int32 r = 0; r < screen.Rows(); r++) {
        const TavCell* row = screen.Row(r);
        appendRowText(out, screen, row, usedLength(row, screen.Columns(), false));
        out += '\n';
    }
    appendCursor(out, screen);
    return out;
}

std::string FormatAttrs(const TavScreen& screen)
{
    std::string out;
    int32 cols = screen.Columns();
    for (int32 r = 0; r < screen.Rows(); r++) {
        const std::vector<TavCell> cells = looks(screen, r);
        const TavCell* row = cells.data();
        appendRowText(out, screen, row, usedLength(row, cols, false));
        out += '\n';
        std::string runs;
        for (int32 c = 0; c < cols;) {
            int32 start = c;
            while (c < cols && sameRendition(row[c], row[start]))
                c++;
            if (!plainCell(row[start]))
                runs += " " + std::to_string(start) + "+" + std::to_string(c - start) + ":" + renditionCode(row[start]);
        }
        if (!runs.empty())
            out += "\t~" + runs + "\n";
    }
    appendCursor(out, screen);
    return out;
}

std::string AnsiRendition(const TavCell& cell, bool reverse)
{
    std::string sgr = "\x1b[0";
    uint8 style = cell.style;
    if (reverse)
        style ^= TavTerminalInterface::STYLE_INVERSE;
    if (style & TavTerminalInterface::STYLE_BOLD)
        sgr += ";1";
    if (style & TavTerminalInterface::STYLE_UNDERLINE)
        sgr += ";4";
    if (style & TavTerminalInterface::STYLE_BLINK)
        sgr += ";5";
    if (style & TavTerminalInterface::STYLE_INVERSE)
        sgr += ";7";
    if (cell.fg >= 1 && cell.fg <= 8)
        sgr += ";3" + std::to_string(cell.fg - 1);
    if (cell.bg >= 1 && cell.bg <= 8)
        sgr += ";4" + std::to_string(cell.bg - 1);
    return sgr + "m";
}

std::string FormatAnsi(const TavScreen& screen)
{
    std::string out;
    bool reverse = reverseScreen(screen);
    int32 cols = screen.Columns();
    for (int32 r = 0; r < screen.Rows(); r++) {
        const std::vector<TavCell> cells = looks(screen, r);
        const TavCell* row = cells.data();
        int32 n = reverse ? cols : usedLength(row, cols, true);
        const TavCell* current = nullptr;
        for (int32 c = 0; c < n; c++) {
            if (current == nullptr || !sameRendition(*current, row[c])) {
                current = &row[c];
                out += AnsiRendition(row[c], reverse);
            }
            screen.AppendCellText(out, row[c]);
        }
        out += "\x1b[0m\n";
    }
    return out;
}

std::string RemoveControls(const std::string& text)
{
    std::string out;
    const uchar* p = reinterpret_cast<const uchar*>(text.data());
    const uchar* end = p + text.size();
    while (p < end) {
        uint32 ch = *p;
        size_t need = Utf8Length(*p);
        if (need > 1 && size_t(end - p) >= need && DecodeUtf8(p, need, &ch))
            p += need;
        else
            p++;
        if (IsControlCharacter(ch))
            continue;
        AppendUtf8(out, ch);
    }
    return out;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string FormatHtml(const TavScreen& screen)
{
    std::string out;
    std::string title = EscapeHtml(RemoveControls(screen.Title()));
    out +=
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + (title.empty() ? "tavterm" : title) +
        "</title>\n<style>\n"
        "pre.screen { font-family: monospace; line-height: 1.2; padding: 0.5em; display: inline-block; "
        "color: #e5e5e5; background: #000000; }\n"
        ".b { font-weight: bold; }\n.u { text-decoration: underline; }\n"
        ".k { animation: blink 1s step-end infinite; }\n@keyframes blink { 50% { color: transparent; } }\n"
        ".c { outline: 1px solid #00ff00; }\n";
    for (int i = 1; i <= 10; i++) {
        out += ".f" + std::to_string(i) + " { color: " + html_colors[i] + "; }\n";
        out += ".g" + std::to_string(i) + " { background: " + html_colors[i] + "; }\n";
    }
    out += "</style>\n</head>\n<body>\n<pre class=\"screen\">";
    bool reverse = reverseScreen(screen);
    int32 cols = screen.Columns();
    for (int32 r = 0; r < screen.Rows(); r++) {
        const std::vector<TavCell> cells = looks(screen, r);
        const TavCell* row = cells.data();
        int32 n = reverse ? cols : usedLength(row, cols, true);
        if (cursorShown(screen) && r == screen.CursorRow() && n <= screen.CursorColumn())
            n = screen.CursorColumn() + 1;
        for (int32 c = 0; c < n;) {
            bool isCursor = cursorShown(screen) && r == screen.CursorRow() && c == screen.CursorColumn();
            int32 start = c;
            c++;
            if (!isCursor) {
                bool nextCursor = cursorShown(screen) && r == screen.CursorRow();
                while (c < n && sameRendition(row[c], row[start]) && !(nextCursor && c == screen.CursorColumn()))
                    c++;
            }
            const TavCell& cell = row[start];
            bool inverse = ((cell.style & TavTerminalInterface::STYLE_INVERSE) != 0) != reverse;
            // The page has classes for the eight colours only.
            int fg = cell.fg != 0 && cell.fg <= 8 ? int(cell.fg) : 9;
            int bg = cell.bg != 0 && cell.bg <= 8 ? int(cell.bg) : 10;
            if (inverse)
                std::swap(fg, bg);
            std::string classes;
            if (fg != 9)
                classes += " f" + std::to_string(fg);
            if (bg != 10)
                classes += " g" + std::to_string(bg);
            if (cell.style & TavTerminalInterface::STYLE_BOLD)
                classes += " b";
            if (cell.style & TavTerminalInterface::STYLE_UNDERLINE)
                classes += " u";
            if (cell.style & TavTerminalInterface::STYLE_BLINK)
                classes += " k";
            if (isCursor)
                classes += " c";
            std::string text;
            appendRowText(text, screen, row + start, c - start);
            if (classes.empty())
                out += EscapeHtml(text);
            else
                out += "<span class=\"" + classes.substr(1) + "\">" + EscapeHtml(text) + "</span>";
        }
        out += '\n';
    }
    out += "</pre>\n</body>\n</html>\n";
    return out;
}
