/*
 * Places and draws text lines and the pause menu over the game's picture, in output pixels at
 * whole scales. PlaceOverlay and PlaceMenu only compute positions, and the two Draw functions use
 * them. Each Draw function expects the canvas at a logical size of 320 x display_height: it reads
 * the viewport under that size, switches to output pixels, and sets the size again at the end.
 */
#include "session/overlay_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "present/canvas.h"
#include "session/pause_menu.h"

namespace session {

namespace {

// Empty lines are kept and the result is never empty: "a\n" gives "a" and "", and an empty text
// gives one empty line.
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
  // A picture 1080 high with 200 lines has scale 5.4, rounded down to 5. On a 1920-wide output a
  // 50-character line would need 408 * 5 = 2040 pixels, so the loop settles on 4. All lines share
  // this scale, and it stops at 1 even if the text is still too wide.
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
    // An odd output width would leave half a pixel here; rounding down keeps the glyphs on whole
    // pixels.
    p.x = std::floor((static_cast<float>(output_w) - width) / 2);
    p.y = y;
    // Each box is 10 units high: one above the 8-unit glyphs and one below. With two lines at
    // scale 5 on a 1080-high output the texts start at 985 and 1035, and the boxes cover 980 to
    // 1030 and 1030 to 1080, meeting without a gap.
    p.box = {p.x - 4 * s, p.y - s, width + 8 * s, 10 * s};
    out.push_back(std::move(p));
    y += 10 * s;
  }
  return out;
}

void DrawOverlay(present::Canvas& canvas, const std::string& text, int display_height) {
  // Must be read before the logical size is cleared, as it tells where the picture lies and so its
  // scale.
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

MenuFrame PlaceMenu(const present::Rect& viewport, int display_height) {
  const float h = static_cast<float>(std::max(1, display_height));
  MenuFrame frame;
  // A 1440 x 1080 viewport with 200 lines allows 4.5 across and 5.4 down, so the scale is 4. The
  // 1280 x 800 menu area then starts 80 pixels in and 140 down. In a viewport too small for scale
  // 1 the area overhangs evenly instead of shrinking.
  frame.scale = std::max(1, static_cast<int>(std::floor(std::min(viewport.w / 320.0f, viewport.h / h))));
  const float s = static_cast<float>(frame.scale);
  frame.x = std::floor(viewport.x + (viewport.w - 320.0f * s) / 2);
  frame.y = std::floor(viewport.y + (viewport.h - h * s) / 2);
  return frame;
}

void DrawPauseMenu(present::Canvas& canvas, const PauseMenu& menu, int display_height) {
  const float h = static_cast<float>(display_height);
  // Drawn while the canvas still uses picture units; after the switch below, the same numbers
  // would cover only a small corner.
  canvas.FillRect(present::Rect{0, 0, 320, h}, present::Color{0, 0, 0, 150});
  // From here on in output pixels: the layout's units at a whole scale.
  const MenuFrame frame = PlaceMenu(canvas.LogicalViewport(), display_height);
  canvas.SetLogicalSize(0, 0);
  const float s = static_cast<float>(frame.scale);
  // Positions are rounded to whole units before scaling, so everything shares one pixel grid: with
  // x = 10.4, scale 4 and a frame at 80, the result is 120.
  auto X = [&](float x) { return frame.x + std::round(x) * s; };
  auto Y = [&](float y) { return frame.y + std::round(y) * s; };
  auto Box = [&](float x, float y, float w, float box_h) {
    return present::Rect{X(x), Y(y), std::round(w) * s, std::round(box_h) * s};
  };

  const std::vector<PauseMenu::Line> lines = menu.Layout(display_height);
  // The extents start reversed so that the lines inside the picture pull them to their own bounds.
  float left = 320, right = 0, top = h, bottom = 0;
  for (const PauseMenu::Line& line : lines) {
    left = std::min(left, line.x);
    right = std::max(right, line.x + 8.0f * static_cast<float>(line.text.size()));
    top = std::min(top, line.y);
    bottom = std::max(bottom, line.y + 8);
  }
  const PauseMenu::Thumb thumb = menu.Thumbnail(display_height);
  // The thumbnail widens the panel only sideways; its height comes from the lines alone.
  if (thumb.w > 0) {
    left = std::min(left, thumb.x);
    right = std::max(right, thumb.x + thumb.w);
  }
  // Adds a margin of 10 units left and right and 8 above and below, hence 20 and 16 on the sizes.
  const present::Rect panel = Box(left - 10, top - 8, right - left + 20, bottom - top + 16);
  canvas.FillRect(panel, present::Color{16, 16, 40, 235});
  canvas.OutlineRect(panel, present::Color{120, 120, 200, 255});
  if (thumb.w > 0) {
    const present::Rect place = Box(thumb.x, thumb.y, thumb.w, thumb.h);
    if (thumb.pixels) {
      // One quad per thumbnail pixel, in one triangle list.
      std::vector<present::Vertex> quads;
      quads.reserve(thumb.pixels->size() * 6);
      const float sx = place.w / kThumbWidth;
      const float sy = place.h / kThumbHeight;
      for (int y = 0; y < kThumbHeight; ++y) {
        for (int x = 0; x < kThumbWidth; ++x) {
          // The pixels are read row by row, so the buffer must hold kThumbWidth * kThumbHeight of
          // them.
          const uint32_t p = (*thumb.pixels)[static_cast<size_t>(y * kThumbWidth + x)];
          present::Vertex v;
          // Red is in bits 16 to 23, green in 8 to 15, blue in the lowest eight: 0xFF804020 gives
          // 128, 64 and 32 over 255. The top byte is not used.
          v.r = static_cast<float>(p >> 16 & 0xFF) / 255.0f;
          v.g = static_cast<float>(p >> 8 & 0xFF) / 255.0f;
          v.b = static_cast<float>(p & 0xFF) / 255.0f;
          const float x0 = place.x + sx * static_cast<float>(x),
                      y0 = place.y + sy * static_cast<float>(y);
          // Two triangles that share the diagonal from the top left to the bottom right corner.
          const float corners[6][2] = {{x0, y0}, {x0 + sx, y0},      {x0 + sx, y0 + sy},
                                       {x0, y0}, {x0 + sx, y0 + sy}, {x0, y0 + sy}};
          for (const auto& c : corners) {
            v.x = c[0];
            v.y = c[1];
            quads.push_back(v);
          }
        }
      }
      canvas.Triangles(quads, {}, 0, present::Blend::kNormal);
    } else {
      canvas.FillRect(place, present::Color{60, 60, 60, 255});
      const std::string none = "no picture";
      // The 10 characters take 80 units, centred across; the 4 is half the glyph height, centring
      // them down.
      canvas.Text(X(thumb.x + (thumb.w - 8.0f * static_cast<float>(none.size())) / 2),
                  Y(thumb.y + thumb.h / 2 - 4), s, none, present::Color{200, 200, 200, 255});
    }
    canvas.OutlineRect(present::Rect{place.x - s, place.y - s, place.w + 2 * s, place.h + 2 * s},
                       present::Color{200, 200, 200, 255});
  }
  for (const PauseMenu::Line& line : lines) {
    present::Color colour{255, 255, 255, 255};
    if (line.title) colour = present::Color{100, 220, 255, 255};
    if (line.chosen) {
      // Filled before the text so the glyphs stay on top, with 4 units to spare at each side and 1
      // above and below.
      canvas.FillRect(Box(line.x - 4, line.y - 1, 8.0f * static_cast<float>(line.text.size()) + 8, 10),
                      present::Color{40, 60, 170, 255});
      // Set after the title colour, so a line that is both shows as chosen.
      colour = present::Color{255, 230, 80, 255};
    }
    canvas.Text(X(line.x), Y(line.y), s, line.text, colour);
  }
  canvas.SetLogicalSize(320, display_height);
}

}  // namespace session
