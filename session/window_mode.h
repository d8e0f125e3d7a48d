// Full screen on and off for the run's window, by F11 and Alt+Return in the
// launcher and in a game, and at start-up.
//
// SDL reports a full-screen window as display-sized as soon as it has asked
// for full screen, but on X11 carrying the request out is the window
// manager's job. Where none does (a bare X server, a kiosk session) the X
// window kept its old size, so the picture, laid out for the display's
// size, showed only its corner. The window is therefore placed over the
// whole display before full screen is asked for, and put back where it was
// after; with a window manager that changes nothing the player sees.
#pragma once

#include <SDL.h>

#include <string>

namespace session {

struct AppContext;

// Puts the window into full screen (`context.fullscreen_flag`) or back into
// its window at the place and size it had before. Nothing without a window.
void SetFullscreen(AppContext& context, bool on);

// A window manager frames a window only some time after it was made or
// left full screen, and SDL places a window by its frame's size as it knew
// it then (none), which put it a title bar's height off. Until the window
// reports the place asked for (at most about 0.3 s), the place is asked for
// again once the frame is known. Nothing for a centred place.
void SettlePlace(SDL_Window* window, const SDL_Rect& place);

// Full screen when the window is windowed, else back into the window.
void ToggleFullscreen(AppContext& context);

// The window at `scale` times the picture (320 x the display height),
// centred where it was; a full-screen window gets that size when it goes
// back into its window.
void SetWindowScale(AppContext& context, int scale);

// The window's title: "Quorvex PC", or with the game being played and its
// disk ("Quorvex PC - Game Title (demo)", or the disk file's name in the
// brackets; `title` as its card spells it, in capitals).
std::string WindowTitle(const std::string& title, const std::string& disk, bool demo);
void NameWindow(AppContext& context, const std::string& title);

// The windowed size and place across runs (window_x, window_y, window_w,
// window_h in settings.txt): kept as the run ends, taken at the start when
// they fit on a display.
void RememberWindowPlace(AppContext& context);
void RecallWindowPlace(AppContext& context);

}  // namespace session
