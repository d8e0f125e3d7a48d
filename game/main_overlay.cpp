// The main game's help lines over the picture.
#include "game/main_adaptations.h"

namespace game {

std::optional<std::string> MainOverlayText(patch::Screen state, const patch::OverlayInputs& in) {
  if (state == patch::Screen::kPaused) {
    if (in.pad)
      return "Back: resume   B: quit to title\nY: tentacle (left stick plays)\nL3 / R3: save / "
             "load\nStart: menu   Guide: rewind";
    return "O: resume   Esc: quit to title\nT / G: tentacle on / off\nF12 / Scroll Lock: save / "
           "load\nPause: menu   End: rewind";
  }
  if (state != patch::Screen::kTitle) return std::nullopt;
  if (in.now_ms < in.quit_deadline)
    return in.pad ? "Press B again to quit" : "Press Esc again to quit";
  if (in.now_ms < in.aim_hint_until) {
    if (in.pad) return in.analog_aim ? "RB: analog aim ON" : "RB: analog aim OFF (8 directions)";
    return "In play: Esc or P pauses, Pause: menu";
  }
  return std::nullopt;
}

std::optional<std::string> MainGame::OverlayText(const st::Machine& m,
                                                 const patch::OverlayInputs& in) const {
  return MainOverlayText(CurrentScreen(m), in);
}

}  // namespace game
