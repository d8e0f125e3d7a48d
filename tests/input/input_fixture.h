// Shared pieces of the input tests: a machine whose IKBD output is read
// straight from its ACIA queue, a clock the test sets, SDL events as the
// session hands them over, the log and the settings file in a temporary
// folder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "game/main_adaptations.h"
#include "input/controls.h"
#include "settings/settings.h"
#include "skel/second_game.h"
#include "st/bus.h"
#include "st/machine.h"

namespace input_test {

using Bytes = std::vector<uint8_t>;

// The ST joystick byte: its direction bits and fire.
namespace stick_bits {
constexpr uint8_t U = 1, D = 2, L = 4, R = 8, F = 0x80;
}  // namespace stick_bits

inline SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  return e;
}

inline SDL_Event Button(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// A folder for the log and settings.txt, removed after a passing test.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("qv_input_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    base::OpenLog((path_ / "log.txt").string());
  }
  ~TempFolder() {
    base::OpenLog("");
    settings::ClearSettings();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string Read(const std::string& file) const {
    std::ifstream in(path_ / file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Logged(const std::string& line) const {
    return Read("log.txt").find(line + "\n") != std::string::npos;
  }

 private:
  std::filesystem::path path_;
};

// One session's controls on a bare machine. The machine runs no program:
// what the controls send stays in the ACIA queue, where Take() reads it.
// The mouse is off, so joystick 0 reports too. The controls play the main
// game (`main_adaptations`), the second game (`second_game`) or no game.
struct Bench {
  explicit Bench(bool main_adaptations = true, bool second_game = false)
      : machine(std::make_unique<st::Machine>()),
        game(MakeGame(main_adaptations, second_game)),
        controls(run, game.get(), [this] { return now; }) {
    machine->acia.mouse_on = false;
  }

  Bytes Take() {
    Bytes out(machine->acia.queue.begin(), machine->acia.queue.end());
    machine->acia.queue.clear();
    return out;
  }
  static std::unique_ptr<patch::GameAdapter> MakeGame(bool main_adaptations, bool second_game) {
    if (second_game) return std::make_unique<skel::SecondGame>();
    if (main_adaptations) return std::make_unique<game::MainGame>();
    return nullptr;
  }
  void SetState(uint32_t value) { st::PokeLong(*machine, game::kMainStateAddress, value); }
  // An event, then the record it made handed to the machine and the game;
  // true when the controls or the game's own scheme used it.
  bool Send(const SDL_Event& e) {
    const bool used = controls.HandleEvent(e, machine.get());
    return Deliver() > 0 || used;
  }
  void Frame() {
    controls.Frame(*machine);
    Deliver();
  }
  // The events the game's own scheme used.
  int Deliver() {
    const patch::InputRecord record = controls.TakeRecord();
    if (game) return patch::DeliverInput(*game, *machine, record);
    patch::ApplyMachineInput(*machine, record);
    return 0;
  }
  uint8_t Port(int port) const { return machine->acia.joy_state[static_cast<size_t>(port)]; }

  uint64_t now = 100000;
  input::RunInput run;
  std::unique_ptr<st::Machine> machine;
  std::unique_ptr<patch::GameAdapter> game;
  input::Controls controls;
};

}  // namespace input_test
