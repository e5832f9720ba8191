// The readable form of bytes, spelt out as TavString::AsSequence spells them
// (each control character by its name, the bytes of one sequence joined by
// single blanks), written into a buffer the caller owns. A diagnostic line
// that names a sequence is built this way on the stack, without allocating.
#ifndef TAV_SUPPORT_TAVSEQUENCEWRITER_H
#define TAV_SUPPORT_TAVSEQUENCEWRITER_H

#include <cstddef>

#include "platform/SupportDefs.h"

class TavSequenceWriter {
public:
    // `capacity` counts the terminating NUL; a writer over no buffer
    // (nullptr, 0) only measures.
    TavSequenceWriter(char* buffer, size_t capacity);

    // Text written as it stands; the next bytes start a new sequence.
    void Plain(const char* text);
    // Bytes of the current sequence, each spelt out, a blank before every
    // one but the sequence's first.
    void Bytes(const uchar* bytes, size_t count);

    // The whole length written so far, also the part that did not fit.
    size_t Length() const { return length; }
    // Whether the buffer holds all of it, terminated by a NUL.
    bool Fits() const { return length < capacity; }
    const char* Text() const { return buffer; }

    // The readable name of one byte (its mnemonic, "[]" for the blank or
    // "$ff"), or null for a byte that stands for itself.
    static const char* NameOf(uchar c);

private:
    void put(const char* text, size_t count);

    char* buffer;
    size_t capacity;
    size_t length;
    bool sequenceStarted;
};

#endif
