/*
 * Turns the stored crt settings into the uniform block that the canvas hands to the CRT shader,
 * and decides at each draw whether that block is passed at all. InitCrt has to come first, as it
 * sets the availability that CrtActive tests and loads the uniforms through ApplyCrtSettings.
 * ToggleCrt leaves the uniforms alone, so a switch simply shows at the next DrawFrameTexture.
 */
#include "present/crt.h"

#include "base/log.h"
#include "settings/settings.h"

namespace present {

const CrtSetting kCrtSettings[14] = {
    {"crt_scanlines", 0.55, &CrtUniforms::beam, 0},
    {"crt_beam_min", 0.35, &CrtUniforms::beam, 1},
    {"crt_beam_max", 1.0, &CrtUniforms::beam, 2},
    {"crt_blur", 0.4, &CrtUniforms::beam, 3},
    {"crt_mask", 0.35, &CrtUniforms::glow, 0},
    {"crt_mask_bleed", 0.5, &CrtUniforms::glow, 1},
    {"crt_halation", 0.08, &CrtUniforms::glow, 2},
    {"crt_halation_size", 0.05, &CrtUniforms::glow, 3},
    {"crt_curvature", 0.0, &CrtUniforms::shape, 0},
    {"crt_overflow", 0.75, &CrtUniforms::shape, 2},
    {"crt_brightness", 0.01, &CrtUniforms::shape, 3},
    {"crt_saturation", 0.95, &CrtUniforms::colour, 0},
    {"crt_contrast", 0.3, &CrtUniforms::colour, 1},
    {"crt_temperature", 0.3, &CrtUniforms::colour, 2},
};

bool InitCrt(Crt& crt, const Canvas* canvas) {
  crt.available = canvas && canvas->CrtAvailable();
  if (!crt.available) return false;
  ApplyCrtSettings(crt);
  base::Log("crt shader ready, %s", crt.on ? "on" : "off");
  return true;
}

void ApplyCrtSettings(Crt& crt) {
  // A file without crt_defaults reads as version 1, and 1 < 3 makes it count as old, so its values
  // are replaced too.
  const double version = settings::GetSetting("crt_defaults", 1);
  crt.on = settings::GetSetting("crt", 1) != 0;
  const bool reset = version < kCrtDefaultsVersion;
  for (const CrtSetting& s : kCrtSettings) {
    // Stored before the read below, so the same pass already loads the new default into the
    // uniforms.
    if (reset) settings::SetSetting(s.name, s.default_value);
    (crt.uniforms.*s.vector)[s.component] =
        static_cast<float>(settings::GetSetting(s.name, s.default_value));
  }
  if (reset) {
    settings::EraseSetting("crt_vignette");
    settings::SetSetting("crt_defaults", kCrtDefaultsVersion);
    settings::SaveSettings();
    base::Log("crt settings: new defaults (version %d)", kCrtDefaultsVersion);
  }
}

void ToggleCrt(Crt& crt) {
  crt.settled = true;
  // With the setting on, clearing the flag is enough and nothing needs saving; with it off, the
  // flip below still has to run.
  if (crt.stepped_aside) {
    crt.stepped_aside = false;
    if (crt.on) {
      base::Log("crt on");
      return;
    }
  }
  crt.on = !crt.on;
  settings::SetSetting("crt", crt.on ? 1 : 0);
  settings::SaveSettings();
  base::Log("crt %s", crt.on ? "on" : "off");
}

bool CrtAvailable(const Crt& crt) { return crt.available; }
bool CrtActive(const Crt& crt) { return crt.available && crt.on && !crt.stepped_aside; }

void DrawFrameTexture(Canvas& canvas, const Crt& crt, const Rect& dst) {
  canvas.DrawFrame(dst, CrtActive(crt) ? &crt.uniforms : nullptr);
}

}  // namespace present
