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
    int32 r = int32(rgb >> 16 & 0xff), g = int32(rgb >> 8 & 0xff), b = int32(rgb & 0xff);
    uint32 best = 16;
    int64 bestDistance = INT64_MAX;
    // The fixed colours only: the first sixteen are the host's to change.
    for (uint32 i = 16; i < 256; i++) {
        uint32 c = palette::kXtermColors[i];
        int64 dr = r - int32(c >> 16 & 0xff), dg = g - int32(c >> 8 & 0xff), db = b - int32(c & 0xff);
        int64 d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace pens
