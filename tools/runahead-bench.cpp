// Run-ahead benchmark on the demo's two games (Glint Arena, Fading Sparks),
// each played with its adapter for a while with a simple input pattern.
// Reports per game: the machine's frame alone, the copy run ahead 1 to 4
// frames, one pass of the answer-time measurement (two frames of copies) and
// a whole measurement, and the answer times measured (how often each).
//   runahead-bench [PROGRAMS_FOLDER] [SECONDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "game/registry.h"
#include "session/lag_meter.h"
#include "session/run_ahead.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/wiring.h"
#include "tools/bench_support.h"

namespace {

using bench::Clock;
using bench::Us;

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "runahead-bench: %s\n", text.c_str());
  std::exit(1);
}

using bench::Times;

struct Game {
  const char* name;
  const char* file;     // in the programs folder
  const char* program;  // the name the session runs it under
  bool pointer;         // played with the mouse, else joystick 1
};

// The input of frame f: leave the title, then move about.
void Input(const Game& g, st::Machine& m, patch::GameAdapter& adapter, int f) {
  patch::InputRecord input;
  if (g.pointer) {
    input.mouse_dx = (f / 25) % 2 ? 3 : -3;
    input.mouse_dy = (f / 40) % 2 ? 2 : -2;
    input.mouse_buttons = f % 40 < 2 ? 2 : 0;
  } else {
    static const uint8_t kDirections[] = {1, 9, 8, 10, 2, 6, 4, 5};
    uint8_t stick = f < 60 ? 0 : kDirections[(f / 25) % 8];
    if ((f >= 60 && f < 63) || f % 50 < 10) stick |= 0x80;
    input.Joystick(1, stick);
  }
  adapter.Frame(m, input);
  patch::DeliverInput(adapter, m, input);
}

void RunGame(const Game& g, const std::filesystem::path& folder, int seconds) {
  std::string error;
  std::unique_ptr<st::Machine> m = bench::LoadMachine((folder / g.file).string(), error);
  if (!m) Fail(error);
  std::unique_ptr<patch::GameAdapter> adapter = game::SessionAdapter(g.program);
  adapter->Install(*m, patch::Switches{});

  session::RunAhead ahead;
  session::LagMeter meter;
  Times frame;
  Times ahead_times[settings::kMaxRunAhead];
  Times pass;
  Times whole;
  std::map<int32_t, int> lags;
  double measure_us = 0;
  const int frames = seconds * 50;
  for (int f = 0; f < frames; ++f) {
    Input(g, *m, *adapter, f);
    m->cpu_speed = adapter->CurrentScreen(*m) == patch::Screen::kInPlay ? 8 : 1;
    auto t = Clock::now();
    if (!st::RunFrame(*m).running)
      Fail(std::string(g.name) + " ended at frame " + std::to_string(f));
    frame.Add(Us(t));
    m->audio.clear();
    // Run-ahead at each count in turn, on every frame after the title.
    if (f >= 100) {
      const int32_t n = 1 + f % settings::kMaxRunAhead;
      t = Clock::now();
      ahead.Run(*m, n);
      ahead_times[n - 1].Add(Us(t));
    }
    // A measurement every 250 frames, as the session makes them.
    if (!meter.Busy() && f % 250 == 0) {
      meter.Begin(*m);
      measure_us = 0;
    }
    if (meter.Busy()) {
      t = Clock::now();
      const bool done = meter.Step(*m, 2);
      const double us = Us(t);
      pass.Add(us);
      measure_us += us;
      if (done) {
        whole.Add(measure_us);
        ++lags[meter.Lag()];
      }
    }
  }
  std::printf("%s (%d s played)\n", g.name, seconds);
  frame.Print("frame");
  for (int32_t n = 1; n <= settings::kMaxRunAhead; ++n)
    ahead_times[n - 1].Print(("run-ahead " + std::to_string(n) + " (copy + frames)").c_str());
  pass.Print("measurement, one pass (2 frames)");
  whole.Print("measurement, whole");
  std::printf("  answers measured:");
  for (const auto& [lag, count] : lags) {
    if (lag == 0) {
      std::printf(" none %dx", count);
    } else {
      std::printf(" %d frame%s %dx", lag, lag == 1 ? "" : "s", count);
    }
  }
  std::printf("\n");
  st::SetCurrentMachine(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = bench::ProgramsFolder(argc, argv);
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  base::OpenLog("/dev/null");
  const Game games[] = {
      {"Glint Arena (demo)", "ARENA.PRG", "QVRX1MEG.PRG", false},
      {"Fading Sparks (demo)", "demo/VELKSPAR.PRG", "VELKSPAR.PRG", true},
  };
  for (const Game& g : games) RunGame(g, folder, seconds);
  return 0;
}
