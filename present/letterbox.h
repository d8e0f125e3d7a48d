// Where a logical picture lands in the drawable, shared by both presenters
// so they place it alike.
#pragma once

#include "present/canvas.h"

namespace present {

// The largest w x h-shaped rectangle that fits out_w x out_h, centred, in
// whole output pixels (whole pixels keep the frame's columns and the CRT's
// mask phase on the pixel grid). The whole drawable when w or h is 0. With
// integer scaling on, the largest whole multiple of w x h that fits, when
// one does.
Rect Letterbox(int out_w, int out_h, int w, int h);
// Integer scaling for every letterbox of the run (the integer_scale
// setting); off at the start.
void SetIntegerScaling(bool on);
bool IntegerScaling();

// Maps logical coordinates into output pixels for a letterboxed picture.
struct LogicalMap {
  Rect viewport;         // the picture in output pixels
  float sx = 1, sy = 1;  // output pixels per logical unit
  float X(float x) const { return viewport.x + x * sx; }
  float Y(float y) const { return viewport.y + y * sy; }
  Rect Map(const Rect& r) const { return {X(r.x), Y(r.y), r.w * sx, r.h * sy}; }
};
LogicalMap MakeLogicalMap(int out_w, int out_h, int w, int h);

}  // namespace present
