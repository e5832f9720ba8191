#include "support/TavSequenceWriter.h"

#include <cstring>

#include "support/TavString.h"

const char* TavSequenceWriter::NameOf(uchar c)
{
    if (c <= 0x20)
        return TavString::codes_00_20[c];
    if (c >= 0x7f && c <= 0x9f)
        return TavString::codes_7f_9f[c - 0x7f];
    if (c == 0xff)
        return "$ff";
    return nullptr;
}

TavSequenceWriter::TavSequenceWriter(char* buffer, size_t capacity)
    : buffer(buffer), capacity(buffer != nullptr ? capacity : 0), length(0), sequenceStarted(false)
{
    if (this->capacity > 0)
        buffer[0] = '\0';
}

void TavSequenceWriter::put(const char* text, size_t count)
{
    if (length + count < capacity) {
        memcpy(buffer + length, text, count);
    } else if (capacity > 0) {
        // Once something has not fitted nothing more is written, so the
        // buffer never holds a line with a hole in it.
        buffer[0] = '\0';
        capacity = 0;
    }
    length += count;
}

void TavSequenceWriter::Plain(const char* text)
{
    put(text, strlen(text));
    sequenceStarted = false;
    if (length < capacity)
        buffer[length] = '\0';
}

void TavSequenceWriter::Bytes(const uchar* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const char* name = NameOf(bytes[i]);
        // A name has at most four characters; with its blank it fits in
        // the buffer when five more bytes and the NUL do.
        if (length + 6 <= capacity) {
            char* out = buffer + length;
            char* const start = out;
            if (sequenceStarted)
                *out++ = ' ';
            if (name == nullptr) {
                *out++ = char(bytes[i]);
            } else {
                while (*name != '\0')
                    *out++ = *name++;
            }
            length += size_t(out - start);
        } else {
            if (sequenceStarted)
                put(" ", 1);
            if (name == nullptr)
                put(reinterpret_cast<const char*>(bytes + i), 1);
            else
                put(name, strlen(name));
        }
        sequenceStarted = true;
    }
    if (length < capacity)
        buffer[length] = '\0';
}
