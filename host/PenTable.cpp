#include "host/PenTable.h"

#include "host/Palette.h"

namespace pens {

namespace {

// 0 for the default, one more than the index for an indexed colour, or
// 0x200 for a colour that needs the table.
uint32 field(TavColor color)
{
    if (color == TAV_COLOR_DEFAULT)
        return 0;
    if (TavColorIsIndexed(color))
        return (color & 0xff) + 1;
    return 0x200;
}

TavColor colorOf(uint32 field)
{
    return field == 0 ? TavColor(TAV_COLOR_DEFAULT) : TavIndexedColor(field - 1);
}

TavColor nearest(TavColor color)
{
    if (TavColorIsDirect(color))
        return TavIndexedColor(NearestIndexed(color & 0xffffff));
    if (!TavColorIsIndexed(color))
        return TAV_COLOR_DEFAULT;
    return color;
}

}  // namespace

uint32 PackInline(const TavPen& pen)
{
    uint32 fg = field(pen.foreground), bg = field(pen.background);
    uint32 style = pen.UnderlineStyle();
    bool underline = (pen.attributes & TavPen::UNDERLINE) != 0 || style != TavPen::UNDERLINE_NONE;
    if (underline && style == TavPen::UNDERLINE_NONE)
        style = TavPen::UNDERLINE_SINGLE;
    if (fg > 0x1ff || bg > 0x1ff || pen.underline != TAV_COLOR_DEFAULT || style > TavPen::UNDERLINE_DOTTED)
        return REND_TABLE;
    uint32 r = (pen.attributes & REND_STYLE_MASK) | fg << REND_FG_SHIFT | bg << REND_BG_SHIFT;
    if (underline)
        r |= TavPen::UNDERLINE | (style - 1) << REND_UNDERLINE_SHIFT;
    if (pen.attributes & TavPen::STRIKE)
        r |= REND_STRIKE;
    if (pen.attributes & TavPen::OVERLINE)
        r |= REND_OVERLINE;
    if (pen.attributes & TavPen::PROTECTED)
        r |= REND_PROTECTED;
    return r;
}

TavPen UnpackInline(uint32 r)
{
    TavPen pen{};
    pen.attributes = r & REND_STYLE_MASK;
    if (r & TavPen::UNDERLINE)
        pen.attributes |= (((r & REND_UNDERLINE_MASK) >> REND_UNDERLINE_SHIFT) + 1) << TavPen::UNDERLINE_SHIFT;
    if (r & REND_STRIKE)
        pen.attributes |= TavPen::STRIKE;
    if (r & REND_OVERLINE)
        pen.attributes |= TavPen::OVERLINE;
    if (r & REND_PROTECTED)
        pen.attributes |= TavPen::PROTECTED;
    pen.foreground = colorOf((r & REND_FG_MASK) >> REND_FG_SHIFT);
    pen.background = colorOf((r & REND_BG_MASK) >> REND_BG_SHIFT);
    pen.underline = TAV_COLOR_DEFAULT;
    return pen;
}

TavPen Nearest(const TavPen& pen)
{
    TavPen p = pen;
    p.foreground = nearest(p.foreground);
    p.background = nearest(p.background);
    p.underline = TAV_COLOR_DEFAULT;
    if (p.UnderlineStyle() > TavPen::UNDERLINE_DOTTED)
        p.attributes = (p.attributes & ~uint32(TavPen::UNDERLINE_MASK)) |
                       TavPen::UNDERLINE_SINGLE << TavPen::UNDERLINE_SHIFT;
    return p;
}

uint32 NearestIndexed(uint32 rgb)
{
    // The fixed colours only (the first sixteen are the host's to change),
    // found without a search: the squared distance to a cube colour is the
    // sum of each channel's, so the nearest level of each channel makes the
    // nearest cube colour, and the nearest grey is the one nearest to the
    // channels' mean. Ties go to the lower index, as a search from 16 up
    // would take them.
    const int32 r = int32(rgb >> 16 & 0xff), g = int32(rgb >> 8 & 0xff), b = int32(rgb & 0xff);
    auto level = [](int32 v) -> int32 { return v < 48 ? 0 : v <= 115 ? 1 : (v - 36) / 40; };
    auto square = [](int32 d) -> int32 { return d * d; };
    const int32 lr = level(r), lg = level(g), lb = level(b);
    const int32 cube = square(r - int32(palette::kCubeLevels[lr])) + square(g - int32(palette::kCubeLevels[lg])) +
                       square(b - int32(palette::kCubeLevels[lb]));
    // The grey 8 + 10k nearest to the mean (r + g + b) / 3, and its neighbours.
    int32 k = ((r + g + b) / 3 - 8 + 5) / 10;
    k = k < 0 ? 0 : k > 23 ? 23 : k;
    int32 grey = INT32_MAX, greyIndex = 0;
    for (int32 j = k > 0 ? k - 1 : 0; j <= k + 1 && j <= 23; j++) {
        const int32 v = 8 + 10 * j;
        const int32 d = square(r - v) + square(g - v) + square(b - v);
        if (d < grey) {
            grey = d;
            greyIndex = j;
        }
    }
    if (cube <= grey)
        return uint32(16 + 36 * lr + 6 * lg + lb);
    return uint32(232 + greyIndex);
}

}  // namespace pens
