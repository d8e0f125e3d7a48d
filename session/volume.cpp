#include "session/volume.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "settings/settings.h"

namespace session {

int Volume() {
  const double level = settings::GetSetting("volume", 100);
  if (!std::isfinite(level)) return 100;
  return static_cast<int>(std::clamp(std::lround(level), 0L, 100L));
}

int SetVolume(int percent) {
  const int level = std::clamp(percent, 0, 100);
  settings::SetSetting("volume", level);
  settings::SaveSettings();
  base::Log("volume %d", level);
  return level;
}

}  // namespace session
