// Basic integer types and status codes shared by every part of the system.
#ifndef TAV_PLATFORM_SUPPORT_DEFS_H
#define TAV_PLATFORM_SUPPORT_DEFS_H

#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef unsigned char uchar;

typedef int32 status_t;

enum : status_t {
    B_OK = 0,
    // The general error base sits at the bottom of the 32-bit range, as on the
    // original platform, so that every error code is negative.
    B_GENERAL_ERROR_BASE = INT32_MIN,
    B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
    B_BAD_VALUE = B_GENERAL_ERROR_BASE + 5,
    B_NAME_NOT_FOUND = B_GENERAL_ERROR_BASE + 11,
    B_BAD_TYPE = B_GENERAL_ERROR_BASE + 7,
};

// Export control for shared images: everything is hidden unless marked.
#define TAV_EXPORT __attribute__((visibility("default")))

#endif
