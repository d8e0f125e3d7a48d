#include "input/controls.h"

#include "skel/second_game.h"

namespace {
bool g_second_game = false;
bool g_analog_aim = false;
bool g_quit_requested = false;
}  // namespace

void OpenAllGamepads() {}
void CloseAllGamepads() {}
const PadState* FirstGamepad() { return nullptr; }

bool HandleEvent(const SDL_Event&, st::Machine*) { return false; }
void ControlsFrame(st::Machine&) {}

bool QuitRequested() { return g_quit_requested || skel::SecondGameQuitRequested(); }

void ResetControls() { g_quit_requested = false; }
void SetSecondGame(bool second_game) { g_second_game = second_game; }

bool AnalogAimEnabled() { return g_analog_aim; }
void SetAnalogAim(bool on) { g_analog_aim = on; }
