// The main game's help lines over the picture.
#include "game/main_adaptations.h"

namespace game {

namespace {

// The line for the screen, naming actions (patch/help_keys.h).
const char* Line(patch::Screen state, const patch::OverlayInputs& in) {
  // Tested first, so the pause help shows whatever the two title deadlines say.
  if (state == patch::Screen::kPaused) {
    if (in.pad)
      return "{pause}: resume   {quit}: quit to title\n{tentacle}: tentacle (left stick plays)\n"
             "{front.quick_save} / {front.quick_load}: save / load\nStart: menu   {front.rewind}: "
             "rewind";
    return "O: resume   {quit}: quit to title\n{tentacle} / G: tentacle on / off\n"
           "{front.quick_save} / {front.quick_load}: save / load\n{front.menu}: menu   "
           "{front.rewind}: rewind";
  }
  if (state != patch::Screen::kTitle) return nullptr;
  // Outranks the aim hint when both deadlines are still ahead; at the deadline itself the line is
  // already gone.
  if (in.now_ms < in.quit_deadline) return "Press {quit} again to quit";
  if (in.now_ms < in.aim_hint_until) {
    // Pad players see the analog aim state, since the switch has a pad button but no default key;
    // others get the pause keys.
    if (in.pad)
      return in.analog_aim ? "{aim_switch}: analog aim ON"
                           : "{aim_switch}: analog aim OFF (8 directions)";
    return "In play: {quit} or {pause} pauses, {front.menu}: menu";
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> MainOverlayText(patch::Screen state, const patch::OverlayInputs& in) {
  const char* line = Line(state, in);
  // Line returns null when the screen needs no help; that must become nullopt here, before
  // OverlayKeys is given the text to fill in.
  if (!line) return std::nullopt;
  return patch::OverlayKeys(line, in.pad, kMainBindings, MainActions(), in.bound);
}

std::optional<std::string> MainGame::OverlayText(const st::Machine& m,
                                                 const patch::OverlayInputs& in) const {
  return MainOverlayText(CurrentScreen(m), in);
}

}  // namespace game
