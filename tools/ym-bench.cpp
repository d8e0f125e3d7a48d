// Benchmark of the sound generator. Prints figures only:
//  1. host time to generate one emulated second of YM2149 output at 48 kHz
//     (tones, noise and the envelope running), in whole frames and in the
//     slices that register writes every four display lines cut them into;
//  2. machine frames per host second of a busy program with a Timer B
//     interrupt every four display lines, without and with sound register
//     writes in that interrupt (programs/tos/SNDBENCH.PRG of the build).
//   ym-bench [SECONDS] [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/executable_path.h"
#include "base/file_read.h"
#include "disk/tos_program.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/ym2149.h"
#include "tos/load_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameCycles = 160256;
constexpr double kCyclesPerSecond = 8021247;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process, which a busy host does not inflate.
double CpuMilliseconds() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

// Generates `seconds` emulated seconds, each frame cut into `slices` pieces
// with a register write between them. Returns host ms per emulated second
// (wall clock) and sets `cpu_ms` to the processor time per emulated second.
// `busiest` sets every period to 1, so that every generator step changes
// the output (the most work per emulated second).
double GenerateSeconds(int seconds, int slices, bool busiest, size_t& samples, double& cpu_ms) {
  st::Ym2149 ym;
  st::YmReset(ym);
  st::SetSampleRate(ym, st::kAudioSampleRate);
  const uint8_t music[][2] = {{0, 0x1C}, {1, 0x01}, {2, 0x8E},  {4, 0x40},  {6, 0x0F},  {7, 0x30},
                              {8, 0x0F}, {9, 0x10}, {10, 0x0C}, {11, 0x00}, {12, 0x08}, {13, 0x0E}};
  const uint8_t busy[][2] = {{0, 1},    {2, 1},  {4, 1},  {6, 1},  {7, 0},     {8, 15},
                             {9, 0x10}, {10, 7}, {11, 1}, {12, 0}, {13, 0x0E}, {1, 0}};
  for (const auto& r : busiest ? busy : music) st::YmWrite(ym, r[0], r[1]);
  std::vector<float> audio;
  audio.reserve(1024);
  samples = 0;
  const int frames = int(seconds * kCyclesPerSecond / kFrameCycles + 0.5);
  const double slice_ticks = kFrameCycles / slices * st::kYmTicksPerMachineCycle;
  auto start = Clock::now();
  const double cpu_start = CpuMilliseconds();
  for (int f = 0; f < frames; ++f) {
    for (int s = 0; s < slices; ++s) {
      st::Generate(ym, slice_ticks, audio);
      if (slices > 1) st::YmWrite(ym, 0, uint8_t(0x1C + (s & 7)));
    }
    samples += audio.size();
    audio.clear();  // the session drains the samples after every frame
  }
  cpu_ms = (CpuMilliseconds() - cpu_start) / seconds;
  return MillisecondsSince(start) / seconds;
}

bool RunMachine(const disk::LoadedProgram& program, bool writes, int frames) {
  auto m = std::make_unique<st::Machine>();
  std::string error;
  if (!tos::LoadProgram(*m, program, {}, "", error)) {
    std::fprintf(stderr, "ym-bench: load failed: %s\n", error.c_str());
    return false;
  }
  st::SetSampleRate(m->ym, st::kAudioSampleRate);
  for (int f = 0; f < 3; ++f) st::RunFrame(*m);
  if (st::PeekLong(*m, 0x1000) != 0x600DF00D) {
    std::fprintf(stderr, "ym-bench: the benchmark program did not start\n");
    return false;
  }
  st::PokeWord(*m, 0x1100, writes ? 1 : 0);
  uint16_t counter = st::PeekWord(*m, 0x1106);
  size_t samples = 0;
  auto start = Clock::now();
  const double cpu_start = CpuMilliseconds();
  for (int f = 0; f < frames; ++f) {
    if (!st::RunFrame(*m)) {
      std::fprintf(stderr, "ym-bench: the program stopped at frame %d\n", f);
      return false;
    }
    samples += m->audio.size();
    m->audio.clear();
  }
  double ms = MillisecondsSince(start);
  double cpu_ms = CpuMilliseconds() - cpu_start;
  uint16_t writes_done = static_cast<uint16_t>(st::PeekWord(*m, 0x1106) - counter);
  std::printf(
      "machine, %s: %d frames in %.1f ms: %.0f frames/s (%.0f frames per processor second; "
      "%zu samples; %u write pairs, mod 65536)\n",
      writes ? "Timer B writing 2 sound registers every 4 lines" : "no sound register writes",
      frames, ms, frames * 1000.0 / ms, frames * 1000.0 / cpu_ms, samples, writes_done);
  st::SetCurrentMachine(nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;

  struct Case {
    int slices;
    bool busiest;
    const char* name;
  };
  for (Case c :
       {Case{1, false, "music, 1 slice a frame"}, Case{50, false, "music, 50 slices a frame"},
        Case{1, true, "all periods 1, 1 slice a frame"}}) {
    size_t samples = 0;
    double cpu_ms = 0;
    double ms = GenerateSeconds(seconds, c.slices, c.busiest, samples, cpu_ms);
    std::printf(
        "ym2149, %s: %.3f ms host time (%.3f ms processor time) per emulated second "
        "(%zu samples in %d s)\n",
        c.name, ms, cpu_ms, samples, seconds);
  }

  const std::filesystem::path self = base::ExecutablePath(argv[0]);
  std::string path =
      (self.parent_path().parent_path() / "programs" / "tos" / "SNDBENCH.PRG").string();
  std::vector<uint8_t> file = base::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  disk::LoadedProgram program;
  std::string error;
  if (file.empty() || !disk::ParseTosProgram(file, program, error)) {
    std::printf("machine part skipped: can't use %s\n", path.c_str());
    return 0;
  }
  for (bool writes : {false, true}) {
    if (!RunMachine(program, writes, frames)) return 1;
  }
  return 0;
}
