// Draws the pause overlay's help lines over the presented picture: each line
// in white in the presenter's 8x8 font on its own opaque black box.
#pragma once

#include <string>

namespace present {
class Canvas;
}

namespace session {

// `text` as laid out by input::LayoutOverlay, in the canvas's logical
// 320 x `display_height` picture.
void DrawOverlay(present::Canvas& canvas, const std::string& text, int display_height);

}  // namespace session
