// Readable names of bytes for diagnostics. The names themselves live in the
// string library, which every readable form of a byte sequence shares, so
// that the system holds one set of them.
#include "framework/TavEmulator.h"

const char* const (&TavEmulator::codes_00_20)[33] = TavString::codes_00_20;
const char* const (&TavEmulator::codes_7f_9f)[33] = TavString::codes_7f_9f;

TavString TavEmulator::sequenceToString(const TavString& seq)
{
    return seq.AsSequence();
}

TavString TavEmulator::charToString(uchar c)
{
    return TavString::CharToString(char(c));
}
