// xterm's default colours: the 256 indexed ones and the default foreground,
// background and cursor colours, as 0xRRGGBB.
#ifndef TAV_HOST_PALETTE_H
#define TAV_HOST_PALETTE_H

#include <array>

#include "platform/SupportDefs.h"

namespace palette {

// The six levels of each channel in the 6x6x6 colour cube (16 to 231).
inline constexpr uint32 kCubeLevels[6] = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};

constexpr std::array<uint32, 256> makeXtermColors()
{
    // The sixteen ANSI colours and their bright forms, as xterm sets them.
    constexpr uint32 ansi[16] = {
        0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
        0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
    };
    // The cube and the grey ramp.
    std::array<uint32, 256> colors{};
    for (uint32 i = 0; i < 16; i++)
        colors[i] = ansi[i];
    for (uint32 i = 0; i < 216; i++)
        colors[16 + i] = kCubeLevels[i / 36] << 16 | kCubeLevels[i / 6 % 6] << 8 | kCubeLevels[i % 6];
    for (uint32 i = 0; i < 24; i++) {
        uint32 v = 8 + 10 * i;
        colors[232 + i] = v << 16 | v << 8 | v;
    }
    return colors;
}

inline constexpr std::array<uint32, 256> kXtermColors = makeXtermColors();

// xterm's defaults: black text on white, the cursor the colour of the text.
constexpr uint32 kDefaultForeground = 0x000000;
constexpr uint32 kDefaultBackground = 0xffffff;
constexpr uint32 kDefaultCursor = 0x000000;

}  // namespace palette

#endif
