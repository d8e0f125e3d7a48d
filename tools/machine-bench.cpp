// Machine benchmark: runs a busy 68000 program (Timer B and palette changes
// every frame) headless for some thousands of frames at CPU speed 1 and 8,
// and prints machine frames per host second and the cost of copying one
// machine (what a look-ahead pays).
//   machine-bench [PROGRAM.PRG] [FRAMES]
// Without a program it uses programs/machine/BENCH.PRG of the build folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

std::unique_ptr<st::Machine> Boot(const LoadedProgram& program) {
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
    std::filesystem::path self = std::filesystem::absolute(argv[0]);
    path = (self.parent_path().parent_path() / "programs" / "machine" / "BENCH.PRG").string();
  }
  int frames = argc > 2 ? std::atoi(argv[2]) : 3000;
  if (frames < 1) frames = 1;

  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  LoadedProgram program;
  std::string error;
  if (file.empty() || !ParseTosProgram(file, program, error)) {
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
  st::SetCurrentMachine(nullptr);
  return 0;
}
