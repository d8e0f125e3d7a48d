// Draws over the presented picture: the pause overlay's help lines, each
// in white in the presenter's 8x8 font on its own opaque black box, and
// the pause menu (session/pause_menu.h) in the same font over the dimmed
// picture.
#pragma once

#include <string>

namespace present {
class Canvas;
}

namespace session {

class PauseMenu;

// `text` as laid out by input::LayoutOverlay, in the canvas's logical
// 320 x `display_height` picture.
void DrawOverlay(present::Canvas& canvas, const std::string& text, int display_height);

// The open menu's page: a dark panel, the heading in cyan, the chosen line
// in yellow on blue, the rest in white; on the slot pages the chosen
// slot's thumbnail (a grey box with "no picture" for a slot without one).
void DrawPauseMenu(present::Canvas& canvas, const PauseMenu& menu, int display_height);

}  // namespace session
