// Draws the emulated screen on the user's terminal, or a view of it
// scrolled back into the history (host/ScrollbackView.h), with every colour
// and style the cells hold and wide characters in two columns.
//
// Each row is made into the bytes that draw it, and sent only when those
// differ from what the row last showed, so that a change anywhere (the
// cells, their pens, a scroll of the view) redraws exactly the rows it
// touched. A view scrolled back is marked at the top right, as tmux marks
// its copy mode: "[rows back/rows of history]" in reverse video, and the
// cursor is hidden while it shows.
//
// Nothing the remote computer sent reaches the user's terminal as it came:
// cells hold no controls, the title loses its controls, and every sequence
// is made here.
#ifndef TAV_HOST_SCREEN_PAINTER_H
#define TAV_HOST_SCREEN_PAINTER_H

#include <string>
#include <vector>

#include "framework/TavTerminalExtension.h"
#include "host/TavCell.h"
#include "platform/SupportDefs.h"

class TavScreen;

// The SGR sequence that selects a pen on the user's terminal (ESC [ 0 ; ...
// m), reverse screen applied: the indexed colours below 16 in their
// ANSI and bright forms, the others and direct colours in xterm's 38 and 48
// forms. Every underline style is drawn as the single underline, which
// every terminal knows.
std::string OuterRendition(const TavPen& pen, bool reverseScreen);

class ScreenPainter {
public:
    explicit ScreenPainter(const TavScreen& screen) : screen(screen) {}

    // The user's terminal shows something else (a resize, or nothing yet):
    // the next paint clears it and draws every row.
    void Invalidate();
    // The bytes that bring the user's terminal to the screen as the view
    // shows it, offset rows back into the history (0: the live screen).
    std::string Paint(int32 offset);

private:
    // The bytes that draw a row of cells from column 0, the row's width
    // being the screen's.
    void drawRow(std::string& out, const TavCell* cells, bool reverse) const;
    // The cells of view row r: a row of the screen, or one of the history
    // filled out to the screen's width.
    const TavCell* viewRow(int32 r, int32 offset);

    const TavScreen& screen;
    std::vector<std::string> shown;
    bool clearFirst = true;
    uint32 shownTitleChanges = 0;
    uint32 shownBells = 0;
    std::vector<TavCell> scratch;
};

#endif
