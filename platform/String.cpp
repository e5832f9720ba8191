/*
 * Keeps a text as a malloc'ed copy with its length, or as one shared static byte when it is empty.
 * The constructors that take a text and the assignment all go through SetTo, so cutting,
 * allocating and freeing happen in one place.
 */
#include "String.h"

#include <cstdlib>
#include <cstring>

// Stands for each empty text, so data is never null; it must not reach free, hence the comparisons
// before freeing.
static char emptyText[1] = {0};

BString::BString() : data(emptyText), length(0) {}

BString::BString(const char* string) : data(emptyText), length(0)
{
    SetTo(string);
}

BString::BString(const char* string, int32 maxLength) : data(emptyText), length(0)
{
    SetTo(string, maxLength);
}

BString::BString(const BString& other) : data(emptyText), length(0)
{
    SetTo(other.data, other.length);
}

BString& BString::operator=(const BString& other)
{
    if (this != &other)
        SetTo(other.data, other.length);
    return *this;
}

BString::~BString()
{
    if (data != emptyText)
        free(data);
}

const char* BString::String() const
{
    return data;
}

int32 BString::Length() const
{
    return length;
}

BString& BString::SetTo(const char* string)
{
    return SetTo(string, INT32_MAX);
}

BString& BString::SetTo(const char* string, int32 maxLength)
{
    size_t n = 0;
    if (string != nullptr && maxLength > 0)
        n = strnlen(string, size_t(maxLength));
    char* copy = emptyText;
    if (n > 0) {
        copy = static_cast<char*>(malloc(n + 1));
        // A failed allocation leaves the string empty rather than keeping the old text.
        if (copy == nullptr) {
            n = 0;
            copy = emptyText;
        } else {
            memcpy(copy, string, n);
            copy[n] = 0;
        }
    }
    // Freed only after the copy, since string may point into the old text.
    if (data != emptyText)
        free(data);
    data = copy;
    length = int32(n);
    return *this;
}

bool BString::operator==(const BString& other) const
{
    return length == other.length && memcmp(data, other.data, size_t(length)) == 0;
}
