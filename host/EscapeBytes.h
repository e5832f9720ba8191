// Bytes shown as the body of a C string literal, for lines that a person
// reads: what tavterm's emulator answers, and the logs of the tests'
// recording terminal. Printable ASCII stands as it is, ESC as \e, then \n
// \r \t \\ \" and \xNN for every other byte.
#ifndef TAV_HOST_ESCAPE_BYTES_H
#define TAV_HOST_ESCAPE_BYTES_H

#include <cstdio>
#include <string>

#include "platform/SupportDefs.h"

// Null data gives "".
inline std::string EscapeBytes(const uchar* data, size_t len)
{
    std::string out;
    if (data == nullptr)
        return out;
    for (size_t i = 0; i < len; i++) {
        uchar c = data[i];
        switch (c) {
            case 0x1b: out += "\\e"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    char hex[8];
                    snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

inline std::string EscapeBytes(const std::string& bytes)
{
    return EscapeBytes(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
}

#endif
