// Decodes what the user's own terminal sends for keys and mouse clicks
// (xterm's encodings) into the key and mouse events of the platform: raw
// key codes, the key's text and the modifier bits.
#ifndef TAV_HOST_KEY_DECODER_H
#define TAV_HOST_KEY_DECODER_H

#include <string>
#include <vector>

#include "platform/SupportDefs.h"

class BMessage;

// Raw key codes of the platform's keyboard that the decoder produces.
enum : int32 {
    RAW_ESCAPE = 0x01,
    RAW_F1 = 0x02,  // F1 to F12 are 0x02 to 0x0d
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
    RAW_ENTER = 0x47,
    RAW_PAD_4 = 0x48,
    RAW_PAD_5 = 0x49,
    RAW_PAD_6 = 0x4a,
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
    // Characters that no key of the US layout gives (typed through an input
    // method, or on another layout): a code with no key-map entry.
    RAW_NO_KEY = 0x80,
};

struct InputEvent {
    enum Kind { Key, MouseDown, MouseUp, MouseMoved };
    Kind kind = Key;
    int32 key = RAW_NO_KEY;  // raw key code
    std::string bytes;       // the key's text as the platform gives it (UTF-8)
    std::string text;        // what the host sends when the emulator declines
    bool enter = false;      // the Enter key: the host sends the terminal's enter string
    int32 modifiers = 0;
    int32 row = 0;           // mouse: the 0-based cell
    int32 col = 0;
    int32 buttons = 0;

    // The key or mouse message for the emulator; a mouse position is the
    // middle of the cell, a cell being one unit wide and high.
    void ToMessage(BMessage* message) const;
};

class KeyDecoder {
public:
    // Decodes a block of input; an incomplete sequence at its end is kept
    // for the next block.
    void Feed(const uchar* data, size_t len, std::vector<InputEvent>& events);
    // Whether input is held back (a lone ESC, or a sequence cut short).
    bool HasPartial() const { return !partial.empty(); }
    // Decodes what is held back as it stands, a lone ESC as the Escape key.
    void Flush(std::vector<InputEvent>& events);

private:
    // Decodes one event at the start of p..end; the number of bytes used,
    // or 0 when the input ends inside it.
    size_t decodeOne(const uchar* p, const uchar* end, bool final, std::vector<InputEvent>& events);

    std::string partial;
};

#endif
