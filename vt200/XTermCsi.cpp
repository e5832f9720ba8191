// The control sequences that the xterm-256color profile executes as xterm
// does where that differs from the 8-bit terminals: cursor motion that stops
// at the margins, the absolute and relative moves, REP, erasing with
// back-colour erase, the selective erases, line and character editing
// between the margins, scrolling, the margins themselves, the saved cursor,
// the soft reset, the cursor shape, protection, the VT420 column and
// rectangle operations and the horizontal scrolls SL and SR. The sequences that are not in the table below mean
// the same to every profile and go on to doCSI's shared cases.
//
// Positions are 0-based rows and columns as the terminal reports them;
// parameters are 1-based on the wire. Sums are taken in 64 bits and
// saturated to 32, so that no remote number overflows.
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "vt200/Diagnostics.h"
#include "vt200/Parameters.h"
#include "vt200/ScreenRegion.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_parameters;
using namespace tav_region;
typedef TavTerminalInterface Terminal;

// The sequences of the table, each one case of doXTermCSI.
enum XTermCsi : uint8 {
    ICH,       // insert characters
    SL,        // scroll left
    SR,        // scroll right
    CUU,       // cursor up
    CUD,       // cursor down
    CUF,       // cursor forward
    CUB,       // cursor backward
    CNL,       // cursor next line
    CPL,       // cursor preceding line
    CHA,       // cursor character absolute (and HPA)
    CUP,       // cursor position (and HVP)
    ED,        // erase in display
    DECSED,    // selective erase in display
    EL,        // erase in line
    ECH,       // erase characters
    DECSEL,    // selective erase in line
    IL,        // insert lines
    DL,        // delete lines
    DCH,       // delete characters
    SU,        // scroll up
    SD,        // scroll down
    CBT,       // cursor backward tabulation
    HPR,       // character position relative
    REP,       // repeat the last graphic character
    VPA,       // line position absolute
    VPR,       // line position relative
    DECSTBM,   // top and bottom margins
    SCOSC,     // save cursor, or DECSLRM while DECLRMM is set
    SCORC,     // restore cursor
    DECSCUSR,  // cursor shape
    DECSCA,    // character protection
    DECSTR,    // soft reset
    DECIC,     // insert columns
    DECDC,     // delete columns
    DECFRA,    // fill rectangle
    DECERA,    // erase rectangle
    DECSERA,   // selective erase rectangle
    DECCRA,    // copy rectangle
    SGR,       // rendition (TavVT200Pen.cpp)
    DECRQM,    // request mode (TavVT200ModeReport.cpp)
    // Not in the table: a sequence that means the same to every profile
    // (doCSI's shared cases), and one that was reported and is ignored.
    SHARED,
    IGNORED,
};

struct XTermCsiRow {
    uchar final;
    int32 markers;       // the Command's private-marker bits
    uchar intermediate;  // the one intermediate byte, or 0 for none
    XTermCsi sequence;
};

// Rows of one final byte stand together.
// clang-format off
constexpr XTermCsiRow xterm_csi_table[] = {
    // final  markers             inter  sequence
    {  '@',   0,                  0,     ICH      },
    {  '@',   0,                  ' ',   SL       },
    {  'A',   0,                  0,     CUU      },
    {  'A',   0,                  ' ',   SR       },
    {  'B',   0,                  0,     CUD      },
    {  'C',   0,                  0,     CUF      },
    {  'D',   0,                  0,     CUB      },
    {  'E',   0,                  0,     CNL      },
    {  'F',   0,                  0,     CPL      },
    {  'G',   0,                  0,     CHA      },
    {  'H',   0,                  0,     CUP      },
    {  'J',   0,                  0,     ED       },
    {  'J',   Command::MARK_QUES, 0,     DECSED   },
    {  'K',   0,                  0,     EL       },
    {  'K',   Command::MARK_QUES, 0,     DECSEL   },
    {  'L',   0,                  0,     IL       },
    {  'M',   0,                  0,     DL       },
    {  'P',   0,                  0,     DCH      },
    {  'X',   0,                  0,     ECH      },
    {  'S',   0,                  0,     SU       },
    {  'T',   0,                  0,     SD       },
    {  'Z',   0,                  0,     CBT      },
    {  '`',   0,                  0,     CHA      },  // HPA
    {  'a',   0,                  0,     HPR      },
    {  'b',   0,                  0,     REP      },
    {  'd',   0,                  0,     VPA      },
    {  'e',   0,                  0,     VPR      },
    {  'f',   0,                  0,     CUP      },  // HVP
    {  'm',   0,                  0,     SGR      },
    {  'p',   0,                  '!',   DECSTR   },
    {  'p',   0,                  '$',   DECRQM   },
    {  'p',   Command::MARK_QUES, '$',   DECRQM   },
    {  'q',   0,                  ' ',   DECSCUSR },
    {  'q',   0,                  '"',   DECSCA   },
    {  'r',   0,                  0,     DECSTBM  },
    {  's',   0,                  0,     SCOSC    },
    {  'u',   0,                  0,     SCORC    },
    {  'v',   0,                  '$',   DECCRA   },
    {  'x',   0,                  '$',   DECFRA   },
    {  'z',   0,                  '$',   DECERA   },
    {  '{',   0,                  '$',   DECSERA  },
    {  '}',   0,                  '\'',  DECIC    },
    {  '~',   0,                  '\'',  DECDC    },
};
// clang-format on

constexpr size_t xterm_csi_rows = sizeof xterm_csi_table / sizeof xterm_csi_table[0];

// The first row of each final byte (0xff: none), and the sequence of each
// final byte without markers or intermediates, which nearly every sequence
// that programs send is (SHARED: not the profile's own), built at compile
// time.
struct XTermCsiIndex {
    uint8 first[256];
    XTermCsi plain[256];
    constexpr XTermCsiIndex() : first(), plain()
    {
        for (int i = 0; i < 256; i++) {
            first[i] = 0xff;
            plain[i] = SHARED;
        }
        for (size_t r = xterm_csi_rows; r-- > 0;) {
            first[xterm_csi_table[r].final] = uint8(r);
            if (xterm_csi_table[r].markers == 0 && xterm_csi_table[r].intermediate == 0)
                plain[xterm_csi_table[r].final] = xterm_csi_table[r].sequence;
        }
    }
};
constexpr XTermCsiIndex xterm_csi_index;

constexpr bool rowsOfAFinalStandTogether()
{
    for (size_t r = 0; r < xterm_csi_rows; r++) {
        for (size_t s = r + 2; s < xterm_csi_rows; s++) {
            if (xterm_csi_table[s].final == xterm_csi_table[r].final &&
                xterm_csi_table[s - 1].final != xterm_csi_table[r].final)
                return false;
        }
    }
    return true;
}
static_assert(rowsOfAFinalStandTogether(), "the rows of one final byte must stand together");

const XTermCsiRow* findSequence(const Command& cmd)
{
    const uint8 first = xterm_csi_index.first[cmd.terminator];
    if (first == 0xff || cmd.inter_count > 1)
        return nullptr;
    const uchar intermediate = cmd.inter_count == 1 ? cmd.intermediates[0] : 0;
    for (size_t r = first; r < xterm_csi_rows && xterm_csi_table[r].final == cmd.terminator; r++) {
        const XTermCsiRow& row = xterm_csi_table[r];
        if (row.markers == cmd.flags && row.intermediate == intermediate)
            return &row;
    }
    return nullptr;
}

// A count or a 1-based position: absent, 0 and negative all mean 1.
int64 oneIfDefault(const Command& cmd, int32 index)
{
    const int32 n = value(cmd, index);
    return n <= 0 ? 1 : n;
}

// The executions of doXTermCSI's cases stay out of line: it reaches each
// with a jump, so that the dispatch itself saves no registers.

// CUU, CUD, CUF and CUB. From inside the scrolling region the cursor stops
// at its margin; from outside it, at the edge of the screen, which the
// terminal keeps it within.
[[gnu::noinline]] void moveCursor(Terminal& terminal, int64 n, XTermCsi direction, bool carriageReturn, bool origin)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    const Region region = scrollRegion(terminal);
    int64 r = row, c = col;
    switch (direction) {
        case CUU: r = atLeast(r - n, row < region.top ? 0 : region.top); break;
        case CUD: r = row > region.bottom ? r + n : atMost(r + n, region.bottom); break;
        case CUF: c = col > region.right ? c + n : atMost(c + n, region.right); break;
        default: c = atLeast(c - n, col < region.left ? 0 : region.left); break;
    }
    if (carriageReturn)
        c = returnColumn(region, col, origin);
    terminal.SetCursor(saturate(r), saturate(c));
}

// CUP and HVP: absent coordinates are 1; in origin mode they count from the
// region's corner and stop at its far margins.
[[gnu::noinline]] void cursorPosition(Terminal& terminal, const Command& cmd, bool origin)
{
    int64 row = oneIfDefault(cmd, 0) - 1, col = oneIfDefault(cmd, 1) - 1;
    if (origin) {
        const Region region = scrollRegion(terminal);
        row = atMost(row + region.top, region.bottom);
        col = atMost(col + region.left, region.right);
    }
    terminal.SetCursor(saturate(row), saturate(col));
}

// CHA, HPA, HPR and VPA, VPR: one coordinate set or moved, the other kept,
// origin-relative and limited by the margins in origin mode.
[[gnu::noinline]] void moveOnAxis(Terminal& terminal, int64 to, bool relative, bool vertical, bool origin)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    int64 r = row, c = col;
    Region region;
    if (origin)
        region = scrollRegion(terminal);
    if (vertical) {
        r = relative ? r + to : to + region.top;
        if (origin)
            r = atMost(r, region.bottom);
    } else {
        c = relative ? c + to : to + region.left;
        if (origin)
            c = atMost(c, region.right);
    }
    terminal.SetCursor(saturate(atLeast(r, 0)), saturate(atLeast(c, 0)));
}

// CBT: back n tab stops, to column 0 when there are not so many; in origin
// mode not left of the left margin.
[[gnu::noinline]] void backwardTab(Terminal& terminal, const bool (&tab_stops)[512], int64 n, bool origin)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    const int64 columns = int64(sizeof tab_stops / sizeof tab_stops[0]);
    int64 target = 0, count = 0;
    for (int64 c = atMost(col, columns) - 1; c >= 0; c--) {
        if (tab_stops[c] && ++count == n) {
            target = c;
            break;
        }
    }
    if (origin) {
        const Region region = scrollRegion(terminal);
        target = atLeast(target, region.left);
    }
    terminal.SetCursor(row, saturate(target));
}

// ED and EL take the style of their blanks from the terminal, except that
// the extension's blanks take the pen's background, with style 0.
uint32 eraseStyle(const Terminal& terminal, bool extended)
{
    return extended ? 0 : terminal.CurrentStyle();
}

// ED: below, above, all of the screen (which stays in place: xterm keeps
// none of it in the history) and, for 3, the history alone.
[[gnu::noinline]] void eraseInDisplay(Terminal& terminal, TavTerminalExtension* extension, int32 selector)
{
    switch (selector) {
        case 0: terminal.EraseToScreenEnd(' ', eraseStyle(terminal, extension)); break;
        case 1: terminal.EraseToScreenStart(' ', eraseStyle(terminal, extension)); break;
        case 2:
            // Both halves take the cursor's cell, and the cursor stays.
            terminal.EraseToScreenStart(' ', eraseStyle(terminal, extension));
            terminal.EraseToScreenEnd(' ', eraseStyle(terminal, extension));
            break;
        case 3:
            if (extension != nullptr)
                extension->EraseHistory();
            break;
        default: break;
    }
}

[[gnu::noinline]] void eraseInLine(Terminal& terminal, bool extended, int32 selector)
{
    switch (selector) {
        case 0: terminal.EraseToLineEnd(' ', eraseStyle(terminal, extended)); break;
        case 1: terminal.EraseToLineStart(' ', eraseStyle(terminal, extended)); break;
        case 2: terminal.EraseLine(' ', eraseStyle(terminal, extended)); break;
        default: break;
    }
}

// DECSED and DECSEL with protection in force: the same parts of the screen
// or the line as ED and EL, as rectangles that spare the protected cells.
[[gnu::noinline]] void selectiveErase(TavTerminalExtension& terminal, int32 selector, bool wholeScreen)
{
    int32 rows = 0, cols = 0, row = 0, col = 0;
    terminal.GetScreenSize(&rows, &cols);
    terminal.GetCursor(&row, &col);
    const int32 last = cols - 1;
    const int32 top = wholeScreen ? 0 : row;
    const int32 bottom = wholeScreen ? rows - 1 : row;
    switch (selector) {
        case 0:
            terminal.EraseRect(row, col, row, last, true);
            if (wholeScreen && row < bottom)
                terminal.EraseRect(row + 1, 0, bottom, last, true);
            break;
        case 1:
            if (wholeScreen && row > top)
                terminal.EraseRect(top, 0, row - 1, last, true);
            terminal.EraseRect(row, 0, row, col, true);
            break;
        case 2: terminal.EraseRect(top, 0, bottom, last, true); break;
        default: return;
    }
    // It ends a due wrap as the plain erases do: the cursor is set where it
    // is, which tells the terminal so.
    terminal.SetCursor(row, col);
}

// ECH: n characters from the cursor on, blanked in place; those that SPA
// protected are spared.
[[gnu::noinline]] void eraseChars(Terminal& terminal, TavTerminalExtension* extension, int64 n, bool guarded)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    if (extension != nullptr && guarded) {
        int32 cols = 0;
        terminal.GetScreenSize(nullptr, &cols);
        extension->EraseRect(row, col, row, int32(atMost(int64(col) + n - 1, cols - 1)), true);
        terminal.SetCursor(row, col);
        return;
    }
    terminal.EraseChars(col, saturate(col + n - 1), ' ', 0);
}

// IL and DL act only with the cursor inside all four margins, on the rows
// from the cursor's to the bottom margin, and leave the cursor at the left
// margin.
[[gnu::noinline]] void editLines(Terminal& terminal, int64 n, bool insert)
{
    int32 row = 0, col = 0;
    terminal.GetCursor(&row, &col);
    const Region region = scrollRegion(terminal);
    if (!region.hasRow(row) || !region.hasColumn(col))
        return;
    terminal.ScrollLines(row, region.bottom, saturate(insert ? n : -n));
    terminal.SetCursor(row, region.left);
}

// ICH and DCH act only with the cursor between the left and right margins;
// the terminal moves the cells up to the right margin.
[[gnu::noinline]] void editChars(Terminal& terminal, int64 n, bool insert)
{
    int32 col = 0;
    terminal.GetCursor(nullptr, &col);
    const Region region = scrollRegion(terminal);
    if (!region.hasColumn(col))
        return;
    const int32 to = saturate(int64(col) + n - 1);
    if (insert)
        terminal.InsertChars(col, to, ' ', 0);
    else
        terminal.DeleteChars(col, to, ' ', 0);
}

// DECSTBM and DECSLRM: the first margin defaults to 1, the second to the
// screen's size (also when 0 or beyond it); margins that do not enclose at
// least two lines or columns are refused and the cursor stays. Otherwise the
// cursor goes home, to the region's corner in origin mode.
[[gnu::noinline]] void setMargins(Terminal& terminal, TavTerminalExtension* extension, const Command& cmd, bool vertical, bool origin)
{
    int32 rows = 0, cols = 0;
    terminal.GetScreenSize(&rows, &cols);
    const int32 size = vertical ? rows : cols;
    const int64 first = oneIfDefault(cmd, 0);
    const int64 second = value(cmd, 1) <= 0 || value(cmd, 1) > size ? size : value(cmd, 1);
    if (second <= first)
        return;
    if (vertical)
        terminal.SetScrollRegion(int32(first - 1), int32(second - 1));
    else
        extension->SetHorizontalMargins(int32(first - 1), int32(second - 1));
    if (origin) {
        const Region region = scrollRegion(terminal);
        terminal.SetCursor(region.top, region.left);
    } else {
        terminal.SetCursor(0, 0);
    }
}

// ED, EL, DECSED and DECSEL: only cells the host can protect are spared,
// when protection is in force: for DECSED and DECSEL after a DECSCA or SPA,
// for the plain erases after SPA (and always without the extension, none).
[[gnu::noinline]] void selectiveErase(Terminal& terminal, TavTerminalExtension* extension, bool armed,
                                      int32 selector, bool wholeScreen)
{
    if (extension != nullptr && armed && selector != 3)
        selectiveErase(*extension, selector, wholeScreen);
    else if (wholeScreen)
        eraseInDisplay(terminal, extension, selector);
    else
        eraseInLine(terminal, extension != nullptr, selector);
}

// SD. With more parameters, or a 0, this is xterm's request to track the
// mouse for highlighting, which it ignores outside that mode.
[[gnu::noinline]] void scrollDown(Terminal& terminal, const Command& cmd)
{
    if (cmd.param_count <= 1 && !(given(cmd, 0) && cmd.params[0] == 0))
        terminal.ScrollRegion(saturate(countRule(cmd)));
}

// A sequence with private markers, intermediates or a ':': the profile's own
// from the table, the shared ones, and those xterm ignores. xterm reads a
// ':' in SGR's parameters alone and ignores any other control sequence that
// holds one.
[[gnu::noinline]] XTermCsi markedSequence(const Command& cmd)
{
    if (cmd.colons != 0 && (cmd.terminator != 'm' || cmd.flags != 0 || cmd.inter_count != 0)) {
        ReportUnknownCSI(cmd);
        return IGNORED;
    }
    const XTermCsiRow* row = findSequence(cmd);
    return row != nullptr ? row->sequence : SHARED;
}

}  // namespace

void TavVT200::doXTermCSI(Command& cmd)
{
    // REP repeats the character right before it; any other control sequence
    // leaves nothing to repeat (REP itself neither).
    const uchar final = cmd.terminator;
    if (final != 'b')
        last_graphic_length = 0;
    if ((uint32(cmd.flags) | uint32(cmd.inter_count) | uint32(cmd.colons != 0)) != 0) [[unlikely]] {
        doXTermMarked(cmd);
        return;
    }
    xterm_sequence(xterm_csi_index.plain[final], cmd);
}

void TavVT200::doXTermMarked(Command& cmd)
{
    last_graphic_length = 0;
    xterm_sequence(markedSequence(cmd), cmd);
}

[[gnu::always_inline]] inline void TavVT200::xterm_sequence(uint8 which, Command& cmd)
{
    // One jump on the sequence, each case a call in tail position.
    const XTermCsi sequence = XTermCsi(which);
    Terminal& term = *terminal;
    const bool origin = modes[DECOM];
    switch (sequence) {
        case ICH: editChars(term, countRule(cmd), true); return;
        case DCH: editChars(term, countRule(cmd), false); return;
        case CUU:
        case CUD:
        case CUF: moveCursor(term, countRule(cmd), sequence, false, origin); return;
        case CUB: cursor_back(countRule(cmd)); return;
        case CNL: moveCursor(term, countRule(cmd), CUD, true, origin); return;
        case CPL: moveCursor(term, countRule(cmd), CUU, true, origin); return;
        case CHA: moveOnAxis(term, oneIfDefault(cmd, 0) - 1, false, false, origin); return;
        case HPR: moveOnAxis(term, countRule(cmd), true, false, origin); return;
        case VPA: moveOnAxis(term, oneIfDefault(cmd, 0) - 1, false, true, origin); return;
        case VPR: moveOnAxis(term, countRule(cmd), true, true, origin); return;
        case CUP: cursorPosition(term, cmd, origin); return;
        case CBT: backwardTab(term, tab_stops, countRule(cmd), origin); return;
        // Text protected by SPA survives the plain erases too.
        case ED: selectiveErase(term, extension, protection_guarded, selectorRule(cmd), true); return;
        case EL: selectiveErase(term, extension, protection_guarded, selectorRule(cmd), false); return;
        case ECH: eraseChars(term, extension, countRule(cmd), protection_guarded); return;
        case DECSED:
            selectiveErase(term, extension, protection_armed || protection_guarded, selectorRule(cmd), true);
            return;
        case DECSEL:
            selectiveErase(term, extension, protection_armed || protection_guarded, selectorRule(cmd), false);
            return;
        case IL: editLines(term, countRule(cmd), true); return;
        case DL: editLines(term, countRule(cmd), false); return;
        case SU: term.ScrollRegion(saturate(-countRule(cmd))); return;
        case SD: scrollDown(term, cmd); return;
        case REP: repeat_graphic(countRule(cmd)); return;
        case DECSTBM: setMargins(term, extension, cmd, true, origin); return;
        case SCOSC:
            // With left and right margins enabled, CSI s sets them; without
            // the extension they stay the whole width.
            if (!modes[DECLRMM])
                save_cursor();
            else if (extension != nullptr)
                setMargins(term, extension, cmd, false, origin);
            return;
        case SCORC: restore_cursor(); return;
        case DECSCUSR: set_cursor_style(cmd); return;
        case DECSCA: protect(cmd); return;
        case DECSTR: soft_reset(); return;
        case SL: scroll_columns(countRule(cmd), false); return;
        case SR: scroll_columns(countRule(cmd), true); return;
        case DECIC: shift_columns_at_cursor(countRule(cmd), true); return;
        case DECDC: shift_columns_at_cursor(countRule(cmd), false); return;
        case DECFRA: fill_rectangle(cmd); return;
        case DECERA: erase_rectangle(cmd, false); return;
        case DECSERA: erase_rectangle(cmd, true); return;
        case DECCRA: copy_rectangle(cmd); return;
        case SGR: doSGRPen(cmd); return;
        case DECRQM: doDECRQM(cmd); return;
        case SHARED: sequence_plain(*this, cmd); return;
        case IGNORED: return;
    }
}

void TavVT200::sequence_xterm(TavVT200& emulator, Command& cmd)
{
    emulator.doXTermCSI(cmd);
}

void TavVT200::set_cursor_style(const Command& cmd)
{
    if (value(cmd, 0) >= 0 && value(cmd, 0) <= 6) {
        // Kept for DECRQSS, which reports it.
        cursor_style = value(cmd, 0);
        if (extension != nullptr)
            extension->SetCursorStyle(cursor_style);
    }
}

void TavVT200::protect(const Command& cmd)
{
    // 1 protects the text that follows; 0, 2 and none unprotect it.
    const uint32 before = pen.attributes;
    if (value(cmd, 0) == 1)
        pen.attributes |= TavPen::PROTECTED;
    else if (value(cmd, 0) == 0 || value(cmd, 0) == 2)
        pen.attributes &= ~uint32(TavPen::PROTECTED);
    protection_armed = true;
    protection_guarded = false;
    if (pen.attributes != before)
        apply_pen();
}

void TavVT200::shift_columns_at_cursor(int64 n, bool insert)
{
    int32 r = 0, c = 0;
    terminal->GetCursor(&r, &c);
    shift_columns(r, c, n, insert);
}

void TavVT200::scroll_columns(int64 n, bool right)
{
    // The columns between the left and right margins move on the region's
    // rows, with the cursor inside all four margins; it stays.
    int32 r = 0, c = 0;
    terminal->GetCursor(&r, &c);
    const Region region = scrollRegion(*terminal);
    if (region.hasRow(r) && region.hasColumn(c))
        shift_columns(r, region.left, n, right);
}

namespace {

// How many characters fill one line of w columns, for a narrow and for a
// wide character (a wide one that cannot fit takes a line alone), and a
// count of characters that is whole lines of either.
int64 linesOfEither(int64 w)
{
    const int64 wide = w >= 2 ? w / 2 : 1;
    return std::lcm(w, wide);
}

// A count after which the text written on a full screen repeats itself:
// whole lines between the left and right margins and across the screen,
// whichever the cursor wraps at, and whether the character is narrow or
// wide.
int64 repeatPeriod(const Terminal& terminal, int32 cols)
{
    const Region region = scrollRegion(terminal);
    const int64 screen = linesOfEither(cols > 0 ? cols : 1);
    const int64 margins = linesOfEither(region.right >= region.left ? int64(region.right) - region.left + 1 : 1);
    return std::lcm(screen, margins);
}

}  // namespace

void TavVT200::cursor_back(int64 n)
{
    // The move ends insert mode's count of columns.
    insert_column = INSERT_ASK;
    int32 row = 0, col = 0;
    terminal->GetCursor(&row, &col);
    const Region region = scrollRegion(*terminal);
    // From left of the margins the cursor may go on to column 0.
    const int64 left = col < region.left ? 0 : region.left;
    const int64 to = int64(col) - n;
    if (to >= left || !(modes[XTMRWM] && modes[DECAWM])) {
        terminal->SetCursor(row, saturate(atLeast(to, left)));
        return;
    }
    // Reverse-wraparound counts back along the lines of the screen, each as
    // wide as the margins, and from the top row round to the bottom one.
    int32 rows = 0;
    terminal->GetScreenSize(&rows, nullptr);
    const int64 width = atLeast(int64(region.right) - left + 1, 1);
    const int64 cells = width * atLeast(rows, 1);
    int64 offset = (width * row + to - left) % cells;
    if (offset < 0)
        offset += cells;
    terminal->SetCursor(saturate(offset / width), saturate(offset % width + left));
}

void TavVT200::guarded_area(bool start)
{
    const uint32 before = pen.attributes;
    if (start) {
        pen.attributes |= TavPen::PROTECTED;
        protection_guarded = true;
    } else {
        pen.attributes &= ~uint32(TavPen::PROTECTED);
    }
    if (pen.attributes != before)
        apply_pen();
}

void TavVT200::repeat_graphic(int64 count)
{
    // Only right after a graphic character: any control or other sequence,
    // and REP itself, leave nothing to repeat.
    const size_t length = last_graphic_length;
    last_graphic_length = 0;
    if (length == 0 || length > sizeof last_graphic)
        return;
    // xterm repeats at most its largest parameter, 65535 times. Once that
    // many have filled the screen, each line's worth more only scrolls the
    // same line in again, so the count drops by whole lines beyond the
    // screen's worth and the cursor ends where xterm's does, without the
    // emulator writing all of them.
    count = atMost(count, 65535);
    int32 rows = 0, cols = 0;
    terminal->GetScreenSize(&rows, &cols);
    const int64 screen = int64(rows > 0 ? rows : 1) * int64(cols > 0 ? cols : 1);
    if (count > screen)
        count = screen + (count - screen) % repeatPeriod(*terminal, cols);
    // Written as received text, so that autowrap and insert mode apply.
    uchar buffer[256];
    const size_t per = sizeof buffer / length;
    for (size_t i = 0; i < per * length; i++)
        buffer[i] = last_graphic[i % length];
    while (count > 0) {
        const size_t n = count < int64(per) ? size_t(count) : per;
        show_made_text(buffer, n * length);
        count -= int64(n);
    }
}
