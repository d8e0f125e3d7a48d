#include "present/gl_canvas.h"

namespace present {

const char* const kCrtShaderSource = "";

std::unique_ptr<Canvas> CreateGlCanvas(SDL_Window*, std::string& error, const char*) {
    error = "the OpenGL presenter is not built yet";
    return nullptr;
}

}  // namespace present
