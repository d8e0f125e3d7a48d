// Benchmark of the sound generator: host time to generate emulated seconds of
// YM2149 output at 48 kHz with tones, noise and the envelope running, in the
// frame-sized and write-sized slices the machine uses. Prints figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "st/ym2149.h"

namespace {

constexpr double kFrameCycles = 160256;
constexpr double kCyclesPerSecond = 8021247;

// Generates `seconds` emulated seconds; with `writes_per_frame` > 0 the frame
// is cut into that many slices with a register write between them, as sound
// code writing every few scanlines does. Returns host milliseconds.
double Run(int seconds, int writes_per_frame, size_t& samples) {
  st::Ym2149 ym;
  st::YmReset(ym);
  st::SetSampleRate(ym, 48000);
  st::YmWrite(ym, 0, 0x1C);
  st::YmWrite(ym, 1, 0x01);
  st::YmWrite(ym, 2, 0x8E);
  st::YmWrite(ym, 4, 0x40);
  st::YmWrite(ym, 6, 0x0F);
  st::YmWrite(ym, 7, 0x30);
  st::YmWrite(ym, 8, 0x0F);
  st::YmWrite(ym, 9, 0x10);
  st::YmWrite(ym, 10, 0x0C);
  st::YmWrite(ym, 11, 0x00);
  st::YmWrite(ym, 12, 0x08);
  st::YmWrite(ym, 13, 0x0E);
  std::vector<float> audio;
  audio.reserve(1024);
  samples = 0;
  double frames = seconds * kCyclesPerSecond / kFrameCycles;
  int slices = std::max(1, writes_per_frame);
  double slice_ticks = kFrameCycles / slices * st::kYmTicksPerMachineCycle;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < int(frames + 0.5); ++f) {
    for (int s = 0; s < slices; ++s) {
      st::Generate(ym, slice_ticks, audio);
      if (writes_per_frame > 0) st::YmWrite(ym, 0, uint8_t(0x1C + (s & 7)));
    }
    samples += audio.size();
    audio.clear();  // the session drains the samples after every frame
  }
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count() / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  for (int writes : {0, 39}) {
    size_t samples = 0;
    double ms = Run(seconds, writes, samples);
    std::printf("ym2149: %d register writes per frame: %.3f ms host time per emulated second "
                "(%zu samples in %d s)\n",
                writes, ms, samples, seconds);
  }
  return 0;
}
