// Run-ahead: the picture of a few frames later than the game has run, so
// the player sees the effect of an input sooner. Each frame the real machine
// runs its one frame; a copy of it then runs `frames` frames further with
// the input the machine holds, and the copy's picture is shown. The sound
// and everything the game does come from the real machine only: the copy
// makes no sound, saves no files, and the game's adapter its hooks reach
// (shared with the real machine) is put back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "session/rewind.h"
#include "st/machine.h"

namespace session {

class RunAhead {
 public:
  // Runs the copy; false when it stopped on the way (the real picture is
  // then the one to show). `m` is the current machine again afterwards.
  // `game`: the running game's adapter, put back as it was; may be null.
  bool Run(st::Machine& m, int32_t frames, patch::GameAdapter* game);
  // The copy's picture after the last Run.
  const std::vector<uint32_t>& Picture() const { return copy_->frame; }

 private:
  // Kept between frames: assigning keeps the RAM block, so each frame's
  // copy is two memcpy and no allocation.
  std::unique_ptr<st::Machine> copy_;
};

}  // namespace session
