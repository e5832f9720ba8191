// The operations of the terminal extension that are not text or pens: the
// alternate screen, left and right margins, the rectangles, and what the
// host keeps for itself (clipboard, colours).
#include <algorithm>
#include <cstring>

#include "host/TavScreen.h"

void TavScreen::UseExtension(int32 version)
{
    extensionInUse = std::clamp(version, 0, ExtensionVersion());
    unicodeWidths = extensionInUse >= 1;
    extensionEverUsed = extensionEverUsed || extensionInUse >= 1;
    if (unicodeWidths && widths == nullptr)
        widths = &cellwidth::Widths();
    if (extensionInUse == 0) {
        marginLeft = 0;
        marginRight = grid.Columns() - 1;
        marginsSet = false;
        if (penLink != 0) {
            penLink = 0;
            penRend = renditionFor(Pen(), 0);
        }
        updateFlags();
    }
}

void TavScreen::SelectAlternateScreen(bool toAlternate, bool clear)
{
    const uint64 cell = packCell(blank(' ', 0));
    if (toAlternate != alternate) {
        if (!toAlternate && clear)
            grid.BlankRows(0, grid.Rows() - 1, cell);
        grid.Swap(other);
        alternate = toAlternate;
        collectBackoff = 0;
    }
    if (toAlternate && clear)
        grid.BlankRows(0, grid.Rows() - 1, cell);
    guard.wrapPending = false;
    trackCursor();
    updateFlags();
}

// A wrap can be due only with the cursor where text stops: the last column,
// or the right margin while the cursor is within the margins. With autowrap
// off the next character ends it and takes the last cell, as ever.
void TavScreen::SetWrapPending(bool pending)
{
    guard.wrapPending = pending && cursorCol == lineEnd() - 1;
}

// Margins of at least two columns are taken, the right one moved onto the
// screen; the others are refused, as xterm refuses them.
void TavScreen::SetHorizontalMargins(int32 left, int32 right)
{
    left = std::max(left, 0);
    right = std::min(right, grid.Columns() - 1);
    if (left >= right)
        return;
    marginLeft = left;
    marginRight = right;
    marginsSet = !(left == 0 && right == grid.Columns() - 1);
    guard.wrapPending = false;
    updateFlags();
}

namespace {

// The rows and columns of a rectangle within a screen; false when nothing
// of it is on the screen.
bool clip(int32& top, int32& left, int32& bottom, int32& right, int32 rows, int32 cols)
{
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, rows - 1);
    right = std::min(right, cols - 1);
    return top <= bottom && left <= right;
}

}  // namespace

// Only characters of one cell fill, as DECFRA takes only the printable
// characters of the 8-bit sets.
void TavScreen::FillRect(int32 top, int32 left, int32 bottom, int32 right, uint32 ch)
{
    if (ch > 0x10ffff || IsControlCharacter(ch) || (unicodeWidths && cellwidth::Of(*widths, ch) != 1))
        return;
    if (!clip(top, left, bottom, right, grid.Rows(), grid.Columns()))
        return;
    for (int32 r = top; r <= bottom; r++) {
        uint32 b = grid.Block(r);
        grid.Fill(b, left, right, penWord() | ch);
        mendWide(b, left);
        mendWide(b, right + 1);
    }
}

void TavScreen::EraseRect(int32 top, int32 left, int32 bottom, int32 right, bool selective)
{
    if (!clip(top, left, bottom, right, grid.Rows(), grid.Columns()))
        return;
    const uint64 cell = packCell(blank(' ', 0));
    for (int32 r = top; r <= bottom; r++) {
        uint32 b = grid.Block(r);
        if (!selective) {
            grid.Fill(b, left, right, cell);
        } else {
            // Protected cells (DECSCA) stay as they are.
            TavCell* line = grid.Stored(b);
            for (int32 c = left; c <= right; c++)
                if ((CellPen(line[c]).attributes & TavPen::PROTECTED) == 0)
                    cellstore::storeWord(line + c, cell);
        }
        mendWide(b, left);
        mendWide(b, right + 1);
    }
}

// The cells are copied as they were before the copy: the rows in the order
// that reads each source row before it is written, and within a row with
// memmove.
void TavScreen::CopyRect(int32 top, int32 left, int32 bottom, int32 right, int32 toTop, int32 toLeft)
{
    const int32 rows = grid.Rows(), cols = grid.Columns();
    if (!clip(top, left, bottom, right, rows, cols))
        return;
    // The destination is clipped too, and the source with it.
    int64 dt = int64(toTop), dl = int64(toLeft);
    if (dt < 0) {
        top = int32(std::min<int64>(int64(top) - dt, INT32_MAX));
        dt = 0;
    }
    if (dl < 0) {
        left = int32(std::min<int64>(int64(left) - dl, INT32_MAX));
        dl = 0;
    }
    if (dt >= rows || dl >= cols || top > bottom || left > right)
        return;
    int32 height = int32(std::min<int64>(int64(bottom) - top + 1, rows - dt));
    int32 width = int32(std::min<int64>(int64(right) - left + 1, cols - dl));
    if (height <= 0 || width <= 0)
        return;
    auto copyRow = [&](int32 k) {
        TavCell* from = grid.Stored(grid.Block(top + k));
        TavCell* to = grid.Stored(grid.Block(int32(dt) + k));
        memmove(to + dl, from + left, size_t(width) * sizeof(TavCell));
        mendWide(grid.Block(int32(dt) + k), int32(dl));
        mendWide(grid.Block(int32(dt) + k), int32(dl) + width);
    };
    if (dt > top) {
        for (int32 k = height - 1; k >= 0; k--)
            copyRow(k);
    } else {
        for (int32 k = 0; k < height; k++)
            copyRow(k);
    }
}

void TavScreen::SetClipboard(const char* selections, const uchar* data, size_t len)
{
    if (len > kMaxClipboard || (data == nullptr && len != 0))
        return;
    std::string_view names = selections != nullptr ? selections : "";
    clipboardSelections.assign(names.substr(0, 16));
    clipboardData.assign(reinterpret_cast<const char*>(data), len);
    clipboardWrites++;
}

bool TavScreen::GetColor(int32 which, uint32* rgb) const
{
    if (which < 0 || which > COLOR_CURSOR)
        return false;
    if (rgb != nullptr)
        *rgb = colors[which];
    return true;
}

void TavScreen::SetColor(int32 which, uint32 rgb)
{
    if (which >= 0 && which <= COLOR_CURSOR)
        colors[which] = rgb & 0xffffff;
}
