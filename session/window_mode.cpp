/*
 * Moves the run's window between full screen and its windowed rectangle, and carries that
 * rectangle from one run to the next. What the functions share is context.windowed: it is
 * refreshed from SDL only while the window is windowed, and leaving full screen, rescaling and
 * saving all work from it. The centred marker in its x stands for a place not yet known, which is
 * neither settled nor saved. The mode is read from SDL's window flags each time.
 */
#include "session/window_mode.h"

#include <SDL.h>

#include <cctype>
#include <filesystem>

#include "base/paths.h"
#include "session/context.h"
#include "session/session_keys.h"
#include "settings/settings.h"

namespace session {

void SettlePlace(SDL_Window* window, const SDL_Rect& place) {
  if (place.x == static_cast<int>(SDL_WINDOWPOS_CENTERED)) return;
  for (int i = 0; i < 30; ++i) {
    SDL_PumpEvents();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // A match in the first three turns does not count, as the window manager may still move the
    // window; the earliest return is in the fourth, after about 30 ms.
    if (x == place.x && y == place.y && i > 2) return;
    if (x != place.x || y != place.y) SDL_SetWindowPosition(window, place.x, place.y);
    SDL_Delay(10);
  }
}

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
    SettlePlace(window, place);
    return;
  }
  // The rectangle has to be taken before the window is stretched over the display, or the
  // display's bounds would be what leaving full screen returns to.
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
    // Uses the old width and height, so it must run before they are replaced: from 640 to 960 wide
    // at x 100, x becomes 100 + (640 - 960) / 2 = -60. A centred place skips this, since the shift
    // would spoil its marker.
    place.x += (place.w - w) / 2;
    place.y += (place.h - h) / 2;
  }
  place.w = w;
  place.h = h;
  // In full screen only the stored rectangle changes; SetFullscreen applies it on the way back.
  if (window && !full) {
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, place.x, place.y);
  }
}

std::string WindowTitle(const std::string& title, const std::string& disk, bool demo) {
  if (title.empty()) return "Quorvex PC";
  // Each word of the capitals with a capital only at its start.
  std::string name = title;
  bool start = true;
  for (char& c : name) {
    // toupper and tolower are undefined for negative values, which a plain char can hold; the
    // space test below also uses this unchanged character.
    const unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = std::isspace(u) != 0;
  }
  std::string out = "Quorvex PC - " + name;
  if (demo) return out + " (demo)";
  const std::string file = base::PathText(base::PathFromText(disk).filename());
  return file.empty() ? out : out + " (" + file + ")";
}

void NameWindow(AppContext& context, const std::string& title) {
  if (context.window)
    SDL_SetWindowTitle(context.window, WindowTitle(title, context.disk_path, context.demo).c_str());
}

void RememberWindowPlace(AppContext& context) {
  SDL_Window* window = context.window;
  if (!window) return;
  SDL_Rect& place = context.windowed;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.w, &place.h);
  }
  // Reached with the marker when the window is still full screen and never had a known place; the
  // values saved earlier then stay.
  if (place.x == static_cast<int>(SDL_WINDOWPOS_CENTERED)) return;
  settings::SetSetting("window_x", place.x);
  settings::SetSetting("window_y", place.y);
  settings::SetSetting("window_w", place.w);
  settings::SetSetting("window_h", place.h);
  settings::SaveSettings();
}

// The window's corner before any was kept (and beyond any display).
constexpr double kNoPlace = -16384;

void RecallWindowPlace(AppContext& context) {
  const double x = settings::GetSetting("window_x", kNoPlace);
  const double y = settings::GetSetting("window_y", kNoPlace);
  const double w = settings::GetSetting("window_w", 0);
  const double h = settings::GetSetting("window_h", 0);
  // Written as a negated range so that NaN fails as well. A missing size reads as 0 and also ends
  // here, leaving context.windowed as it was.
  if (!(w >= 320 && h >= 200 && w <= 16384 && h <= 16384)) return;
  if (!(x > kNoPlace && x < -kNoPlace && y > kNoPlace && y < -kNoPlace)) return;
  SDL_Rect place{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                 static_cast<int>(h)};
  // Only a place on one of the displays now: its top-left corner inside.
  bool shown = false;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(d, &bounds) != 0) continue;
    // The right and bottom edges lie outside: on a display 1920 wide at 0, x 1919 counts and 1920
    // does not.
    if (place.x >= bounds.x && place.y >= bounds.y && place.x < bounds.x + bounds.w &&
        place.y < bounds.y + bounds.h)
      shown = true;
  }
  // Only the place is given up, for instance when its display is gone; the saved size is still
  // used.
  if (!shown) place.x = place.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  context.windowed = place;
}

}  // namespace session
