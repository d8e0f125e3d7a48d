// Run-ahead: the picture of a few frames later than the game has run, so
// the player sees the effect of an input sooner. Each frame the real machine
// runs its one frame; a copy of it then runs `frames` frames further with
// the input the machine holds, and the copy's picture is shown. The sound
// and everything the game does come from the real machine only: the copy
// makes no sound and saves no files, and the game's own state its hooks
// change is the copy's (it lives in the machine).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "st/machine.h"

namespace session {

class RunAhead {
 public:
  // Runs the copy; false when it stopped on the way (the real picture is
  // then the one to show). `m` is the current machine again afterwards.
  bool Run(st::Machine& m, int32_t frames);
  // The copy's picture after the last Run.
  const std::vector<uint32_t>& Picture() const { return copy_->frame; }

 private:
  // Kept between frames: assigning keeps the RAM block, so each frame's
  // copy is two memcpy and no allocation.
  std::unique_ptr<st::Machine> copy_;
};

}  // namespace session
