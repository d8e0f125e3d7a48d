/*
 * Handles the full-screen key and saves the drawn picture as a BMP, reporting success to the
 * caller.
 */
#include "session/front_end.h"

#include <cstdint>
#include <vector>

#include "base/log.h"
#include "session/context.h"
#include "session/image_files.h"
#include "session/session_keys.h"
#include "session/window_mode.h"

namespace session {

bool ToggleFullscreenOnKey(AppContext& context, const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  // The key's meaning depends on modifiers, repeat state and the run's bindings, so the scancode
  // alone does not decide.
  if (FrontKeyFor(event.key.keysym.scancode, event.key.keysym.mod, event.key.repeat != 0,
                  context.input.bindings) !=
      FrontKey::kToggleFullscreen)
    return false;
  ToggleFullscreen(context);
  return true;
}

bool SaveShot(present::Canvas& canvas, const std::string& path) {
  std::vector<uint32_t> pixels;
  int w = 0;
  int h = 0;
  // The encoder trusts w and h, so the buffer must match them exactly; testing the signs first
  // keeps negative sizes out of the casts.
  const bool read = canvas.ReadPixels(pixels, w, h) && w > 0 && h > 0 &&
                    pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h);
  if (!read || !SaveFile(path, EncodeBmp(pixels.data(), w, h))) return false;
  base::Log("screenshot %s", path.c_str());
  return true;
}

}  // namespace session
