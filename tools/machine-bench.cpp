// Machine benchmark: runs a busy 68000 program (Timer B and palette changes
// every frame) headless for some thousands of frames at CPU speed 1 and 8,
// and prints machine frames per host second and the cost of copying one
// machine (what a look-ahead pays), also with a large file in the machine's
// file map.
//   machine-bench [PROGRAM.PRG] [FRAMES] [LARGE_FILE_MB]
// Without a program it uses programs/machine/BENCH.PRG of the build folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/executable_path.h"
#include "base/file_read.h"
#include "disk/tos_program.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tos/load_program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

std::unique_ptr<st::Machine> Boot(const disk::LoadedProgram& program) {
  auto m = std::make_unique<st::Machine>();
  std::string error;
  if (!tos::LoadProgram(*m, program, {}, "", error)) {
    std::fprintf(stderr, "machine-bench: load failed: %s\n", error.c_str());
    std::exit(1);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (argc > 1) {
    path = argv[1];
  } else {
    const std::filesystem::path self = base::ExecutablePath(argv[0]);
    path = (self.parent_path().parent_path() / "programs" / "machine" / "BENCH.PRG").string();
  }
  int frames = argc > 2 ? std::atoi(argv[2]) : 3000;
  if (frames < 1) frames = 1;
  const long large_mb = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;

  std::vector<uint8_t> file = base::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  disk::LoadedProgram program;
  std::string error;
  if (file.empty() || !disk::ParseTosProgram(file, program, error)) {
    std::fprintf(stderr, "machine-bench: can't use %s: %s\n", path.c_str(),
                 file.empty() ? "missing or empty" : error.c_str());
    return 1;
  }

  for (int speed : {1, 8}) {
    auto m = Boot(program);
    m->cpu_speed = speed;
    auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
      if (!st::RunFrame(*m)) {
        std::fprintf(stderr, "machine-bench: the program stopped at frame %d\n", f);
        return 1;
      }
      m->audio.clear();
    }
    double seconds = Seconds(start);
    std::printf("cpu_speed %d: %d frames in %.3f s: %.0f frames/s, %.3f ms/frame\n", speed, frames,
                seconds, frames / seconds, 1000.0 * seconds / frames);
  }

  // A machine as the session holds it: some frames run, audio drained.
  auto m = Boot(program);
  for (int f = 0; f < 50; ++f) {
    st::RunFrame(*m);
    m->audio.clear();
  }
  const int copies = 500;
  uint32_t keep = 0;
  auto start = Clock::now();
  for (int i = 0; i < copies; ++i) {
    st::Machine copy = *m;
    keep += copy.ram[0x1000 + (i & 3)];
  }
  double fresh = 1e9 * Seconds(start) / copies;
  // Assigning into a machine kept from the last time reuses its buffers.
  auto kept = std::make_unique<st::Machine>(*m);
  start = Clock::now();
  for (int i = 0; i < copies; ++i) {
    *kept = *m;
    keep += kept->ram[0x1000 + (i & 3)];
  }
  double assigned = 1e9 * Seconds(start) / copies;
  std::printf("machine copy: %.0f ns new, %.0f ns into an existing machine (%u)\n", fresh, assigned,
              keep & 1);

  // The same with a large file the program can open: the copies should not
  // pay for contents neither side changes.
  m->tos.files["LARGE.DAT"] = std::vector<uint8_t>(static_cast<size_t>(large_mb) << 20, 0x5A);
  const int large_copies = 20;
  start = Clock::now();
  for (int i = 0; i < large_copies; ++i) {
    st::Machine copy = *m;
    keep += static_cast<uint32_t>(copy.tos.files.size());
  }
  fresh = 1e9 * Seconds(start) / large_copies;
  start = Clock::now();
  for (int i = 0; i < large_copies; ++i) {
    *kept = *m;
    keep += static_cast<uint32_t>(kept->tos.files.size());
  }
  assigned = 1e9 * Seconds(start) / large_copies;
  std::printf(
      "machine copy with a %ld MB file: %.0f ns new, %.0f ns into an existing machine (%u)\n",
      large_mb, fresh, assigned, keep & 1);
  st::SetCurrentMachine(nullptr);
  return 0;
}
