/*
 * Encodes a code point in one to four bytes, chosen by its size, and appends them to the caller's
 * string: U+20AC takes three, e2 82 ac.
 */
#include "host/Utf8.h"

void AppendUtf8(std::string& out, uint32 ch)
{
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xc0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3f));
    } else if (ch < 0x10000) {
        out += char(0xe0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3f));
        out += char(0x80 | (ch & 0x3f));
    } else {
        out += char(0xf0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3f));
        out += char(0x80 | ((ch >> 6) & 0x3f));
        out += char(0x80 | (ch & 0x3f));
    }
}
