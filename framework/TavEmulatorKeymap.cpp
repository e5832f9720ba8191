// The platform keyboard's raw key codes that stand for function, cursor,
// editing and keypad keys, and the special key values they become. Keys with
// no row here (Escape, keypad 5, the keypad operators, Num Lock and every
// character key) are sent as the text they type.
#include "framework/TavEmulator.h"

namespace {

struct KeymapRow {
    int32 raw;
    int32 value;
};

constexpr int32 KP = TavEmulator::KEY_KEYPAD;

constexpr KeymapRow keymap_rows[] = {
    // raw    key                value
    { 0x00, /* none          */  TavEmulator::KEY_NONE             },  // a value that nothing acts on
    { 0x02, /* F1            */  TavEmulator::KEY_F1               },
    { 0x03, /* F2            */  TavEmulator::KEY_F2               },
    { 0x04, /* F3            */  TavEmulator::KEY_F3               },
    { 0x05, /* F4            */  TavEmulator::KEY_F4               },
    { 0x06, /* F5            */  TavEmulator::KEY_F5               },
    { 0x07, /* F6            */  TavEmulator::KEY_F6               },
    { 0x08, /* F7            */  TavEmulator::KEY_F7               },
    { 0x09, /* F8            */  TavEmulator::KEY_F8               },
    { 0x0a, /* F9            */  TavEmulator::KEY_F9               },
    { 0x0b, /* F10           */  TavEmulator::KEY_F10              },
    { 0x0c, /* F11           */  TavEmulator::KEY_F11              },
    { 0x0d, /* F12           */  TavEmulator::KEY_F12              },
    { 0x0e, /* Print Screen  */  TavEmulator::KEY_PRINT            },
    { 0x0f, /* Scroll Lock   */  TavEmulator::KEY_SCROLL_LOCK      },
    { 0x10, /* Pause         */  TavEmulator::KEY_PAUSE            },
    { 0x1e, /* Backspace     */  TavEmulator::KEY_BACKSPACE        },
    { 0x1f, /* Insert        */  TavEmulator::KEY_INSERT           },
    { 0x20, /* Home          */  TavEmulator::KEY_HOME             },
    { 0x21, /* Page Up       */  TavEmulator::KEY_PAGE_UP          },
    { 0x26, /* Tab           */  TavEmulator::KEY_TAB              },
    { 0x34, /* Delete        */  TavEmulator::KEY_DELETE           },
    { 0x35, /* End           */  TavEmulator::KEY_END              },
    { 0x36, /* Page Down     */  TavEmulator::KEY_PAGE_DOWN        },
    { 0x37, /* keypad 7      */  KP + TavEmulator::KEY_HOME        },
    { 0x38, /* keypad 8      */  KP + TavEmulator::KEY_UP          },
    { 0x39, /* keypad 9      */  KP + TavEmulator::KEY_UP          },  // as keypad 8, not Page Up
    { 0x47, /* Enter         */  TavEmulator::KEY_ENTER            },
    { 0x48, /* keypad 4      */  KP + TavEmulator::KEY_LEFT        },
    { 0x4a, /* keypad 6      */  KP + TavEmulator::KEY_RIGHT       },
    { 0x57, /* cursor up     */  TavEmulator::KEY_UP               },
    { 0x58, /* keypad 1      */  KP + TavEmulator::KEY_END         },
    { 0x59, /* keypad 2      */  KP + TavEmulator::KEY_DOWN        },
    { 0x5a, /* keypad 3      */  KP + TavEmulator::KEY_PAGE_DOWN   },
    { 0x5b, /* keypad Enter  */  TavEmulator::KEY_PAD_ENTER        },
    { 0x5e, /* Space         */  TavEmulator::KEY_SPACE            },
    { 0x61, /* cursor left   */  TavEmulator::KEY_LEFT             },
    { 0x62, /* cursor down   */  TavEmulator::KEY_DOWN             },
    { 0x63, /* cursor right  */  TavEmulator::KEY_RIGHT            },
    { 0x64, /* keypad 0      */  KP + TavEmulator::KEY_INSERT      },
    { 0x65, /* keypad .      */  KP + TavEmulator::KEY_DELETE      },
    { 0x7e, /* SysRq         */  TavEmulator::KEY_SYS_REQ          },
    { 0x7f, /* Break         */  TavEmulator::KEY_BREAK            },
};

// The value of one raw code: its row's, or 0 when it has none.
constexpr int32 entry(int32 raw)
{
    for (const KeymapRow& row : keymap_rows)
        if (row.raw == raw)
            return row.value;
    return 0;
}

constexpr bool rowsAreSound()
{
    for (const KeymapRow& row : keymap_rows) {
        if (row.raw < 0 || row.raw > 127)
            return false;
        int32 seen = 0;
        for (const KeymapRow& other : keymap_rows)
            seen += other.raw == row.raw;
        if (seen != 1)
            return false;
    }
    return true;
}
static_assert(rowsAreSound(), "every raw code has at most one row, and all fit the 128-entry map");

}  // namespace

// The rows above, spread over all 128 raw codes.
#define TAV_KEYMAP_8(base)                                                         \
    entry(base + 0), entry(base + 1), entry(base + 2), entry(base + 3),           \
    entry(base + 4), entry(base + 5), entry(base + 6), entry(base + 7)

const int32 TavEmulator::keymap[128] = {
    TAV_KEYMAP_8(0x00), TAV_KEYMAP_8(0x08), TAV_KEYMAP_8(0x10), TAV_KEYMAP_8(0x18),
    TAV_KEYMAP_8(0x20), TAV_KEYMAP_8(0x28), TAV_KEYMAP_8(0x30), TAV_KEYMAP_8(0x38),
    TAV_KEYMAP_8(0x40), TAV_KEYMAP_8(0x48), TAV_KEYMAP_8(0x50), TAV_KEYMAP_8(0x58),
    TAV_KEYMAP_8(0x60), TAV_KEYMAP_8(0x68), TAV_KEYMAP_8(0x70), TAV_KEYMAP_8(0x78),
};

#undef TAV_KEYMAP_8
