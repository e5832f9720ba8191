// Decodes what the user's own terminal sends (xterm's encodings) into the
// events of the platform: keys as raw key codes, their text and the
// modifier bits; mouse clicks and the wheel, in the SGR and X10 encodings;
// the focus coming and going (CSI I, CSI O); and bracketed pastes, whose
// text is passed on in pieces of a bounded size however long the paste.
#ifndef TAV_HOST_KEY_DECODER_H
#define TAV_HOST_KEY_DECODER_H

#include <string>
#include <vector>

#include "platform/InterfaceDefs.h"
#include "platform/SupportDefs.h"

class BMessage;

struct InputEvent {
    enum Kind { Key, MouseDown, MouseUp, MouseMoved, Wheel, Focus, Paste };
    Kind kind = Key;
    int32 key = RAW_NO_KEY;  // raw key code
    std::string bytes;       // the key's text as the platform gives it (UTF-8)
    // What the host sends when the emulator declines a key; a piece of
    // pasted text (never a NUL, which the message could not carry).
    std::string text;
    bool enter = false;      // the Enter key: the host sends the terminal's enter string
    int32 modifiers = 0;
    int32 row = 0;           // mouse and wheel: the 0-based cell
    int32 col = 0;
    int32 buttons = 0;
    int32 wheel = 0;         // steps of the wheel, negative up (away from the user)
    bool active = false;     // Focus: gained, or lost

    // The message for the emulator; a mouse position is the middle of the
    // cell, a cell being one unit wide and high.
    void ToMessage(BMessage* message) const;
};

class KeyDecoder {
public:
    // A paste goes on in pieces of at most this many bytes, each ending
    // with a whole UTF-8 character (one that is not well formed is cut
    // where its bytes stop), so that no piece splits a character.
    static constexpr size_t kPastePiece = 4096;

    // Decodes a block of input; an incomplete sequence at its end is kept
    // for the next block, and the text of a paste until its end or a piece
    // is full.
    void Feed(const uchar* data, size_t len, std::vector<InputEvent>& events);
    // Whether a key's input is held back (a lone ESC, or a sequence cut
    // short), to be flushed when nothing more comes at once.
    bool HasPartial() const { return !pasting && !partial.empty(); }
    // Whether a paste has begun and not ended; a terminal that never ends
    // one is flushed after a longer silence.
    bool InPaste() const { return pasting; }
    // Decodes what is held back as it stands, a lone ESC as the Escape key;
    // a paste ends with what it has.
    void Flush(std::vector<InputEvent>& events);

private:
    // Decodes one event at the start of p..end; the number of bytes used,
    // or 0 when the input ends inside it.
    size_t decodeOne(const uchar* p, const uchar* end, bool final, std::vector<InputEvent>& events);
    // Takes pasted text from p up to the paste's end; the bytes used, or 0
    // when the input ends where the end may begin.
    size_t decodePaste(const uchar* p, const uchar* end, bool final, std::vector<InputEvent>& events);
    // Passes on the pasted text: the whole pieces, or all of it at the end.
    void emitPaste(std::vector<InputEvent>& events, bool all);

    std::string partial;
    bool pasting = false;
    std::string pasteText;
};

#endif
