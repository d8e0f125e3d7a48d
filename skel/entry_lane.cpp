// The second game's entry-lane hook and its look-ahead (skel/entry_lane.h).
#include <algorithm>
#include <cstddef>

#include "base/log.h"
#include "m68k/m68k.h"
#include "patch/patch.h"
#include "skel/second_game.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"

namespace skel {

namespace {

// The ten bytes of the game's per-object test: CMPI.W #$1D,6(A3) / BEQ.W
// $012C3C.
constexpr uint8_t kLaneTestBytes[10] = {0x0C, 0x6B, 0x00, 0x1D, 0x00, 0x06, 0x67, 0x00, 0xC6, 0xD6};
constexpr int16_t kSkippedType = 0x1D;
constexpr int16_t kLaneEndRow = 14;  // a row below this is in the entry lane
constexpr int kLookAheadEvery = 15;  // frames of play between look-aheads
constexpr int kLookAheadFrames = 90;
constexpr int kShowBefore = 75;  // frames an object is shown before it leaves
constexpr uint32_t kLaneTableEnd = kLaneTable + kLaneObjectSize * kLaneObjects;  // $0471FC

bool Exists(const st::Machine& m, uint32_t object) {
  return m.ram[object] != 0 || m.ram[object + 1] != 0;
}
int16_t Row(const st::Machine& m, uint32_t object) { return patch::PeekSigned(m, object + 4); }
uint32_t ObjectAddress(int k) { return kLaneTable + kLaneObjectSize * static_cast<uint32_t>(k); }
bool InLane(const st::Machine& m, int k) {
  const uint32_t object = ObjectAddress(k);
  return Exists(m, object) && Row(m, object) < kLaneEndRow;
}

}  // namespace

void SecondGame::BindLaneHook() {
  hook_handlers_ = {nullptr, [this](st::Machine& machine) { EntryLaneHook(machine); }};
  BindHooks();
}

void SecondGame::LaneFrameStep(st::Machine& m, int state) {
  const bool started = Run(m).pointer.started;
  if (started && !Run(m).lane.hook_checked) InstallHooks(m);
  const int64_t frame = ++Run(m).lane.frame;
  if (started && lane_hiding_ && state == kInPlay && frame % kLookAheadEvery == 0) LookAhead(m);
}

void SecondGame::InstallHooks(st::Machine& m) {
  Run(m).lane.hook_checked = true;
  for (size_t i = 0; i < sizeof kLaneTestBytes; ++i) {
    if (m.ram[kLaneTest + i] != kLaneTestBytes[i]) {
      base::Log("skelvane: unexpected code at $%X, entry lane hook not installed", kLaneTest);
      return;
    }
  }
  st::PokeWord(m, kLaneTest, patch::kIllegal);
  BindLaneHook();
  patch::SetHook(m, kLaneTest, kEntryLaneHook);
  base::Log("skelvane: entry lane hook installed (%s)",
            lane_hiding_ ? "hiding it" : "original look");
}

void SecondGame::EntryLaneHook(st::Machine& m) const {
  const LaneRun& run = Run(m).lane;
  const uint32_t a = st::GetReg(m, m68k::kRegA0 + 3) & 0xFFFFFF;
  const int16_t type = patch::PeekSigned(m, a + 6);
  bool skip = type == kSkippedType;
  if (lane_hiding_ && !skip && a != 0) {
    // Hidden while it and every object chained behind it are in the lane
    // and not yet due to be shown.
    skip = true;
    uint32_t object = a;
    for (int n = 0; n < kLaneObjects; ++n) {
      if (object < kLaneTable || object >= kLaneTableEnd) break;
      const std::size_t k = (object - kLaneTable) / kLaneObjectSize;
      if (Row(m, object) >= kLaneEndRow || run.frame >= run.leave_frame[k]) {
        skip = false;
        break;
      }
      object = st::PeekLong(m, object + 14) & 0xFFFFFF;
      if (object == 0) break;
    }
  } else if (lane_hiding_ && a == 0) {
    skip = true;
  }
  st::SetReg(m, m68k::kRegPC, skip ? kLaneSkip : kLaneDraw);
}

void SecondGame::LookAhead(st::Machine& m) {
  std::array<bool, kLaneObjects> flagged{};
  bool any = false;
  for (int k = 0; k < kLaneObjects; ++k) {
    flagged[static_cast<size_t>(k)] = InLane(m, k);
    any = any || flagged[static_cast<size_t>(k)];
  }
  // Filled before the copy is made: the hook in the copy reads the copy's
  // own values, which follow the real ones below.
  LaneRun& run = Run(m).lane;
  run.leave_frame.fill(kNotKnown);
  if (!any) return;

  ++look_aheads_;
  {
    // The copy carries the CPU registers and the hook table; RunFrame
    // binds it to the core, so the real machine stays as it was.
    st::Machine copy = m;
    copy.trace = false;
    copy.look_ahead = true;
    copy.cpu_speed = 1;
    LaneRun& ahead = Run(copy).lane;
    int remaining = static_cast<int>(std::count(flagged.begin(), flagged.end(), true));
    for (int i = 1; i <= kLookAheadFrames && remaining > 0; ++i) {
      if (!st::RunFrame(copy)) break;
      for (int k = 0; k < kLaneObjects; ++k) {
        if (!flagged[static_cast<size_t>(k)] || InLane(copy, k)) continue;
        flagged[static_cast<size_t>(k)] = false;
        --remaining;
        const int64_t leave = run.frame + i - kShowBefore;
        run.leave_frame[static_cast<size_t>(k)] = leave;
        ahead.leave_frame[static_cast<size_t>(k)] = leave;
        if (m.trace)
          base::Log("lane: frame %lld, object %d leaves the lane in %d frames",
                    static_cast<long long>(run.frame), k, i);
      }
    }
    // The real machine is the core's again before the copy goes.
    st::SetCurrentMachine(&m);
  }
}

}  // namespace skel
