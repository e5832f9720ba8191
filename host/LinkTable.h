// The hyperlinks of a screen (OSC 8): each target and id kept once, in a
// bounded table that pens refer to by number, 0 meaning no link.
//
// When it is full, by count or by the bytes of its text, and a collection
// frees nothing, the text that follows is written without a link: it shows
// as it would, only nothing can be followed from it.
#ifndef TAV_HOST_LINK_TABLE_H
#define TAV_HOST_LINK_TABLE_H

#include <string_view>
#include <vector>

#include "platform/SupportDefs.h"

class LinkTable {
public:
    static constexpr uint32 kMaxLinks = 4096;
    static constexpr size_t kMaxBytes = 1 << 20;

    // The number of the link, added if new; 0 when the table is full or
    // the uri is empty.
    uint32 Intern(std::string_view id, std::string_view uri);
    bool Valid(uint32 link) const { return link != 0 && link <= entries.size() && entries[link - 1].live; }
    std::string_view Id(uint32 link) const;
    std::string_view Uri(uint32 link) const;
    uint32 Count() const { return count; }

    // A collection, as InternTable's.
    void ClearMarks();
    void Mark(uint32 link);
    uint32 Sweep();
    void Clear();

private:
    struct Entry {
        uint32 offset;
        uint32 idLength;
        uint32 uriLength;
        uint32 hash;
        bool live;
        bool marked;
    };
    std::vector<Entry> entries;
    std::vector<char> text;
    std::vector<uint32> order;  // the entries that stay, for Sweep
    uint32 count = 0;
};

#endif
