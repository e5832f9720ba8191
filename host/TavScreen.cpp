#include "host/TavScreen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Larger screens are refused rather than allocated: no terminal needs them
// and a window-size report from a confused peer should not cost gigabytes.
constexpr int32 kMaxDimension = 2000;

int32 clampDimension(int32 n)
{
    return std::clamp<int32>(n, 1, kMaxDimension);
}

// Characters that never go into a cell: the C0 controls, DEL and the C1
// controls (as bytes and as code points).
bool isControl(uint32 ch)
{
    return ch < 0x20 || (ch >= 0x7f && ch < 0xa0);
}

// Cells are moved as one 64-bit word each: the compiler then writes a row
// with wide stores instead of four narrow ones per cell. The character is
// the low half of the word.
static_assert(std::endian::native == std::endian::little, "cells are packed little-endian");

constexpr TavCell kDefaultBlank = {' ', 0, 0, 0, 0};

uint64 packCell(const TavCell& cell)
{
    uint64 v;
    memcpy(&v, &cell, sizeof v);
    return v;
}

void fillCells(TavCell* out, size_t n, const TavCell& cell)
{
    uint64 v = packCell(cell);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i pair = _mm_set1_epi64x(int64(v));
    for (; i + 8 <= n; i += 8) {
        __m128i* to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, pair);
        _mm_storeu_si128(to + 1, pair);
        _mm_storeu_si128(to + 2, pair);
        _mm_storeu_si128(to + 3, pair);
    }
    for (; i + 2 <= n; i += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pair);
#endif
    for (; i < n; i++)
        memcpy(out + i, &v, sizeof v);
}

// Whether all eight bytes of a word are printable ASCII (0x20 to 0x7e): no
// byte below 0x20 and none above 0x7e, each tested for all bytes at once.
bool allPrintable(uint64 w)
{
    constexpr uint64 ones = 0x0101010101010101ull;
    constexpr uint64 highs = 0x8080808080808080ull;
    uint64 below = (w - ones * 0x20) & ~w & highs;
    uint64 above = ((w + ones * (127 - 0x7e)) | w) & highs;
    return (below | above) == 0;
}

// Stores cells for the printable ASCII at the start of p, at most room of
// them, reading no further than p + avail; returns how many it stored. The
// caller finishes what is left byte by byte (a run cut by the end of the
// row or of the block).
size_t storeAsciiBlock(TavCell* out, const uchar* p, size_t room, size_t avail, uint64 base)
{
    size_t done = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte is printable when, as a signed byte,
    // it is above 0x1f and below 0x7f. Each byte becomes the low half of a
    // cell, the rendition its high half.
    const __m128i low = _mm_set1_epi8(0x1f);
    const __m128i high = _mm_set1_epi8(0x7f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i attrs = _mm_set1_epi32(int(uint32(base >> 32)));
    while (done + 16 <= room && done + 16 <= avail) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + done));
        __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(bytes, low), _mm_cmplt_epi8(bytes, high));
        uint32 mask = uint32(_mm_movemask_epi8(ok));
        if (mask != 0xffff) {
            // The run ends inside these sixteen: its printable start is
            // stored from the halves already unpacked, eight cells at most
            // through the first half's registers.
            size_t k = size_t(std::countr_one(mask));
            if (k >= 8) {
                __m128i w = _mm_unpacklo_epi8(bytes, zero);
                __m128i a = _mm_unpacklo_epi16(w, zero);
                __m128i b = _mm_unpackhi_epi16(w, zero);
                __m128i* to = reinterpret_cast<__m128i*>(out + done);
                _mm_storeu_si128(to, _mm_unpacklo_epi32(a, attrs));
                _mm_storeu_si128(to + 1, _mm_unpackhi_epi32(a, attrs));
                _mm_storeu_si128(to + 2, _mm_unpacklo_epi32(b, attrs));
                _mm_storeu_si128(to + 3, _mm_unpackhi_epi32(b, attrs));
                done += 8;
                k -= 8;
            }
            for (size_t i = 0; i < k; i++) {
                uint64 v = base | p[done + i];
                memcpy(out + done + i, &v, sizeof v);
            }
            return done + k;
        }
        __m128i words[2] = {_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero)};
        __m128i* to = reinterpret_cast<__m128i*>(out + done);
        for (int h = 0; h < 2; h++) {
            __m128i chars[2] = {_mm_unpacklo_epi16(words[h], zero), _mm_unpackhi_epi16(words[h], zero)};
            for (int q = 0; q < 2; q++) {
                _mm_storeu_si128(to++, _mm_unpacklo_epi32(chars[q], attrs));
                _mm_storeu_si128(to++, _mm_unpackhi_epi32(chars[q], attrs));
            }
        }
        done += 16;
    }
#endif
    for (uint64 w; done + 8 <= room && done + 8 <= avail && (memcpy(&w, p + done, 8), allPrintable(w)); done += 8) {
        for (size_t i = 0; i < 8; i++) {
            uint64 v = base | ((w >> (8 * i)) & 0xff);
            memcpy(out + done + i, &v, sizeof v);
        }
    }
    return done;
}

// Decodes a UTF-8 character of need bytes (2 to 4, its lead byte already
// known to be one) and says whether it is well formed: the continuation
// bytes present, no overlong form, no surrogate, nothing above U+10FFFF.
inline bool decodeUtf8(const uchar* p, size_t need, uint32* out)
{
    uint32 ch = p[0] & (0x7f >> need);
    for (size_t i = 1; i < need; i++) {
        if ((p[i] & 0xc0) != 0x80)
            return false;
        ch = (ch << 6) | (p[i] & 0x3f);
    }
    static const uint32 smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < smallest[need] || (ch >= 0xd800 && ch <= 0xdfff) || ch > 0x10ffff)
        return false;
    *out = ch;
    return true;
}

}  // namespace

TavScreen::TavScreen(int32 rowCount, int32 colCount)
    : rows(clampDimension(rowCount)), cols(clampDimension(colCount))
{
    cells.assign(size_t(rows) * size_t(cols), TavCell{' ', 0, 0, 0, 0});
    rowUsed.assign(size_t(rows), 0);
    resetRows();
    regionBottom = rows - 1;
}

void TavScreen::resetRows()
{
    rowSlots.assign(2 * size_t(rows), 0);
    for (int32 r = 0; r < rows; r++)
        rowSlots[size_t(r)] = uint32(r);
    firstSlot = 0;
}

void TavScreen::SetCellSize(float width, float height)
{
    if (width > 0.0f && height > 0.0f) {
        cellWidth = width;
        cellHeight = height;
    }
}

void TavScreen::Resize(int32 rowCount, int32 colCount)
{
    int32 newRows = clampDimension(rowCount);
    int32 newCols = clampDimension(colCount);
    if (newRows == rows && newCols == cols)
        return;
    // When the screen gets shorter the rows above the cursor give way, so
    // that the line being typed on stays visible.
    int32 shift = std::max<int32>(0, cursorRow - newRows + 1);
    std::vector<TavCell> newCells(size_t(newRows) * size_t(newCols), TavCell{' ', 0, 0, 0, 0});
    int32 keepRows = std::min(newRows, rows - shift);
    int32 keepCols = std::min(newCols, cols);
    for (int32 r = 0; r < keepRows; r++) {
        const TavCell* from = Row(r + shift);
        std::copy(from, from + keepCols, &newCells[size_t(r) * size_t(newCols)]);
    }
    cells.swap(newCells);
    rows = newRows;
    cols = newCols;
    rowUsed.assign(size_t(rows), keepCols);
    resetRows();
    cursorRow = std::clamp(cursorRow - shift, 0, rows - 1);
    cursorCol = std::clamp(cursorCol, 0, cols - 1);
    wrapPending = false;
    regionTop = 0;
    regionBottom = rows - 1;
}

void TavScreen::ResetTerminal(bool hard)
{
    pen = TavCell{' ', 0, 0, 0, 0};
    regionTop = 0;
    regionBottom = rows - 1;
    modeFlags = 0;
    linefeed = "\n";
    enter = "\r";
    wrapPending = false;
    if (hard) {
        fillCells(cells.data(), cells.size(), pen);
        std::fill(rowUsed.begin(), rowUsed.end(), 0);
        cursorRow = 0;
        cursorCol = 0;
        pendingLength = 0;
        pendingNeeded = 0;
    }
}

void TavScreen::SetTitle(const char* text)
{
    title = text != nullptr ? text : "";
    titleChanges++;
}

void TavScreen::GetScreenSize(int32* rowCount, int32* colCount) const
{
    if (rowCount != nullptr)
        *rowCount = rows;
    if (colCount != nullptr)
        *colCount = cols;
}

void TavScreen::SetCursor(int32 row, int32 col)
{
    cursorRow = std::clamp(row, 0, rows - 1);
    cursorCol = std::clamp(col, 0, cols - 1);
    wrapPending = false;
}

void TavScreen::GetCursor(int32* row, int32* col) const
{
    if (row != nullptr)
        *row = cursorRow;
    if (col != nullptr)
        *col = cursorCol;
}

int32 TavScreen::ColumnAt(float x) const
{
    float c = std::floor(x / cellWidth);
    if (!(c >= 0.0f))  // negative or not a number
        return 0;
    return c >= float(cols - 1) ? cols - 1 : int32(c);
}

int32 TavScreen::RowAt(float y) const
{
    float r = std::floor(y / cellHeight);
    if (!(r >= 0.0f))
        return 0;
    return r >= float(rows - 1) ? rows - 1 : int32(r);
}

void TavScreen::SetScrollRegion(int32 top, int32 bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    // A DEC terminal ignores margins that do not leave at least two lines.
    if (top < bottom) {
        regionTop = top;
        regionBottom = bottom;
    }
}

void TavScreen::GetScrollRegion(int32* top, int32* bottom, int32* left, int32* right) const
{
    if (top != nullptr)
        *top = regionTop;
    if (bottom != nullptr)
        *bottom = regionBottom;
    if (left != nullptr)
        *left = 0;
    if (right != nullptr)
        *right = cols - 1;
}

uint8 TavScreen::colorIndex(int32 color)
{
    // 9 and 10 come from SGR 38 and 39 (extended and default colour); both
    // show as the default colour here.
    return color >= 1 && color <= 8 ? uint8(color) : 0;
}

TavCell TavScreen::blank(uchar fill, uint32 style) const
{
    // Erased cells take the current background, as on xterm.
    return TavCell{isControl(fill) ? uint32(' ') : uint32(fill), uint8(style), 0, pen.bg, 0};
}

void TavScreen::fillRow(int32 row, int32 from, int32 to, TavCell cell)
{
    from = std::max(from, 0);
    to = std::min(to, cols - 1);
    if (from > to)
        return;
    int32& u = used(row);
    if (packCell(cell) != packCell(kDefaultBlank)) {
        u = std::max(u, to + 1);
    } else if (to + 1 >= u) {
        // Blanks up to the end: only the written part needs clearing.
        if (from < u)
            fillCells(rowCells(row) + from, size_t(u - from), cell);
        u = std::min(u, from);
        return;
    }
    fillCells(rowCells(row) + from, size_t(to - from + 1), cell);
}

void TavScreen::ScrollLines(int32 top, int32 bottom, int32 n)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    if (top > bottom || n == 0)
        return;
    int64 height = int64(bottom) - top + 1;
    int64 count = n < 0 ? -int64(n) : int64(n);
    TavCell empty = blank(' ', 0);
    if (count >= height) {
        for (int32 r = top; r <= bottom; r++)
            fillRow(r, 0, cols - 1, empty);
        return;
    }
    int32 k = int32(count);
    if (n == -1 && top == 0 && bottom == rows - 1) {
        if (firstSlot == rows) {
            std::copy(rowSlots.begin() + rows, rowSlots.end(), rowSlots.begin());
            firstSlot = 0;
        }
        uint32 freed = rowSlots[size_t(firstSlot)];
        firstSlot++;
        rowSlots[size_t(firstSlot) + size_t(rows) - 1] = freed;
        fillRow(bottom, 0, cols - 1, empty);
        return;
    }
    auto first = rowSlots.begin() + firstSlot + top;
    auto last = rowSlots.begin() + firstSlot + bottom + 1;
    if (n == -1) {
        // The common case, a line feed at the bottom: one row handle goes
        // round from the top to the bottom.
        uint32 freed = *first;
        std::copy(first + 1, last, first);
        *(last - 1) = freed;
        fillRow(bottom, 0, cols - 1, empty);
    } else if (n < 0) {
        std::rotate(first, first + k, last);
        for (int32 r = bottom - k + 1; r <= bottom; r++)
            fillRow(r, 0, cols - 1, empty);
    } else {
        std::rotate(first, last - k, last);
        for (int32 r = top; r < top + k; r++)
            fillRow(r, 0, cols - 1, empty);
    }
}

void TavScreen::EraseChars(int32 from, int32 to, uchar fill, uint32 style)
{
    fillRow(cursorRow, from, to, blank(fill, style));
}

void TavScreen::DeleteChars(int32 from, int32 to, uchar fill, uint32 style)
{
    from = std::max(from, 0);
    to = std::min(to, cols - 1);
    if (from > to)
        return;
    int32 n = to - from + 1;
    TavCell* line = rowCells(cursorRow);
    std::copy(line + from + n, line + cols, line + from);
    TavCell empty = blank(fill, style);
    fillCells(line + cols - n, size_t(n), empty);
    if (packCell(empty) != packCell(kDefaultBlank))
        used(cursorRow) = cols;
    wrapPending = false;
}

void TavScreen::InsertChars(int32 from, int32 to, uchar fill, uint32 style)
{
    from = std::max(from, 0);
    if (from >= cols || to < from)
        return;
    int64 n = std::min<int64>(int64(to) - from + 1, int64(cols) - from);
    TavCell* line = rowCells(cursorRow);
    std::copy_backward(line + from, line + cols - n, line + cols);
    TavCell empty = blank(fill, style);
    fillCells(line + from, size_t(n), empty);
    int32& u = used(cursorRow);
    u = packCell(empty) != packCell(kDefaultBlank) ? cols : int32(std::min<int64>(cols, int64(std::max(u, from)) + n));
    wrapPending = false;
}

void TavScreen::EraseToLineEnd(uchar fill, uint32 style)
{
    fillRow(cursorRow, cursorCol, cols - 1, blank(fill, style));
}

void TavScreen::EraseToLineStart(uchar fill, uint32 style)
{
    fillRow(cursorRow, 0, cursorCol, blank(fill, style));
}

void TavScreen::EraseLine(uchar fill, uint32 style)
{
    fillRow(cursorRow, 0, cols - 1, blank(fill, style));
}

void TavScreen::EraseToScreenEnd(uchar fill, uint32 style)
{
    TavCell cell = blank(fill, style);
    fillRow(cursorRow, cursorCol, cols - 1, cell);
    for (int32 r = cursorRow + 1; r < rows; r++)
        fillRow(r, 0, cols - 1, cell);
}

void TavScreen::EraseToScreenStart(uchar fill, uint32 style)
{
    TavCell cell = blank(fill, style);
    for (int32 r = 0; r < cursorRow; r++)
        fillRow(r, 0, cols - 1, cell);
    fillRow(cursorRow, 0, cursorCol, cell);
}

void TavScreen::SendToRemote(const uchar* data, size_t len)
{
    if (remote != nullptr && len > 0)
        remote->Send(data, len);
}

void TavScreen::lineFeed()
{
    wrapPending = false;
    if (cursorRow == regionBottom)
        ScrollLines(regionTop, regionBottom, -1);
    else if (cursorRow < rows - 1)
        cursorRow++;
}

inline void TavScreen::putChar(uint32 ch)
{
    if (wrapPending) {
        wrapPending = false;
        if ((modeFlags & MODE_NO_AUTOWRAP) == 0) {
            cursorCol = 0;
            lineFeed();
        }
    }
    TavCell cell = pen;
    cell.ch = ch;
    uint32 b = block(cursorRow);
    cells[size_t(b) * size_t(cols) + size_t(cursorCol)] = cell;
    int32& u = rowUsed[b];
    u = std::max(u, cursorCol + 1);
    if (cursorCol < cols - 1)
        cursorCol++;
    else if ((modeFlags & MODE_NO_AUTOWRAP) == 0)
        wrapPending = true;
}

// Built into the text loop, so that a short run costs no call; longer runs
// and those that reach the end of the row go on to writeAsciiRows.
[[gnu::always_inline]] inline const uchar* TavScreen::writeAscii(const uchar* p, const uchar* end)
{
    TavCell cell = pen;
    cell.ch = 0;
    const uint64 base = packCell(cell);
    // A short run, what an application's screen updates mostly send, that
    // ends before the row does: one plain loop, without the setup of the
    // block stores. A run that reaches the end of the row is written again by
    // writeAsciiRows, the same cells with the same values, which wraps it.
    if (!wrapPending && size_t(end - p) < 16) {
        uint32 b = block(cursorRow);
        TavCell* out = &cells[size_t(b) * size_t(cols) + size_t(cursorCol)];
        size_t room = size_t(cols - cursorCol);
        size_t avail = std::min(room, size_t(end - p));
        size_t n = 0;
        for (; n < avail && p[n] >= 0x20 && p[n] < 0x7f; n++) {
            uint64 v = base | p[n];
            memcpy(out + n, &v, sizeof v);
        }
        if (n < room) {
            cursorCol += int32(n);
            int32& u = rowUsed[b];
            u = std::max(u, cursorCol);
            return p + n;
        }
    }
    return writeAsciiRows(p, end);
}

[[gnu::noinline]] const uchar* TavScreen::writeAsciiRows(const uchar* p, const uchar* end)
{
    TavCell cell = pen;
    cell.ch = 0;
    const uint64 base = packCell(cell);
    bool autowrap = (modeFlags & MODE_NO_AUTOWRAP) == 0;
    while (p < end && *p >= 0x20 && *p < 0x7f) {
        if (wrapPending) {
            wrapPending = false;
            if (autowrap) {
                cursorCol = 0;
                lineFeed();
            }
        }
        // Scanning and storing in one pass: the run ends at the first byte
        // that is not printable ASCII or at the end of the row.
        TavCell* out = rowCells(cursorRow) + cursorCol;
        size_t room = size_t(cols - cursorCol);
        size_t avail = std::min(room, size_t(end - p));
        size_t n = storeAsciiBlock(out, p, room, size_t(end - p), base);
        while (n < avail && p[n] >= 0x20 && p[n] < 0x7f) {
            uint64 v = base | p[n];
            memcpy(out + n, &v, sizeof v);
            n++;
        }
        p += n;
        int32& u = used(cursorRow);
        u = std::max(u, cursorCol + int32(n));
        if (n < room) {
            cursorCol += int32(n);
            break;
        }
        cursorCol = cols - 1;
        if (autowrap) {
            wrapPending = true;
        } else {
            // Without autowrap the rest of the run overwrites the last column.
            const uchar* last = p;
            while (p < end && *p >= 0x20 && *p < 0x7f)
                last = p++;
            if (last != p) {
                uint64 v = base | *last;
                memcpy(out + n - 1, &v, sizeof v);
            }
            break;
        }
    }
    return p;
}

// Built into WriteDisplay: the emulator cuts text at every byte from 0x80 to
// 0x9f, so these runs are a character or two long and a call of their own
// would cost as much as the characters.
[[gnu::always_inline]] inline const uchar* TavScreen::writeMultibyte(const uchar* p, const uchar* end)
{
    TavCell cell = pen;
    cell.ch = 0;
    const uint64 base = packCell(cell);
    const uint32 b = block(cursorRow);
    TavCell* line = &cells[size_t(b) * size_t(cols)];
    const int32 last = cols - 1;
    int32 col = cursorCol;
    int32 reach = 0;  // one past the last column written
    while (p < end) {
        uchar lead = *p;
        if (lead < 0xc2 || lead > 0xf4)
            break;
        uint32 ch = 0;
        if (lead < 0xe0) {
            // Two bytes, the most common: a lead byte from 0xc2 on cannot
            // make an overlong form, so only the continuation byte is checked.
            if (end - p < 2 || (p[1] & 0xc0) != 0x80)
                break;
            ch = (uint32(lead & 0x1f) << 6) | uint32(p[1] & 0x3f);
            p += 2;
        } else {
            size_t need = lead < 0xf0 ? 3 : 4;
            if (size_t(end - p) < need || !decodeUtf8(p, need, &ch))
                break;
            p += need;
        }
        if (isControl(ch))  // U+0080 to U+009F are not shown
            continue;
        uint64 v = base | ch;
        memcpy(line + col, &v, sizeof v);
        reach = col + 1;
        if (col < last) {
            col++;
        } else if ((modeFlags & MODE_NO_AUTOWRAP) == 0) {
            wrapPending = true;
            break;
        }
        // Without autowrap the next character overwrites the last column.
    }
    if (reach != 0) {
        int32& u = rowUsed[b];
        u = std::max(u, reach);
    }
    cursorCol = col;
    return p;
}

void TavScreen::WriteDisplay(const uchar* data, size_t len, uint32)
{
    if (data == nullptr)
        return;
    // The most common call by far: a short run of printable ASCII that ends
    // inside the row, stored before anything else is set up. A byte that is
    // not printable ASCII sends the whole call the general way, which writes
    // the cells stored so far again with the same values.
    if (len != 0 && len < 16 && pendingNeeded == 0 && !wrapPending && len < size_t(cols - cursorCol) && data[0] >= 0x20 &&
        data[0] < 0x7f) {
        TavCell cell = pen;
        cell.ch = 0;
        const uint64 base = packCell(cell);
        uint32 b = block(cursorRow);
        TavCell* out = &cells[size_t(b) * size_t(cols) + size_t(cursorCol)];
        size_t n = 0;
        for (; n < len && data[n] >= 0x20 && data[n] < 0x7f; n++) {
            uint64 v = base | data[n];
            memcpy(out + n, &v, sizeof v);
        }
        if (n == len) {
            cursorCol += int32(n);
            int32& u = rowUsed[b];
            u = std::max(u, cursorCol);
            return;
        }
    }
    writeText(data, data + len);
}

// Kept out of WriteDisplay, so that the short runs it stores on entry do not
// pay for saving the registers this loop needs.
[[gnu::noinline]] void TavScreen::writeText(const uchar* p, const uchar* end)
{
    while (p < end) {
        uchar b = *p;
        if (pendingNeeded == 0) {
            if (b >= 0x20 && b < 0x7f) {
                p = writeAscii(p, end);
                continue;
            }
            // A run of whole UTF-8 characters in the block: decoded in place
            // and stored straight into the row. What it leaves (a broken or
            // split character, or the wrap pending) goes the general way.
            if (b >= 0xc2 && b <= 0xf4 && !wrapPending) {
                const uchar* q = writeMultibyte(p, end);
                if (q != p) {
                    p = q;
                    continue;
                }
            }
            // A whole UTF-8 character in the block: decoded in place.
            if (b >= 0xc2 && b <= 0xf4) {
                size_t need = b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
                uint32 ch = 0;
                if (size_t(end - p) >= need && decodeUtf8(p, need, &ch)) {
                    if (!isControl(ch))
                        putChar(ch);
                    p += need;
                    continue;
                }
            }
        }
        p++;
        if (pendingNeeded != 0) {
            if ((b & 0xc0) == 0x80) {
                pending[pendingLength++] = b;
                if (pendingLength < pendingNeeded)
                    continue;
                uint32 ch = pending[0] & (0x7f >> pendingNeeded);
                for (uint8 i = 1; i < pendingLength; i++)
                    ch = (ch << 6) | (pending[i] & 0x3f);
                bool valid = (pendingNeeded == 2 && ch >= 0x80) ||
                             (pendingNeeded == 3 && ch >= 0x800 && (ch < 0xd800 || ch > 0xdfff)) ||
                             (pendingNeeded == 4 && ch >= 0x10000 && ch <= 0x10ffff);
                if (valid) {
                    pendingNeeded = 0;
                    pendingLength = 0;
                    if (!isControl(ch))
                        putChar(ch);
                    continue;
                }
            }
            // Not UTF-8 after all: the bytes held back stand for themselves
            // (Latin-1), and this byte is looked at again on its own.
            for (uint8 i = 0; i < pendingLength; i++)
                if (!isControl(pending[i]))
                    putChar(pending[i]);
            bool consumed = pendingLength == pendingNeeded;
            pendingNeeded = 0;
            pendingLength = 0;
            if (consumed)
                continue;
        }
        switch (b) {
            case '\n': lineFeed(); continue;
            case '\r':
                cursorCol = 0;
                wrapPending = false;
                continue;
            case 0x07: bells++; continue;
            default: break;
        }
        if (b < 0x80) {
            if (b >= 0x20 && b < 0x7f)
                putChar(b);  // a character that was held back by a broken sequence
            continue;        // other controls and DEL are not shown
        }
        if (b >= 0xc2 && b <= 0xdf)
            pendingNeeded = 2;
        else if (b >= 0xe0 && b <= 0xef)
            pendingNeeded = 3;
        else if (b >= 0xf0 && b <= 0xf4)
            pendingNeeded = 4;
        if (pendingNeeded != 0) {
            pending[0] = b;
            pendingLength = 1;
        } else if (!isControl(b)) {
            putChar(b);
        }
    }
}
