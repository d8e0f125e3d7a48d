/*
 * Fits a picture into the drawable with one uniform scale, then derives the logical-to-output
 * mapping from the rounded rectangle. One process-wide switch selects whole-number scaling.
 */
#include "present/letterbox.h"

#include <algorithm>
#include <cmath>

namespace present {

namespace {
bool integer_scaling = false;
}  // namespace

void SetIntegerScaling(bool on) { integer_scaling = on; }
bool IntegerScaling() { return integer_scaling; }

Rect Letterbox(int out_w, int out_h, int w, int h) {
  if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0)
    return {0, 0, static_cast<float>(std::max(out_w, 0)), static_cast<float>(std::max(out_h, 0))};
  double scale = std::min(static_cast<double>(out_w) / w, static_cast<double>(out_h) / h);
  // For 320 x 200 in 1000 x 700 the scale 3.125 becomes 3; below 1 it stays fractional, since
  // flooring would give 0.
  if (integer_scaling && scale >= 1) scale = std::floor(scale);
  const int fit_w = std::clamp(static_cast<int>(std::lround(w * scale)), 1, out_w);
  const int fit_h = std::clamp(static_cast<int>(std::lround(h * scale)), 1, out_h);
  return {static_cast<float>((out_w - fit_w) / 2), static_cast<float>((out_h - fit_h) / 2),
          static_cast<float>(fit_w), static_cast<float>(fit_h)};
}

LogicalMap MakeLogicalMap(int out_w, int out_h, int w, int h) {
  LogicalMap map;
  map.viewport = Letterbox(out_w, out_h, w, h);
  if (w > 0 && h > 0) {
    // Dividing the rounded size makes the picture's far edges land exactly on the viewport's.
    map.sx = map.viewport.w / static_cast<float>(w);
    map.sy = map.viewport.h / static_cast<float>(h);
  }
  return map;
}

}  // namespace present
