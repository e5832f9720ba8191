// The screen as an HTML page: a <pre> of the rows, a run of cells of one
// rendition in a <span>. The eight ANSI colours and the defaults are
// classes (f1 to f8 for the text, g1 to g8 for the background, 9 the
// default text colour and 10 the default background, in the screen's
// colours), every other colour an inline style; a wide character is an
// inline block two cells wide, so that the grid stays a grid whatever
// width the browser's font gives it.
#include <algorithm>

#include "host/CellLook.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

using looks::Look;
using looks::Paint;
using looks::Rendition;
using looks::Row;

namespace {

// A colour as the page writes it: nothing when it is the page's own, a
// class for the eight ANSI colours and the two defaults, else a style.
void appendPaint(std::string& classes, std::string& style, const Paint& paint, const Paint& page, char cls,
                 const char* property)
{
    if (paint == page)
        return;
    if (paint.slot >= 0 && paint.slot < 8)
        classes += std::string(" ") + cls + std::to_string(paint.slot + 1);
    else if (paint.slot == Paint::kForeground)
        classes += std::string(" ") + cls + "9";
    else if (paint.slot == Paint::kBackground)
        classes += std::string(" ") + cls + "10";
    else
        style += std::string(property) + ": " + looks::HexColor(paint.rgb) + "; ";
}

// The lines drawn with the text: the class u for a plain underline, as the
// 8-bit types' pages have it, else a style with every line, the
// underline's style and the lines' colour.
void appendLines(std::string& classes, std::string& style, const TavPen& pen, const Look& look)
{
    static const char* const underline_styles[8] = {"", "", " double", " wavy", " dotted", " dashed", "", ""};
    uint32 kind = pen.UnderlineStyle();
    bool underline = kind != TavPen::UNDERLINE_NONE || (pen.attributes & TavPen::UNDERLINE) != 0;
    bool strike = (pen.attributes & TavPen::STRIKE) != 0;
    bool overline = (pen.attributes & TavPen::OVERLINE) != 0;
    if (!underline && !strike && !overline)
        return;
    bool ownColor = !(look.line == look.fg);
    if (underline && !strike && !overline && kind <= TavPen::UNDERLINE_SINGLE && !ownColor) {
        classes += " u";
        return;
    }
    style += "text-decoration:";
    if (underline)
        style += " underline";
    if (strike)
        style += " line-through";
    if (overline)
        style += " overline";
    if (underline)
        style += underline_styles[kind];
    if (ownColor)
        style += " " + looks::HexColor(look.line.rgb);
    style += "; ";
}

// The cell after a character: two on from the first half of a wide one.
int32 nextCell(const Row& row, int32 c)
{
    c++;
    if (c < row.cols && IsWideRight(row.cells[c].ch))
        c++;
    return c;
}

void appendRun(std::string& out, const TavScreen& screen, const Row& row, int32 start, int32 end, bool isCursor)
{
    const Rendition& rend = row.renditions[size_t(start)];
    const Look look = looks::LookOf(screen, rend.pen);
    std::string classes, style;
    appendPaint(classes, style, look.fg, looks::DefaultForeground(screen), 'f', "color");
    appendPaint(classes, style, look.bg, looks::DefaultBackground(screen), 'g', "background");
    if (rend.pen.attributes & TavPen::BOLD)
        classes += " b";
    if (rend.pen.attributes & TavPen::ITALIC)
        classes += " it";
    appendLines(classes, style, rend.pen, look);
    if (rend.pen.attributes & TavPen::BLINK)
        classes += " k";
    if (isCursor)
        classes += " c";

    std::string text;
    for (int32 c = start; c < end; c++) {
        const TavCell& cell = row.cells[c];
        if (IsWideRight(cell.ch))
            continue;
        std::string chars;
        screen.AppendCellText(chars, cell);
        if (IsWideLeft(cell.ch))
            text += "<span class=\"w\">" + EscapeHtml(chars) + "</span>";
        else
            text += EscapeHtml(chars);
    }
    if (!classes.empty() || !style.empty()) {
        std::string attributes;
        if (!classes.empty())
            attributes += " class=\"" + classes.substr(1) + "\"";
        if (!style.empty())
            attributes += " style=\"" + style.substr(0, style.size() - 2) + "\"";
        text = "<span" + attributes + ">" + text + "</span>";
    }
    std::string uri = rend.link != 0 ? RemoveControls(std::string(screen.LinkUri(rend.link))) : "";
    if (!uri.empty() && FollowableLink(uri))
        text = "<a href=\"" + EscapeHtml(uri) + "\">" + text + "</a>";
    out += text;
}

std::string styleSheet(const TavScreen& screen)
{
    using looks::HexColor;
    using looks::ScreenColor;
    std::string css =
        "pre.screen { font-family: 'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, monospace; line-height: "
        "1.2; padding: 0.5em; display: inline-block; "
        "color: " +
        HexColor(looks::DefaultForeground(screen).rgb) +
        "; background: " + HexColor(looks::DefaultBackground(screen).rgb) +
        "; }\n"
        ".b { font-weight: bold; }\n.it { font-style: italic; }\n.u { text-decoration: underline; }\n"
        ".k { animation: blink 1s step-end infinite; }\n@keyframes blink { 50% { color: transparent; } }\n"
        ".c { outline: 1px solid #00ff00; }\n"
        ".w { display: inline-block; width: 2ch; text-align: center; }\n"
        "pre.screen a { color: inherit; text-decoration: none; }\n"
        "pre.screen a:hover { text-decoration: underline; }\n";
    for (int32 i = 1; i <= 10; i++) {
        int32 which = i <= 8   ? i - 1
                      : i == 9 ? int32(TavTerminalExtension::COLOR_FOREGROUND)
                               : int32(TavTerminalExtension::COLOR_BACKGROUND);
        std::string rgb = HexColor(ScreenColor(screen, which));
        css += ".f" + std::to_string(i) + " { color: " + rgb + "; }\n";
        css += ".g" + std::to_string(i) + " { background: " + rgb + "; }\n";
    }
    return css;
}

}  // namespace

std::string FormatHtml(const TavScreen& screen)
{
    std::string out;
    std::string title = EscapeHtml(RemoveControls(screen.Title()));
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + (title.empty() ? "tavterm" : title) +
           "</title>\n<style>\n" + styleSheet(screen) + "</style>\n</head>\n<body>\n<pre class=\"screen\">";
    const bool cursorShown = looks::CursorShown(screen);
    const int32 cursorCol = looks::CursorCell(screen);
    for (int32 r = 0; r < screen.Rows(); r++) {
        const Row row = looks::ReadRow(screen, r);
        const bool cursorHere = cursorShown && r == screen.CursorRow();
        int32 n = looks::UsedLength(row, true);
        if (cursorHere)
            n = std::max(n, nextCell(row, cursorCol));
        for (int32 c = 0; c < n;) {
            const int32 start = c;
            const bool isCursor = cursorHere && c == cursorCol;
            c = nextCell(row, c);
            if (!isCursor) {
                while (c < n && row.renditions[size_t(c)] == row.renditions[size_t(start)] &&
                       !(cursorHere && c == cursorCol))
                    c = nextCell(row, c);
            }
            appendRun(out, screen, row, start, c, isCursor);
        }
        out += '\n';
    }
    out += "</pre>\n</body>\n</html>\n";
    return out;
}
