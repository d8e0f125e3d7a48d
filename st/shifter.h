// The ST video shifter as the frame image needs it: the low-resolution screen
// (four interleaved bit planes, 320 x 200, 16 colours) converted line by line
// into 32-bit ARGB pixels with the palette of the moment. The resolution
// register does not change the conversion; borders and sync effects are not
// modelled.
#pragma once

#include <cstdint>

namespace st {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kBytesPerLine = 160;
inline constexpr uint32_t kRamMask = 0xFFFFF;  // 1 MB of RAM; screen addresses wrap

// One palette word (bits 8-10 red, 4-6 green, 0-2 blue; other bits ignored)
// as $FF000000 + red << 16 + green << 8 + blue, each 3-bit channel v widened
// to v * 36 + v / 2 (0, 36, 73, ..., 255).
uint32_t PaletteWordToArgb(uint16_t word);

// Converts display line `line` (0-199) of the screen at `video_base` into 320
// pixels at `row`. `ram` is the machine's 1 MB of RAM; every address is taken
// modulo 1 MB, so a screen near the top of RAM wraps to its start.
void ConvertLine(const uint8_t* ram, uint32_t video_base, const uint16_t palette[16], int line,
                 uint32_t* row);

}  // namespace st
