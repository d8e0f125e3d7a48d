/*
 * Keeps the volume percentage in the settings and turns it into a gain and a line of text. Each of
 * these bounds the level itself, so no caller has to.
 */
#include "session/volume.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "settings/settings.h"

namespace session {

namespace {

int Bounded(double level) {
  // Must come before the clamp and lround, since NaN passes through the one and has no defined
  // result in the other.
  if (!(level == level)) return kFullVolume;  // not a number
  return static_cast<int>(std::lround(std::clamp(level, 0.0, static_cast<double>(kFullVolume))));
}

}  // namespace

int VolumeSetting() { return Bounded(settings::GetSetting("volume", kFullVolume)); }

void SetVolume(int level) {
  settings::SetSetting("volume", Bounded(level));
  settings::SaveSettings();
  base::Log("volume %d", Bounded(level));
}

float VolumeGain(int level) {
  return static_cast<float>(Bounded(level)) / static_cast<float>(kFullVolume);
}

std::string VolumeLine(int level) { return "VOLUME " + std::to_string(Bounded(level)) + "%"; }

void VolumeWatch::Follow(int level, uint64_t now) {
  if (level == level_) return;
  level_ = level;
  // A further change restarts the two seconds; an unchanged level returned above and does not
  // extend them.
  until_ = now + kShowMs;
}

std::optional<std::string> VolumeWatch::Text(uint64_t now) const {
  if (now >= until_) return std::nullopt;
  return VolumeLine(level_);
}

}  // namespace session
