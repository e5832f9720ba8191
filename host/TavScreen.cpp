#include "host/TavScreen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/Simd.h"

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

constexpr uint64 kBlankWord = uint64(' ');  // kDefaultBlank packed

[[gnu::always_inline]] inline void storeWord(TavCell* out, uint64 v)
{
    memcpy(out, &v, sizeof v);
}

[[gnu::always_inline]] inline void fillCells(TavCell* out, size_t n, uint64 v)
{
#if TAV_SSE2
    if (n >= 2) {
        // Pairs of cells; the stores at the end overlap those before them
        // when the count is not a multiple of their width.
        const __m128i pair = _mm_set1_epi64x(int64(v));
        auto put = [&](size_t at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), pair); };
        if (n < 8) {
            put(0);
            put(n - 2);
            if (n > 4) {
                put(2);
                put(n - 4);
            }
            return;
        }
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            put(i);
            put(i + 2);
            put(i + 4);
            put(i + 6);
        }
        if (i < n) {
            put(n - 8);
            put(n - 6);
            put(n - 4);
            put(n - 2);
        }
        return;
    }
#endif
    for (size_t i = 0; i < n; i++)
        storeWord(out + i, v);
}

[[gnu::always_inline]] inline bool isPrintable(uchar b)
{
    return b >= 0x20 && b < 0x7f;
}

#if TAV_SSE2
// One bit a byte, set where the byte is printable ASCII: 0x20 to 0x7e are
// the bytes that, plus one, are above 0x20 as signed bytes (0x7f and the
// bytes from 0x80 on go to zero or below).
[[gnu::always_inline]] inline uint32 printableBits(__m128i bytes)
{
    __m128i next = _mm_add_epi8(bytes, _mm_set1_epi8(1));
    return uint32(_mm_movemask_epi8(_mm_cmpgt_epi8(next, _mm_set1_epi8(0x20))));
}

[[gnu::always_inline]] inline __m128i load8(const uchar* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline __m128i load4(const uchar* p)
{
    uint32 w;
    memcpy(&w, p, sizeof w);
    return _mm_cvtsi32_si128(int(w));
}
#endif

// How many of the len bytes at p, from the first on, are printable ASCII.
// Nothing past p + len is read: a short run is looked at through two
// loads that overlap in the middle.
[[gnu::always_inline]] inline size_t printableRun(const uchar* p, size_t len)
{
#if TAV_SSE2
    if (len >= 16) {
        size_t i = 0;
        for (; i + 16 <= len; i += 16) {
            uint32 m = printableBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
            if (m != 0xffff)
                return i + size_t(std::countr_one(m));
        }
        if (i == len)
            return len;
        // The last sixteen bytes: bit k stands for byte len - 16 + k.
        uint32 m = printableBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + len - 16)));
        return i + size_t(std::countr_one(m >> (16 - (len - i))));
    }
    if (len >= 8) {
        // Bits 0 to 7 stand for bytes 0 to 7, bits 8 + k for byte len - 8 + k.
        uint32 m = printableBits(_mm_unpacklo_epi64(load8(p), load8(p + len - 8)));
        if ((m & 0xff) != 0xff)
            return size_t(std::countr_one(m));
        return 8 + size_t(std::countr_one((m >> 8) >> (16 - len)));
    }
    if (len >= 4) {
        uint32 m = printableBits(_mm_unpacklo_epi32(load4(p), load4(p + len - 4))) & 0xff;
        if ((m & 0xf) != 0xf)
            return size_t(std::countr_one(m));
        return 4 + size_t(std::countr_one((m >> 4) >> (8 - len)));
    }
#endif
    size_t n = 0;
    while (n < len && isPrintable(p[n]))
        n++;
    return n;
}

#if TAV_SSE2
// Cells for printable ASCII: each byte the low half of a cell, the
// rendition (attrs, the high half of the pen) the other.
[[gnu::always_inline]] inline void put4Cells(TavCell* out, __m128i chars, __m128i attrs)
{
    __m128i* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_unpacklo_epi32(chars, attrs));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi32(chars, attrs));
}

// The cells for the low four bytes of bytes.
[[gnu::always_inline]] inline void put4Bytes(TavCell* out, __m128i bytes, __m128i attrs)
{
    const __m128i zero = _mm_setzero_si128();
    put4Cells(out, _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero), attrs);
}

// The cells for the low eight bytes of bytes.
[[gnu::always_inline]] inline void put8Bytes(TavCell* out, __m128i bytes, __m128i attrs)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i w = _mm_unpacklo_epi8(bytes, zero);
    put4Cells(out, _mm_unpacklo_epi16(w, zero), attrs);
    put4Cells(out + 4, _mm_unpackhi_epi16(w, zero), attrs);
}

[[gnu::always_inline]] inline void put16Bytes(TavCell* out, __m128i bytes, __m128i attrs)
{
    put8Bytes(out, bytes, attrs);
    put8Bytes(out + 8, _mm_unpackhi_epi64(bytes, bytes), attrs);
}

[[gnu::always_inline]] inline __m128i attrsOf(uint64 base)
{
    return _mm_set1_epi32(int(uint32(base >> 32)));
}
#endif

// Stores the cells for n bytes of printable ASCII at p (n at least 1): each
// byte the low half of a cell, the rendition in base its high half. A run
// that is not a multiple of the store width ends with a store that
// overlaps the one before it, with the same values.
[[gnu::always_inline]] inline void storeAscii(TavCell* out, const uchar* p, size_t n, uint64 base)
{
#if TAV_SSE2
    if (n >= 4) {
        const __m128i attrs = attrsOf(base);
        if (n >= 8) {
            size_t i = 0;
            for (; i + 16 <= n; i += 16)
                put16Bytes(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), attrs);
            if (i + 8 <= n) {
                put8Bytes(out + i, load8(p + i), attrs);
                i += 8;
            }
            if (i < n)
                put8Bytes(out + n - 8, load8(p + n - 8), attrs);
            return;
        }
        put4Bytes(out, load4(p), attrs);
        put4Bytes(out + n - 4, load4(p + n - 4), attrs);
        return;
    }
    // One to three cells: the first, the middle and the last.
    storeWord(out, base | p[0]);
    storeWord(out + n / 2, base | p[n / 2]);
    storeWord(out + n - 1, base | p[n - 1]);
#else
    for (size_t i = 0; i < n; i++)
        storeWord(out + i, base | p[i]);
#endif
}

// The longest write storeShortRun takes, plus one.
constexpr size_t kShortRun = 32;

// Stores the cells for the n bytes at p (4 to kShortRun - 1) if they are
// all printable ASCII and returns n; otherwise stores nothing and returns
// how many of them, from the first on, are. Short writes come in every
// length, in no order a branch predictor could learn, so the length only
// picks one of three size classes; within a class two loads from the ends
// of the run, and two stores of cells that overlap in the middle, take any
// length alike. The test and the stores come from the same loads.
[[gnu::always_inline]] inline size_t storeShortRun(TavCell* out, const uchar* p, size_t n, uint64 base)
{
#if TAV_SSE2
    const __m128i attrs = attrsOf(base);
    switch (std::bit_width(n)) {
        case 5: {  // 16 to 31; bit k of tail stands for byte n - 16 + k
            __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
            uint32 mh = printableBits(head), mt = printableBits(tail);
            if ((mh & mt) != 0xffff) {
                if (mh != 0xffff)
                    return size_t(std::countr_one(mh));
                return 16 + size_t(std::countr_one(mt >> (32 - n)));
            }
            put16Bytes(out, head, attrs);
            put16Bytes(out + n - 16, tail, attrs);
            return n;
        }
        case 4: {  // 8 to 15; bits 8 + k stand for byte n - 8 + k
            __m128i head = load8(p);
            __m128i tail = load8(p + n - 8);
            uint32 m = printableBits(_mm_unpacklo_epi64(head, tail));
            if (m != 0xffff) {
                if ((m & 0xff) != 0xff)
                    return size_t(std::countr_one(m));
                return 8 + size_t(std::countr_one((m >> 8) >> (16 - n)));
            }
            put8Bytes(out, head, attrs);
            put8Bytes(out + n - 8, tail, attrs);
            return n;
        }
        default: {  // 4 to 7; bits 4 + k stand for byte n - 4 + k
            __m128i head = load4(p);
            __m128i tail = load4(p + n - 4);
            uint32 m = printableBits(_mm_unpacklo_epi32(head, tail)) & 0xff;
            if (m != 0xff) {
                if ((m & 0xf) != 0xf)
                    return size_t(std::countr_one(m));
                return 4 + size_t(std::countr_one((m >> 4) >> (8 - n)));
            }
            put4Bytes(out, head, attrs);
            put4Bytes(out + n - 4, tail, attrs);
            return n;
        }
    }
#else
    size_t k = 0;
    while (k < n && isPrintable(p[k]))
        k++;
    if (k == n)
        for (size_t i = 0; i < n; i++)
            storeWord(out + i, base | p[i]);
    return k;
#endif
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

// What nextChar gives for the bytes it does not make a character of.
constexpr uint32 kNoCharacter = 0xffffffffu;  // a control, a broken or split character: p stays
constexpr uint32 kNotShown = 0xfffffffeu;     // U+0080 to U+009F encoded: p moves past it

// The character at p, printable ASCII or a whole, well-formed UTF-8 one, p
// moved past it.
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
    if (lead < 0xf0) {
        if (end - p < 3 || int8(p[1]) >= -64 || int8(p[2]) >= -64)
            return kNoCharacter;
        uint32 ch = (uint32(lead & 0x0f) << 12) | (uint32(p[1] & 0x3f) << 6) | uint32(p[2] & 0x3f);
        if (ch < 0x800 || (ch >= 0xd800 && ch <= 0xdfff))  // overlong, or a surrogate
            return kNoCharacter;
        p += 3;
        return ch;
    }
    uint32 ch;
    if (lead > 0xf4 || end - p < 4 || !decodeUtf8(p, 4, &ch))
        return kNoCharacter;
    p += 4;
    return ch;
}

}  // namespace

TavScreen::TavScreen(int32 rowCount, int32 colCount)
    : rows(clampDimension(rowCount)), cols(clampDimension(colCount))
{
    cells.assign(size_t(rows) * size_t(cols), kDefaultBlank);
    rowState.assign(size_t(rows), RowState{0, 0, kBlankWord});
    resetRows();
    regionBottom = rows - 1;
    trackCursor();
}

void TavScreen::resetRows()
{
    rowSlots.assign(2 * size_t(rows), 0);
    for (int32 r = 0; r < rows; r++)
        rowSlots[size_t(r)] = uint32(r);
    firstSlot = 0;
}

void TavScreen::settle(uint32 b) const
{
    RowState& rs = rowState[b];
    fillCells(&cells[size_t(b) * size_t(cols) + size_t(rs.used)], size_t(rs.stale - rs.used), rs.tail);
    rs.stale = rs.used;
}

void TavScreen::storeGap(uint32 b, int32 to)
{
    RowState& rs = rowState[b];
    if (rs.stale > rs.used)
        fillCells(blockCells(b) + rs.used, size_t(std::min(to, rs.stale) - rs.used), rs.tail);
    rs.used = to;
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
    std::vector<TavCell> newCells(size_t(newRows) * size_t(newCols), kDefaultBlank);
    int32 keepRows = std::min(newRows, rows - shift);
    int32 keepCols = std::min(newCols, cols);
    for (int32 r = 0; r < keepRows; r++) {
        const TavCell* from = Row(r + shift);
        std::copy(from, from + keepCols, &newCells[size_t(r) * size_t(newCols)]);
    }
    cells.swap(newCells);
    rows = newRows;
    cols = newCols;
    rowState.assign(size_t(rows), RowState{keepCols, 0, kBlankWord});
    resetRows();
    cursorRow = std::clamp(cursorRow - shift, 0, rows - 1);
    cursorCol = std::clamp(cursorCol, 0, cols - 1);
    wrapPending = false;
    regionTop = 0;
    regionBottom = rows - 1;
    trackCursor();
}

void TavScreen::ResetTerminal(bool hard)
{
    pen = TavCell{0, 0, 0, 0, 0};
    regionTop = 0;
    regionBottom = rows - 1;
    modeFlags = 0;
    linefeed = "\n";
    enter = "\r";
    wrapPending = false;
    if (hard) {
        blankRows(0, rows - 1, kBlankWord);
        cursorRow = 0;
        cursorCol = 0;
        trackCursor();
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
    row = std::clamp(row, 0, rows - 1);
    cursorCol = std::clamp(col, 0, cols - 1);
    wrapPending = false;
    if (row != cursorRow) {
        cursorRow = row;
        trackCursor();
    }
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

TavCell TavScreen::blank(uchar fill, uint32 style) const
{
    // Erased cells take the current background, as on xterm.
    return TavCell{isControl(fill) ? uint32(' ') : uint32(fill), uint8(style), 0, pen.bg, 0};
}

// Everything from column from on becomes cell: the row's new tail, so that
// no cell is stored. What lies between the written part and from keeps the
// old tail, which is stored first when the tail changes.
void TavScreen::eraseToEnd(uint32 b, int32 from, uint64 cell)
{
    RowState& rs = rowState[b];
    if (cell == rs.tail) {
        if (from < rs.used) {
            rs.stale = std::max(rs.stale, rs.used);
            rs.used = from;
        }
        return;
    }
    if (from > rs.used)
        storeGap(b, from);
    rs.used = from;
    rs.stale = cols;
    rs.tail = cell;
}

// Rows first to last (screen rows) become all cell: each its tail, none
// stored.
void TavScreen::blankRows(int32 first, int32 last, uint64 cell)
{
    const uint32* slot = &rowSlots[size_t(firstSlot) + size_t(first)];
    for (int32 r = first; r <= last; r++) {
        RowState& rs = rowState[*slot++];
        // Blanks of the same kind leave what was written unstored;
        // blanks of another kind leave every cell so.
        rs.stale = cell == rs.tail ? std::max(rs.stale, rs.used) : cols;
        rs.used = 0;
        rs.tail = cell;
    }
}

void TavScreen::fillRow(int32 row, int32 from, int32 to, TavCell cell)
{
    from = std::max(from, 0);
    to = std::min(to, cols - 1);
    if (from > to)
        return;
    uint32 b = block(row);
    uint64 v = packCell(cell);
    if (to == cols - 1) {
        eraseToEnd(b, from, v);
        return;
    }
    RowState& rs = rowState[b];
    if (from >= rs.used) {
        if (v == rs.tail)
            return;  // blanks over blanks of the same kind
        storeGap(b, from);
    }
    fillCells(blockCells(b) + from, size_t(to - from + 1), v);
    rs.used = std::max(rs.used, to + 1);
}

void TavScreen::scrollLines(int32 top, int32 bottom, int32 n)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    if (top > bottom || n == 0)
        return;
    int64 height = int64(bottom) - top + 1;
    int64 count = n < 0 ? -int64(n) : int64(n);
    TavCell empty = blank(' ', 0);
    if (count >= height) {
        blankRows(top, bottom, packCell(empty));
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
        blankRows(bottom, bottom, packCell(empty));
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
        blankRows(bottom, bottom, packCell(empty));
    } else if (n < 0) {
        std::rotate(first, first + k, last);
        blankRows(bottom - k + 1, bottom, packCell(empty));
    } else {
        std::rotate(first, last - k, last);
        blankRows(top, top + k - 1, packCell(empty));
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
    wrapPending = false;
    uint32 b = cursorBlock;
    uint64 empty = packCell(blank(fill, style));
    if (to == cols - 1) {
        eraseToEnd(b, from, empty);
        return;
    }
    int32 n = to - from + 1;
    RowState& rs = rowState[b];
    TavCell* line = cursorLine;
    if (empty == rs.tail) {
        // The cells coming in from the right are the tail: only the written
        // part moves.
        if (from < rs.used) {
            if (from + n < rs.used)
                memmove(line + from, line + from + n, size_t(rs.used - from - n) * sizeof(TavCell));
            rs.stale = std::max(rs.stale, rs.used);
            rs.used = std::max(from, rs.used - n);
        }
        return;
    }
    // Blanks of another kind come in after the old tail: the whole row is
    // stored, and the new blanks are its tail.
    storeGap(b, cols);
    memmove(line + from, line + from + n, size_t(cols - from - n) * sizeof(TavCell));
    fillCells(line + cols - n, size_t(n), empty);
    rs.used = cols - n;
    rs.stale = cols - n;
    rs.tail = empty;
}

void TavScreen::InsertChars(int32 from, int32 to, uchar fill, uint32 style)
{
    from = std::max(from, 0);
    if (from >= cols || to < from)
        return;
    wrapPending = false;
    int32 n = int32(std::min<int64>(int64(to) - from + 1, int64(cols) - from));
    uint32 b = cursorBlock;
    uint64 empty = packCell(blank(fill, style));
    if (n == cols - from) {
        eraseToEnd(b, from, empty);
        return;
    }
    RowState& rs = rowState[b];
    TavCell* line = cursorLine;
    if (from < rs.used) {
        // Only the written part moves right; what it pushes past the end
        // of the row is gone, and the tail follows it.
        int32 keep = std::min(rs.used, cols - n);
        memmove(line + from + n, line + from, size_t(keep - from) * sizeof(TavCell));
        rs.used = std::min(cols, rs.used + n);
    } else {
        // Inserted into the tail: only the new cells change, if they differ.
        if (empty == rs.tail)
            return;
        storeGap(b, from);
        rs.used = from + n;
    }
    fillCells(line + from, size_t(n), empty);
}

void TavScreen::EraseToLineEnd(uchar fill, uint32 style)
{
    eraseToEnd(cursorBlock, cursorCol, packCell(blank(fill, style)));
}

void TavScreen::EraseToLineStart(uchar fill, uint32 style)
{
    fillRow(cursorRow, 0, cursorCol, blank(fill, style));
}

void TavScreen::EraseLine(uchar fill, uint32 style)
{
    eraseToEnd(cursorBlock, 0, packCell(blank(fill, style)));
}

void TavScreen::EraseToScreenEnd(uchar fill, uint32 style)
{
    uint64 cell = packCell(blank(fill, style));
    eraseToEnd(cursorBlock, cursorCol, cell);
    if (cursorRow + 1 < rows)
        blankRows(cursorRow + 1, rows - 1, cell);
}

void TavScreen::EraseToScreenStart(uchar fill, uint32 style)
{
    TavCell cell = blank(fill, style);
    uint64 v = packCell(cell);
    if (cursorRow > 0)
        blankRows(0, cursorRow - 1, v);
    fillRow(cursorRow, 0, cursorCol, cell);
}

void TavScreen::SendToRemote(const uchar* data, size_t len)
{
    if (remote != nullptr && len > 0)
        remote->Send(data, len);
}

[[gnu::noinline]] void TavScreen::lineFeed()
{
    wrapPending = false;
    if (cursorRow == regionBottom)
        scrollLines(regionTop, regionBottom, -1);
    else if (cursorRow < rows - 1)
        cursorRow++;
    trackCursor();
}

void TavScreen::putChar(uint32 ch)
{
    if (wrapPending) {
        wrapPending = false;
        if ((modeFlags & MODE_NO_AUTOWRAP) == 0) {
            cursorCol = 0;
            lineFeed();
        }
    }
    uint32 b = cursorBlock;
    RowState& rs = rowState[b];
    if (cursorCol > rs.used)
        storeGap(b, cursorCol);
    storeWord(cursorLine + cursorCol, packCell(pen) | ch);
    rs.used = std::max(rs.used, cursorCol + 1);
    if (cursorCol < cols - 1)
        cursorCol++;
    else if ((modeFlags & MODE_NO_AUTOWRAP) == 0)
        wrapPending = true;
}

[[gnu::noinline]] void TavScreen::writeAsciiRows(const uchar* p, size_t n)
{
    const uint64 base = packCell(pen);
    const bool autowrap = (modeFlags & MODE_NO_AUTOWRAP) == 0;
    for (;;) {
        if (wrapPending) {
            wrapPending = false;
            if (autowrap) {
                cursorCol = 0;
                lineFeed();
            }
        }
        uint32 b = cursorBlock;
        RowState& rs = rowState[b];
        int32 col = cursorCol;
        if (col > rs.used)
            storeGap(b, col);
        TavCell* out = cursorLine + col;
        size_t room = size_t(cols - col);
        if (n < room) {
            storeAscii(out, p, n, base);
            cursorCol = col + int32(n);
            rs.used = std::max(rs.used, cursorCol);
            return;
        }
        storeAscii(out, p, room, base);
        rs.used = cols;
        p += room;
        n -= room;
        cursorCol = cols - 1;
        if (!autowrap) {
            // Without autowrap the rest of the run overwrites the last
            // column, where its last character stays.
            if (n != 0)
                storeWord(out + room - 1, base | p[n - 1]);
            return;
        }
        wrapPending = true;
        if (n == 0)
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
    if ((modeFlags & MODE_NO_AUTOWRAP) != 0) {
        // Rare enough for the general way: the last column is written over.
        while (p < end) {
            uint32 ch = nextChar(p, end);
            if (ch == kNoCharacter)
                break;
            if (ch != kNotShown)
                putChar(ch);
        }
        return p;
    }
    // The cursor is out, one past the last cell when a wrap is pending.
    const uint64 base = packCell(pen);
    uint32 b = cursorBlock;
    TavCell* line = cursorLine;
    TavCell* lastCell = line + cols - 1;
    TavCell* out = wrapPending ? lastCell + 1 : line + cursorCol;
    TavCell* first = out;
    if (!wrapPending && cursorCol > rowState[b].used)
        storeGap(b, cursorCol);
    while (p < end) {
        uint32 ch = nextChar(p, end);
        if (ch >= kNotShown) {
            if (ch == kNoCharacter)
                break;
            continue;
        }
        if (out > lastCell) {
            if (out > first)
                rowState[b].used = cols;
            cursorCol = 0;
            lineFeed();
            b = cursorBlock;
            line = cursorLine;
            lastCell = line + cols - 1;
            out = line;
            first = out;
        }
        storeWord(out, base | ch);
        out++;
    }
    if (out > first) {
        RowState& rs = rowState[b];
        rs.used = std::max(rs.used, int32(out - line));
    }
    wrapPending = out > lastCell;
    cursorCol = int32(out - line) - int32(wrapPending);
    return p;
}

// A CR or LF on its own, as an application ends its lines: the cursor
// moves without the text loop.
[[gnu::always_inline]] inline bool TavScreen::lineControl(uchar b)
{
    if (b == '\r') {
        cursorCol = 0;
        wrapPending = false;
        return true;
    }
    if (b == '\n') {
        lineFeed();
        return true;
    }
    return false;
}

void TavScreen::WriteDisplay(const uchar* data, size_t len, uint32)
{
    if (data == nullptr)
        return;
    // The most common calls by far: a few characters of printable ASCII,
    // stored here with nothing else set up. This path makes no call but
    // the last, so it saves one register at most; longer runs are counted
    // and stored sixteen bytes at a time by writeStart. A row written only
    // up to before the cursor, whose blanks may need storing first, and
    // whatever follows the run (a control, a character for the next row) go
    // the general way.
    if (pendingNeeded == 0 && !wrapPending) {
        RowState& rs = rowState[cursorBlock];
        int32 col = cursorCol;
        if (col <= rs.used) {
            if (len >= 4 || len >= size_t(cols - col)) {
                writeStart(data, len);
                return;
            }
            TavCell* out = cursorLine + col;
            const uint64 base = packCell(pen);
            size_t n = 0;
            for (; n < len && isPrintable(data[n]); n++)
                storeWord(out + n, base | data[n]);
            cursorCol = col + int32(n);
            rs.used = std::max(rs.used, cursorCol);
            if (n == len)
                return;
            data += n;
            len -= n;
        }
    }
    if (len == 1 && pendingNeeded == 0 && lineControl(*data))
        return;
    writeText(data, data + len);
}

[[gnu::noinline]] void TavScreen::writeStart(const uchar* data, size_t len)
{
    RowState& rs = rowState[cursorBlock];
    int32 col = cursorCol;
    TavCell* out = cursorLine + col;
    const uint64 base = packCell(pen);
    size_t room = size_t(cols - col);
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
        cursorCol = col + int32(n);
        rs.used = std::max(rs.used, cursorCol);
        if (n == len || (n + 1 == len && lineControl(data[n])))
            return;
        writeText(data + n, data + len);
        return;
    }
    size_t avail = std::min(len, room);
    size_t n = 0;
    if (avail < 4) {
        for (; n < avail && isPrintable(data[n]); n++)
            storeWord(out + n, base | data[n]);
    } else {
        n = printableRun(data, avail);
        if (n != 0)
            storeAscii(out, data, n, base);
    }
    if (n < room) {
        cursorCol = col + int32(n);
        rs.used = std::max(rs.used, cursorCol);
    } else {
        // The run reached the last column, where the cursor stays: the
        // next character wraps first, or overwrites it.
        rs.used = cols;
        cursorCol = cols - 1;
        wrapPending = (modeFlags & MODE_NO_AUTOWRAP) == 0;
    }
    if (n == len || (n + 1 == len && lineControl(data[n])))
        return;
    writeText(data + n, data + len);
}

// Kept out of WriteDisplay, so that the short runs it stores on entry do not
// pay for saving the registers this loop needs.
[[gnu::noinline]] void TavScreen::writeText(const uchar* p, const uchar* end)
{
    while (p < end) {
        if (pendingNeeded != 0) {
            p = resumePending(p, end);
            continue;
        }
        uchar b = *p;
        if (isPrintable(b)) {
            size_t n = printableRun(p, size_t(end - p));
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
                if ((modeFlags & MODE_NO_AUTOWRAP) == 0 && !wrapPending && cursorCol > rowState[cursorBlock].used)
                    storeGap(cursorBlock, cursorCol);
                p = brokenSequence(p, end);
                continue;
            }
            // A run of whole UTF-8 characters: decoded in place and stored
            // straight into the row.
            const uchar* q = writeRun(p, end);
            if (q == p)
                q = brokenSequence(p, end);
            p = q;
            continue;
        }
        p++;
        switch (b) {
            case '\n': lineFeed(); continue;
            case '\r':
                cursorCol = 0;
                wrapPending = false;
                continue;
            case 0x07: bells++; continue;
            default: break;
        }
        // Other controls and DEL are not shown; a byte from 0xa0 on that
        // starts no UTF-8 character is a Latin-1 one.
        if (!isControl(b))
            putChar(b);
    }
}

// The bytes held back stand for themselves (Latin-1), but for those in the
// range of the C1 controls.
void TavScreen::showLatin1(const uchar* bytes, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (!isControl(bytes[i]))
            putChar(bytes[i]);
}

// A lead byte at p that does not start a whole, well-formed character: when
// the data ends before the character could, its bytes are held back for
// the next write; otherwise they stand for themselves, and what broke the
// character is looked at on its own.
const uchar* TavScreen::brokenSequence(const uchar* p, const uchar* end)
{
    uchar lead = *p;
    size_t need = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    size_t have = 1;
    while (have < need && p + have < end && (p[have] & 0xc0) == 0x80)
        have++;
    if (have < need && p + have == end) {
        memcpy(pending, p, have);
        pendingLength = uint8(have);
        pendingNeeded = uint8(need);
        return end;
    }
    showLatin1(p, have);
    return p + have;
}

// The continuation of a character split over two writes.
const uchar* TavScreen::resumePending(const uchar* p, const uchar* end)
{
    while (pendingLength < pendingNeeded && p < end && (*p & 0xc0) == 0x80)
        pending[pendingLength++] = *p++;
    if (pendingLength < pendingNeeded && p == end)
        return p;  // still not whole
    uint8 length = pendingLength;
    pendingNeeded = 0;
    pendingLength = 0;
    if (length == uint8(pending[0] < 0xe0 ? 2 : pending[0] < 0xf0 ? 3 : 4)) {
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
