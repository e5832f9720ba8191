// Comparison of byte texts in three orders: plain bytes, without case, and
// number-aware, where a run of decimal digits faces the run at the same place
// in the other text by numeric size, so that item9 sorts before item10.
//
// Every result is exactly -1 (the first text sorts first), 0 or +1. A null
// text sorts before any other text, an empty one included; the same pointer
// passed twice is equal without a byte being read.
//
// Outside runs of digits these functions take each byte as a signed char, so
// the bytes 0x80..0xff sort before 0x00..0x7f; the case-insensitive ones first
// map the byte to lower case with the C library's tolower. Only '0'..'9' are
// digits. A longer run of digits is the larger number, so leading zeros count
// (007 is after 7). The TavString members (Compare, ICompare, NumCompare,
// INumCompare) order the same way; Compare alone uses unsigned bytes.
#ifndef TAV_SUPPORT_TAV_STRING_COMPARE_H
#define TAV_SUPPORT_TAV_STRING_COMPARE_H

#include <cstddef>

// Two NUL-terminated texts, number-aware, case-sensitive / case-insensitive.
int strnumcmp(const char* a, const char* b);
int strcasenumcmp(const char* a, const char* b);

// The first count bytes of two ranges, number-aware, case-sensitive /
// case-insensitive. NUL bytes are ordinary bytes; at most count bytes of each
// range are read.
int memnumcmp(const char* a, const char* b, size_t count);
int memcasenumcmp(const char* a, const char* b, size_t count);

// The first count bytes of two ranges without case, no number awareness.
int memcasecmp(const char* a, const char* b, size_t count);

#endif
