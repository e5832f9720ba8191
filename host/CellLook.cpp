/*
 * Turns the cells of a screen into what an output format draws: text lengths, renditions, a cursor
 * column and resolved colours. ReadRow gathers a row's renditions, which UsedLength then consults
 * to trim trailing blanks. A pen goes through LookOf, which resolves each of its colours to a
 * palette slot, a direct value or the screen's default, with ScreenColor supplying the RGB.
 * Nothing is kept between calls; everything is read from the screen passed in.
 */
#include "host/CellLook.h"

#include <cstdio>
#include <utility>

#include "host/Palette.h"
#include "host/TavScreen.h"

namespace looks {

namespace {

// STYLE_INSERTED (0x80), which the base interface's insert mode puts on the
// cells it opens, marks nothing that shows.
constexpr uint32 kShownAttributes = ~uint32(0x80);

// The default text and background colours of the 8-bit types' pictures.
constexpr uint32 kPlainForeground = 0xe5e5e5;
constexpr uint32 kPlainBackground = 0x000000;

// Averages each 8-bit channel on its own, rounding down; masking before the sum keeps a carry out
// of the next channel. Mixing 0xe5e5e5 with 0x000000 gives 0x727272 (229 / 2 = 114).
uint32 mix(uint32 a, uint32 b)
{
    uint32 out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= (((a >> shift & 0xff) + (b >> shift & 0xff)) / 2) << shift;
    return out;
}

Paint paintOf(const TavScreen& screen, TavColor color, const Paint& byDefault)
{
    if (TavColorIsIndexed(color))
        return {int32(color & 0xff), ScreenColor(screen, int32(color & 0xff))};
    if (TavColorIsDirect(color))
        return {Paint::kDirect, color & 0xffffff};
    return byDefault;
}

}  // namespace

Row ReadRow(const TavScreen& screen, int32 r)
{
    Row row{screen.Row(r), {}, screen.Columns()};
    row.renditions.reserve(size_t(row.cols));
    for (int32 c = 0; c < row.cols; c++) {
        Rendition rend{screen.CellPen(row.cells[c]), screen.CellLink(row.cells[c])};
        // Cleared before the rendition is stored, so that a blank carrying only this bit still
        // counts as Plain() and UsedLength can trim it.
        rend.pen.attributes &= kShownAttributes;
        row.renditions.push_back(rend);
    }
    return row;
}

int32 UsedLength(const Row& row, bool keepRenditions)
{
    // Walks back from the right edge, so blanks between words stay counted; an all-blank row of
    // plain renditions gives 0.
    int32 n = row.cols;
    while (n > 0 && row.cells[n - 1].ch == ' ' && (!keepRenditions || row.renditions[size_t(n - 1)].Plain()))
        n--;
    return n;
}

bool ReverseScreen(const TavScreen& screen)
{
    return (screen.ModeFlags() & TavTerminalInterface::MODE_REVERSE_SCREEN) != 0;
}

bool CursorShown(const TavScreen& screen)
{
    return (screen.ModeFlags() & TavTerminalInterface::MODE_CURSOR_HIDDEN) == 0;
}

int32 CursorCell(const TavScreen& screen)
{
    int32 col = screen.CursorColumn();
    // The test of col keeps the step left inside the row.
    if (col > 0 && IsWideRight(screen.Row(screen.CursorRow())[col].ch))
        col--;
    return col;
}

uint32 ScreenColor(const TavScreen& screen, int32 which)
{
    // Screens never driven with the extension, the 8-bit types', have
    // always been drawn light grey on black, as those terminals showed
    // them; the extension's screens have defaults of their own, which
    // programs set.
    if (!screen.ExtensionEverUsed() && which == TavTerminalExtension::COLOR_FOREGROUND)
        return kPlainForeground;
    if (!screen.ExtensionEverUsed() && which == TavTerminalExtension::COLOR_BACKGROUND)
        return kPlainBackground;
    uint32 rgb = 0;
    if (screen.GetColor(which, &rgb))
        return rgb;
    if (which == TavTerminalExtension::COLOR_FOREGROUND)
        return palette::kDefaultForeground;
    if (which == TavTerminalExtension::COLOR_BACKGROUND)
        return palette::kDefaultBackground;
    if (which == TavTerminalExtension::COLOR_CURSOR)
        return palette::kDefaultCursor;
    return palette::kXtermColors[size_t(which) & 0xff];
}

Paint DefaultForeground(const TavScreen& screen)
{
    return ReverseScreen(screen)
               ? Paint{Paint::kBackground, ScreenColor(screen, TavTerminalExtension::COLOR_BACKGROUND)}
               : Paint{Paint::kForeground, ScreenColor(screen, TavTerminalExtension::COLOR_FOREGROUND)};
}

Paint DefaultBackground(const TavScreen& screen)
{
    return ReverseScreen(screen)
               ? Paint{Paint::kForeground, ScreenColor(screen, TavTerminalExtension::COLOR_FOREGROUND)}
               : Paint{Paint::kBackground, ScreenColor(screen, TavTerminalExtension::COLOR_BACKGROUND)};
}

Look LookOf(const TavScreen& screen, const TavPen& pen)
{
    Look look;
    // The order matters: the exchange comes before faint, so faint text mixes towards the
    // background actually drawn. A mixed colour matches no slot, hence kDirect.
    look.fg = paintOf(screen, pen.foreground, DefaultForeground(screen));
    look.bg = paintOf(screen, pen.background, DefaultBackground(screen));
    if (pen.attributes & TavPen::INVERSE)
        std::swap(look.fg, look.bg);
    if (pen.attributes & TavPen::FAINT)
        look.fg = {Paint::kDirect, mix(look.fg.rgb, look.bg.rgb)};
    if (pen.attributes & TavPen::INVISIBLE)
        look.fg = look.bg;
    // Taken last, so that lines without a colour of their own follow the final text colour;
    // invisible text hides even a coloured underline.
    look.line = (pen.attributes & TavPen::INVISIBLE) ? look.bg : paintOf(screen, pen.underline, look.fg);
    return look;
}

std::string HexColor(uint32 rgb)
{
    // Room for '#', six digits and the terminating zero; the mask below keeps the digits to six.
    char buf[8];
    snprintf(buf, sizeof buf, "#%06x", unsigned(rgb & 0xffffff));
    return buf;
}

}  // namespace looks
