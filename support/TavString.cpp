// Storage, lifetime, assignment, appending and reading of TavString.
#include "support/TavString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/OS.h"
#include "platform/String.h"

uchar TavString::temp = 0;
void* (*TavString::allocate)(size_t size) = malloc;

namespace {

// The bytes before the first NUL, or -1 when that is more than a string can
// hold.
int32 measure(const void* text)
{
    size_t n = strlen(static_cast<const char*>(text));
    return n > size_t(TavString::max_length) ? -1 : int32(n);
}

TavString::buffer* newRecord(int32 capacity)
{
    void* block = TavString::allocate(size_t(TavString::header_size) + size_t(capacity) + 1);
    if (block == nullptr)
        return nullptr;
    TavString::buffer* record = static_cast<TavString::buffer*>(block);
    record->capacity = capacity;
    record->refs = 1;
    return record;
}

}  // namespace

void TavString::buffer::addRef(buffer* record)
{
    if (record != nullptr)
        atomic_add(&record->refs, 1);
}

void TavString::buffer::remRef(buffer* record)
{
    if (record != nullptr && atomic_add(&record->refs, -1) == 1)
        free(record);
}

// ---- construction ---------------------------------------------------------

TavString::TavString() : storage(nullptr), length(0), owned(0) {}

TavString::TavString(const TavString& other)
    : storage(other.storage), length(other.length), owned(other.owned)
{
    if (owned)
        buffer::addRef(record());
}

TavString::TavString(const char* text, int32 length, bool copy)
    : storage(nullptr), length(0), owned(0)
{
    if (text == nullptr)
        return;
    if (length < 0)
        length = measure(text);
    if (length < 0)
        return;
    if (copy)
        assignBytes(text, length);
    else
        borrow(text, length);
}

TavString::TavString(const uchar* text, int32 length, bool copy)
    : TavString(reinterpret_cast<const char*>(text), length, copy)
{
}

TavString::TavString(char c) : storage(nullptr), length(0), owned(0)
{
    assignBytes(&c, 1);
}

TavString::TavString(const BString& string) : storage(nullptr), length(0), owned(0)
{
    assignBytes(string.String(), string.Length());
}

TavString::~TavString()
{
    release();
}

// ---- internals --------------------------------------------------------------

const char* TavString::text() const
{
    if (storage == nullptr)
        return nullptr;
    if (owned)
        return record()->chars;
    return static_cast<const char*>(storage);
}

void TavString::release()
{
    if (owned && storage != nullptr)
        buffer::remRef(record());
    storage = nullptr;
    length = 0;
    owned = 0;
}

void TavString::borrow(const char* text, int32 count)
{
    release();
    if (text == nullptr)
        return;
    // A borrowed text is never written; the pointer loses its const only to
    // share the one storage word with the owned form.
    storage = const_cast<char*>(text);
    length = uint32(count);
}

// Whether bytes point into this string's own record, which a resize may free
// before they are read.
bool TavString::insideRecord(const void* bytes) const
{
    if (!owned || storage == nullptr || bytes == nullptr)
        return false;
    const char* start = record()->chars;
    const char* end = start + record()->capacity + 1;
    const char* p = static_cast<const char*>(bytes);
    return !std::less<const char*>()(p, start) && std::less<const char*>()(p, end);
}

// Whether ResizeString(n) will write this string's record in place.
bool TavString::resizesInPlace(int32 n) const
{
    return RefCount() == 1 && record()->capacity >= n;
}

bool TavString::assignBytes(const void* bytes, int32 count)
{
    // When the resize has to replace the record, holding the old one keeps
    // bytes that lie inside it alive until they are copied; a record written
    // in place needs no such hold (memmove copes with the overlap).
    TavString keep;
    if (insideRecord(bytes) && !resizesInPlace(count))
        keep = *this;
    char* chars = ResizeString(count);
    if (chars == nullptr)
        return false;
    if (count > 0)
        memmove(chars, bytes, size_t(count));
    chars[count] = '\0';
    return true;
}

bool TavString::appendBytes(const void* bytes, int32 count)
{
    int32 old = int32(length);
    if (count < 0 || int64(old) + int64(count) > int64(max_length))
        return false;
    TavString keep;
    if (insideRecord(bytes) && !resizesInPlace(old + count))
        keep = *this;
    char* chars = ResizeString(old + count);
    if (chars == nullptr)
        return false;
    if (count > 0)
        memmove(chars + old, bytes, size_t(count));
    chars[old + count] = '\0';
    return true;
}

// ---- assignment and setting -----------------------------------------------

TavString& TavString::operator=(const TavString& other)
{
    if (this == &other)
        return *this;
    // The new reference is taken before the old one is dropped, so a record
    // that both strings hold never passes through a count of 0.
    if (other.owned)
        buffer::addRef(other.record());
    release();
    storage = other.storage;
    length = other.length;
    owned = other.owned;
    return *this;
}

TavString& TavString::operator=(const uchar* text)
{
    Set(text, -1);
    return *this;
}

void TavString::Set(const uchar* text, int32 count)
{
    if (text == nullptr) {
        release();
        return;
    }
    if (count < 0)
        count = measure(text);
    if (count < 0)
        return;
    assignBytes(text, count);
}

void TavString::ReadFrom(const char* text, int32 count, bool copy)
{
    if (count < 0)
        count = 0;
    if (text != nullptr && copy)
        assignBytes(text, count);
    else
        borrow(text, count);
}

void TavString::ReadFrom(const uchar* text, int32 count, bool copy)
{
    ReadFrom(reinterpret_cast<const char*>(text), count, copy);
}

// ---- appending ------------------------------------------------------------

TavString& TavString::Append(const uchar* text, int32 count)
{
    if (text == nullptr || text[0] == '\0')
        return *this;
    if (count < 0)
        count = measure(text);
    appendBytes(text, count);
    return *this;
}

TavString& operator+=(TavString& string, const char* text)
{
    return string.Append(reinterpret_cast<const uchar*>(text), -1);
}

TavString& operator+=(TavString& string, uchar c)
{
    string.appendBytes(&c, 1);
    return string;
}

TavString& operator+=(TavString& string, char c)
{
    return string += uchar(c);
}

TavString& operator+=(TavString& string, const TavString& other)
{
    // Nothing to append only when the whole length word is 0: an owned empty
    // string still turns a null one into an owned empty one.
    if (other.length == 0 && !other.owned)
        return string;
    string.appendBytes(other.text(), int32(other.length));
    return string;
}

TavString TavString::operator+(const TavString& other) const
{
    TavString result(*this);
    result += other;
    return result;
}

TavString TavString::operator+(const uchar* text) const
{
    TavString result(*this);
    result.Append(text, -1);
    return result;
}

TavString TavString::operator+(uchar c) const
{
    TavString result(*this);
    result += c;
    return result;
}

TavString TavString::operator+(char c) const
{
    return *this + uchar(c);
}

TavString TavString::operator+(int32 value) const
{
    TavString result(*this);
    result += value;
    return result;
}

// ---- length and writable text ---------------------------------------------

char* TavString::ResizeString(int32 n)
{
    if (n < 0 || n > max_length)
        return nullptr;
    int32 old = int32(length);
    int32 keep = n < old ? n : old;
    buffer* current = owned ? record() : nullptr;
    buffer* fresh = nullptr;
    if (current != nullptr) {
        if (atomic_get(&current->refs) == 1 && current->capacity >= n) {
            length = uint32(n);
            return current->chars;
        }
        // A replaced record grows to twice what is asked, so that a run of
        // appends is amortised; only near the limit is the growth cut short.
        int64 capacity = int64(n) + (n > 3 ? n : 4);
        if (capacity > max_length)
            capacity = max_length;
        fresh = newRecord(int32(capacity));
        if (fresh == nullptr)
            return nullptr;
        if (keep > 0)
            memcpy(fresh->chars, current->chars, size_t(keep));
    } else {
        fresh = newRecord(n);
        if (fresh == nullptr)
            return nullptr;
        if (storage != nullptr && keep > 0)
            memcpy(fresh->chars, storage, size_t(keep));
    }
    fresh->chars[n] = '\0';
    storage = fresh;
    length = uint32(n);
    owned = 1;
    buffer::remRef(current);
    return fresh->chars;
}

char* TavString::NewString(int32 n)
{
    return ResizeString(n);
}

void TavString::SetLength(int32 n)
{
    char* chars = ResizeString(n);
    if (chars != nullptr)
        chars[n] = '\0';
}

char* TavString::LockBuffer(int32 size)
{
    return ResizeString(size > 0 ? size - 1 : int32(length));
}

TavString& TavString::UnlockBuffer(int32 n)
{
    if (n < 0) {
        const char* chars = text();
        n = 0;
        if (chars != nullptr) {
            const void* nul = memchr(chars, '\0', length);
            n = nul != nullptr ? int32(static_cast<const char*>(nul) - chars) : int32(length);
        }
    }
    SetLength(n);
    return *this;
}

void TavString::FreeString()
{
    release();
}

// ---- reading ----------------------------------------------------------------

const uchar& TavString::operator[](int32 index) const
{
    const char* chars = text();
    if (chars != nullptr && index >= 0 && uint32(index) < length)
        return reinterpret_cast<const uchar*>(chars)[index];
    // temp is shared by every thread; it is only written when someone has
    // changed it, so reading past the text is not a data race.
    if (temp != 0)
        temp = 0;
    return temp;
}

bool TavString::IsEmpty() const
{
    const char* chars = text();
    return chars == nullptr || chars[0] == '\0';
}

int32 TavString::OffsetOf(uchar c) const
{
    const char* chars = text();
    if (chars == nullptr)
        return -1;
    const void* hit = memchr(chars, c, length);
    return hit != nullptr ? int32(static_cast<const char*>(hit) - chars) : -1;
}

int32 TavString::ROffsetOf(uchar c) const
{
    const uchar* chars = reinterpret_cast<const uchar*>(text());
    if (chars == nullptr)
        return -1;
    for (int32 i = int32(length) - 1; i >= 0; i--) {
        if (chars[i] == c)
            return i;
    }
    return -1;
}

TavString::operator BString() const
{
    BString string;
    string.SetTo(text(), int32(length));
    return string;
}

TavString& TavString::Insert(const TavString&, int32)
{
    return *this;
}

TavString& TavString::Replace(const TavString&, int32, int32)
{
    return *this;
}

// ---- observers --------------------------------------------------------------

int32 TavString::Capacity() const
{
    return owned && storage != nullptr ? record()->capacity : -1;
}

int32 TavString::RefCount() const
{
    return owned && storage != nullptr ? atomic_get(&record()->refs) : 0;
}
