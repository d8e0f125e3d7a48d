// Rewind and run-ahead benchmark on the games of the build: the demo's main
// program (Glint Arena) and the two stand-ins, each played for a minute with
// a joystick pattern (the second stand-in by its scheme). Reports per game:
// the frame alone, keeping each frame in the rewind history (a whole moment
// every few frames, as the session does), one step back (restoring the
// moment before it and running the frames from there again), run-ahead at
// 1 and 2 frames, and the history's memory per second and per minute of
// play.
//   rewind-bench [PROGRAMS_FOLDER] [SECONDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "game/main_adaptations.h"
#include "session/rewind.h"
#include "session/run_ahead.h"
#include "skel/second_game.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tools/bench_support.h"

namespace {

using bench::Clock;
using bench::Us;

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "rewind-bench: %s\n", text.c_str());
  std::exit(1);
}

using bench::Times;

struct Game {
  const char* name;
  const char* file;
  bool second;         // the second game's scheme and entry lane
  uint32_t play_poke;  // a word poked at frame 20 to start play (0: none)
  uint16_t play_value;
};

void RunGame(const Game& g, const std::filesystem::path& folder, int seconds) {
  std::string error;
  std::unique_ptr<st::Machine> m = bench::LoadMachine((folder / g.file).string(), error);
  if (!m) Fail(error);
  std::unique_ptr<game::MainGame> main;
  std::unique_ptr<skel::SecondGame> second;
  if (g.second) {
    second = std::make_unique<skel::SecondGame>();
  } else {
    main = std::make_unique<game::MainGame>();
    main->Install(*m, false);
  }

  session::RewindHistory history(session::kRewindBudget, session::kRewindMomentEvery);
  session::RunAhead ahead;
  Times frame_times;
  Times keep_times;
  const int frames = seconds * 50;
  size_t fixed_bytes = 0;  // the history's RAM copy and work buffers
  // Frame f's input, the same each time the frame runs; the history keeps
  // it (a record of nothing: the input is made again here) and, when due,
  // the moment.
  auto input = [&](int f) {
    if (f == 20 && g.play_poke != 0) st::PokeWord(*m, g.play_poke, g.play_value);
    if (second) {
      second->Frame(*m, nullptr, (f / 25) % 2 ? 3 : -3, 0, f % 40 < 2 ? 2 : 0, 0);
    } else {
      // Fire to leave the title, then a direction that changes every
      // half second with fire held now and then.
      static const uint8_t kDirections[] = {1, 9, 8, 10, 2, 6, 4, 5};
      uint8_t stick = f < 60 ? 0 : kDirections[(f / 25) % 8];
      if ((f >= 60 && f < 63) || f % 50 < 10) stick |= 0x80;
      st::JoystickEvent(*m, 1, stick);
      main->SetAim(*m, false, game::Aim{});
    }
    m->cpu_speed = f >= 60 ? 8 : 1;
    history.Keep(f, *m);
  };
  for (int f = 0; f < frames; ++f) {
    auto t = Clock::now();
    input(f);
    keep_times.Add(Us(t));
    if (f == 0) fixed_bytes = history.Bytes();
    t = Clock::now();
    if (!st::RunFrame(*m)) Fail(std::string(g.name) + " ended at frame " + std::to_string(f));
    frame_times.Add(Us(t));
    m->audio.clear();
  }
  const double kept_seconds = static_cast<double>(history.Count()) / 50.0;
  const double mb = 1.0 / (1 << 20);

  Times ahead1;
  Times ahead2;
  for (int i = 0; i < 50; ++i) {
    auto t = Clock::now();
    ahead.Run(*m, 1);
    ahead1.Add(Us(t));
    t = Clock::now();
    ahead.Run(*m, 2);
    ahead2.Add(Us(t));
  }

  // Stepping back at play speed: each step restores the moment at or
  // before the previous frame and runs the frames from it to the previous
  // frame again.
  Times back;
  for (int i = 0; i < 250 && history.Count() > 2; ++i) {
    const auto t = Clock::now();
    const int32_t target = history.Newest();
    const int32_t moment = history.MomentAtOrBefore(target - 1);
    if (moment < 0 || !history.Restore(moment, *m)) Fail("restore failed");
    st::RunFrame(*m);
    for (int32_t f = moment + 1; f < target; ++f) {
      input(f);
      st::RunFrame(*m);
    }
    m->audio.clear();
    back.Add(Us(t));
  }

  std::printf("%s (%d s played)\n", g.name, seconds);
  std::printf("  frame                         median %7.1f us, max %7.1f\n", frame_times.Median(),
              frame_times.Max());
  std::printf("  keep the moment (per frame)   median %7.1f us, max %7.1f\n", keep_times.Median(),
              keep_times.Max());
  std::printf("  one step back (restore + runs) median %6.1f us, max %7.1f\n", back.Median(),
              back.Max());
  std::printf("  run-ahead 1 frame             median %7.1f us, max %7.1f\n", ahead1.Median(),
              ahead1.Max());
  std::printf("  run-ahead 2 frames            median %7.1f us, max %7.1f\n", ahead2.Median(),
              ahead2.Max());
  std::printf(
      "  history: %.1f s kept in %.1f MB (budget %.0f MB, %.1f MB of it fixed); "
      "%.3f MB per second (%.1f MB per minute), of which RAM differences %.3f MB\n",
      kept_seconds, static_cast<double>(history.Bytes()) * mb,
      static_cast<double>(session::kRewindBudget) * mb, static_cast<double>(fixed_bytes) * mb,
      static_cast<double>(history.Bytes() - fixed_bytes) * mb / kept_seconds,
      static_cast<double>(history.Bytes() - fixed_bytes) * mb / kept_seconds * 60,
      static_cast<double>(history.DeltaBytes()) * mb / kept_seconds);
  st::SetCurrentMachine(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = bench::ProgramsFolder(argc, argv);
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  base::OpenLog("/dev/null");
  const Game games[] = {
      {"Glint Arena (demo)", "ARENA.PRG", false, 0, 0},
      {"main stand-in", "QVRXMAIN.PRG", false, game::kMainStateAddress + 2, 0x1FDA},
      {"second stand-in", "VELKSPAR.PRG", true, skel::kStateAddress, skel::kInPlay},
  };
  for (const Game& g : games) RunGame(g, folder, seconds);
  return 0;
}
