// The main game's adaptations: the "no screen flashes" patch and the two
// analog-shot hooks. Not built yet: installing them does nothing, so the game
// runs as it is on the disk. The aim vector and the flag that says the main
// game's adaptations are active are kept here because the hooks read them.
#pragma once

namespace st {
class Machine;
}

namespace game {

// Not yet: will install the patch (unless keep_flashes) and the two hooks.
void InstallMainAdaptations(st::Machine& m, bool keep_flashes);
// Shot tracks inactive and the aim vector inactive at (0, 0).
void ResetAnalogAim();

// Whether the main game's adaptations are active in this session (the
// controls, the overlay and the hooks consult it).
void SetMainAdaptations(bool active);
bool MainAdaptations();

// The aim vector the shot hooks read: x right, y down, each -1 .. 1.
struct Aim {
    bool active = false;
    float x = 0;
    float y = 0;
};
void SetAimVector(bool active, float x, float y);
Aim AimVector();

}  // namespace game
