// Making the presenter for a window: OpenGL 3.3 with the CRT post-process,
// or SDL2's own renderer when QUORVEX_RENDERER asks for it ("software") or
// no GL context can be had.
#pragma once

#include <cstdint>
#include <memory>

#include "present/canvas.h"

struct SDL_Window;

namespace present {

// SDL window flags the presenters need when the window is created.
uint32_t PresenterWindowFlags();
// The presenter for `window`, vsync on; logs "renderer %s". Null when
// neither presenter can be made (the run then has no picture).
std::unique_ptr<Canvas> CreateCanvas(SDL_Window* window);

}  // namespace present
