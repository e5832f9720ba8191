#include "support/TavSequenceWriter.h"

#include <cstdint>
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

namespace {

// Each byte's readable form after the blank that joins it to the byte
// before (at most five characters), in one word that is stored whole: the
// characters in its low bytes, how many of them count in its top byte.
struct SpellingTable {
    uint64_t entries[256];
    SpellingTable()
    {
        for (int c = 0; c < 256; c++) {
            char text[8] = {' '};
            const char* name = TavSequenceWriter::NameOf(uchar(c));
            size_t n = 1;
            if (name == nullptr) {
                text[n++] = char(c);
            } else {
                for (; *name != '\0'; name++)
                    text[n++] = *name;
            }
            text[7] = char(n);
            memcpy(&entries[c], text, 8);
        }
    }
};

// Made on first use, so that a string spelt out while other static objects
// are made finds it ready.
const uint64_t* spellings()
{
    static const SpellingTable table;
    return table.entries;
}

// The characters of a spelling and their count.
const char* spelt(const uint64_t& entry) { return reinterpret_cast<const char*>(&entry); }
size_t spelt_length(uint64_t entry)
{
    char text[8];
    memcpy(text, &entry, 8);
    return size_t(uchar(text[7]));
}

}  // namespace

void TavSequenceWriter::Bytes(const uchar* bytes, size_t count)
{
    const uint64_t* const table = spellings();
    size_t i = 0;
    if (count > 0 && !sequenceStarted) {
        // The sequence's first byte has no blank before it.
        put(spelt(table[bytes[0]]) + 1, spelt_length(table[bytes[0]]) - 1);
        sequenceStarted = true;
        i = 1;
    }
    // Kept in locals while the bytes go: a store through the buffer could
    // be a store to the members, so they would be read again each time.
    char* const out = buffer;
    size_t at = length;
    const size_t room = capacity > 8 ? capacity - 8 : 0;
    for (; i < count && at < room; i++) {
        const uint64_t entry = table[bytes[i]];
        memcpy(out + at, &entry, 8);
        at += spelt_length(entry);
    }
    length = at;
    for (; i < count; i++)
        put(spelt(table[bytes[i]]), spelt_length(table[bytes[i]]));
    if (length < capacity)
        buffer[length] = '\0';
}
