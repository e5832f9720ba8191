// The checks that the text of a control string passes before any of it
// reaches the host (a title made into sound UTF-8 without controls, a
// hyperlink's parts, a clipboard's base64, a colour's number) and the
// numbers of the answers. They write into the caller's buffers and allocate
// nothing.
#ifndef TAV_VT200_OSC_TEXT_H
#define TAV_VT200_OSC_TEXT_H

#include <cstddef>

#include "platform/SupportDefs.h"

namespace tav_osc_text {

// Writes `text` to `out` as well-formed UTF-8 without control characters
// and NUL-terminates it: each malformed sequence (a stray continuation byte,
// a character cut short, an overlong form, a surrogate, anything above
// U+10FFFF) becomes one U+FFFD, and the C0 controls, DEL and the C1 controls
// (encoded as U+0080 to U+009F) are left out. The text ends at a character
// boundary when `out` is full. Returns the length written.
size_t soundText(const uchar* text, size_t length, char* out, size_t capacity);

// Whether every byte of the text is printable ASCII (0x20 to 0x7e), as the
// parts of a hyperlink must be.
bool printableAscii(const uchar* text, size_t length);

// Decodes base64 (RFC 4648's alphabet, padding optional) into `out`; false,
// with nothing promised about `out`, for any other byte, for data after the
// padding, for a length that no encoding has, or when `out` is too small.
bool decodeBase64(const uchar* text, size_t length, uchar* out, size_t capacity, size_t* written);

// Writes the decimal digits of value (at most ten) and returns their count.
size_t decimalText(uint32 value, char* out);

// A decimal number of at most nine digits and nothing else; -1 otherwise,
// so that a remote computer's long numbers never wrap into a valid one.
int32 smallNumber(const uchar* text, size_t length);

}  // namespace tav_osc_text

#endif
