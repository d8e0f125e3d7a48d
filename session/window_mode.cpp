#include "session/window_mode.h"

#include <SDL.h>

#include "session/context.h"
#include "session/session_keys.h"

namespace session {

void SetFullscreen(AppContext& context, bool on) {
  SDL_Window* window = context.window;
  if (!window) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (on == full) return;
  if (!on) {
    SDL_SetWindowFullscreen(window, 0);
    const SDL_Rect& place = context.windowed;
    SDL_SetWindowSize(window, place.w, place.h);
    SDL_SetWindowPosition(window, place.x, place.y);
    return;
  }
  SDL_Rect& place = context.windowed;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.w, &place.h);
  // A full-screen mode of its own (a refresh rate at a multiple of 50 Hz)
  // has the desktop's size, so the display's bounds fit either kind.
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(window, context.fullscreen_flag);
}

void ToggleFullscreen(AppContext& context) {
  if (!context.window) return;
  SetFullscreen(context, ToggledFullscreenFlags(SDL_GetWindowFlags(context.window),
                                                context.fullscreen_flag) != 0);
}

void SetWindowScale(AppContext& context, int scale) {
  SDL_Rect& place = context.windowed;
  const int w = 320 * scale;
  const int h = context.display_height * scale;
  SDL_Window* window = context.window;
  const bool full = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (window && !full) {
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.w, &place.h);
  }
  // Keep the window's centre where it was.
  if (place.x != static_cast<int>(SDL_WINDOWPOS_CENTERED)) {
    place.x += (place.w - w) / 2;
    place.y += (place.h - h) / 2;
  }
  place.w = w;
  place.h = h;
  if (window && !full) {
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, place.x, place.y);
  }
}

}  // namespace session
