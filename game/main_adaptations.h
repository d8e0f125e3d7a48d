// The main game's adaptations: the "no screen flashes" patch and the two
// hooks that give the player's shots the exact direction of the aim vector
// (the right stick) instead of the game's eight. Their state (the shot
// tracks, this frame's aim) lives in the machine's game state area, so the
// hooks of a copied machine work on the copy's own tracks.
//
// The aim vector is the controls' (input/); the session hands it and the
// analog-aim switch to the MainGame object before each frame. MainGame is
// the main game's adapter (patch/game_adapter.h): the front end knows the
// game only through that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "patch/game_adapter.h"
#include "patch/game_state.h"

namespace st {
class Machine;
}

namespace game {

using Aim = patch::Aim;

// Facts of the main game's program.
inline constexpr const char* kMainProgram = "QVRX1MEG.PRG";
inline constexpr uint32_t kMainStateAddress = 0x630C2;  // 32-bit state value
inline constexpr uint32_t kMainTitle = 0x0001561C;
inline constexpr uint32_t kMainInPlay = 0x00011FDA;
inline constexpr uint32_t kMainPaused = 0x00011E32;
inline constexpr uint32_t kTwinStickAddress = 0x18717;  // byte, non-zero: twin-stick
// Word: its low two bits say which stick the title's A press belongs to;
// 1 keeps it on joystick 1.
inline constexpr uint32_t kTitleChoiceAddress = 0x5D09A;
// Long: $000189BC while the tentacle is out.
inline constexpr uint32_t kTentacleAddress = 0x630BE;
inline constexpr uint32_t kTentacleOut = 0x000189BC;

// Game memory the shot hooks use.
inline constexpr uint32_t kPlayerX = 0x05D0A4;
inline constexpr uint32_t kPlayerY = 0x05D0A6;
inline constexpr uint32_t kShotTable = 0x0650D4;  // 64 slots of 16 bytes
inline constexpr int kShotSlots = 64;
inline constexpr uint32_t kTwinStickBytes = 0x018716;  // and $018717
inline constexpr uint32_t kOwnRulesBytes = 0x011734;   // and $011735

// Hook and patch sites.
inline constexpr uint32_t kShotCreatedAddress = 0x0111A8;
inline constexpr uint32_t kShotsMoveAddress = 0x011298;
inline constexpr uint32_t kFlashOffset = 0x53DA;  // $0154DA

// One shot slot flying along an analog direction (the flag last: 64 of
// them sit in every copy of the machine).
struct ShotTrack {
  double x = 0;  // exact position
  double y = 0;
  double vx = 0;  // step per frame
  double vy = 0;
  int16_t last_x = 0;  // the whole position the slot must hold next frame
  int16_t last_y = 0;
  bool active = false;
};

// The game's eight directions, sector 0 .. 7 counter-clockwise from right
// (y down).
struct Step {
  int16_t dx = 0;
  int16_t dy = 0;
};
Step SectorStep(int sector);
// lround(atan2(vy, vx) / 45 degrees) in the low three bits.
int Sector(double vx, double vy);
// The game's sprite for a shot moving (dx, dy).
uint16_t ShotSprite(int dx, int dy);

// The help lines over the picture for the main game's screen `state`: its
// pause screen expects ST keys a PC player may not know (O to resume, T
// and G for the tentacle), and quitting from its title needs a second
// press; keys or pad buttons as `in.pad` says.
std::optional<std::string> MainOverlayText(patch::Screen state, const patch::OverlayInputs& in);

// The joystick scheme's actions (main_controls.cpp) and their section of
// the bindings.
inline constexpr const char* kMainBindings = "quorvex";
const patch::ActionList& MainActions();

// What the shot hooks keep in the machine: a track per shot slot and the
// aim of the frame being run.
struct RunState {
  std::array<ShotTrack, kShotSlots> tracks{};
  Aim aim;
  bool analog_on = false;
};
inline constexpr uint32_t kRunStateTag = 0x4D41494E;  // "MAIN"

class MainGame : public patch::GameAdapter {
 public:
  // The hook numbers in the machine's hook table.
  enum HookNumber : st::HookId { kShotCreatedHook = 1, kShotsMoveHook = 2 };

  // A fresh state in `m`, the patch (unless keep_flashes), then the two
  // hooks; the handler table becomes the process-wide one.
  void Install(st::Machine& m, bool keep_flashes);
  // Before each frame: the analog-aim switch and the aim vector.
  void SetAim(st::Machine& m, bool analog_on, const Aim& aim) override;

  // The adapter. The game is played with the controls' joystick scheme:
  // it has no scheme of its own.
  const char* Program() const override { return kMainProgram; }
  int Card() const override { return 0; }
  const patch::CardPage& Page() const override;
  bool ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                   std::string& error) const override;
  void Install(st::Machine& m, const patch::Switches& switches) override {
    Install(m, switches.keep_flashes);
  }
  const patch::ControlScheme& Scheme() const override {
    static const patch::ControlScheme scheme{false, 0};
    return scheme;
  }
  // The joystick scheme's actions (main_controls.cpp).
  const patch::ActionList& Actions() const override { return MainActions(); }
  const char* BindingsName() const override { return kMainBindings; }
  patch::Effect ActionEffect(const st::Machine& m, int index) const override;
  patch::Screen CurrentScreen(const st::Machine& m) const override;
  // P pauses, O goes on.
  uint8_t PauseKey() const override { return 0x19; }
  uint8_t ResumeKey() const override { return 0x18; }
  std::optional<std::string> OverlayText(const st::Machine& m,
                                         const patch::OverlayInputs& in) const override;
  // Logs the title screen coming and going.
  void FrameDone(const st::Machine& m, int32_t frame) override;
  // What a save state keeps of the state in `m`: the shot tracks (the aim
  // is set again before every frame). LoadState takes what the payload
  // holds and is false, changing nothing, when it is damaged.
  std::vector<uint8_t> SaveState(const st::Machine& m) const override;
  bool LoadState(st::Machine& m, const std::vector<uint8_t>& payload) override;

  // The hook handlers, on the state in `m`.
  static void ShotCreated(st::Machine& m);
  static void ShotsMove(st::Machine& m);

  static const ShotTrack& Track(const st::Machine& m, int slot) {
    return patch::GameState<RunState>(m, kRunStateTag).tracks[static_cast<size_t>(slot)];
  }

  // The state value at $630C2.
  static uint32_t State(const st::Machine& m);
  static bool InPlay(const st::Machine& m) { return State(m) == kMainInPlay; }
  static bool OnTitle(const st::Machine& m) { return State(m) == kMainTitle; }
  static bool TwinStick(const st::Machine& m);

 private:
  // The title screen was shown after the last frame: the log's business,
  // not the game's, so a rewind leaves it as it is.
  bool on_title_ = false;
};

}  // namespace game
