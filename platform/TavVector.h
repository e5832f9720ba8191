// The maker's growable array.
#ifndef TAV_PLATFORM_TAV_VECTOR_H
#define TAV_PLATFORM_TAV_VECTOR_H

#include <utility>
#include <vector>

#include "SupportDefs.h"

// A std::vector behind int32 counts and indexes. No index is checked: it must lie in
// 0..CountItems() - 1, and -1 would turn into a huge size_t.
template <class T>
class TavVector {
public:
    TavVector() = default;

    // Appends a copy of the item; true on success.
    bool AddItem(const T& item)
    {
        // May move the items, which invalidates references obtained earlier from ItemAt or
        // operator[].
        items.push_back(item);
        return true;
    }

    int32 CountItems() const { return int32(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    T& ItemAt(int32 index) { return items[size_t(index)]; }
    const T& ItemAt(int32 index) const { return items[size_t(index)]; }
    T& operator[](int32 index) { return items[size_t(index)]; }
    const T& operator[](int32 index) const { return items[size_t(index)]; }
    void MakeEmpty() { items.clear(); }

private:
    std::vector<T> items;
};

#endif
