// The OpenGL 3.3 core presenter: SDL2's GL context on the window, functions
// through libepoxy, the frame drawn through the CRT fragment shader or
// plainly with a sharp-bilinear one.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "present/canvas.h"

namespace present {

// The CRT fragment shader's GLSL source, embedded from crt.glsl.
extern const char* const kCrtShaderSource;

// Null with `error` set when no usable GL 3.3 core context can be had. A
// CRT shader (`crt_source`) that does not compile or link is logged as
// "crt: shader: %s" and leaves a canvas without the CRT.
std::unique_ptr<Canvas> CreateGlCanvas(SDL_Window* window, std::string& error,
                                       const char* crt_source = kCrtShaderSource);

}  // namespace present
