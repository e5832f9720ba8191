// The platform's own string class, reduced to what conversions need.
#ifndef TAV_PLATFORM_STRING_H
#define TAV_PLATFORM_STRING_H

#include "SupportDefs.h"

class TAV_EXPORT BString {
public:
    BString();
    BString(const char* string);
    BString(const char* string, int32 maxLength);
    BString(const BString& other);
    BString& operator=(const BString& other);
    ~BString();

    // Always a NUL-terminated text; "" for an empty string.
    const char* String() const;
    int32 Length() const;

    // Copies length bytes (up to the first NUL) of string; a null string
    // empties this one.
    BString& SetTo(const char* string, int32 length);
    BString& SetTo(const char* string);

    bool operator==(const BString& other) const;
    bool operator!=(const BString& other) const { return !(*this == other); }

private:
    char* data;
    int32 length;
};

#endif
