#include "session/overlay_draw.h"

#include <algorithm>
#include <cmath>

namespace session {

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

std::vector<OverlayPlacement> PlaceOverlay(const std::string& text, const present::Rect& viewport,
                                           int output_w, int output_h, int display_height) {
  const std::vector<std::string> lines = SplitLines(text);
  size_t longest = 1;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // The picture's own scale, rounded down; then as large as the longest
  // line allows within the output's width (its box 8 font pixels wider).
  const float picture_scale = viewport.h / static_cast<float>(std::max(1, display_height));
  int scale = std::max(1, static_cast<int>(std::floor(picture_scale)));
  while (scale > 1 && static_cast<int>(longest * 8 + 8) * scale > output_w) --scale;
  const float s = static_cast<float>(scale);

  std::vector<OverlayPlacement> out;
  // The lowest box ends at the output's foot.
  float y = static_cast<float>(output_h) - 10 * s * static_cast<float>(lines.size()) + s;
  for (const std::string& line : lines) {
    OverlayPlacement p;
    p.text = line;
    p.scale = scale;
    const float width = 8 * s * static_cast<float>(line.size());
    p.x = std::floor((static_cast<float>(output_w) - width) / 2);
    p.y = y;
    p.box = {p.x - 4 * s, p.y - s, width + 8 * s, 10 * s};
    out.push_back(std::move(p));
    y += 10 * s;
  }
  return out;
}

void DrawOverlay(present::Canvas& canvas, const std::string& text, int display_height) {
  const present::Rect viewport = canvas.LogicalViewport();
  canvas.SetLogicalSize(0, 0);
  int w = 0, h = 0;
  canvas.OutputSize(w, h);
  for (const OverlayPlacement& line : PlaceOverlay(text, viewport, w, h, display_height)) {
    canvas.FillRect(line.box, present::Color{0, 0, 0, 255});
    canvas.Text(line.x, line.y, static_cast<float>(line.scale), line.text,
                present::Color{255, 255, 255, 255});
  }
  canvas.SetLogicalSize(320, display_height);
}

}  // namespace session
