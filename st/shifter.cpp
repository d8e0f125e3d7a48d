// Low-resolution screen conversion. A line is 160 bytes: 20 groups of 16
// pixels, each group four big-endian plane words (plane 0 first). Pixel j of a
// group takes bit 15 - j of every plane; the colour index is
// plane0 + 2 * plane1 + 4 * plane2 + 8 * plane3. RAM is read directly, and the
// palette is widened once per line, so a palette change between lines shows
// from the next line on.
#include "st/shifter.h"

#include "st/state_archive.h"

namespace st {

namespace {

constexpr uint32_t Widen(uint32_t v) { return v * 36 + v / 2; }

}  // namespace

bool IsShifterRegister(uint32_t a) {
  return a == 0xFF8201 || a == 0xFF8203 || a == 0xFF820A || a == 0xFF8260 ||
         (a & 0xFFFFE0) == 0xFF8240;
}

uint8_t ShifterRead(const Shifter& shifter, uint32_t a) {
  switch (a) {
    case 0xFF8201: return shifter.screen_base_high;
    case 0xFF8203: return shifter.screen_base_mid;
    case 0xFF820A: return static_cast<uint8_t>(shifter.sync_mode | 0xFC);
    case 0xFF8260: return static_cast<uint8_t>(shifter.resolution | 0xFC);
    default: break;
  }
  if ((a & 0xFFFFE0) == 0xFF8240) {
    uint16_t word = shifter.palette[(a - 0xFF8240) / 2];
    return static_cast<uint8_t>((a & 1) ? word : word >> 8);
  }
  return 0xFF;
}

void ShifterWrite(Shifter& shifter, uint32_t a, uint8_t value) {
  if ((a & 0xFFFFE0) == 0xFF8240) {
    uint16_t& word = shifter.palette[(a - 0xFF8240) / 2];
    if (a & 1) {
      word = static_cast<uint16_t>((word & 0xFF00) | value);
    } else {
      word = static_cast<uint16_t>((word & 0x00FF) | (value << 8));
    }
    word &= 0x0777;
    return;
  }
  switch (a) {
    case 0xFF8201: shifter.screen_base_high = value; break;
    case 0xFF8203: shifter.screen_base_mid = value; break;
    case 0xFF820A: shifter.sync_mode = value & 3; break;
    case 0xFF8260: shifter.resolution = value & 3; break;
    default: break;
  }
}

bool Is50Hz(const Shifter& shifter) { return (shifter.sync_mode & 2) != 0; }

bool LatchVideoBase(Shifter& shifter) {
  const uint32_t base =
      uint32_t(shifter.screen_base_high) * 0x10000 + uint32_t(shifter.screen_base_mid) * 0x100;
  const bool changed = base != shifter.video_base;
  shifter.video_base = base;
  return changed;
}

uint32_t PaletteWordToArgb(uint16_t word) {
  const uint32_t r = (word >> 8) & 7, g = (word >> 4) & 7, b = word & 7;
  return 0xFF000000u | Widen(r) << 16 | Widen(g) << 8 | Widen(b);
}

void ConvertLine(const uint8_t* ram, uint32_t video_base, const uint16_t palette[16], int line,
                 uint32_t* row) {
  uint32_t colours[16];
  for (int i = 0; i < 16; i += 4) {
    colours[i] = PaletteWordToArgb(palette[i]);
    colours[i + 1] = PaletteWordToArgb(palette[i + 1]);
    colours[i + 2] = PaletteWordToArgb(palette[i + 2]);
    colours[i + 3] = PaletteWordToArgb(palette[i + 3]);
  }
  const uint32_t line_start = video_base + uint32_t(line) * kBytesPerLine;
  for (uint32_t g = 0; g < 20; ++g) {
    const uint32_t a = line_start + g * 8;
    uint32_t planes[4];
    if (((a & kRamMask) + 8) <= kRamMask + 1) {
      const uint8_t* p = ram + (a & kRamMask);
      for (int k = 0; k < 4; ++k) planes[k] = uint32_t(p[2 * k]) << 8 | p[2 * k + 1];
    } else {  // a group that straddles the top of RAM (only from an odd base)
      for (uint32_t k = 0; k < 4; ++k)
        planes[k] = uint32_t(ram[(a + 2 * k) & kRamMask]) << 8 | ram[(a + 2 * k + 1) & kRamMask];
    }
    uint32_t* out = row + g * 16;
    for (int j = 0; j < 16; ++j) {
      const int bit = 15 - j;
      const uint32_t index = ((planes[0] >> bit) & 1) | ((planes[1] >> bit) & 1) << 1 |
                             ((planes[2] >> bit) & 1) << 2 | ((planes[3] >> bit) & 1) << 3;
      out[j] = colours[index];
    }
  }
}

void Serialize(Archive& a, Shifter& s) {
  a.U8(s.screen_base_high);
  a.U8(s.screen_base_mid);
  a.U8(s.resolution);
  a.U8(s.sync_mode);
  for (uint16_t& v : s.palette) a.U16(v);
  a.U32(s.video_base);
  a.I32(s.line);
}

}  // namespace st
