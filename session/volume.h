// The sound's volume: the setting `volume`, 0 .. 100 (100, the default, is
// the game's own level). The pause menu and the options change it here,
// the one place that keeps it in the settings file.
#pragma once

namespace session {

// The level in the settings now, clamped to 0 .. 100.
int Volume();
// Sets the level (clamped), keeps it in the settings file and logs
// "volume N"; the level set.
int SetVolume(int percent);

}  // namespace session
