// The ranges are the values for which the picture and the controls still
// make sense: a CRT brightness of -1 multiplies every pixel by zero, a
// curvature far above 1 bends the whole screen out of the tube, a beam
// width of 0 divides by zero in the scanline step.
#include "settings/known_settings.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

const KnownSetting kKnown[] = {
    {"analog_aim", 0, 0, 1, "analog aiming (1) or eight directions (0)"},
    {"crt", 1, 0, 1, "the CRT look on (1) or off (0)"},
    {"crt_beam_max", 1.0, 0.1, 2, "beam width of the brightest rows"},
    {"crt_beam_min", 0.35, 0.1, 2, "beam width of the darkest rows"},
    {"crt_blur", 0.4, 0, 2, "horizontal blur"},
    {"crt_brightness", 0.01, -0.5, 1, "brightness added (0: none)"},
    {"crt_contrast", 0.3, 0, 1, "contrast (S-curve strength)"},
    {"crt_curvature", 0.0, 0, 1, "screen curvature (0: flat)"},
    {"crt_defaults", 1, 0, 100, "version of the CRT defaults in the file (the program keeps it)"},
    {"crt_halation", 0.08, 0, 1, "glow scattered in the glass"},
    {"crt_halation_size", 0.05, 0, 1, "size of the glow"},
    {"crt_mask", 0.35, 0, 1, "shadow mask strength"},
    {"crt_mask_bleed", 0.5, 0, 1, "light bleeding between mask stripes"},
    {"crt_overflow", 0.75, 0, 1, "bright colours spilling towards white"},
    {"crt_saturation", 0.95, 0, 2, "colour saturation (1: as drawn)"},
    {"crt_scanlines", 0.55, 0, 1, "scanline strength"},
    {"crt_temperature", 0.3, -1, 1, "colour temperature (positive: warmer)"},
    {"last_card", 0, 0, 1, "the launcher's card at start: the game last played (0 left, 1 right)"},
    {"run_ahead", 0, 0, 4, "frames shown ahead of the game (0 to 4), or auto: the game's own answer time"},
    {"skel_50fps", 1, 0, 1, "Skelvane: play paced at 50 frames a second (1)"},
    {"skel_dpad_speed", 1, 0, 20, "Skelvane: pointer speed of the d-pad"},
    {"skel_fire_mode_swap", 0, 0, 1, "Skelvane: fire modes swapped (1)"},
    {"skel_stick_curve", 2, 0.25, 5, "Skelvane: stick response curve (1: linear)"},
    {"skel_stick_deadzone", 0.15, 0, 0.9, "Skelvane: stick dead zone"},
    {"skel_stick_speed", 6, 0, 20, "Skelvane: pointer speed of the stick"},
    {"volume", 100, 0, 100, "sound volume in percent (the WAV capture keeps the game's own level)"},
};

}  // namespace

std::span<const KnownSetting> KnownSettings() { return kKnown; }

const KnownSetting* FindKnownSetting(std::string_view name) {
  for (const KnownSetting& setting : kKnown) {
    if (name == setting.name) return &setting;
  }
  return nullptr;
}

double SaneValue(const KnownSetting& setting, double value) {
  if (std::isnan(value)) return setting.default_value;
  return std::clamp(value, setting.low, setting.high);
}

}  // namespace settings
