/*
 * Steers the main game's shots from two hooks in its running 68000 code, and reads the game's
 * memory to tell which screen it shows. SetAim stores the frame's aim in the machine's RunState;
 * ShotCreated turns that aim into a track for the new shot's slot, and ShotsMove turns active
 * tracks into whole-pixel steps in the game's shot table. Both handlers first do the work of the
 * instruction they replace, so the game can go on behind it even when no track applies.
 */
#include "game/main_adaptations.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "disk/depacker.h"
#include "m68k/m68k.h"
#include "patch/patch.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/state_file.h"

namespace game {

using patch::PeekSigned;

namespace {

constexpr Step kSteps[8] = {{3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}, {-3, -3}, {0, -3}, {3, -3}};
// Where the game continues after each replaced instruction.
constexpr uint32_t kAfterShotCreated = kShotCreatedAddress + 8;  // MOVE.W abs.l,d16(A0)
constexpr uint32_t kAfterShotsMove = kShotsMoveAddress + 6;      // LEA abs.l,A0
// One past the last slot: $0650D4 + 16 * 64 = $0654D4.
constexpr uint32_t kShotTableEnd = kShotTable + 16 * kShotSlots;

bool OwnRules(const st::Machine& m) {
  return m.ram[kOwnRulesBytes] != 0 || m.ram[kOwnRulesBytes + 1] != 0;
}

uint32_t SlotAddress(int i) { return kShotTable + 16u * static_cast<uint32_t>(i); }

}  // namespace

Step SectorStep(int sector) { return kSteps[sector & 7]; }

// atan2 gives -pi to pi, so the rounded quotient runs from -4 to 4 and the mask wraps negatives:
// (3, -3) gives -1, sector 7, while -4 and 4 both become sector 4, left.
int Sector(double vx, double vy) {
  return static_cast<int>(std::lround(std::atan2(vy, vx) / 0.7853981633974475)) & 7;
}

// With y down, equal signs mean down-right or up-left, which share sprite 32. (0, 0) counts as
// vertical.
uint16_t ShotSprite(int dx, int dy) {
  if (dx == 0) return 30;
  if (dy == 0) return 29;
  return (dx > 0) == (dy > 0) ? 32 : 31;
}

uint32_t MainGame::State(const st::Machine& m) { return st::PeekLong(m, kMainStateAddress); }

bool MainGame::TwinStick(const st::Machine& m) { return m.ram[kTwinStickAddress] != 0; }

bool TentacleOut(const st::Machine& m) { return st::PeekLong(m, kTentacleAddress) == kTentacleOut; }

bool TitleChoiceOnPort1(const st::Machine& m) { return (m.ram[kTitleChoiceAddress] & 3) == 1; }

bool MainGame::ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                           std::string& error) const {
  return disk::UnpackMainProgram(file, out, error);
}

patch::Screen MainGame::CurrentScreen(const st::Machine& m) const {
  switch (State(m)) {
    case kMainTitle: return patch::Screen::kTitle;
    case kMainInPlay: return patch::Screen::kInPlay;
    case kMainPaused: return patch::Screen::kPaused;
    default: return patch::Screen::kOther;
  }
}

void MainGame::FrameDone(const st::Machine& m, int32_t frame) {
  const bool title = OnTitle(m);
  if (title && !on_title_) {
    base::Log("frame %d: title screen", frame);
  } else if (!title && on_title_) {
    base::Log("frame %d: left the title (%s)", frame, TwinStick(m) ? "twin-stick" : "one stick");
  }
  on_title_ = title;
}

void MainGame::SetAim(st::Machine& m, bool analog_on, const Aim& aim) {
  RunState& run = patch::GameState<RunState>(m, kRunStateTag);
  run.analog_on = analog_on;
  run.aim = aim;
}

void MainGame::Install(st::Machine& m, bool keep_flashes) {
  // Indexed by HookNumber, which starts at 1, hence the null first entry.
  hook_handlers_ = {nullptr, &MainGame::ShotCreated, &MainGame::ShotsMove};
  BindHooks();
  patch::ResetGameState<RunState>(m, kRunStateTag);
  if (!keep_flashes) {
    patch::ApplyPatch(m, patch::Patch{"no screen flashes",
                                      kFlashOffset,
                                      {0x33, 0xC0, 0x00, 0xFF, 0x82, 0x40},
                                      {0x4E, 0x71, 0x4E, 0x71, 0x4E, 0x71}});
  }
  patch::Hook(m, "analog aim: shot created", kShotCreatedAddress, 0x3179, 0x0005D0A6,
              kShotCreatedHook);
  patch::Hook(m, "analog aim: shots move", kShotsMoveAddress, 0x41F9, 0x000650D4,
              kShotsMoveHook);
}

void MainGame::ShotCreated(st::Machine& m) {
  // The 68000 has 24 address lines, so the top byte of A0 is not part of the address.
  const uint32_t a = st::GetReg(m, m68k::kRegA0) & 0xFFFFFF;
  st::PokeWord(m, a + 2, st::PeekWord(m, kPlayerY));
  st::SetReg(m, m68k::kRegPC, kAfterShotCreated);
  // The replaced store and the jump past it come before this test, as they are owed for an address
  // outside the table too.
  if (a < kShotTable || a >= kShotTableEnd) return;
  RunState& run = patch::GameState<RunState>(m, kRunStateTag);
  ShotTrack& track = run.tracks[(a - kShotTable) / 16];
  // Cleared before the aim is checked, or a reused slot could keep its previous shot's track.
  track.active = false;
  const bool twin_stick = m.ram[kTwinStickBytes] != 0 || m.ram[kTwinStickBytes + 1] != 0;
  const Aim& aim = run.aim;
  if (!run.analog_on || !aim.active || !twin_stick || OwnRules(m)) return;

  const double len = std::hypot(aim.x, aim.y);
  if (!(len > 0)) return;  // an active vector of length 0 has no direction
  const double ux = aim.x / len;
  const double uy = aim.y / len;
  // The larger component is 3 pixels a frame, as fast as the game's own shots.
  const double k = 3.0 / std::max(std::fabs(ux), std::fabs(uy));
  track.active = true;
  // Aim (1, 0.5) gives a step of (3, 1.5), and a full diagonal gives (3, 3), the same as in
  // kSteps.
  track.vx = ux * k;
  track.vy = uy * k;
  track.last_x = PeekSigned(m, kPlayerX);
  track.last_y = PeekSigned(m, kPlayerY);
  track.x = track.last_x;
  track.y = track.last_y;
  // Only the sprite is rounded to eight directions; vx and vy stay exact.
  const Step step = SectorStep(Sector(track.vx, track.vy));
  st::PokeWord(m, a + 8, ShotSprite(step.dx, step.dy));
}

// Writes steps, not positions: last_x and last_y hold where the slot must stand at the next call,
// and a mismatch there ends the track.
void MainGame::ShotsMove(st::Machine& m) {
  st::SetReg(m, m68k::kRegA0, kShotTable);
  st::SetReg(m, m68k::kRegPC, kAfterShotsMove);
  const bool own_rules = OwnRules(m);
  RunState& run = patch::GameState<RunState>(m, kRunStateTag);
  for (int i = 0; i < kShotSlots; ++i) {
    ShotTrack& track = run.tracks[static_cast<size_t>(i)];
    if (!track.active) continue;
    const uint32_t slot = SlotAddress(i);
    const int16_t x = PeekSigned(m, slot);
    const int16_t y = PeekSigned(m, slot + 2);
    // The game reused or removed the slot: the track is stale.
    const bool ours = x >= 0 && x == track.last_x && y == track.last_y;
    if (own_rules) {
      if (ours) {
        // The shot is handed back with the nearest of the eight steps, since this track will not
        // update it again.
        const Step step = SectorStep(Sector(track.vx, track.vy));
        st::PokeWord(m, slot + 4, static_cast<uint16_t>(step.dx));
        st::PokeWord(m, slot + 6, static_cast<uint16_t>(step.dy));
        st::PokeWord(m, slot + 8, ShotSprite(step.dx, step.dy));
      }
      track.active = false;
      continue;
    }
    if (!ours) {
      track.active = false;
      continue;
    }
    track.x += track.vx;
    track.y += track.vy;
    // Rounding the exact position, not the step, keeps the error from adding up: from y = 100 with
    // vy = 1.5 the positions are 102, 103, 105, so the steps are 2, 1, 2.
    const long nx = std::lround(track.x);
    const long ny = std::lround(track.y);
    st::PokeWord(m, slot + 4, static_cast<uint16_t>(nx - x));
    st::PokeWord(m, slot + 6, static_cast<uint16_t>(ny - y));
    track.last_x = static_cast<int16_t>(nx);
    track.last_y = static_cast<int16_t>(ny);
  }
}

// LoadState reads these fields in the same order, so a change here needs the same change there.
std::vector<uint8_t> MainGame::SaveState(const st::Machine& m) const {
  const auto& tracks = patch::GameState<RunState>(m, kRunStateTag).tracks;
  st::FieldWriter w;
  w.U32(static_cast<uint32_t>(tracks.size()));
  for (const ShotTrack& t : tracks) {
    w.Bool(t.active);
    w.F64(t.x);
    w.F64(t.y);
    w.F64(t.vx);
    w.F64(t.vy);
    w.U16(static_cast<uint16_t>(t.last_x));
    w.U16(static_cast<uint16_t>(t.last_y));
  }
  return std::move(w.bytes());
}

bool MainGame::LoadState(st::Machine& m, const std::vector<uint8_t>& payload) {
  st::FieldReader r(payload);
  // Filled apart from the machine, so a payload refused halfway leaves the running tracks alone.
  std::array<ShotTrack, kShotSlots> tracks{};
  uint32_t count = 0;
  r.U32(count);
  if (count != tracks.size()) return false;
  for (ShotTrack& t : tracks) {
    uint16_t last_x = 0;
    uint16_t last_y = 0;
    r.Bool(t.active);
    r.F64(t.x);
    r.F64(t.y);
    r.F64(t.vx);
    r.F64(t.vy);
    r.U16(last_x);
    r.U16(last_y);
    t.last_x = static_cast<int16_t>(last_x);
    t.last_y = static_cast<int16_t>(last_y);
  }
  if (r.broken()) return false;
  patch::GameState<RunState>(m, kRunStateTag).tracks = tracks;
  return true;
}

}  // namespace game
