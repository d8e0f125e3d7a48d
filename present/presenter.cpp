/*
 * Chooses a canvas from one environment variable, read afresh by both entry points.
 * PresenterWindowFlags has to run before the window exists, since its result goes into the
 * window's creation; CreateCanvas then tries the wanted presenter and falls back to SDL's own
 * choice of driver.
 */
#include "present/presenter.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "base/log.h"
#include "present/gl_canvas.h"
#include "present/sdl_canvas.h"

namespace present {
namespace {

// QUORVEX_RENDERER: unset, "gpu" or "opengl" ask for the OpenGL presenter;
// any other value names one of SDL's render drivers ("software", ...).
const char* RequestedDriver() {
  const char* name = SDL_getenv("QUORVEX_RENDERER");
  if (!name || !*name || std::strcmp(name, "gpu") == 0 || std::strcmp(name, "opengl") == 0)
    return nullptr;
  return name;
}

}  // namespace

uint32_t PresenterWindowFlags() {
  const char* driver = RequestedDriver();
  // The software driver needs no OpenGL window; other named drivers still get the flag.
  if (driver && std::strcmp(driver, "software") == 0) return 0;
  return SDL_WINDOW_OPENGL;
}

std::unique_ptr<Canvas> CreateCanvas(SDL_Window* window) {
  if (!window) return nullptr;
  const char* driver = RequestedDriver();
  std::unique_ptr<Canvas> canvas;
  if (!driver) {
    std::string error;
    canvas = CreateGlCanvas(window, error);
    if (!canvas) {
      base::Log("crt: no GPU renderer (%s), using the default one", error.c_str());
      // A null driver leaves the choice to SDL; a second failure leaves the canvas null for the
      // check below.
      canvas = CreateSdlCanvas(window, nullptr);
    }
  } else {
    canvas = CreateSdlCanvas(window, driver);
    if (!canvas) {
      base::Log("crt: no GPU renderer (%s), using the default one", SDL_GetError());
      canvas = CreateSdlCanvas(window, nullptr);
    }
  }
  if (!canvas) return nullptr;
  base::Log("renderer %s", canvas->Name().c_str());
  return canvas;
}

}  // namespace present
