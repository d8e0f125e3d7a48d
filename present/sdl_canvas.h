// The presenter over SDL2's own renderer: no shaders, so no CRT; the frame
// is scaled sharply (nearest to a whole multiple, then linear).
#pragma once

#include <SDL.h>

#include <memory>

#include "present/canvas.h"

namespace present {

// `driver` names the SDL render driver to use ("software", ...), or null
// for SDL's own choice. Null (SDL_GetError() says why) on failure.
std::unique_ptr<Canvas> CreateSdlCanvas(SDL_Window* window, const char* driver);

}  // namespace present
