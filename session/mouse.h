// The PC mouse as the games see it. A game with its own control scheme
// takes it as an ST mouse: the PC's motion scaled as its adapter declares,
// in whole ST units with the fraction kept for the next frame, and its two
// buttons. For a game that does not read the mouse the cursor shows while
// the mouse moves in a window.
#pragma once

#include <cstdint>

namespace session {

// Motion not yet handed on to the game, in ST mouse units.
struct MouseMotion {
  float x = 0;
  float y = 0;
};

// A PC mouse motion event's relative motion, scaled by `scale` (the
// game's declared ST units per PC pixel).
void AddPcMotion(MouseMotion& motion, int xrel, int yrel, float scale);
// Motion already in ST units (automation steps).
void AddStMotion(MouseMotion& motion, float dx, float dy);
// Takes the whole units (toward zero), leaving the fraction for later.
void TakeWholeMotion(MouseMotion& motion, int& dx, int& dy);

// The ST buttons (bit 1 left, bit 0 right) for a frame from SDL's button
// masks: the buttons held now and the ones pressed since the last frame,
// so a click shorter than a frame still reaches the game.
uint8_t StMouseButtons(uint32_t held_mask, uint32_t pressed_mask);

// Whether the cursor over a game that does not read the mouse shows at
// `now_ms`: in a window, within 2 s of the last mouse motion
// (`last_motion_ms`, 0 for none yet); never in full screen.
bool CursorShown(bool fullscreen, uint64_t now_ms, uint64_t last_motion_ms);

}  // namespace session
