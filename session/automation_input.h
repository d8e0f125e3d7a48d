// The automation's part of a frame's input: the `--press` steps of frame f
// fill the same record (patch/input_record.h) the player's keys and pads
// fill, through the same controls. Key and button names are SDL's.
#pragma once

#include <cstdint>
#include <vector>

#include "input/controls.h"
#include "session/mouse.h"
#include "session/press_plan.h"
#include "session/session_keys.h"

namespace st {
class Machine;
}

namespace session {

// The virtual pad and the mouse of the game's own scheme (before its
// frame step): the plan's pad replaces the record's, its buttons are held
// with the record's, its motion joins `motion`, whose whole steps the
// record then takes.
void PlanOwnSchemeInput(const std::vector<Press>& presses, int32_t f, MouseMotion& motion,
                        patch::InputRecord& record);

// The aim, joystick, pad-button and key steps of frame f, in press order
// (after the game's frame step): aims and joysticks into the record, keys
// and buttons through the controls as the player's would go. An unknown
// name gives a key or button nothing uses. A key or button the front end
// keeps (session/session_keys.h, in `context`) is returned among the
// front-end actions instead, for the session to act on as the player's.
uint16_t PlayPresses(const std::vector<Press>& presses, int32_t f, const st::Machine& m,
                     input::Controls& controls, const FrontContext& context);

}  // namespace session
