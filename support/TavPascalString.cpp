#include "support/TavPascalString.h"

#include <cstring>

namespace {

// The most bytes a length byte can count.
constexpr size_t pascal_max = 255;

// Length of a C string, looking at no more than limit bytes of it.
size_t boundedLength(const uchar* s, size_t limit)
{
    return strnlen(reinterpret_cast<const char*>(s), limit);
}

}  // namespace

void i2pstrncpy(uchar* dst, const uchar* src, int32 size)
{
    if (size < 1)
        return;
    // Room for size - 1 bytes after the length byte, and never more than the
    // length byte can count: a larger buffer must not get a count that
    // disagrees with the bytes copied.
    size_t limit = size_t(size) - 1;
    if (limit > pascal_max)
        limit = pascal_max;
    size_t count = boundedLength(src, limit);
    memmove(dst + 1, src, count);
    dst[0] = uchar(count);
}

void p2istrncpy(uchar* dst, const uchar* src, int32 size)
{
    if (size < 1)
        return;
    size_t count = src[0];
    if (count > size_t(size) - 1)
        count = size_t(size) - 1;
    memmove(dst, src + 1, count);
    dst[count] = 0;
}

uchar* i2pstr(uchar* s)
{
    size_t count = boundedLength(s, pascal_max);
    memmove(s + 1, s, count);
    s[0] = uchar(count);
    return s;
}

uchar* p2istr(uchar* s)
{
    size_t count = s[0];
    memmove(s, s + 1, count);
    s[count] = 0;
    return s;
}
