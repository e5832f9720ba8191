// Feeds a corpus to our emulator over TavScreen and to libvterm's screen
// layer side by side, and compares the two screens after every block of 4096
// bytes: the character of each cell and its inverse, bold, blink and
// underline rendition.
//     tav_screen_compare CORPUS_FILE [ROWS COLS]
// Prints the blocks whose screens differ (the first few in full) and exits
// with 1 when any do. The captured vt100 application stream uses only what
// both emulators do alike, so there it shows that the speed work leaves the
// picture on the screen as it was; elsewhere the two differ where our
// terminal behaves as a VT220 and libvterm as a modern xterm (lines inserted
// outside the scrolling region, PM and APC strings, the alternate screen).
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/Engines.h"
#include "host/TavScreen.h"
#include "platform/Debug.h"
#include "vt200/TavVT200.h"

namespace {

void dropDiagnostic(const char*, void*) {}
void dropOutput(const char*, size_t, void*) {}

// What a person sees of a cell. On a blank, bold and blink do not show, and
// the two emulators give blanks the pen at different moments (libvterm keeps
// it on lines scrolled in while bold is on), so only inverse and underline
// count there.
struct Cell {
    uint32 ch;
    uint8 style;
    bool operator==(const Cell& other) const
    {
        uint8 seen = ch == ' ' ? TavTerminalInterface::STYLE_INVERSE | TavTerminalInterface::STYLE_UNDERLINE : 0xff;
        return ch == other.ch && (style & seen) == (other.style & seen);
    }
};

Cell vtermCell(VTermScreen* screen, int32 row, int32 col)
{
    VTermScreenCell cell;
    vterm_screen_get_cell(screen, VTermPos{int(row), int(col)}, &cell);
    uint8 style = (cell.attrs.reverse ? TavTerminalInterface::STYLE_INVERSE : 0) |
                  (cell.attrs.bold ? TavTerminalInterface::STYLE_BOLD : 0) |
                  (cell.attrs.blink ? TavTerminalInterface::STYLE_BLINK : 0) |
                  (cell.attrs.underline ? TavTerminalInterface::STYLE_UNDERLINE : 0);
    return {cell.chars[0] != 0 ? cell.chars[0] : uint32(' '), style};
}

Cell tavCell(const TavScreen& screen, int32 row, int32 col)
{
    const TavCell& cell = screen.Row(row)[col];
    // Style bits above underline (cells opened by insert mode) have no
    // counterpart in libvterm.
    return {cell.ch, uint8(cell.style & 0x0f)};
}

std::string rowText(int32 cols, auto cellAt)
{
    std::string text;
    for (int32 c = 0; c < cols; c++) {
        Cell cell = cellAt(c);
        text += cell.ch >= 0x20 && cell.ch < 0x7f ? char(cell.ch) : '?';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "usage: %s CORPUS_FILE [ROWS COLS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<uchar> bytes{std::istreambuf_iterator<char>(in), {}};
    int32 rows = argc == 4 ? int32(atoi(argv[2])) : 24;
    int32 cols = argc == 4 ? int32(atoi(argv[3])) : 80;
    if (rows <= 0 || cols <= 0) {
        fprintf(stderr, "bad size\n");
        return 2;
    }
    _set_debug_sink(dropDiagnostic, nullptr, nullptr);

    TavScreen screen(rows, cols);
    TavVT200 emulator(screen, TavVT200::LEVEL_XTERM);
    VTerm* vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, dropOutput, nullptr);
    VTermScreen* vscreen = vterm_obtain_screen(vt);
    vterm_screen_reset(vscreen, 1);

    size_t blocks = 0;
    size_t differing = 0;
    size_t fed = 0;
    tavbench::ForEachBlock(bytes, tavbench::block_size, [&](const uchar* data, size_t len) {
        emulator.EmulateToTTY(data, len);
        vterm_input_write(vt, reinterpret_cast<const char*>(data), len);
        fed += len;
        blocks++;
        int32 cells = 0;
        for (int32 r = 0; r < rows; r++)
            for (int32 c = 0; c < cols; c++)
                cells += !(tavCell(screen, r, c) == vtermCell(vscreen, r, c));
        if (cells == 0 || ++differing > 3)
            return;
        printf("after block %zu (byte %zu): %d cells differ\n", blocks - 1, fed, cells);
        for (int32 r = 0; r < rows; r++) {
            bool same = true;
            for (int32 c = 0; c < cols && same; c++)
                same = tavCell(screen, r, c) == vtermCell(vscreen, r, c);
            if (same)
                continue;
            std::string ours = rowText(cols, [&](int32 c) { return tavCell(screen, r, c); });
            std::string theirs = rowText(cols, [&](int32 c) { return vtermCell(vscreen, r, c); });
            printf("  ours   %2d |%s|\n  vterm  %2d |%s|\n", r, ours.c_str(), r, theirs.c_str());
        }
    });
    vterm_free(vt);
    printf("%s: %zu blocks, %zu with differing screens\n", argv[1], blocks, differing);
    return differing == 0 ? 0 : 1;
}
