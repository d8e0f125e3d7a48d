// The options screen drawn over whatever is behind it (the launcher's scene,
// the paused game's picture), with the mouse on its tabs and rows; the model
// is session/options_menu.h.
//
// The launcher's loop shows it frame by frame (HandleEvent, Render); the
// pause menu runs it as a loop of its own with RunOptionsScreen.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "present/canvas.h"
#include "session/options_menu.h"

namespace session {

struct AppContext;

// Where the screen's parts lie in the output, for drawing and for the
// mouse.
struct OptionsLayout {
  int scale = 1;  // text scale
  present::Rect panel;
  present::Rect tabs[kOptionsPages];
  std::vector<present::Rect> rows;  // the rows shown, from `first_row`
  int first_row = 0;
  float value_x = 0;        // where the values start
  present::Rect picture;    // the Look page's live picture (w 0: none)
  present::Rect plain;      // the A/B split's plain half (w 0: none)
  present::Rect preview;    // the stick response curve (w 0: none)
};
OptionsLayout LayOutOptions(const OptionsMenu& menu, int out_w, int out_h);

class OptionsScreen {
 public:
  // `own_picture`: nothing behind has the game's picture (the launcher):
  // the Look page shows a test card of its own.
  OptionsScreen(AppContext& context, bool own_picture);

  // False once the screen is to close.
  bool HandleEvent(const SDL_Event& event);
  // The screen over what the canvas holds already (the caller drew the
  // backdrop); the canvas in output pixels afterwards.
  void Render(present::Canvas& canvas);

  OptionsMenu& Menu() { return menu_; }

 private:
  void Mouse(const SDL_Event& event);

  AppContext& context_;
  OptionsMenu menu_;
  bool own_picture_;
  bool uploaded_ = false;
  OptionsLayout layout_;
};

// The options screen as a loop of its own, until the player closes it:
// each frame `backdrop` draws what is behind (the canvas set up as it
// likes), then the screen is drawn over it and presented. Returns false
// when the window was closed (the run is to end). The caller then reads the
// settings again (the game's, run-ahead) and puts its own logical size back.
bool RunOptionsScreen(AppContext& context, const std::function<void()>& backdrop);

}  // namespace session
