/*
 * Lays the text out for the given height and draws each line's box before its glyphs.
 */
#include "session/overlay_draw.h"

#include "input/overlay.h"
#include "present/canvas.h"

namespace session {

void DrawOverlay(present::Canvas& canvas, const std::string& text, int display_height) {
  for (const input::OverlayLine& line : input::LayoutOverlay(text, display_height)) {
    // Leaves one black row above and below the 8-row glyphs.
    canvas.FillRect(present::Rect{line.x - 4, line.y - 1, line.width + 8, 10},
                    present::Color{0, 0, 0, 255});
    canvas.Text(line.x, line.y, 1.0f, line.text, present::Color{255, 255, 255, 255});
  }
}

}  // namespace session
