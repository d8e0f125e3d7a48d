// The sound level: the setting `volume`, 0 (silent) to 100 (the game's own
// level, the default), scales what reaches the audio device; the WAV
// capture keeps the game's own samples. When the level changes, whether
// through SetVolume or an edited settings file, a short line over the
// picture says the new one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace session {

inline constexpr int kFullVolume = 100;

// The stored setting, 0 .. 100 (out-of-range values bounded).
int VolumeSetting();
// Stores `level` (bounded) and writes the settings file.
void SetVolume(int level);
// The factor the samples are multiplied by.
float VolumeGain(int level);
// "VOLUME 80%".
std::string VolumeLine(int level);

// Follows the setting during a session and shows the line for a while
// after each change (not at the start).
class VolumeWatch {
 public:
  static constexpr uint64_t kShowMs = 2000;
  explicit VolumeWatch(int level) : level_(level) {}
  // The level now in the setting, looked at at `now` (milliseconds).
  void Follow(int level, uint64_t now);
  int Level() const { return level_; }
  std::optional<std::string> Text(uint64_t now) const;

 private:
  int level_;
  uint64_t until_ = 0;
};

}  // namespace session
