// The pens of a screen's cells: most are packed into the cell's rendition
// word itself (host/TavCell.h); the rest, with a direct colour, an underline
// colour, a dashed underline or a hyperlink, are kept once each in a
// bounded table that the rendition indexes.
//
// When the table is full and a collection frees nothing, a new pen is
// stored as the nearest packed one: direct colours become the nearest of
// the 256 indexed ones, the underline takes the text's colour and the
// single style, and the hyperlink is dropped. The text stays readable in
// nearly its colours, and memory stays bounded.
#ifndef TAV_HOST_PEN_TABLE_H
#define TAV_HOST_PEN_TABLE_H

#include "framework/TavTerminalExtension.h"
#include "host/InternTable.h"
#include "host/TavCell.h"

namespace pens {

// A pen and the hyperlink of the text it writes (0: none).
struct PenKey {
    TavPen pen;
    uint32 link;
};

// The rendition of a pen that fits in a cell, or REND_TABLE when it does
// not. The underline bit and style are taken together: either one set
// makes an underline.
uint32 PackInline(const TavPen& pen);
// The pen of a rendition packed in a cell.
TavPen UnpackInline(uint32 rendition);
// The nearest pen that fits in a cell.
TavPen Nearest(const TavPen& pen);
// The indexed colour (16 to 255) nearest to a direct one.
uint32 NearestIndexed(uint32 rgb);

// A base-interface colour (0 default, 1 to 8) as a colour field.
constexpr uint32 BaseColorField(int32 color)
{
    return uint32(color) - 1 < 8 ? uint32(color) : 0;
}

}  // namespace pens

class PenTable {
public:
    // 256 pens at first, at most 65536 (about 1.3 MB).
    PenTable() : table(256, 65536) {}

    // What Rendition gives when the table is full.
    static constexpr uint32 kFull = 0xffffffffu;
    // The rendition word for pen and link, or kFull.
    uint32 Rendition(const TavPen& pen, uint32 link)
    {
        if (link == 0) {
            uint32 r = pens::PackInline(pen);
            if (r != REND_TABLE)
                return r;
        }
        uint32 i = table.Intern(pens::PenKey{pen, link});
        return i == InternTable<pens::PenKey>::kNone ? kFull : (REND_TABLE | i);
    }
    // The pen and link of a rendition.
    TavPen Pen(uint32 rendition) const
    {
        if ((rendition & REND_TABLE) == 0)
            return pens::UnpackInline(rendition);
        uint32 i = rendition & REND_INDEX_MASK;
        return table.Valid(i) ? table.Get(i).pen : TavPen{};
    }
    uint32 Link(uint32 rendition) const
    {
        uint32 i = rendition & REND_INDEX_MASK;
        return (rendition & REND_TABLE) != 0 && table.Valid(i) ? table.Get(i).link : 0;
    }

    InternTable<pens::PenKey>& Entries() { return table; }
    const InternTable<pens::PenKey>& Entries() const { return table; }

private:
    InternTable<pens::PenKey> table;
};

#endif
