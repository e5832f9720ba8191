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
// before: eight bytes that are copied whole, of which `length` count.
struct Spelling {
    uint8_t length;
    char text[8];
};

struct SpellingTable {
    Spelling entries[256];
    SpellingTable()
    {
        for (int c = 0; c < 256; c++) {
            Spelling& entry = entries[c];
            memset(entry.text, 0, sizeof entry.text);
            entry.text[0] = ' ';
            const char* name = TavSequenceWriter::NameOf(uchar(c));
            if (name == nullptr) {
                entry.text[1] = char(c);
                entry.length = 2;
            } else {
                const size_t n = strlen(name);
                memcpy(entry.text + 1, name, n);
                entry.length = uint8_t(1 + n);
            }
        }
    }
};

// Made on first use, so that a string spelt out while other static objects
// are made finds it ready.
const Spelling* spellings()
{
    static const SpellingTable table;
    return table.entries;
}

}  // namespace

void TavSequenceWriter::Bytes(const uchar* bytes, size_t count)
{
    const Spelling* const table = spellings();
    size_t i = 0;
    if (count > 0 && !sequenceStarted) {
        // The sequence's first byte has no blank before it.
        const Spelling& first = table[bytes[0]];
        put(first.text + 1, first.length - 1u);
        sequenceStarted = true;
        i = 1;
    }
    for (; i < count; i++) {
        const Spelling& spelling = table[bytes[i]];
        if (length + sizeof spelling.text < capacity) {
            memcpy(buffer + length, spelling.text, sizeof spelling.text);
            length += spelling.length;
        } else {
            put(spelling.text, spelling.length);
        }
    }
    if (length < capacity)
        buffer[length] = '\0';
}
