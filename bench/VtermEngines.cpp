// libvterm's three layers as benchmark engines. Each is set up the way a
// program that uses it would be: UTF-8 input, answers to the remote computer
// dropped, callbacks that accept every event and do nothing with it.
#include <vterm.h>

#include "bench/Engines.h"

namespace tavbench {
namespace {

void dropOutput(const char*, size_t, void*) {}

// The parser alone: bytes are split into text, controls and sequences, and
// nothing is executed.
// The parser hands over everything up to the end of the block and takes the
// result as the bytes consumed, so the text callback finds the end of the
// printable run itself, as libvterm's own test harness does. With UTF-8 on
// the parser takes no byte from 0x80 up for a C1 control and hands it to
// the callback as text, so the run ends only at a C0 control or DEL; a
// callback that stopped at 0x80 to 0x9f would make the parser call it once
// more for each such byte of a character.
int parserText(const char* bytes, size_t len, void*)
{
    size_t i = 0;
    for (; i < len; i++) {
        uchar b = uchar(bytes[i]);
        if (b < 0x20 || b == 0x7f)
            break;
    }
    return int(i);
}
int parserControl(unsigned char, void*) { return 1; }
int parserEscape(const char*, size_t, void*) { return 1; }
int parserCsi(const char*, const long[], int, const char*, char, void*) { return 1; }
int parserString(const char*, size_t, void*) { return 1; }
int parserResize(int, int, void*) { return 1; }

const VTermParserCallbacks parser_callbacks = {
    parserText, parserControl, parserEscape, parserCsi, parserString, parserString, parserResize,
};

// The state layer: cursor, modes, pen and scrolling are executed, and each
// effect on the cells is reported to callbacks that ignore it, the way our
// emulator runs over the null terminal.
int statePutglyph(VTermGlyphInfo*, VTermPos, void*) { return 1; }
int stateMovecursor(VTermPos, VTermPos, int, void*) { return 1; }
int stateScrollrect(VTermRect, int, int, void*) { return 1; }
int stateMoverect(VTermRect, VTermRect, void*) { return 1; }
int stateErase(VTermRect, int, void*) { return 1; }
int stateInitpen(void*) { return 1; }
int stateSetpenattr(VTermAttr, VTermValue*, void*) { return 1; }
int stateSettermprop(VTermProp, VTermValue*, void*) { return 1; }
int stateBell(void*) { return 1; }
int stateResize(int, int, VTermPos*, void*) { return 1; }
int stateSetlineinfo(int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; }

const VTermStateCallbacks state_callbacks = {
    statePutglyph, stateMovecursor, stateScrollrect, stateMoverect,  stateErase,       stateInitpen,
    stateSetpenattr, stateSettermprop, stateBell,   stateResize,     stateSetlineinfo,
};

class VtermEngine : public Engine {
public:
    VtermEngine(int32 rows, int32 cols) : vt(vterm_new(rows, cols))
    {
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, dropOutput, nullptr);
    }
    ~VtermEngine() override { vterm_free(vt); }
    VtermEngine(const VtermEngine&) = delete;
    VtermEngine& operator=(const VtermEngine&) = delete;

    void Feed(const uchar* data, size_t len) override
    {
        vterm_input_write(vt, reinterpret_cast<const char*>(data), len);
    }

protected:
    VTerm* vt;
};

class VtermParser : public VtermEngine {
public:
    VtermParser() : VtermEngine(24, 80) { vterm_parser_set_callbacks(vt, &parser_callbacks, nullptr); }
};

class VtermState : public VtermEngine {
public:
    VtermState(int32 rows, int32 cols) : VtermEngine(rows, cols)
    {
        VTermState* state = vterm_obtain_state(vt);
        vterm_state_set_callbacks(state, &state_callbacks, nullptr);
        vterm_state_reset(state, 1);
    }
};

// The screen layer keeps the cells, with an alternate screen as a full-screen
// program expects; no damage is asked for.
class VtermScreen : public VtermEngine {
public:
    VtermScreen(int32 rows, int32 cols) : VtermEngine(rows, cols)
    {
        VTermScreen* screen = vterm_obtain_screen(vt);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
    }
};

}  // namespace

std::unique_ptr<Engine> MakeVtermParser()
{
    return std::make_unique<VtermParser>();
}

std::unique_ptr<Engine> MakeVtermState(int32 rows, int32 cols)
{
    return std::make_unique<VtermState>(rows, cols);
}

std::unique_ptr<Engine> MakeVtermScreen(int32 rows, int32 cols)
{
    return std::make_unique<VtermScreen>(rows, cols);
}

}  // namespace tavbench
