#include "session/run_ahead.h"

#include "st/cpu_binding.h"
#include "st/frame.h"

namespace session {

bool RunAhead::Run(st::Machine& m, int32_t frames) {
  if (copy_) {
    *copy_ = m;
  } else {
    copy_ = std::make_unique<st::Machine>(m);
  }
  st::Machine& copy = *copy_;
  copy.trace = false;
  copy.tos.save_folder.clear();
  bool ran = true;
  for (int32_t i = 0; i < frames && ran; ++i) {
    // Only the last frame's picture is shown: the ones before draw nothing.
    copy.look_ahead = i + 1 < frames;
    ran = st::RunFrame(copy).running;
  }
  copy.audio.clear();
  st::SetCurrentMachine(&m);
  return ran;
}

}  // namespace session
