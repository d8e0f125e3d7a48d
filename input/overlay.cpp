/*
 * Splits the help text at its newlines and places each line, centred, in a block that grows
 * upwards from the bottom of the picture.
 */
#include "input/overlay.h"

namespace input {

std::vector<OverlayLine> LayoutOverlay(const std::string& text, int display_height) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<OverlayLine> out;
  // With two lines in a picture 200 high, y starts at 200 - 12 - 20 = 168 and the second line
  // lands at 178.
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
