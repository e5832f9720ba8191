// The ways tavterm shows a screen: plain text, text with the attributes of
// every cell, escape sequences for the user's own terminal, an HTML page and
// an SVG picture.
//
// Nothing the remote computer sent is passed through: cells never hold
// control characters, the ANSI form writes only sequences made here, and the
// HTML and SVG forms escape every character that they give a meaning to.
//
// ScreenFormat.cpp holds the text, attrs and ANSI forms, HtmlFormat.cpp the
// page, SvgFormat.cpp the picture; what the last two share (the colours a
// cell is drawn in) is in host/CellLook.h.
#ifndef TAV_HOST_SCREEN_FORMAT_H
#define TAV_HOST_SCREEN_FORMAT_H

#include <string>
#include <string_view>

#include "framework/TavTerminalExtension.h"
// AppendUtf8, with which the formats write characters, comes from here.
#include "host/Utf8.h"
#include "platform/SupportDefs.h"

class TavScreen;
struct TavCell;

enum class ScreenFormat { Text, Attrs, Ansi, Html, Svg };

// "text", "attrs", "ansi", "html" or "svg"; false for any other name.
bool ParseScreenFormat(const char* name, ScreenFormat* format);
// The names ParseScreenFormat knows, for messages: "text, attrs, ...".
const char* ScreenFormatNames();

std::string FormatScreen(const TavScreen& screen, ScreenFormat format);

// One line per row, trailing blanks trimmed, then "cursor ROW COL". A wide
// character is written once, combining marks after their character.
std::string FormatText(const TavScreen& screen);
// The text lines, each row with attributes followed by a line that starts
// with a tab (which no row can hold) and "~", then runs " COL+COUNT:CODE"
// (columns and counts in cells, a wide character being two). CODE lists,
// separated by commas:
//   - the letters i inverse, b bold, k blink, u underline (of any style);
//   - the words faint, italic, invisible, strike, overline, protected;
//   - u:double, u:curly, u:dotted or u:dashed, an underline not single;
//   - the colours, fg the text's, bg the background's, uc the underline's:
//     fgN with N from 1 (black) to 8 (white) for the eight ANSI colours,
//     fg:N for the other indexed colours (N from 8 to 255), fg#rrggbb for a
//     direct colour; bgN, bg:N, bg#rrggbb and ucN, uc:N, uc#rrggbb alike;
//   - link:N, the text links to the screen's Nth hyperlink.
// After the cursor line come "reverse-screen" when the screen is shown in
// reverse (DECSCNM), then "link:N URI" (or "link:N id=ID URI") for each
// hyperlink, numbered from 1 in the order the rows first show them.
std::string FormatAttrs(const TavScreen& screen);
// The rows drawn again with SGR sequences, reset at the end of each row:
// every colour, attribute and underline style; a wide character once.
std::string FormatAnsi(const TavScreen& screen);
// A self-contained page with the screen as a monospace grid, in the
// screen's colours (GetColor); a wide character takes two cells of the
// grid, and a hyperlink to an http, https or file target is a link.
std::string FormatHtml(const TavScreen& screen);
// A picture of the screen: a grid of cells of kSvgCellWidth by
// kSvgCellHeight pixels, backgrounds as rectangles, each character in its
// cell in a monospace font, the lines of underlines, strikes and overlines
// drawn, the cursor in its shape, and text with a hyperlink to an http,
// https or file target in a link.
std::string FormatSvg(const TavScreen& screen);
constexpr int32 kSvgCellWidth = 9;
constexpr int32 kSvgCellHeight = 18;

// The SGR sequence that selects a pen's rendition on an ANSI terminal,
// reverse screen applied (ESC [ 0 ; ... m): 30 to 37 and 90 to 97 for the
// first sixteen colours, 38;5;N for the others, 38;2;R;G;B for direct ones,
// 4:3 and the like for underline styles and 58:... for the underline's
// colour.
std::string AnsiRendition(const TavPen& pen, bool reverseScreen);
// The same for a cell's packed rendition alone; a cell whose pen is kept in
// the screen's table needs the screen: AnsiRendition(screen.CellPen(cell)).
std::string AnsiRendition(const TavCell& cell, bool reverseScreen);
// Text from the remote computer made safe to show: decoded as UTF-8 (bytes
// that are not, as Latin-1), every C0, DEL and C1 control removed, and
// encoded again as UTF-8.
std::string RemoveControls(const std::string& text);
// Escapes & < > " ' for HTML and XML text and attribute values, and
// replaces U+FFFE and U+FFFF, which no XML document may hold, with U+FFFD.
std::string EscapeHtml(const std::string& text);
// Whether a page links to a hyperlink's target: only http, https and file
// targets, whose scheme is matched without regard to case.
bool FollowableLink(std::string_view uri);

#endif
