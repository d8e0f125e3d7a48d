// The main game's control scheme as the controls' joystick scheme plays it:
// its actions with today's keys and buttons, and what each does on the
// screen the game shows.
#include "game/main_adaptations.h"
#include "st/bus.h"
#include "st/machine.h"

namespace game {

namespace {

// ST joystick bits and the ST keys the scheme presses.
constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kFire = 0x80;
constexpr uint8_t kStT = 0x14;  // tentacle out
constexpr uint8_t kStG = 0x22;  // tentacle in
constexpr uint8_t kStX = 0x2D;  // quit to the title, in play

// What a joystick action holds, and the ST key its default key is (the
// pause screen reads Return and Space as keys).
struct Stick {
  uint8_t port;
  uint8_t bits;
  uint8_t st_key;
};

enum Index {
  kPort1Up, kPort1Down, kPort1Left, kPort1Right, kPort1Fire,
  kPort0Up, kPort0Down, kPort0Left, kPort0Right, kPort0Fire,
  kStartFire, kPause, kTentacle, kAimSwitch, kQuit
};

constexpr Stick kSticks[] = {
    {1, kUp, 0x11},   {1, kDown, 0x1F},  {1, kLeft, 0x1E},  {1, kRight, 0x20}, {1, kFire, 0x39},
    {0, kUp, 0x48},   {0, kDown, 0x50},  {0, kLeft, 0x4B},  {0, kRight, 0x4D}, {0, kFire, 0x1C},
};

}  // namespace

const patch::ActionList& MainActions() {
  // Keys by USB usage number, buttons by patch::PadButton.
  static const patch::ActionList actions = {
      {"move_up", "Move up", 26, patch::kPadDpadUp},
      {"move_down", "Move down", 22, patch::kPadDpadDown},
      {"move_left", "Move left", 4, patch::kPadDpadLeft},
      {"move_right", "Move right", 7, patch::kPadDpadRight},
      {"move_fire", "Fire (moving stick)", 44, patch::kPadX},
      {"aim_up", "Aim up", 82, patch::kNoButton},
      {"aim_down", "Aim down", 81, patch::kNoButton},
      {"aim_left", "Aim left", 80, patch::kNoButton},
      {"aim_right", "Aim right", 79, patch::kNoButton},
      {"aim_fire", "Fire (aiming stick)", 40, patch::kPadStart},
      {"start_fire", "Fire, or start the title's choice", patch::kNoKey, patch::kPadA},
      {"pause", "Pause / resume", 19, patch::kPadBack},
      {"tentacle", "Tentacle out / in (paused)", 23, patch::kPadY},
      {"aim_switch", "Analog aim on / off (title), fire", patch::kNoKey, patch::kPadRightShoulder},
      {"quit", "Quit (twice on the title), pause in play", 41, patch::kPadB},
  };
  return actions;
}

patch::Effect MainGame::ActionEffect(const st::Machine& m, int index) const {
  patch::Effect e;
  const patch::Screen screen = CurrentScreen(m);
  const bool title = screen == patch::Screen::kTitle;
  const bool paused = screen == patch::Screen::kPaused;
  if (index >= kPort1Up && index <= kPort0Fire) {
    const Stick& s = kSticks[index];
    e.port = s.port;
    e.bits = s.bits;
    if (paused) e.key = s.st_key;
    e.release = s.st_key;
    return e;
  }
  switch (index) {
    case kStartFire:
      // On the title A starts the game its stick choice names.
      e.port = title && (m.ram[kTitleChoiceAddress] & 3) != 1 ? 0 : 1;
      e.bits = kFire;
      break;
    case kPause:
      if (screen == patch::Screen::kInPlay) e.tap = PauseKey();
      else if (paused) e.tap = ResumeKey();
      else e.key = PauseKey();
      e.release = e.key;
      break;
    case kTentacle:
      if (paused) e.tap = st::PeekLong(m, kTentacleAddress) == kTentacleOut ? kStG : kStT;
      else e.key = kStT;
      e.release = e.key;
      break;
    case kAimSwitch:
      if (title) {
        e.aim_switch = true;
      } else {
        e.port = 0;
        e.bits = kFire;
        e.twin_pad = true;
      }
      break;
    case kQuit:
      // In play the game's own pause.
      if (screen == patch::Screen::kInPlay) e.tap = PauseKey();
      if (title) e.quit = true;
      if (paused) {
        e.tap = ResumeKey();
        e.then_tap = kStX;
      }
      break;
    default: break;
  }
  return e;
}

}  // namespace game
