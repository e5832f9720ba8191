// Numbers to text and back, and the readable names of bytes.
#include "support/TavString.h"

int32 TavString::AsInt(int32, bool* ok) const
{
    if (ok != nullptr)
        *ok = false;
    return 0;
}

double TavString::AsDouble(bool* ok, int32*) const
{
    if (ok != nullptr)
        *ok = false;
    return 0.0;
}

TavString TavString::CharToString(char c)
{
    return TavString(c);
}

TavString TavString::AsSequence() const
{
    return TavString("");
}

TavString::TavString(float) : storage(nullptr), length(0), owned(0) {}

TavString::TavString(int32, int32) : storage(nullptr), length(0), owned(0) {}

TavString& TavString::operator=(int32)
{
    return *this;
}

TavString& operator+=(TavString& string, int32)
{
    return string;
}
