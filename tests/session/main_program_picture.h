// The picture the main test program (programs/session_main.c) paints once it
// runs: 16-pixel groups in palette colours counting up in the top half and
// down in the bottom half. RGB of the frame pixel (x, y).
#pragma once

#include <cstdint>

inline uint32_t ExpectedPixel(int x, int y) {
  static const uint16_t palette[16] = {0x000, 0x700, 0x070, 0x007, 0x777, 0x123, 0x456, 0x765,
                                       0x321, 0x050, 0x005, 0x500, 0x707, 0x077, 0x770, 0x444};
  int c = (x / 16) & 15;
  if (y >= 100) c = 15 - c;
  auto channel = [](int v) { return static_cast<uint32_t>(v * 36 + v / 2); };
  uint16_t word = palette[c];
  return (channel((word >> 8) & 7) << 16) | (channel((word >> 4) & 7) << 8) | channel(word & 7);
}
