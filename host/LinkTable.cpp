/*
 * Stores pairs of id and URI in one shared buffer and numbers them by entry index plus one. A
 * collection calls ClearMarks, then Mark for each number in use, then Sweep, which frees the other
 * entries and closes the gaps in the buffer. Links that stay keep their numbers, but the views
 * that Id and Uri return do not outlast a change to the buffer.
 */
#include "host/LinkTable.h"

#include <algorithm>
#include <cstring>

namespace {

uint32 hashOf(std::string_view id, std::string_view uri)
{
    uint32 h = 2166136261u;
    for (char c : id)
        h = (h ^ uchar(c)) * 16777619u;
    // Separates the two parts, so that "ab" with "c" and "a" with "bc" hash different bytes.
    h = (h ^ 0xff) * 16777619u;
    for (char c : uri)
        h = (h ^ uchar(c)) * 16777619u;
    return h;
}

}  // namespace

uint32 LinkTable::Intern(std::string_view id, std::string_view uri)
{
    if (uri.empty())
        return 0;
    uint32 h = hashOf(id, uri);
    size_t freeSlot = entries.size();
    // The whole table is searched even after a free slot turns up, as the link may stand further
    // on. The hash only spares comparisons; equal text decides.
    for (size_t i = 0; i < entries.size(); i++) {
        const Entry& e = entries[i];
        if (!e.live) {
            if (freeSlot == entries.size())
                freeSlot = i;
            continue;
        }
        if (e.hash == h && Id(uint32(i + 1)) == id && Uri(uint32(i + 1)) == uri)
            return uint32(i + 1);
    }
    size_t bytes = id.size() + uri.size();
    if (count >= kMaxLinks || text.size() + bytes > kMaxBytes)
        return 0;
    // Starts unmarked: a link added between ClearMarks and Sweep is freed unless it is marked too.
    Entry e{uint32(text.size()), uint32(id.size()), uint32(uri.size()), h, true, false};
    text.insert(text.end(), id.begin(), id.end());
    text.insert(text.end(), uri.begin(), uri.end());
    if (freeSlot == entries.size())
        entries.push_back(e);
    else
        entries[freeSlot] = e;
    count++;
    return uint32(freeSlot + 1);
}

std::string_view LinkTable::Id(uint32 link) const
{
    if (!Valid(link))
        return {};
    const Entry& e = entries[link - 1];
    return {text.data() + e.offset, e.idLength};
}

std::string_view LinkTable::Uri(uint32 link) const
{
    if (!Valid(link))
        return {};
    const Entry& e = entries[link - 1];
    return {text.data() + e.offset + e.idLength, e.uriLength};
}

void LinkTable::ClearMarks()
{
    for (Entry& e : entries)
        e.marked = false;
}

void LinkTable::Mark(uint32 link)
{
    if (Valid(link))
        entries[link - 1].marked = true;
}

// The text of the links that stay moves down over that of those freed, in
// the order it was stored (a reused entry's text lies after the others').
uint32 LinkTable::Sweep()
{
    uint32 freed = 0;
    order.clear();
    for (uint32 i = 0; i < entries.size(); i++) {
        Entry& e = entries[i];
        if (!e.live)
            continue;
        if (!e.marked) {
            e.live = false;
            count--;
            freed++;
            continue;
        }
        order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](uint32 a, uint32 b) { return entries[a].offset < entries[b].offset; });
    size_t to = 0;
    for (uint32 i : order) {
        Entry& e = entries[i];
        size_t n = size_t(e.idLength) + e.uriLength;
        // Going by rising offset, to never passes e.offset, so no text still to be moved is
        // overwritten. Source and target may overlap, hence memmove.
        memmove(text.data() + to, text.data() + e.offset, n);
        e.offset = uint32(to);
        to += n;
    }
    text.resize(to);
    return freed;
}

// Numbers given out before become invalid, and later links get them again.
void LinkTable::Clear()
{
    entries.clear();
    text.clear();
    count = 0;
}
