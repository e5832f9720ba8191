// A bounded table of values that cells refer to by index, each value kept
// once: the pens that do not fit in a cell and the characters that carry
// combining marks. It starts small and doubles up to its limit, so that a
// screen that never needs it costs a few kilobytes and one that does
// allocates a few times and then never again; a remote peer cycling
// through millions of values cannot make it grow past the limit.
//
// When it is full its owner asks which entries cells still refer to (Mark
// for each, then Sweep) and the rest are freed; the owner decides what a
// value that still finds no room becomes.
#ifndef TAV_HOST_INTERN_TABLE_H
#define TAV_HOST_INTERN_TABLE_H

#include <cstring>
#include <vector>

#include "platform/SupportDefs.h"

// Key is trivially copyable and compared by its bytes (no padding).
template <typename Key>
class InternTable {
public:
    static constexpr uint32 kNone = 0xffffffffu;

    InternTable(uint32 initial, uint32 limit) : limit(limit) { reserve(initial); }

    // The index of key, added if new; kNone when the table is full.
    uint32 Intern(const Key& key)
    {
        uint32 h = hash(key);
        for (uint32 i = heads[h & mask]; i != kNone; i = next[i])
            if (memcmp(&keys[i], &key, sizeof(Key)) == 0)
                return i;
        if (freeList == kNone) {
            if (size == keys.size()) {
                if (keys.size() >= limit)
                    return kNone;
                reserve(uint32(keys.size() * 2 < limit ? keys.size() * 2 : limit));
            }
            uint32 i = size++;
            link(i, key, h);
            return i;
        }
        uint32 i = freeList;
        freeList = next[i];
        live[i] = true;
        link(i, key, h);
        return i;
    }

    const Key& Get(uint32 index) const { return keys[index]; }
    bool Valid(uint32 index) const { return index < size && live[index]; }
    uint32 Count() const { return used; }
    // One past the highest index handed out.
    uint32 Size() const { return size; }
    uint32 Capacity() const { return uint32(keys.size()); }
    uint32 Limit() const { return limit; }
    bool Full() const { return used == limit; }
    size_t Bytes() const { return keys.capacity() * (sizeof(Key) + 5) + heads.capacity() * 4; }

    // A collection: marks cleared, each index still referred to marked,
    // then every unmarked entry freed; Sweep returns how many.
    void ClearMarks() { marks.assign(size, false); }
    void Mark(uint32 index)
    {
        if (index < marks.size())
            marks[index] = true;
    }
    bool Marked(uint32 index) const { return index < marks.size() && marks[index]; }
    uint32 Sweep()
    {
        uint32 freed = 0;
        for (uint32 i = 0; i < size; i++) {
            if (live[i] && !marks[i]) {
                unlink(i);
                freed++;
            }
        }
        return freed;
    }
    void Clear()
    {
        for (uint32 i = 0; i < size; i++)
            if (live[i])
                unlink(i);
    }

private:
    static uint32 hash(const Key& key)
    {
        // FNV-1a over the key's words.
        uint32 words[(sizeof(Key) + 3) / 4] = {};
        memcpy(words, &key, sizeof(Key));
        uint32 h = 2166136261u;
        for (uint32 w : words)
            h = (h ^ w) * 16777619u;
        return h ^ (h >> 15);
    }
    void link(uint32 i, const Key& key, uint32 h)
    {
        keys[i] = key;
        next[i] = heads[h & mask];
        heads[h & mask] = i;
        live[i] = true;
        used++;
    }
    void unlink(uint32 i)
    {
        uint32* at = &heads[hash(keys[i]) & mask];
        while (*at != i)
            at = &next[*at];
        *at = next[i];
        live[i] = false;
        next[i] = freeList;
        freeList = i;
        used--;
    }
    void reserve(uint32 n)
    {
        keys.resize(n);
        next.resize(n, kNone);
        live.resize(n, false);
        uint32 buckets = 1;
        while (buckets < 2 * n)
            buckets *= 2;
        heads.assign(buckets, kNone);
        mask = buckets - 1;
        for (uint32 i = 0; i < size; i++) {
            if (live[i]) {
                uint32 h = hash(keys[i]) & mask;
                next[i] = heads[h];
                heads[h] = i;
            }
        }
        // The free list is rebuilt over the new chains.
        freeList = kNone;
        for (uint32 i = size; i-- > 0;) {
            if (!live[i]) {
                next[i] = freeList;
                freeList = i;
            }
        }
    }

    std::vector<Key> keys;
    std::vector<uint32> next;
    std::vector<bool> live;
    std::vector<bool> marks;
    std::vector<uint32> heads;
    uint32 mask = 0;
    uint32 size = 0;  // entries ever handed out
    uint32 used = 0;  // live ones
    uint32 freeList = kNone;
    uint32 limit;
};

#endif
