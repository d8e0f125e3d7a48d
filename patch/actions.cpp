#include "patch/actions.h"

#include <cstring>

#include "patch/pad_state.h"

namespace patch {

const ActionList& FrontActions() {
  // F11, F9, F12, Scroll Lock, End, Pause, Print Screen and Num Lock: keys
  // the ST's key table leaves unmapped, so no game key is lost to them.
  static const ActionList actions = {
      {"fullscreen", "Full screen on / off (also Alt+Return)", 68, kNoButton},
      {"crt", "CRT picture on / off", 66, kNoButton},
      {"quick_save", "Quick save", 69, kPadLeftStick},
      {"quick_load", "Quick load", 71, kPadRightStick},
      {"rewind", "Rewind (hold)", 77, kPadGuide},
      {"menu", "Pause menu (also the menu key)", 72, kNoButton},
      {"screenshot", "Screenshot", 70, kNoButton},
      {"record", "Recording a replay: start / stop", 83, kNoButton},
  };
  return actions;
}

int FindAction(const ActionList& list, const char* id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (std::strcmp(list[i].id, id) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace patch
