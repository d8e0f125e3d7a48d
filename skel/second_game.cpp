#include "skel/second_game.h"

namespace skel {

namespace {
bool g_lane_hiding = true;
bool g_virtual_pad_set = false;
PadState g_virtual_pad;
}  // namespace

void ResetSecondGame() {
    g_virtual_pad_set = false;
    g_virtual_pad = PadState{};
}

void ReadSecondGameSettings() {}

void SetEntryLaneHiding(bool hide) { g_lane_hiding = hide; }

void SetVirtualPad(const PadState& pad) {
    g_virtual_pad = pad;
    g_virtual_pad_set = true;
}

void SecondGameFrame(st::Machine&, const PadState*, int, int, uint8_t) {
    // The virtual pad lasts one frame.
    g_virtual_pad_set = false;
}

bool SecondGameQuitRequested() { return false; }

}  // namespace skel
