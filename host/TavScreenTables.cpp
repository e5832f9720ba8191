// The tables that cells refer to (pens, clusters of combining marks,
// hyperlinks): what a cell's references stand for, new entries, and the
// collection that frees the entries no cell, pen or history row refers to
// any more. A collection walks every cell of both screens and of the
// history, so it runs only when a table is full, and after one that left
// a table nearly full the next so many misses go without, taking the
// nearest value that needs no entry, until something frees many cells at
// once (the whole screen cleared, the history erased, the other screen
// shown, a reset).
#include "host/TavScreen.h"

namespace {

// A collection that leaves more than three quarters of a table in use is
// not worth repeating for a quarter of its size of misses.
template <typename Table>
uint32 backoffAfter(const Table& table)
{
    return table.Count() > table.Limit() / 4 * 3 ? table.Limit() / 4 : 0;
}

}  // namespace

void TavScreen::collect()
{
    InternTable<pens::PenKey>& pens = penTable.Entries();
    pens.ClearMarks();
    clusters.ClearMarks();
    links.ClearMarks();
    auto visit = [&](uint64 word) {
        uint32 ch = uint32(word), r = uint32(word >> 32);
        if (ch & CELL_CLUSTER)
            clusters.Mark(ch & CELL_CODE_MASK);
        if (r & REND_TABLE)
            pens.Mark(r & REND_INDEX_MASK);
    };
    grid.ForEachWord(visit);
    other.ForEachWord(visit);
    grid.ForEachHistoryWord(visit);
    other.ForEachHistoryWord(visit);
    visit(penWord());
    visit(uint64(blankRend) << 32);
    for (uint32 i = 0; i < pens.Size(); i++)
        if (pens.Marked(i))
            links.Mark(pens.Get(i).link);
    links.Mark(penLink);
    pens.Sweep();
    clusters.Sweep();
    links.Sweep();
    forgetRecentClusters();
    forgetRecentPens();
}

uint32 TavScreen::renditionFor(const TavPen& pen, uint32 link)
{
    uint32 r = penTable.Rendition(pen, link);
    if (r != PenTable::kFull)
        return r;
    if (collectBackoff == 0) {
        collect();
        collectBackoff = backoffAfter(penTable.Entries());
        r = penTable.Rendition(pen, link);
        if (r != PenTable::kFull)
            return r;
    } else {
        collectBackoff--;
    }
    penFellBack = true;
    return pens::PackInline(pens::Nearest(pen));
}

uint32 TavScreen::internCluster(const Cluster& cluster)
{
    const bool oneMark = cluster.marks[1] == 0;
    if (oneMark) {
        uint32 index = recentCluster(cluster.base, cluster.marks[0]);
        if (index != ClusterTable::kNone)
            return index;
    }
    uint32 index = clusters.Intern(cluster);
    if (index != ClusterTable::kNone) {
        if (oneMark)
            recentClusters[recentSlot(cluster.base, cluster.marks[0])] = {cluster.base, cluster.marks[0], index};
        return index;
    }
    if (collectBackoff != 0) {
        collectBackoff--;
        return ClusterTable::kNone;
    }
    collect();
    collectBackoff = backoffAfter(clusters);
    return clusters.Intern(cluster);
}

void TavScreen::setBlanks(uint32 rendition)
{
    blankRend = rendition;
    blankStyled = (rendition & REND_TABLE) == 0 ? rendition : pens::PackInline(pens::Nearest(penTable.Pen(rendition)));
}

// The base operations change the packed form of a pen from the table: its
// direct colours become the nearest indexed ones and its link goes.
void TavScreen::setBaseField(uint32 mask, uint32 value)
{
    penRend = (pens::PackInline(pens::Nearest(Pen())) & ~mask) | value;
    penLink = 0;
    setBlanks(penRend & REND_BG_MASK);
}

// Most pens are recent ones: those return here before anything else is
// set up, and the others go on to the tables.
void TavScreen::SetPen(const TavPen& pen)
{
    if (!recentPen(pen))
        newPen(pen);
}

[[gnu::noinline]] void TavScreen::newPen(const TavPen& pen)
{
    TavPen p = pen;
    // Either the underline bit or a style makes an underline, and the two
    // are kept together, so that equal pens are equal bit for bit.
    uint32 style = p.UnderlineStyle();
    if ((p.attributes & TavPen::UNDERLINE) != 0 && style == TavPen::UNDERLINE_NONE)
        style = TavPen::UNDERLINE_SINGLE;
    p.attributes &= ~uint32(TavPen::UNDERLINE | TavPen::UNDERLINE_MASK);
    if (style != TavPen::UNDERLINE_NONE)
        p.attributes |= TavPen::UNDERLINE | style << TavPen::UNDERLINE_SHIFT;
    // Only the attributes a pen has; the insert-mode bit is the base
    // interface's.
    p.attributes &= TavPen::INVERSE | TavPen::BOLD | TavPen::BLINK | TavPen::UNDERLINE | TavPen::FAINT |
                    TavPen::ITALIC | TavPen::INVISIBLE | TavPen::STRIKE | TavPen::OVERLINE | TavPen::PROTECTED |
                    TavPen::UNDERLINE_MASK;
    auto color = [](TavColor c) {
        if (TavColorIsIndexed(c))
            return TavIndexedColor(c & 0xff);
        return TavColorIsDirect(c) ? TavColor(TAV_COLOR_DIRECT | (c & 0xffffff)) : TavColor(TAV_COLOR_DEFAULT);
    };
    p.foreground = color(p.foreground);
    p.background = color(p.background);
    p.underline = color(p.underline);
    penFellBack = false;
    penRend = renditionFor(p, penLink);
    setBlanks(renditionFor(TavPen{0, TAV_COLOR_DEFAULT, p.background, TAV_COLOR_DEFAULT}, 0));
    if (!penFellBack)
        recentPens[recentPenSlot(pen, penLink)] = {pen, penLink, penRend, blankRend, blankStyled, 1};
}

void TavScreen::SetHyperlink(const char* id, const char* uri)
{
    std::string_view target = uri != nullptr ? uri : "";
    std::string_view name = id != nullptr ? id : "";
    uint32 link = 0;
    if (!target.empty()) {
        link = links.Intern(name, target);
        if (link == 0 && collectBackoff == 0) {
            collect();
            collectBackoff = links.Count() > LinkTable::kMaxLinks / 4 * 3 ? LinkTable::kMaxLinks / 4 : 0;
            link = links.Intern(name, target);
        } else if (link == 0) {
            collectBackoff--;
        }
    }
    TavPen pen = Pen();
    penLink = link;
    penRend = renditionFor(pen, link);
}

uint32 TavScreen::CellCharacter(const TavCell& cell) const
{
    if (IsWideRight(cell.ch))
        return 0;
    uint32 code = cell.ch & CELL_CODE_MASK;
    if ((cell.ch & CELL_CLUSTER) == 0)
        return code;
    return clusters.Valid(code) ? clusters.Get(code).base : uint32(' ');
}

int32 TavScreen::CellMarks(const TavCell& cell, uint32* marks) const
{
    uint32 code = cell.ch & CELL_CODE_MASK;
    if ((cell.ch & CELL_CLUSTER) == 0 || !clusters.Valid(code))
        return 0;
    const Cluster& c = clusters.Get(code);
    int32 n = c.Count();
    for (int32 i = 0; i < n; i++)
        marks[i] = c.marks[i];
    return n;
}

void TavScreen::AppendCellText(std::string& out, const TavCell& cell) const
{
    if (IsWideRight(cell.ch))
        return;
    AppendUtf8(out, CellCharacter(cell));
    uint32 marks[Cluster::kMaxMarks];
    int32 n = CellMarks(cell, marks);
    for (int32 i = 0; i < n; i++)
        AppendUtf8(out, marks[i]);
}

TavCell TavScreen::PackedLook(const TavCell& cell) const
{
    if (!PenInTable(cell))
        return cell;
    uint32 r = pens::PackInline(pens::Nearest(CellPen(cell)));
    return unpackCell(uint64(cell.ch) | uint64(r) << 32);
}
