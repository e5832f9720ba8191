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

// Raw key codes of the platform's keyboard, the codes of key messages'
// "key" field: where a key is on a PC keyboard, whatever it types.
enum : int32 {
    RAW_NONE = 0x00,
    RAW_ESCAPE = 0x01,
    RAW_F1 = 0x02,  // F1 to F12 are 0x02 to 0x0d
    RAW_F4 = 0x05,
    RAW_F5 = 0x06,
    RAW_F6 = 0x07,
    RAW_F10 = 0x0b,
    RAW_F11 = 0x0c,
    RAW_F12 = 0x0d,
    RAW_PRINT = 0x0e,
    RAW_SCROLL_LOCK = 0x0f,
    RAW_PAUSE = 0x10,
    RAW_BACKSPACE = 0x1e,
    RAW_INSERT = 0x1f,
    RAW_HOME = 0x20,
    RAW_PAGE_UP = 0x21,
    RAW_PAD_SLASH = 0x23,
    RAW_PAD_STAR = 0x24,
    RAW_PAD_MINUS = 0x25,
    RAW_TAB = 0x26,
    RAW_DELETE = 0x34,
    RAW_END = 0x35,
    RAW_PAGE_DOWN = 0x36,
    RAW_PAD_7 = 0x37,
    RAW_PAD_8 = 0x38,
    RAW_PAD_9 = 0x39,
    RAW_PAD_PLUS = 0x3a,
    RAW_A = 0x3c,
    RAW_ENTER = 0x47,
    RAW_PAD_4 = 0x48,
    RAW_PAD_5 = 0x49,
    RAW_PAD_6 = 0x4a,
    RAW_X = 0x4d,
    RAW_UP = 0x57,
    RAW_PAD_1 = 0x58,
    RAW_PAD_2 = 0x59,
    RAW_PAD_3 = 0x5a,
    RAW_PAD_ENTER = 0x5b,
    RAW_SPACE = 0x5e,
    RAW_LEFT = 0x61,
    RAW_DOWN = 0x62,
    RAW_RIGHT = 0x63,
    RAW_PAD_0 = 0x64,
    RAW_PAD_DOT = 0x65,
    RAW_SYS_REQ = 0x7e,
    RAW_BREAK = 0x7f,
    // Characters that no key of the US layout gives (typed through an input
    // method, or on another layout): a code with no key-map entry.
    RAW_NO_KEY = 0x80,
};

#endif
