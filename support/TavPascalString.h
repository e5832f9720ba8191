// Conversions between C strings (bytes ended by a NUL) and Pascal strings (a
// length byte followed by that many bytes, no terminator).
//
// Every move is a memmove, so source and destination may overlap; the
// in-place forms rely on that. A Pascal string holds at most 255 bytes.
#ifndef TAV_SUPPORT_TAV_PASCAL_STRING_H
#define TAV_SUPPORT_TAV_PASCAL_STRING_H

#include "platform/SupportDefs.h"

// Copies the C string src into the Pascal string dst, whose buffer holds size
// bytes counting the length byte. The copy is cut to size - 1 bytes, and to
// 255 so that the length byte always tells how many bytes were copied. A size
// below 1 leaves dst untouched.
void i2pstrncpy(uchar* dst, const uchar* src, int32 size);

// Copies the Pascal string src into the C string dst, whose buffer holds size
// bytes counting the terminator. The copy is cut to size - 1 bytes. A size
// below 1 leaves dst untouched.
void p2istrncpy(uchar* dst, const uchar* src, int32 size);

// Turns the C string in s into a Pascal string in place, keeping at most its
// first 255 bytes (the bytes after them are left as they were). Returns s.
uchar* i2pstr(uchar* s);

// Turns the Pascal string in s into a C string in place. Returns s.
uchar* p2istr(uchar* s);

#endif
