// User-interface message codes and keyboard modifier bits.
#ifndef TAV_PLATFORM_INTERFACE_DEFS_H
#define TAV_PLATFORM_INTERFACE_DEFS_H

#include "SupportDefs.h"

// Message codes are four characters packed big-endian into 32 bits.
#define TAV_FOURCC(a, b, c, d) \
    ((uint32(uchar(a)) << 24) | (uint32(uchar(b)) << 16) | (uint32(uchar(c)) << 8) | uint32(uchar(d)))

enum : uint32 {
    B_KEY_DOWN = TAV_FOURCC('_', 'K', 'Y', 'D'),
    B_KEY_UP = TAV_FOURCC('_', 'K', 'Y', 'U'),
    B_MOUSE_DOWN = TAV_FOURCC('_', 'M', 'D', 'N'),
    B_MOUSE_MOVED = TAV_FOURCC('_', 'M', 'M', 'V'),
    B_MOUSE_UP = TAV_FOURCC('_', 'M', 'U', 'P'),
    B_VIEW_RESIZED = TAV_FOURCC('_', 'V', 'R', 'S'),
    // The wheel turned: "be:wheel_delta_y" (int32, negative away from the
    // user, that is up), "where" (BPoint, the pointer), "modifiers".
    B_MOUSE_WHEEL_CHANGED = TAV_FOURCC('_', 'M', 'W', 'C'),
    // The window gained or lost the focus: "active" (int32, 1 or 0).
    B_WINDOW_ACTIVATED = TAV_FOURCC('_', 'A', 'C', 'T'),
    // Text pasted by the user: "text" (string, UTF-8).
    B_PASTE = TAV_FOURCC('P', 'S', 'T', 'E'),
};

// Field types of a message.
enum : uint32 {
    B_INT32_TYPE = TAV_FOURCC('L', 'O', 'N', 'G'),
    B_STRING_TYPE = TAV_FOURCC('C', 'S', 'T', 'R'),
    B_POINT_TYPE = TAV_FOURCC('B', 'P', 'N', 'T'),
};

enum : int32 {
    B_SHIFT_KEY = 0x00000001,
    B_COMMAND_KEY = 0x00000002,
    B_CONTROL_KEY = 0x00000004,
    B_CAPS_LOCK = 0x00000008,
    B_SCROLL_LOCK = 0x00000010,
    B_NUM_LOCK = 0x00000020,
    B_OPTION_KEY = 0x00000040,
    B_MENU_KEY = 0x00000080,
    B_LEFT_SHIFT_KEY = 0x00000100,
    B_RIGHT_SHIFT_KEY = 0x00000200,
    B_LEFT_COMMAND_KEY = 0x00000400,
    B_RIGHT_COMMAND_KEY = 0x00000800,
    B_LEFT_CONTROL_KEY = 0x00001000,
    B_RIGHT_CONTROL_KEY = 0x00002000,
    B_LEFT_OPTION_KEY = 0x00004000,
    B_RIGHT_OPTION_KEY = 0x00008000,
};

// Mouse buttons.
enum : int32 {
    B_PRIMARY_MOUSE_BUTTON = 0x01,
    B_SECONDARY_MOUSE_BUTTON = 0x02,
    B_TERTIARY_MOUSE_BUTTON = 0x04,
};

#endif
