// The CRT post-process's switch and parameters: the fourteen crt_* settings
// of settings.txt packed into the shader's uniform block, and the crt
// on/off setting that F9 flips. One Crt lives for the run (owned by the
// application's context); the canvas says whether the shader exists.
#pragma once

#include "present/canvas.h"

namespace present {

// The version of the crt_* defaults; files from older versions get every
// crt_* value reset to the defaults below once.
constexpr int kCrtDefaultsVersion = 3;

struct Crt {
  bool available = false;  // the canvas runs the CRT shader
  bool on = true;          // the crt setting
  CrtUniforms uniforms;    // src and dst are filled in by the canvas
  // Presenting was too slow with the CRT: the frame is drawn plainly for
  // the rest of the run while the setting stays on. F9 undoes it.
  bool stepped_aside = false;
  // Whether the CRT is right for this machine is settled for the run: timed
  // and judged, or chosen by the player with F9.
  bool settled = false;
};

// One CRT parameter: its setting name, default and place in CrtUniforms.
struct CrtSetting {
  const char* name;
  double default_value;
  float (CrtUniforms::*vector)[4];
  int component;
};
// The fourteen in the order of CrtUniforms.
extern const CrtSetting kCrtSettings[14];

// After the canvas is made: the CRT is available when the canvas runs the
// shader; then the settings are applied and "crt shader ready, on|off" is
// logged. Returns whether it is available.
bool InitCrt(Crt& crt, const Canvas* canvas);
// Reads crt, crt_defaults and the fourteen crt_* settings, first bringing
// the file up to the current defaults (resetting the values, removing the
// retired crt_vignette) when its crt_defaults is older.
void ApplyCrtSettings(Crt& crt);
// F9: flips the switch, stores crt=1|0 and logs "crt on|off", whether or not
// the shader exists. A CRT that stepped aside comes back on instead, for the
// run, the setting being on already.
void ToggleCrt(Crt& crt);
bool CrtAvailable(const Crt& crt);
bool CrtActive(const Crt& crt);

// Draws the uploaded frame into `dst` (logical space), through the CRT
// when it is active.
void DrawFrameTexture(Canvas& canvas, const Crt& crt, const Rect& dst);

}  // namespace present
