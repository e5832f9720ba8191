// The screen as an SVG picture, for a browser to show or a document to
// embed: a grid of cells of kSvgCellWidth by kSvgCellHeight pixels, drawn
// in layers, each of them a run of cells at a time:
//
//     the screen's background     one rectangle
//     other backgrounds           a rectangle per run of one colour
//     the text                    each character centred in its cells
//     lines                       underline (of each style), strike, overline
//     the cursor                  a block behind its cell's text, or a bar
//                                 or underline over it
//
// Every position is given, so that the grid does not depend on the width of
// the font the viewer finds: a run of ASCII is one <text> with an x for each
// character (which each start a chunk that text-anchor centres); any other
// character, which may carry combining marks or come from a wider font, is
// a <text> of its own. Blink is drawn steady. Text that links to an http,
// https or file target is in a link (<a>), as on the page.
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/CellLook.h"
#include "host/ScreenFormat.h"
#include "host/TavScreen.h"

using looks::Look;
using looks::Row;

namespace {

constexpr int32 kWidth = kSvgCellWidth;
constexpr int32 kHeight = kSvgCellHeight;
constexpr int32 kFontSize = 15;
// From the top of a cell: the text's baseline, the underlines' first row of
// pixels, the strike's and the overline's.
constexpr int32 kBaseline = 14;
constexpr int32 kUnderline = 15;
constexpr int32 kStrike = 9;
constexpr int32 kOverline = 0;

enum class Cursor { None, Block, Underline, Bar };

// The cursor's shape by DECSCUSR's style.
Cursor cursorShape(const TavScreen& screen)
{
    if (!looks::CursorShown(screen))
        return Cursor::None;
    switch (screen.CursorStyle()) {
        case 3:
        case 4: return Cursor::Underline;
        case 5:
        case 6: return Cursor::Bar;
        default: return Cursor::Block;
    }
}

// What a cell is drawn with.
struct Draw {
    uint32 fg;
    uint32 bg;
    uint32 line;
    uint32 attributes;  // TavPen's, the underline's style among them
    uint32 link;        // the screen's number of the cell's hyperlink, 0 for none
    bool operator==(const Draw&) const = default;
};

constexpr uint32 kTextAttributes = TavPen::BOLD | TavPen::ITALIC | TavPen::INVISIBLE;
constexpr uint32 kLineAttributes = TavPen::UNDERLINE | TavPen::UNDERLINE_MASK | TavPen::STRIKE | TavPen::OVERLINE;

std::string number(double v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::vector<Draw> rowDraws(const TavScreen& screen, const Row& row, int32 r, Cursor cursor)
{
    std::vector<Draw> draws;
    draws.reserve(size_t(row.cols));
    for (int32 c = 0; c < row.cols; c++) {
        const TavPen& pen = row.renditions[size_t(c)].pen;
        const uint32 link = row.renditions[size_t(c)].link;
        const Look look = looks::LookOf(screen, pen);
        uint32 attributes = pen.attributes;
        if (pen.UnderlineStyle() != TavPen::UNDERLINE_NONE)
            attributes |= TavPen::UNDERLINE;
        else if (attributes & TavPen::UNDERLINE)
            attributes |= TavPen::UNDERLINE_SINGLE << TavPen::UNDERLINE_SHIFT;
        draws.push_back({look.fg.rgb, look.bg.rgb, look.line.rgb, attributes, link});
    }
    // A block cursor shows its cells in the cursor's colour, their text in
    // the colour of the background it covers.
    if (cursor == Cursor::Block && r == screen.CursorRow()) {
        int32 col = looks::CursorCell(screen);
        uint32 color = looks::ScreenColor(screen, TavTerminalExtension::COLOR_CURSOR);
        for (int32 c = col; c < row.cols && (c == col || IsWideRight(row.cells[c].ch)); c++) {
            Draw& d = draws[size_t(c)];
            uint32 block = color != d.bg ? color : d.fg;
            d.fg = d.bg;
            d.bg = block;
        }
    }
    return draws;
}

// Calls draw(start, end) for each run of cells whose key is the same.
template <typename Key, typename DrawRun>
void eachRun(const std::vector<Draw>& draws, Key key, DrawRun draw)
{
    for (size_t c = 0; c < draws.size();) {
        size_t start = c;
        while (c < draws.size() && key(draws[c]) == key(draws[start]))
            c++;
        draw(int32(start), int32(c));
    }
}

std::string rect(int32 x, int32 y, int32 width, int32 height, uint32 fill)
{
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" + looks::HexColor(fill) + "\"/>\n";
}

void appendBackgrounds(std::string& out, const std::vector<Draw>& draws, int32 top, uint32 page)
{
    eachRun(
        draws, [](const Draw& d) { return d.bg; },
        [&](int32 start, int32 end) {
            if (draws[size_t(start)].bg != page)
                out += rect(start * kWidth, top, (end - start) * kWidth, kHeight, draws[size_t(start)].bg);
        });
}

void appendText(std::string& out, const TavScreen& screen, const Row& row, const std::vector<Draw>& draws, int32 top)
{
    auto key = [](const Draw& d) { return std::make_tuple(d.fg, d.attributes & kTextAttributes, d.link); };
    eachRun(draws, key, [&](int32 start, int32 end) {
        const Draw& d = draws[size_t(start)];
        if (d.attributes & TavPen::INVISIBLE)
            return;
        std::string style = " y=\"" + std::to_string(top + kBaseline) + "\" fill=\"" + looks::HexColor(d.fg) + "\"";
        if (d.attributes & TavPen::BOLD)
            style += " font-weight=\"bold\"";
        if (d.attributes & TavPen::ITALIC)
            style += " font-style=\"italic\"";
        std::string ascii, xs, others;
        for (int32 c = start; c < end; c++) {
            const TavCell& cell = row.cells[c];
            uint32 ch = screen.CellCharacter(cell);
            if (IsWideRight(cell.ch) || ch == ' ')
                continue;
            uint32 marks[Cluster::kMaxMarks];
            const bool simple = ch > ' ' && ch < 0x7f && screen.CellMarks(cell, marks) == 0;
            const double centre = c * kWidth + (IsWideLeft(cell.ch) ? kWidth : kWidth / 2.0);
            if (simple) {
                xs += (xs.empty() ? "" : " ") + number(centre);
                ascii += char(ch);
            } else {
                std::string chars;
                screen.AppendCellText(chars, cell);
                others += "<text x=\"" + number(centre) + "\"" + style + ">" + EscapeHtml(chars) + "</text>\n";
            }
        }
        std::string texts;
        if (!ascii.empty())
            texts += "<text x=\"" + xs + "\"" + style + ">" + EscapeHtml(ascii) + "</text>\n";
        texts += others;
        const std::string uri = d.link != 0 ? RemoveControls(std::string(screen.LinkUri(d.link))) : "";
        if (!texts.empty() && FollowableLink(uri))
            texts = "<a href=\"" + EscapeHtml(uri) + "\">\n" + texts + "</a>\n";
        out += texts;
    });
}

// A horizontal line over the cells from start to end at row y of pixels
// (of the cell's top), in the underline's style for an underline.
std::string line(int32 start, int32 end, int32 y, uint32 style, uint32 color)
{
    const int32 x0 = start * kWidth, x1 = end * kWidth;
    const std::string stroke = " fill=\"none\" stroke=\"" + looks::HexColor(color) + "\" stroke-width=\"1\"";
    switch (style) {
        case TavPen::UNDERLINE_DOUBLE: return rect(x0, y, x1 - x0, 1, color) + rect(x0, y + 2, x1 - x0, 1, color);
        case TavPen::UNDERLINE_CURLY: {
            // Half a wave a half cell, a pixel and a half either side of the
            // line's middle.
            std::string d = "M" + std::to_string(x0) + " " + number(y + 1.5) + " q" + number(kWidth / 4.0) + " -3 " +
                            number(kWidth / 2.0) + " 0";
            for (int32 i = 1; i < 2 * (end - start); i++)
                d += " t" + number(kWidth / 2.0) + " 0";
            return "<path d=\"" + d + "\"" + stroke + " shape-rendering=\"auto\"/>\n";
        }
        case TavPen::UNDERLINE_DOTTED:
        case TavPen::UNDERLINE_DASHED:
            return "<line x1=\"" + std::to_string(x0) + "\" y1=\"" + number(y + 0.5) + "\" x2=\"" + std::to_string(x1) +
                   "\" y2=\"" + number(y + 0.5) + "\"" + stroke + " stroke-dasharray=\"" +
                   (style == TavPen::UNDERLINE_DOTTED ? "1 2" : "4 2") + "\"/>\n";
        default: return rect(x0, y, x1 - x0, 1, color);
    }
}

void appendLines(std::string& out, const std::vector<Draw>& draws, int32 top)
{
    auto key = [](const Draw& d) {
        return (d.attributes & TavPen::INVISIBLE) ? std::make_pair(0u, 0u)
                                                  : std::make_pair(d.line, d.attributes & kLineAttributes);
    };
    eachRun(draws, key, [&](int32 start, int32 end) {
        const Draw& d = draws[size_t(start)];
        if (d.attributes & TavPen::INVISIBLE)
            return;
        if (d.attributes & TavPen::UNDERLINE)
            out += line(start, end, top + kUnderline,
                        (d.attributes & TavPen::UNDERLINE_MASK) >> TavPen::UNDERLINE_SHIFT, d.line);
        if (d.attributes & TavPen::STRIKE)
            out += line(start, end, top + kStrike, TavPen::UNDERLINE_SINGLE, d.line);
        if (d.attributes & TavPen::OVERLINE)
            out += line(start, end, top + kOverline, TavPen::UNDERLINE_SINGLE, d.line);
    });
}

// The bar and underline cursors, drawn over the text.
void appendCursorLine(std::string& out, const TavScreen& screen, const Row& row, const std::vector<Draw>& draws,
                      Cursor cursor)
{
    if (cursor != Cursor::Underline && cursor != Cursor::Bar)
        return;
    int32 col = looks::CursorCell(screen);
    int32 width = col + 1 < row.cols && IsWideRight(row.cells[col + 1].ch) ? 2 : 1;
    uint32 color = looks::ScreenColor(screen, TavTerminalExtension::COLOR_CURSOR);
    if (color == draws[size_t(col)].bg)
        color = draws[size_t(col)].fg;
    int32 top = screen.CursorRow() * kHeight;
    if (cursor == Cursor::Underline)
        out += rect(col * kWidth, top + kHeight - 2, width * kWidth, 2, color);
    else
        out += rect(col * kWidth, top, 2, kHeight, color);
}

}  // namespace

std::string FormatSvg(const TavScreen& screen)
{
    const int32 width = screen.Columns() * kWidth;
    const int32 height = screen.Rows() * kHeight;
    const uint32 page = looks::DefaultBackground(screen).rgb;
    const Cursor cursor = cursorShape(screen);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Menlo, " +
                      "Consolas, monospace\" font-size=\"" + std::to_string(kFontSize) + "\">\n";
    std::string title = RemoveControls(screen.Title());
    out += "<title>" + EscapeHtml(title.empty() ? "tavterm" : title) + "</title>\n";
    std::string backgrounds = rect(0, 0, width, height, page);
    std::string text, lines;
    std::string cursorLine;
    for (int32 r = 0; r < screen.Rows(); r++) {
        const Row row = looks::ReadRow(screen, r);
        const std::vector<Draw> draws = rowDraws(screen, row, r, cursor);
        appendBackgrounds(backgrounds, draws, r * kHeight, page);
        appendText(text, screen, row, draws, r * kHeight);
        appendLines(lines, draws, r * kHeight);
        if (r == screen.CursorRow())
            appendCursorLine(cursorLine, screen, row, draws, cursor);
    }
    out += "<g shape-rendering=\"crispEdges\">\n" + backgrounds + "</g>\n";
    out += "<g text-anchor=\"middle\">\n" + text + "</g>\n";
    out += "<g shape-rendering=\"crispEdges\">\n" + lines + cursorLine + "</g>\n";
    out += "</svg>\n";
    return out;
}
