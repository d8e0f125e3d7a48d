/*
 * Motion gathers in fractions of ST units: the two Add functions sum into a MouseMotion, and
 * TakeWholeMotion moves the whole part out. The button and cursor functions keep no state.
 */
#include "session/mouse.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace session {
namespace {

// The cursor hides this long after the mouse last moved.
constexpr uint64_t kCursorShownMs = 2000;

// Whole units of a pending motion, kept inside the int range.
int WholePart(float value) {
  // Truncation goes toward zero, so 2.7 gives 2 and leaves 0.7, while -2.7 gives -2 and leaves
  // -0.7.
  double whole = std::trunc(static_cast<double>(value));
  return static_cast<int>(
      std::clamp(whole, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

}  // namespace

void AddPcMotion(MouseMotion& motion, int xrel, int yrel, float scale) {
  motion.x += static_cast<float>(xrel) * scale;
  motion.y += static_cast<float>(yrel) * scale;
}

void AddStMotion(MouseMotion& motion, float dx, float dy) {
  motion.x += dx;
  motion.y += dy;
}

void TakeWholeMotion(MouseMotion& motion, int& dx, int& dy) {
  dx = WholePart(motion.x);
  dy = WholePart(motion.y);
  motion.x -= static_cast<float>(dx);
  motion.y -= static_cast<float>(dy);
}

uint8_t StMouseButtons(uint32_t held_mask, uint32_t pressed_mask) {
  const uint32_t buttons = held_mask | pressed_mask;
  uint8_t st = 0;
  if (buttons & SDL_BUTTON_LMASK) st |= 2;
  if (buttons & SDL_BUTTON_RMASK) st |= 1;
  return st;
}

bool CursorShown(bool fullscreen, uint64_t now_ms, uint64_t last_motion_ms) {
  if (fullscreen || last_motion_ms == 0) return false;
  // A clock behind the last motion counts as shown, since the unsigned difference would wrap to a
  // huge number.
  return now_ms < last_motion_ms || now_ms - last_motion_ms <= kCursorShownMs;
}

}  // namespace session
