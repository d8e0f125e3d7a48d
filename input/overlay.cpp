/*
 * Chooses the help text for the current screen, if it has one, and splits a text at its line
 * breaks into centred lines stacked up from the bottom of the picture.
 */
#include "input/overlay.h"

namespace input {

std::optional<std::string> MainOverlayText(const MainOverlayInputs& in) {
  if (in.state == patch::Screen::kPaused) {
    if (in.pad)
      return "Back: resume   B: quit to title\nY: tentacle (left stick plays)\nL3: save   R3: load "
             "  Guide: rewind";
    return "O: resume   Esc: quit to title\nT / G: tentacle on / off\nF12: save   Pause: load   "
           "End: rewind";
  }
  if (in.state != patch::Screen::kTitle) return std::nullopt;
  // The quit prompt wins while both deadlines are ahead. A deadline of 0 never shows, as `now` is
  // unsigned.
  if (in.now < in.quit_deadline)
    return in.pad ? "Press B again to quit" : "Press Esc again to quit";
  if (in.pad && in.now < in.aim_hint_until)
    return in.analog_aim ? "RB: analog aim ON" : "RB: analog aim OFF (8 directions)";
  return std::nullopt;
}

std::vector<OverlayLine> LayoutOverlay(const std::string& text, int display_height) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A text without a break, even an empty one, still gives one line.
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<OverlayLine> out;
  // Two lines in a picture 200 high: the first top is 200 - 12 - 20 = 168, the second 178.
  float y = static_cast<float>(display_height - 12 - 10 * static_cast<int>(lines.size()));
  for (std::string& line : lines) {
    OverlayLine l;
    l.width = 8.0f * static_cast<float>(line.size());
    // Whole pixels, as the 8x8 font is drawn on the pixel grid.
    l.x = static_cast<float>((320 - 8 * static_cast<int>(line.size())) / 2);
    l.y = y;
    l.text = std::move(line);
    out.push_back(std::move(l));
    y += 10;
  }
  return out;
}

}  // namespace input
