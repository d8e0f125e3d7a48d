// Draws the lines over the game's picture (the pause overlay's help, the
// notices): white in the presenter's 8x8 font, each on its own opaque black
// box. They are drawn in output pixels at a whole scale, so no glyph loses
// a row or a column, and stacked up from the foot of the output: one line
// takes at most the picture's bottom ten lines (a whole scale is never above
// the picture's own), which the games leave to their borders, so it does
// not cover the text the game shows above them.
// The pause menu (session/pause_menu.h) is drawn in the same font over the
// dimmed picture, its picture-space layout also at a whole scale.
#pragma once

#include <string>
#include <vector>

#include "present/canvas.h"

namespace session {

class PauseMenu;

struct OverlayPlacement {
  std::string text;
  present::Rect box;  // the black box
  float x = 0, y = 0;  // the text's top-left corner
  int scale = 1;
};

// `text` ("\n" between lines) over a picture `display_height` logical lines
// high shown in `viewport` (output pixels) of a `output_w` x `output_h`
// output.
std::vector<OverlayPlacement> PlaceOverlay(const std::string& text, const present::Rect& viewport,
                                           int output_w, int output_h, int display_height);

// Draws it over what the canvas holds; the canvas keeps its logical size.
void DrawOverlay(present::Canvas& canvas, const std::string& text, int display_height);

// Where the pause menu's layout (a picture 320 units wide and
// `display_height` high) goes in output pixels: `scale` whole output pixels
// to a unit, the largest whose picture fits the `viewport`, centred in it
// with its corner (x, y) on whole pixels.
struct MenuFrame {
  float x = 0, y = 0;
  int scale = 1;
};
MenuFrame PlaceMenu(const present::Rect& viewport, int display_height);

// The open menu's page: a dark panel, the heading in cyan, the chosen line
// in yellow on blue, the rest in white; on the slot pages the chosen
// slot's thumbnail (a grey box with "no picture" for a slot without one).
void DrawPauseMenu(present::Canvas& canvas, const PauseMenu& menu, int display_height);

}  // namespace session
