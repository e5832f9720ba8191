// What the user sees of the screen and its history: the live screen, or a
// view scrolled back into the rows that went off its top.
//
// As in xterm, Shift-Page Up and Down move the view by half a page and the
// wheel by five rows a step, and the view is a number of rows back from the
// live screen. A key the user types returns to the live screen (and goes to
// the program), and so does output that sends rows into the history
// (xterm's scrollTtyOutput): the rows the view showed have moved, and what
// the program just wrote is at the bottom. Output that stays on the screen,
// such as a prompt or a clock drawn again in place, leaves the view where
// it is. Only the normal screen has a history; a view of it is not offered
// while the program uses the alternate screen.
#ifndef TAV_HOST_SCROLLBACK_VIEW_H
#define TAV_HOST_SCROLLBACK_VIEW_H

#include "host/TavCell.h"
#include "platform/SupportDefs.h"

class TavScreen;

class ScrollbackView {
public:
    static constexpr int32 kWheelRows = 5;

    explicit ScrollbackView(const TavScreen& screen);

    // The rows back from the live screen; 0 is the live screen.
    int32 Offset() const { return offset; }
    bool Scrolled() const { return offset > 0; }
    // Whether there is a history to view now.
    bool Available() const;

    // Each says whether the view moved.
    bool PageUp() { return scrollBack(halfPage()); }
    bool PageDown() { return scrollBack(-halfPage()); }
    // Steps of the wheel, negative up (into the history).
    bool Wheel(int32 steps);
    bool ReturnToLive();
    // After output or a resize: back to the live screen when rows went into
    // the history or the history was erased, and never further back than
    // it goes. Says whether the view moved.
    bool Follow();

private:
    int32 halfPage() const;
    bool scrollBack(int32 rows);
    // The history's size and its newest row, to see rows come in.
    void note();

    const TavScreen& screen;
    int32 offset = 0;
    int32 seenSize = 0;
    const TavCell* seenNewest = nullptr;
};

#endif
