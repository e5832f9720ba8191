// The writing of text: WriteDisplay and the ways it stores what it is
// given. Most writes are a few characters of printable ASCII, which the
// emulator hands over between the sequences that move the cursor, so those
// are taken with the least set-up; the rest goes through one general loop.
//
//     WriteDisplay     a few printable ASCII bytes inside the cursor row,
//                      stored on entry; otherwise one of the below
//     writeStart       a run of printable ASCII from the cursor, to the
//                      end of the row at most, stored with wide stores
//     writeText        the general loop: every kind of byte, split
//                      characters, controls
//     writeAsciiRows   a run of printable ASCII across rows
//     writeRun         a run of UTF-8 characters, decoded in place, one
//                      cell each
//     writeWideRun     the same with Unicode widths: each character takes
//                      the cells the table gives it, and the run goes on
//                      across CR and LF
//     putChar          one character, and everything rare
//
// Text within left and right margins goes one character at a time through
// placeChar (TavScreenWide.cpp). Every other writer that may store over
// half of a wide character mends the halves it cut at the ends of what it
// wrote in each row, while the grid may hold any.
//
// Each of them keeps the rule of how far a row was written through the
// row's StartWrite, before it stores cells, and EndWrite after, the latter
// through wroteWithin, wroteRow or wroteTo, which also move the cursor past
// what was written. Those take the width and autowrap from the writer,
// which has them in registers: the compiler reads them again after every
// store of cells otherwise, as a store might have changed them.
#include <algorithm>
#include <cstring>

#include "host/CellStore.h"
#include "host/TavScreen.h"
#include "host/Utf8.h"

using cellstore::isPrintable;
using cellstore::kShortRun;
using cellstore::printableRun;
using cellstore::storeAscii;
using cellstore::storePrintable;
using cellstore::storeShortRun;
using cellstore::storeWord;

namespace {

// What nextChar gives for the bytes it does not make a character of.
constexpr uint32 kNoCharacter = 0xffffffffu;  // a control, a broken or split character: p stays
constexpr uint32 kNotShown = 0xfffffffeu;     // U+0080 to U+009F encoded: p moves past it

// The character of three or four bytes at p, its lead byte from 0xe0 on,
// as nextChar below takes it.
[[gnu::always_inline]] inline uint32 nextLong(const uchar*& p, const uchar* end, uchar lead)
{
    if (lead < 0xf0) {
        // Both continuation bytes at once: each is 10xxxxxx.
        uint16 next;
        if (end - p < 3 || (memcpy(&next, p + 1, 2), (next & 0xc0c0) != 0x8080))
            return kNoCharacter;
        uint32 ch = (uint32(lead & 0x0f) << 12) | (uint32(p[1] & 0x3f) << 6) | uint32(p[2] & 0x3f);
        // Neither overlong (below U+0800) nor a surrogate (U+D800 to U+DFFF).
        if (ch - 0x800 >= 0xd800 - 0x800 && ch - 0xe000 >= 0x10000 - 0xe000)
            return kNoCharacter;
        p += 3;
        return ch;
    }
    if (lead > 0xf4 || end - p < 4 || int8(p[1]) >= -64 || int8(p[2]) >= -64 || int8(p[3]) >= -64)
        return kNoCharacter;
    uint32 ch = (uint32(lead & 0x07) << 18) | (uint32(p[1] & 0x3f) << 12) | (uint32(p[2] & 0x3f) << 6) |
                uint32(p[3] & 0x3f);
    if (ch < 0x10000 || ch > 0x10ffff)  // overlong, or past the last code point
        return kNoCharacter;
    p += 4;
    return ch;
}

// The character at p that goes into a cell, printable ASCII or a whole,
// well-formed UTF-8 one, p moved past it: the forms of host/Utf8.h taken
// apart by lead byte, since the run loop calls this for every character
// and the two- and three-byte forms need fewer tests than the general one.
[[gnu::always_inline]] inline uint32 nextChar(const uchar*& p, const uchar* end)
{
    uchar lead = *p;
    if (lead < 0x80) {
        if (!isPrintable(lead))
            return kNoCharacter;
        p++;
        return lead;
    }
    // A continuation byte is 0x80 to 0xbf: below -64 as a signed byte.
    if (lead < 0xe0) {
        // Two bytes, the most common: a lead byte from 0xc2 on cannot make
        // an overlong form, so only the continuation byte is checked.
        if (lead < 0xc2 || end - p < 2 || int8(p[1]) >= -64)
            return kNoCharacter;
        uint32 ch = (uint32(lead) << 6) + p[1] - ((0xc0u << 6) + 0x80u);
        p += 2;
        return ch < 0xa0 ? kNotShown : ch;
    }
    return nextLong(p, end, lead);
}

}  // namespace

// To the left margin, or to the first column from left of it; without
// margins (Plain), to the first column.
template <bool Plain>
[[gnu::always_inline]] inline void TavScreen::carriageReturn()
{
    cursorCol = Plain ? 0 : lineStart();
    guard.wrapPending = false;
}

// A CR or LF on its own, as an application ends its lines: the cursor
// moves without the text loop.
template <bool Plain>
[[gnu::always_inline]] inline bool TavScreen::lineControl(uchar b)
{
    if (b == '\r') {
        carriageReturn<Plain>();
        return true;
    }
    if (b == '\n') {
        lineFeed();
        return true;
    }
    return false;
}

// The quick cases of lineFeed, for a writer that goes on over many lines
// and has saved its registers already; false leaves the others to it.
[[gnu::always_inline]] inline bool TavScreen::quickLineFeedHere()
{
    if (cursorRow == regionBottom) {
        if (!quickLineFeed())
            return false;
        grid.ScrollIntoHistory(blankWord());
    } else {
        if ((lineRules.rules & 3) != 0)
            return false;
        cursorRow += cursorRow < grid.Rows() - 1 ? 1 : 0;
    }
    guard.wrapPending = false;
    trackCursor();
    return true;
}

// Above the bottom of the region the cursor moves down, and below it stops
// at the last row; with no rule set this makes no call, so that it saves
// no registers.
[[gnu::noinline]] void TavScreen::lineFeed()
{
    if (cursorRow == regionBottom) {
        lineFeedAtBottom();
        return;
    }
    if ((lineRules.rules & 3) != 0) {
        lineFeedCareful();
        return;
    }
    cursorRow += cursorRow < grid.Rows() - 1 ? 1 : 0;
    guard.wrapPending = false;
    trackCursor();
}

// A region of the whole screen scrolls its top row into the history, with
// no rule set; a partial region scrolls on its own.
[[gnu::noinline]] void TavScreen::lineFeedAtBottom()
{
    if (quickLineFeed()) {
        grid.ScrollIntoHistory(blankWord());
    } else if ((lineRules.rules & 3) == 0 && lineRules.partialRegion != 0) {
        grid.ScrollLines(regionTop, regionBottom, -1, blankWord());
    } else {
        lineFeedCareful();
        return;
    }
    guard.wrapPending = false;
    trackCursor();
}

// At the bottom of a region that is the whole normal screen, the top row
// goes into the history, its room made first. With left and right margins
// the region scrolls only while the cursor is between them; outside them it
// stays. In new-line mode a line feed (and VT and FF, which the emulator
// passes on as one) returns as well, as on DEC terminals and xterm; a wrap,
// which comes here too, has returned already.
[[gnu::noinline]] void TavScreen::lineFeedCareful()
{
    guard.wrapPending = false;
    if (cursorRow == regionBottom) {
        if (!marginsSet) {
            if ((lineRules.rules & 4) == 0 && lineRules.partialRegion == 0) {
                grid.ScrollIntoHistory(blankWord());
            } else if (scrollsIntoHistory()) {
                grid.ScrollUp(1, 1, blankWord());
                updateLineRules();
            } else {
                grid.ScrollLines(regionTop, regionBottom, -1, blankWord());
            }
        } else if (cursorCol >= marginLeft && cursorCol <= marginRight) {
            scrollInMargins(regionTop, regionBottom, -1);
        }
    } else if (cursorRow < grid.Rows() - 1) {
        cursorRow++;
    }
    trackCursor();
    if (newLineMode)
        carriageReturn<false>();
}

[[gnu::always_inline]] inline void TavScreen::wrapIfPending(bool autowrap)
{
    if (guard.wrapPending) {
        guard.wrapPending = false;
        if (autowrap) {
            cursorCol = 0;
            lineFeed();
        }
    }
}

[[gnu::always_inline]] inline void TavScreen::openCursorRow()
{
    if (!guard.wrapPending)
        grid.State(cursorBlock).StartWrite(cursorLine, cursorCol);
}

[[gnu::always_inline]] inline void TavScreen::wroteWithin(CellGrid::RowState& row, int32 end)
{
    row.EndWrite(end);
    cursorCol = end;
}

// The cursor stays on the last column when text reaches it: the next
// character wraps first, or overwrites it.
[[gnu::always_inline]] inline void TavScreen::wroteRow(CellGrid::RowState& row, int32 cols, bool autowrap)
{
    row.EndWrite(cols);
    cursorCol = cols - 1;
    guard.wrapPending = autowrap;
}

[[gnu::always_inline]] inline void TavScreen::wroteTo(CellGrid::RowState& row, int32 end, int32 cols, bool autowrap)
{
    if (end < cols)
        wroteWithin(row, end);
    else
        wroteRow(row, cols, autowrap);
}

void TavScreen::putChar(uint32 ch)
{
    if (unicodeWidths || careful()) {
        placeChar(ch, unicodeWidths ? cellwidth::Of(*widths, ch) : 1);
        return;
    }
    const bool wraps = autowrap();
    wrapIfPending(wraps);
    CellGrid::RowState& row = grid.State(cursorBlock);
    row.StartWrite(cursorLine, cursorCol);
    storeWord(cursorLine + cursorCol, penWord() | ch);
    wroteTo(row, cursorCol + 1, grid.Columns(), wraps);
}

[[gnu::noinline]] void TavScreen::writeAsciiRows(const uchar* p, size_t n)
{
    const uint64 base = penWord();
    const bool wraps = autowrap();
    for (;;) {
        wrapIfPending(wraps);
        int32 col = cursorCol;
        CellGrid::RowState& row = grid.State(cursorBlock);
        row.StartWrite(cursorLine, col);
        TavCell* out = cursorLine + col;
        size_t room = size_t(grid.Columns() - col);
        if (n < room) {
            storeAscii(out, p, n, base);
            wroteWithin(row, col + int32(n));
            if (grid.MayHoldWide())
                mendRun(col, col + int32(n));
            return;
        }
        storeAscii(out, p, room, base);
        p += room;
        n -= room;
        // Without autowrap the rest of the run overwrites the last column,
        // where its last character stays.
        if (!wraps && n != 0)
            storeWord(out + room - 1, base | p[n - 1]);
        wroteRow(row, grid.Columns(), wraps);
        if (grid.MayHoldWide())
            mendRun(col, grid.Columns());
        if (!wraps || n == 0)
            return;
    }
}

// The emulator cuts text at every byte from 0x80 to 0x9f, so these runs are
// a few characters long; a character at a time, the ASCII among them too.
// Its words are a few letters long and come in every length: the size
// tests of a run store would mispredict at nearly every one, where a
// character at a time costs a few instructions more.
const uchar* TavScreen::writeRun(const uchar* p, const uchar* end)
{
    if (!autowrap())
        return writeEach(p, end);
    // The cursor is out, one past the last cell when a wrap is pending.
    const uint64 base = penWord();
    const int32 cols = grid.Columns();
    CellGrid::RowState* row = &grid.State(cursorBlock);
    TavCell* line = cursorLine;
    TavCell* lastCell = line + cols - 1;
    TavCell* out = guard.wrapPending ? lastCell + 1 : line + cursorCol;
    TavCell* first = out;
    openCursorRow();
    while (p < end) {
        uint32 ch = nextChar(p, end);
        if (ch >= kNotShown) {
            if (ch == kNoCharacter)
                break;
            continue;
        }
        if (out > lastCell) {
            if (out > first)
                row->EndWrite(cols);
            cursorCol = 0;
            lineFeed();
            row = &grid.State(cursorBlock);
            line = cursorLine;
            lastCell = line + cols - 1;
            out = line;
            first = out;
        }
        storeWord(out, base | ch);
        out++;
    }
    // Nothing written leaves the cursor as it was, a wrap pending included.
    if (out > first)
        wroteTo(*row, int32(out - line), cols, true);
    return p;
}

// Without autowrap the last column is written over: rare enough for the
// general way.
const uchar* TavScreen::writeEach(const uchar* p, const uchar* end)
{
    while (p < end) {
        uint32 ch = nextChar(p, end);
        if (ch == kNoCharacter)
            break;
        if (ch != kNotShown)
            putChar(ch);
    }
    return p;
}

// The same with Unicode widths: a character takes the cells the table
// gives it, a wide one both halves, wrapping whole when one cell is left,
// and a mark joins the cell before through joinMark. Most of a run is
// narrow characters between wide ones, so those are stored as above and
// the others tested for after them.
const uchar* TavScreen::writeWideRun(const uchar* p, const uchar* end)
{
    const int32 cols = grid.Columns();
    // A row of one cell holds a wide character in it.
    if (!autowrap() || cols < 2)
        return writeEach(p, end);
    const uint64 base = penWord();
    const uint64 rightHalf = base | CELL_WIDE_RIGHT;
    // The table's parts in a local: a store of cells might change anything
    // for all the compiler knows, and it would read them again after each.
    const cellwidth::Lookup widthOf = cellwidth::LookupIn(*widths);
    // Halves of wide characters that the run cuts at the ends of what it
    // writes in a row need mending only when the grid held any before it.
    bool mend = grid.MayHoldWide();
    bool wroteWide = false;
    // The cursor row's cells from first to out are written, and from
    // rowFirst on in the row as a whole (marks split a row's cells); out is
    // one past the last cell when a wrap is pending.
    CellGrid::RowState* row;
    TavCell* line;
    TavCell* lastCell;
    TavCell* out;
    TavCell* first;
    TavCell* rowFirst;
    auto open = [&] {
        row = &grid.State(cursorBlock);
        line = cursorLine;
        lastCell = line + cols - 1;
        out = guard.wrapPending ? lastCell + 1 : line + cursorCol;
        first = out;
        openCursorRow();
    };
    auto commit = [&] {
        if (out > first)
            wroteTo(*row, int32(out - line), cols, true);
    };
    // The end of the run's cells in a row.
    auto finish = [&] {
        commit();
        if (mend && out > rowFirst)
            mendRun(int32(rowFirst - line), int32(out - line));
    };
    auto wrap = [&] {
        finish();
        cursorCol = 0;
        lineFeed();
        open();
        rowFirst = first;
    };
    open();
    rowFirst = first;
    while (p < end) {
        // Printable ASCII, most of the characters between the wide ones,
        // takes a cell without decoding.
        const uchar lead = *p;
        if (isPrintable(lead)) {
            if (out > lastCell)
                wrap();
            storeWord(out, base | lead);
            out++;
            p++;
            continue;
        }
        uint32 ch;
        int32 width;
        if (lead >= 0xe0) {
            ch = nextLong(p, end, lead);
            if (ch == kNoCharacter)
                break;
            width = widthOf.Blocks(ch);
        } else if (lead >= 0xc2 && end - p >= 2 && int8(p[1]) < -64) {
            // Two bytes, the most common after ASCII, whose lead byte from
            // 0xc2 on makes no overlong form: as nextChar takes them, with
            // the width from the small table.
            ch = (uint32(lead) << 6) + p[1] - ((0xc0u << 6) + 0x80u);
            p += 2;
            if (ch < 0xa0)
                continue;
            width = widthOf.TwoByte(ch);
        } else {
            // The lines of a text end in CR LF; the run goes on after them,
            // and writes over the wide characters it wrote itself after a
            // CR. Any other control, or a byte that starts no character,
            // ends it.
            if (lead != '\r' && lead != '\n')
                break;
            finish();
            p++;
            if (lead == '\r')
                carriageReturn<true>();
            else if (!quickLineFeedHere())
                lineFeed();
            mend |= wroteWide;
            open();
            rowFirst = first;
            continue;
        }
        if (width == 1) {
            if (out > lastCell)
                wrap();
            storeWord(out, base | ch);
            out++;
            continue;
        }
        if (width == 0) {
            // A mark after a character of this run that carries none joins
            // it here when the cluster is at hand; the others find their
            // cell from the cursor, which goes where the run has got to
            // first, and may need the tables collected.
            if (out > first) {
                TavCell* cell = IsWideRight(out[-1].ch) ? out - 2 : out - 1;
                const uint32 at = cell->ch;
                if ((at & CELL_CLUSTER) == 0) {
                    const uint32 index = recentCluster(at & CELL_CODE_MASK, ch);
                    if (index != ClusterTable::kNone) {
                        cell->ch = (at & CELL_WIDE_MASK) | CELL_CLUSTER | index;
                        continue;
                    }
                }
            }
            commit();
            joinMark(ch);
            open();
            continue;
        }
        // A wide character wraps whole from the last cell.
        if (out >= lastCell)
            wrap();
        storeWord(out, base | CELL_WIDE_LEFT | ch);
        storeWord(out + 1, rightHalf);
        out += 2;
        wroteWide = true;
    }
    finish();
    if (wroteWide) {
        grid.SetMayHoldWide();
        guard.care |= 2;
    }
    return p;
}

// Text within margins.
const uchar* TavScreen::writeCareful(const uchar* p, const uchar* end)
{
    while (p < end) {
        uint32 ch = nextChar(p, end);
        if (ch >= kNotShown) {
            if (ch == kNoCharacter)
                break;
            continue;
        }
        placeChar(ch, unicodeWidths ? cellwidth::Of(*widths, ch) : 1);
    }
    return p;
}

void TavScreen::WriteDisplay(const uchar* data, size_t len, uint32)
{
    if (data == nullptr)
        return;
    // The most common calls by far: a few characters of printable ASCII,
    // stored here with nothing else set up. This path makes no call but
    // the last, so it saves one register at most; longer runs are counted
    // and stored sixteen bytes at a time by writeStart. A row written only
    // up to before the cursor, whose blanks need storing first, and
    // whatever follows the run (a control, a character for the next row) go
    // the general way.
    if (plainWrite()) {
        CellGrid::RowState& row = grid.State(cursorBlock);
        int32 col = cursorCol;
        if (row.WrittenTo(col)) {
            if (len >= 4 || len >= size_t(grid.Columns() - col)) {
                writeStart(data, len);
                return;
            }
            size_t n = storePrintable(cursorLine + col, data, len, penWord());
            wroteWithin(row, col + int32(n));
            if (n == len || (n + 1 == len && lineControl<true>(data[n])))
                return;
            data += n;
            len -= n;
        }
    }
    if (len == 1 && guard.pendingNeeded == 0 && lineControl<false>(*data))
        return;
    writeText(data, data + len);
}

[[gnu::noinline]] void TavScreen::writeStart(const uchar* data, size_t len)
{
    CellGrid::RowState& row = grid.State(cursorBlock);
    int32 col = cursorCol;
    TavCell* out = cursorLine + col;
    const uint64 base = penWord();
    size_t room = size_t(grid.Columns() - col);
    // Writes shorter than four come here only when they reach the last
    // column, so this takes four bytes and more. Those that end in a
    // control (a line end) or in the lead byte of a split character go the
    // general way, which takes those as they come.
    if (len < kShortRun && len < room && isPrintable(data[len - 1])) {
        // All of it ends before the last column: nothing wraps. Text that
        // stops at a control has its printable part stored on its own.
        size_t n = storeShortRun(out, data, len, base);
        if (n != len && n != 0)
            storeAscii(out, data, n, base);
        wroteWithin(row, col + int32(n));
        if (n == len || (n + 1 == len && lineControl<true>(data[n])))
            return;
        writeText(data + n, data + len);
        return;
    }
    size_t avail = std::min(len, room);
    size_t n = 0;
    if (avail < 4) {
        n = storePrintable(out, data, avail, base);
    } else {
        n = printableRun(data, avail);
        if (n != 0)
            storeAscii(out, data, n, base);
    }
    if (n < room)
        wroteWithin(row, col + int32(n));
    else
        wroteRow(row, grid.Columns(), autowrap());
    if (n == len || (n + 1 == len && lineControl<true>(data[n])))
        return;
    writeText(data + n, data + len);
}

// Kept out of WriteDisplay, so that the short runs it stores on entry do not
// pay for saving the registers this loop needs.
[[gnu::noinline]] void TavScreen::writeText(const uchar* p, const uchar* end)
{
    while (p < end) {
        if (guard.pendingNeeded != 0) {
            p = resumePending(p, end);
            continue;
        }
        uchar b = *p;
        if (isPrintable(b)) {
            if (marginsSet) {
                p = writeCareful(p, end);
                continue;
            }
            size_t n = printableRun(p, size_t(end - p));
            // With Unicode widths, text of other characters than ASCII
            // goes on in one run, the ASCII among it too.
            if (unicodeWidths && p + n < end && p[n] >= 0xc2) {
                p = writeWideRun(p, end);
                continue;
            }
            writeAsciiRows(p, n);
            p += n;
            continue;
        }
        if (b >= 0xc2 && b <= 0xf4) {
            // The start of a character that the data splits, held back for
            // the next write: the emulator cuts text at every C1 control,
            // continuation bytes included, so this often ends a write.
            // The row is left stored up to the cursor, as a run would leave it.
            const size_t left = size_t(end - p);
            if (left < 3 && (left == 1 || (b >= 0xe0 && int8(p[1]) < -64))) {
                if (autowrap())
                    openCursorRow();
                p = brokenSequence(p, end);
                continue;
            }
            // A run of whole UTF-8 characters: decoded in place and stored
            // straight into the row, or placed one at a time within margins.
            // The narrow runs beside wide characters, after the extension
            // was used, mend halves one character at a time too.
            const uchar* q = marginsSet || (careful() && !unicodeWidths) ? writeCareful(p, end)
                             : unicodeWidths                             ? writeWideRun(p, end)
                                                                         : writeRun(p, end);
            if (q == p)
                q = brokenSequence(p, end);
            p = q;
            continue;
        }
        p++;
        if (lineControl<false>(b))
            continue;
        if (b == 0x07) {
            bells++;
            continue;
        }
        // Other controls and DEL are not shown; a byte from 0xa0 on that
        // starts no UTF-8 character is a Latin-1 one.
        if (!IsControlCharacter(b))
            putChar(b);
    }
}

// The bytes held back stand for themselves (Latin-1), but for those in the
// range of the C1 controls.
void TavScreen::showLatin1(const uchar* bytes, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (!IsControlCharacter(bytes[i]))
            putChar(bytes[i]);
}

// A lead byte at p that does not start a whole, well-formed character: when
// the data ends before the character could, its bytes are held back for
// the next write; otherwise they stand for themselves, and what broke the
// character is looked at on its own.
const uchar* TavScreen::brokenSequence(const uchar* p, const uchar* end)
{
    size_t need = Utf8Length(*p);
    size_t have = 1;
    while (have < need && p + have < end && IsContinuation(p[have]))
        have++;
    if (have < need && p + have == end) {
        memcpy(pending, p, have);
        pendingLength = uint8(have);
        guard.pendingNeeded = uint8(need);
        return end;
    }
    showLatin1(p, have);
    return p + have;
}

// The continuation of a character split over two writes.
const uchar* TavScreen::resumePending(const uchar* p, const uchar* end)
{
    while (pendingLength < guard.pendingNeeded && p < end && IsContinuation(*p))
        pending[pendingLength++] = *p++;
    if (pendingLength < guard.pendingNeeded && p == end)
        return p;  // still not whole
    uint8 length = pendingLength;
    guard.pendingNeeded = 0;
    pendingLength = 0;
    if (length == Utf8Length(pending[0])) {
        const uchar* q = pending;
        uint32 ch = nextChar(q, pending + length);
        if (ch != kNoCharacter) {
            if (ch != kNotShown)
                putChar(ch);
            return p;
        }
    }
    showLatin1(pending, length);
    return p;
}
