// The ST video shifter as the frame image needs it: the low-resolution screen
// (four interleaved bit planes, 320 x 200, 16 colours) converted line by line
// into 32-bit ARGB pixels with the palette of the moment. The resolution
// register does not change the conversion; borders and sync effects are not
// modelled.
//
// Registers:
//   $FF8201/$FF8203  screen base high/middle byte (the low byte is 0)
//   $FF820A          sync mode: bit 1 set = 50 Hz (other bits read 1)
//   $FF8240-$FF825F  palette, 16 words of 3-bit red, green, blue
//   $FF8260          resolution (other bits read 1)
#pragma once

#include <array>
#include <cstdint>

namespace st {

class Archive;

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kBytesPerLine = 160;
inline constexpr uint32_t kRamMask = 0xFFFFF;  // 1 MB of RAM; screen addresses wrap

// The shifter's state; a plain value copied with the machine.
struct Shifter {
  uint8_t screen_base_high = 0;        // $FF8201
  uint8_t screen_base_mid = 0;         // $FF8203
  uint8_t resolution = 0;              // $FF8260
  uint8_t sync_mode = 2;               // $FF820A; bit 1 set = 50 Hz
  std::array<uint16_t, 16> palette{};  // $FF8240-$FF825E, each AND $0777
  uint32_t video_base = 0;             // screen base latched at the last VBL
  int32_t line = 0;                    // display lines converted in this frame

  bool operator==(const Shifter&) const = default;
};

// Whether `address` is one of the shifter's registers.
bool IsShifterRegister(uint32_t address);
// Register read and write by 24-bit address (IsShifterRegister).
uint8_t ShifterRead(const Shifter& shifter, uint32_t address);
void ShifterWrite(Shifter& shifter, uint32_t address, uint8_t value);
bool Is50Hz(const Shifter& shifter);
// Latches the screen base registers as the video base, as the shifter does
// at the vertical blank; true when the base changed (a flipped screen).
bool LatchVideoBase(Shifter& shifter);

// One palette word (bits 8-10 red, 4-6 green, 0-2 blue; other bits ignored)
// as $FF000000 + red << 16 + green << 8 + blue, each 3-bit channel v widened
// to v * 36 + v / 2 (0, 36, 73, ..., 255).
uint32_t PaletteWordToArgb(uint16_t word);

// Converts display line `line` (0-199) of the screen at `video_base` into 320
// pixels at `row`. `ram` is the machine's 1 MB of RAM; every address is taken
// modulo 1 MB, so a screen near the top of RAM wraps to its start.
void ConvertLine(const uint8_t* ram, uint32_t video_base, const uint16_t palette[16], int line,
                 uint32_t* row);

// The shifter in a save state (any register values run).
void Serialize(Archive& a, Shifter& s);

}  // namespace st
