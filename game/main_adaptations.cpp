#include "game/main_adaptations.h"

namespace game {

namespace {
bool g_main_adaptations = false;
Aim g_aim;
}  // namespace

void InstallMainAdaptations(st::Machine&, bool) {}

void ResetAnalogAim() { g_aim = Aim{}; }

void SetMainAdaptations(bool active) { g_main_adaptations = active; }
bool MainAdaptations() { return g_main_adaptations; }

void SetAimVector(bool active, float x, float y) { g_aim = Aim{active, x, y}; }
Aim AimVector() { return g_aim; }

}  // namespace game
