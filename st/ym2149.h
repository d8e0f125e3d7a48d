// The YM2149 programmable sound generator of the ST: three square-wave tone
// channels, one noise generator, one envelope generator, the mixer and the
// 5-bit logarithmic volume, turned into a mono stream of float samples.
// Left out: the two I/O ports (R14, R15 are only stored), stereo, analogue
// output filtering beyond the box filter and DC removal.
//
// Register map (R0-R15):
//   R0/R1 tone A period (12 bits)   R2/R3 tone B   R4/R5 tone C
//   R6 noise period (5 bits)        R7 mixer: bits 0-2 tone off A-C,
//                                      bits 3-5 noise off A-C
//   R8-R10 amplitude A-C: bits 0-3 level, bit 4 use the envelope
//   R11/R12 envelope period (16 bits)
//   R13 envelope shape: bit 0 HOLD, 1 ALT, 2 ATT, 3 CONT
//   R14/R15 I/O ports A and B
//
// The chip is stepped at 250 kHz (every 8 ticks of its 2 MHz clock); each
// output sample is the exact time-average of the mixer output over its
// interval, followed by a one-pole DC-removal filter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace st {

class Archive;

inline constexpr double kYmClock = 2000000.0;
// Sound-chip ticks per machine cycle: 2,000,000 / 8,021,247.
inline constexpr double kYmTicksPerMachineCycle = 0.24933778999699174;
inline constexpr int kAudioSampleRate = 48000;

// Value a register write is ANDed with, per register.
inline constexpr std::array<uint8_t, 16> kYmWriteMask = {
    0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

// Output level (0.0-1.0) of each of the 32 volume steps.
extern const std::array<double, 32> kYmVolumeTable;

// The chip's state; a plain value copied with the machine.
struct Ym2149 {
  std::array<uint8_t, 16> regs = {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  double step_ticks = 8.0;        // chip ticks per generator step
  double ticks_per_sample = 1.0;  // chip ticks per output sample (clock / rate)
  double sample_time = 0;         // ticks accumulated in the sample being built
  double sample_sum = 0;          // level x ticks accumulated in that sample
  double step_time = 0;           // ticks accumulated toward the next step
  double clock = kYmClock;        // chip clock in Hz
  std::array<uint32_t, 3> tone_counter = {0, 0, 0};
  std::array<uint32_t, 3> tone_out = {0, 0, 0};
  uint32_t noise_counter = 0;
  uint32_t noise_lfsr = 1;  // 17-bit shift register
  uint32_t noise_out = 0;
  uint32_t noise_half = 0;  // the noise advances every second step
  uint32_t env_counter = 0;
  uint32_t env_step = 0;  // 0-31
  uint32_t env_holding = 1;
  uint32_t env_invert = 0;  // direction flipped by alternation
  uint32_t env_hold_level = 0;
  double dc = 0;   // running mean removed from the output
  int select = 0;  // register chosen through the select port ($FF8800)

  bool operator==(const Ym2149&) const = default;
};

// Register write: the value is masked; R13 restarts the envelope. The caller
// brings the generator up to the present moment first.
void YmWrite(Ym2149& ym, int reg, uint8_t value);
// Register read (the stored, masked value); reg is taken modulo 16.
uint8_t YmRead(const Ym2149& ym, int reg);
// Chip reset at program load: registers cleared with R7 = $FF, noise
// register 1, envelope holding. Timing fields and the DC filter are kept.
void YmReset(Ym2149& ym);
// Output sample rate in Hz (the session uses 48,000).
void SetSampleRate(Ym2149& ym, double rate);
// Advances the chip by `ticks` chip clock ticks (fractional ticks carry over)
// and appends every finished sample to `out`.
void Generate(Ym2149& ym, double ticks, std::vector<float>& out);
// One generator step (8 chip ticks): tone, noise and envelope counters.
void Step(Ym2149& ym);
// Mixer output now, 0.0-1.0, before DC removal.
double Mix(const Ym2149& ym);
// Envelope level now, 0-31.
uint32_t EnvelopeLevel(const Ym2149& ym);

// The chip in a save state; and what in a state read is out of range (null:
// nothing).
void Serialize(Archive& a, Ym2149& y);
const char* StateProblem(const Ym2149& y);

}  // namespace st
