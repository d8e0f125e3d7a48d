// The session's pause menu: opening and closing it, what it shows, what its
// lines ask for and the mouse pointing at them; and the screenshot.
#include "session/session_loop.h"

namespace session {

// While the menu is open the game's controls get only key releases (so no
// key stays down in the ST) and pads coming and going; the mouse points at
// the menu's lines.
void Session::MenuEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: controls_->HandleEvent(event, machine_.get()); return;
    case SDL_MOUSEMOTION: {
      if (!context_.canvas || !context_.window) return;
      int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
      SDL_GetWindowSize(context_.window, &window_w, &window_h);
      context_.canvas->OutputSize(out_w, out_h);
      if (window_w <= 0 || window_h <= 0) return;
      const present::Rect view = context_.canvas->LogicalViewport();
      if (view.w <= 0 || view.h <= 0) return;
      const float px = static_cast<float>(event.motion.x) * static_cast<float>(out_w) /
                       static_cast<float>(window_w);
      const float py = static_cast<float>(event.motion.y) * static_cast<float>(out_h) /
                       static_cast<float>(window_h);
      // In the menu's units, as it is drawn (session/overlay_draw.h).
      const MenuFrame frame = PlaceMenu(view, context_.display_height);
      const float s = static_cast<float>(frame.scale);
      menu_.Point((px - frame.x) / s, (py - frame.y) / s, context_.display_height);
      return;
    }
    default: return;
  }
}

session::PauseMenu::Facts Session::MenuFacts() const {
  session::PauseMenu::Facts facts;
  facts.undo_available = !undo_state_.empty();
  facts.crt_available = context_.crt.available;
  facts.crt_on = context_.crt.on;
  facts.volume = session::VolumeSetting();
  facts.recording = replay_.Recording();
  for (int slot = 1; slot <= session::kSlotCount; ++slot)
    facts.slots[static_cast<size_t>(slot - 1)] =
        session::ReadSlot(session::SlotPath(context_.user_dir, program_, slot));
  return facts;
}

// The menu pauses a game in play with the game's own pause; on other
// screens the game goes on under it, without the player's input.
void Session::OpenMenu() {
  // The player takes the game over from a replay.
  EndPlayback("the player took over");
  if (game_->CurrentScreen(*machine_) == patch::Screen::kInPlay)
    controls_->TapKey(game_->PauseKey());
  const uint32_t* picture = ShownPicture();
  menu_picture_.assign(picture, picture + st::kFramePixels);
  menu_.Open(MenuFacts());
  // The pointer is free to point at the menu.
  if (context_.window && game_->OwnControls()) SDL_SetRelativeMouseMode(SDL_FALSE);
  base::Log("pause menu opened");
}

void Session::CloseMenu(bool resume) {
  menu_.Close();
  if (resume && game_->CurrentScreen(*machine_) == patch::Screen::kPaused)
    controls_->TapKey(game_->ResumeKey());
  HoldMouse();
  base::Log("pause menu closed");
}

// The Options entry: the options screen over the picture the menu was
// opened on, in a loop of its own while the game waits; then the session
// follows what changed and puts its picture size back (the screen may have
// changed the pixels' shape). Without a window, the menu's own page.
void Session::OpenOptions() {
  if (!context_.canvas) {
    menu_.ShowOptions();
    return;
  }
  base::Log("options opened");
  const bool open = session::RunOptionsScreen(context_, [this] {
    present::Canvas& canvas = *context_.canvas;
    canvas.SetLogicalSize(320, context_.display_height);
    canvas.UploadFrame(menu_picture_.size() == st::kFramePixels ? menu_picture_.data()
                                                                : ShownPicture());
    canvas.Clear(present::Color{0, 0, 0, 255});
    present::DrawFrameTexture(
        canvas, context_.crt,
        present::Rect{0, 0, 320, static_cast<float>(context_.display_height)});
  });
  base::Log("options closed");
  if (!open) {
    window_closed_ = true;
    result_ = session::kSessionQuit;
    running_ = false;
    return;
  }
  FollowSettings();
  volume_.Follow(session::VolumeSetting(), SDL_GetTicks64());
  context_.canvas->SetLogicalSize(320, context_.display_height);
}

void Session::MenuRequest(const session::PauseMenu::Request& request) {
  using Command = session::PauseMenu::Command;
  switch (request.command) {
    case Command::kNone: return;
    case Command::kResume: CloseMenu(true); return;
    case Command::kSave:
      SaveSlot(request.slot);
      menu_.Act(patch::kActionMenuBack);
      return;
    case Command::kLoad:
      if (LoadSlot(request.slot)) CloseMenu(true);
      return;
    case Command::kUndoLoad:
      if (UndoLoad()) CloseMenu(true);
      return;
    case Command::kOptions: OpenOptions(); return;
    case Command::kToggleCrt: present::ToggleCrt(context_.crt); return;
    case Command::kVolume:
      session::SetVolume(request.volume);
      volume_.Follow(session::VolumeSetting(), SDL_GetTicks64());
      return;
    case Command::kRecord:
      // From the paused game: the resume goes into the recording.
      ToggleRecording();
      CloseMenu(true);
      return;
    case Command::kQuitToTitle:
      // The game's own quit from its pause screen: Escape there. Elsewhere
      // (the menu opened on the title) there is nothing to quit.
      if (game_->CurrentScreen(*machine_) != patch::Screen::kPaused) {
        CloseMenu(true);
        return;
      }
      CloseMenu(false);
      controls_->HostKey(*machine_, SDL_SCANCODE_ESCAPE, true, false);
      controls_->HostKey(*machine_, SDL_SCANCODE_ESCAPE, false, false);
      return;
    case Command::kBackToDisks:
      CloseMenu(false);
      base::Log("back to the disks");
      result_ = direct_ ? session::kSessionQuit : session::kSessionBackToLauncher;
      running_ = false;
      return;
  }
}

// The picture as shown (without a canvas, the machine's frame) into
// screenshots/ in the user folder.
void Session::TakeScreenshot() {
  screenshot_pending_ = false;
  std::vector<uint32_t> pixels;
  int w = 320, h = 200;
  if (!context_.canvas || !context_.canvas->ReadPixels(pixels, w, h)) {
    const uint32_t* picture = ShownPicture();
    pixels.assign(picture, picture + st::kFramePixels);
    w = 320;
    h = 200;
  }
  const std::filesystem::path folder = context_.user_dir / "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  std::string stem = program_.substr(0, program_.rfind('.'));
  std::filesystem::path path = folder / (stem + "-" + stamp + ".png");
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = folder / (stem + "-" + stamp + "-" + std::to_string(n) + ".png");
  const std::vector<uint8_t> png = session::EncodePng(pixels.data(), w, h);
  if (!png.empty() && session::SaveFile(path.string(), png)) {
    base::Log("screenshot saved %s", path.string().c_str());
    state_notice_.Show("screenshot saved " + path.filename().string(), SDL_GetTicks64());
  } else {
    base::Log("could not save the screenshot %s", path.string().c_str());
    state_notice_.Show("could not save the screenshot", SDL_GetTicks64());
  }
}

}  // namespace session
