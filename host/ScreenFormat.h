// The ways tavterm shows a screen: plain text, text with the attributes of
// every cell, escape sequences for the user's own terminal, and an HTML page.
//
// Nothing the remote computer sent is passed through: cells never hold
// control characters, the ANSI form writes only sequences made here, and the
// HTML form escapes every character that HTML gives a meaning to.
#ifndef TAV_HOST_SCREEN_FORMAT_H
#define TAV_HOST_SCREEN_FORMAT_H

#include <string>

// AppendUtf8, with which the formats write characters, comes from here.
#include "host/Utf8.h"
#include "platform/SupportDefs.h"

class TavScreen;
struct TavCell;

enum class ScreenFormat { Text, Attrs, Ansi, Html };

// "text", "attrs", "ansi" or "html"; false for any other name.
bool ParseScreenFormat(const char* name, ScreenFormat* format);

std::string FormatScreen(const TavScreen& screen, ScreenFormat format);

// One line per row, trailing blanks trimmed, then "cursor ROW COL".
std::string FormatText(const TavScreen& screen);
// The text lines, each row with attributes followed by a line that starts
// with a tab (which no row can hold) and "~", then runs " COL+COUNT:CODE":
// CODE lists, separated by commas, the style letters (i inverse, b bold,
// k blink, u underline) and the colours fgN and bgN (1 black to 8 white).
std::string FormatAttrs(const TavScreen& screen);
// The rows drawn again with SGR sequences, reset at the end of each row.
std::string FormatAnsi(const TavScreen& screen);
// A self-contained page with the screen as a monospace grid.
std::string FormatHtml(const TavScreen& screen);

// The SGR sequence that selects a cell's rendition on an ANSI terminal,
// reverse screen applied (ESC [ 0 ; ... m).
std::string AnsiRendition(const TavCell& cell, bool reverseScreen);
// Text from the remote computer made safe to show: decoded as UTF-8 (bytes
// that are not, as Latin-1), every C0, DEL and C1 control removed, and
// encoded again as UTF-8.
std::string RemoveControls(const std::string& text);
// Escapes & < > " ' for HTML text and attribute values.
std::string EscapeHtml(const std::string& text);

#endif
