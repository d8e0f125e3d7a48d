// Save state benchmark: loads a game from a disk image as a session does,
// runs it for some frames, then writes its state many times and reads it
// back into a freshly loaded machine as many times, and prints the state's
// size and the time of one save and one load.
//   state-bench [DISK] [PROGRAM.PRG] [FRAMES] [REPEATS]
// Without a disk it takes the demo disk of the build (demo/quorvex-demo.msa
// beside the tools folder), without a program the main game's (read as the
// session does).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/executable_path.h"
#include "disk/disk_image.h"
#include "disk/tos_program.h"
#include "game/registry.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/state_file.h"
#include "tos/load_program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "state-bench: %s\n", message.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Without a disk: the demo disk the build makes beside the program.
  const std::string disk_path =
      argc > 1 && argv[1][0] != '\0'
          ? std::string(argv[1])
          : (base::ExecutablePath(argv[0]).parent_path().parent_path() / "demo" /
             "quorvex-demo.msa")
                .string();
  const std::string program_name = argc > 2 ? argv[2] : game::MainProgram();
  const int frames = argc > 3 ? std::atoi(argv[3]) : 500;
  const int repeats = argc > 4 ? std::atoi(argv[4]) : 50;
  std::string error;
  const std::vector<uint8_t> image = disk::ReadDiskImage(disk_path, error);
  if (image.empty()) Fail(disk_path + ": " + error);
  const disk::DiskFiles files = disk::ReadDiskFiles(image);
  auto file = files.find(program_name);
  if (file == files.end()) Fail(program_name + " not on the disk");
  disk::LoadedProgram program;
  const bool parsed = game::SessionAdapter(program_name)->ReadProgram(file->second, program, error);
  if (!parsed) Fail(program_name + ": " + error);
  auto boot = [&] {
    auto m = std::make_unique<st::Machine>();
    if (!tos::LoadProgram(*m, program, files, "", error)) Fail("load failed: " + error);
    return m;
  };

  auto m = boot();
  for (int i = 0; i < frames && st::RunFrame(*m); ++i) m->audio.clear();
  const st::StateIdentity identity{program_name,
                                   st::ProgramHash(file->second.data(), file->second.size())};
  std::vector<uint8_t> state;
  Clock::time_point t0 = Clock::now();
  for (int i = 0; i < repeats; ++i) state = st::WriteStateFile(*m, identity, {});
  const double save = Seconds(t0) / repeats;

  auto fresh = boot();
  t0 = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    st::StateFile parsed_state;
    if (!st::ReadStateFile(state.data(), state.size(), parsed_state, error) ||
        !st::RestoreMachine(parsed_state, *fresh, error))
      Fail("its own state refused: " + error);
  }
  const double load = Seconds(t0) / repeats;
  st::SetCurrentMachine(nullptr);

  std::printf("%s after %d frames: state %zu bytes, save %.2f ms, load %.2f ms (%d repeats)\n",
              program_name.c_str(), frames, state.size(), save * 1e3, load * 1e3, repeats);
  return 0;
}
