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

namespace session {

struct AppContext;

// Puts the window into full screen (`context.fullscreen_flag`) or back into
// its window at the place and size it had before. Nothing without a window.
void SetFullscreen(AppContext& context, bool on);

// Full screen when the window is windowed, else back into the window.
void ToggleFullscreen(AppContext& context);

// The window at `scale` times the picture (320 x the display height),
// centred where it was; a full-screen window gets that size when it goes
// back into its window.
void SetWindowScale(AppContext& context, int scale);

}  // namespace session
