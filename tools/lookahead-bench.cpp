// Look-ahead benchmark: the second stand-in (VELKSPAR.PRG of the build) is
// played to a moment with objects in its entry lane, one of which does not
// leave within 90 frames, so every look-ahead there runs all 90 frames.
// Prints the median and spread of one look-ahead (machine copy included)
// over many, and the cost of the whole second-game frame step (scheme step
// plus machine frame) averaged over 15 frames that include one look-ahead.
// Also the machine copy alone, and then the same with a large file in the
// machine's file map (what a stray file in the user folder would be): the
// copy, 240 second-game frame steps and the memory they take at their peak.
//   lookahead-bench [VELKSPAR.PRG] [REPEATS] [LARGE_FILE_MB]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/executable_path.h"
#include "base/log.h"
#include "m68k/m68k.h"
#include "skel/second_game.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tools/bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "lookahead-bench: %s\n", text.c_str());
  std::exit(1);
}

// One frame step as the session runs it for the second game.
void FrameStep(st::Machine& m, skel::SecondGame& game) {
  game.Frame(m, nullptr, 0, 0, 0, 0);
  m.cpu_speed = skel::SecondGame::InPlay(m) ? 8 : 1;
  if (!st::RunFrame(m)) Fail("the stand-in ended");
  m.audio.clear();
}

// A line of /proc/self/status in KB ("VmRSS", "VmHWM"); 0 when unknown.
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return 0;
}

// Starts a new peak for VmHWM (Linux resets it on "5"); false if it cannot.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %7.3f ms, min %7.3f, max %7.3f (%zu runs)\n", what, ms[ms.size() / 2],
              ms.front(), ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (argc > 1) {
    path = argv[1];
  } else {
    const std::filesystem::path self = base::ExecutablePath(argv[0]);
    path = (self.parent_path().parent_path() / "programs" / "VELKSPAR.PRG").string();
  }
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 41;
  const long large_mb = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  base::OpenLog("/dev/null");  // the scheme's log lines are not the point here

  std::string error;
  std::unique_ptr<st::Machine> m = bench::LoadMachine(path, error);
  if (!m) Fail(error);

  skel::SecondGame game;
  // Title, then play from frame 10; run to just before a look-ahead frame
  // in play frame 50 or so: objects 0, 1, 3 and 4 are in the lane and 3
  // leaves only at play frame 208.
  int frame = 0;
  while (frame < 70 || (skel::SecondGame::LaneFrame(*m) + 1) % 15 != 0) {
    if (frame == 10) st::PokeWord(*m, skel::kStateAddress, skel::kInPlay);
    FrameStep(*m, game);
    ++frame;
  }

  // One look-ahead, copy included, repeated on the same state (it leaves
  // the real machine as it was).
  std::vector<double> look;
  const int before = game.LookAheads();
  for (int i = 0; i < repeats; ++i) {
    const auto t = Clock::now();
    game.LookAhead(*m);
    look.push_back(Ms(t));
  }
  if (game.LookAheads() != before + repeats) Fail("the lane was empty: no look-ahead ran");
  Report("one 90-frame look-ahead (copy included)", look);
  std::vector<double> copies;
  for (int i = 0; i < repeats; ++i) {
    const auto t = Clock::now();
    const st::Machine copy = *m;
    copies.push_back(Ms(t));
    if (copy.ram[0] != m->ram[0]) Fail("copy differs");
  }
  Report("of which the machine copy", copies);

  // 15 frame steps with one look-ahead among them, from the same start
  // each time: the machine, the scheme and the CPU context restored.
  std::vector<uint8_t> context(m68k::ContextSize());
  m68k::GetContext(context.data());
  const st::Machine start = *m;
  const skel::SecondGame start_game = game;
  std::vector<double> steps;
  for (int i = 0; i < repeats; ++i) {
    *m = start;
    game = start_game;  // the hook points at this object, which stays in place
    st::SetCurrentMachine(m.get());
    m68k::SetContext(context.data());
    const int copies = game.LookAheads();
    const auto t = Clock::now();
    for (int f = 0; f < 15; ++f) FrameStep(*m, game);
    steps.push_back(Ms(t) / 15);
    if (game.LookAheads() != copies + 1) Fail("expected one look-ahead in 15 frames");
  }
  Report("second-game frame step, mean of 15 with one", steps);

  // For comparison: 15 frame steps with the lane shown as the game draws it.
  std::vector<double> plain;
  for (int i = 0; i < repeats; ++i) {
    *m = start;
    game = start_game;
    game.SetEntryLaneHiding(false);
    st::SetCurrentMachine(m.get());
    m68k::SetContext(context.data());
    const auto t = Clock::now();
    for (int f = 0; f < 15; ++f) FrameStep(*m, game);
    plain.push_back(Ms(t) / 15);
  }
  Report("second-game frame step without look-ahead", plain);

  // A large file in the file map: copies and look-aheads should not pay
  // for contents nobody changes.
  st::Machine large_start = start;
  large_start.tos.files["LARGE.DAT"] =
      std::vector<uint8_t>(static_cast<size_t>(large_mb) << 20, 0x5A);
  std::vector<double> large_copies;
  for (int i = 0; i < std::min(repeats, 11); ++i) {
    const auto t = Clock::now();
    const st::Machine copy = large_start;
    large_copies.push_back(Ms(t));
    if (copy.tos.files.size() != large_start.tos.files.size()) Fail("copy differs");
  }
  std::printf("with a %ld MB file in the file map:\n", large_mb);
  Report("  machine copy", large_copies);
  std::vector<double> large_runs;
  long peak_kb = 0;
  long base_kb = 0;
  bool peak_known = true;
  for (int i = 0; i < std::min(repeats, 5); ++i) {
    *m = large_start;
    game = start_game;
    st::SetCurrentMachine(m.get());
    m68k::SetContext(context.data());
    const int copies_before = game.LookAheads();
    base_kb = StatusKb("VmRSS");
    peak_known = ResetPeakMemory() && peak_known;
    const auto t = Clock::now();
    for (int f = 0; f < 240; ++f) FrameStep(*m, game);
    large_runs.push_back(Ms(t));
    peak_kb = std::max(peak_kb, StatusKb("VmHWM"));
    if (game.LookAheads() == copies_before) Fail("no look-ahead in 240 frames");
  }
  Report("  240 second-game frame steps", large_runs);
  if (peak_known) {
    std::printf("  memory: %ld MB resident before the frames, peak %ld MB during them\n",
                base_kb / 1024, peak_kb / 1024);
  }
  st::SetCurrentMachine(nullptr);
  return 0;
}
