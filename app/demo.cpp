// The demo disk's place and the start-up choice when the game disk is
// missing.
#include "app/demo.h"

#include <SDL.h>

#include "app/folders.h"

namespace fs = std::filesystem;

namespace app {

fs::path DemoDiskPath(const fs::path& data_folder) {
  return data_folder / "demo" / "quorvex-demo.msa";
}

MissingDiskOutcome DecideMissingDisk(bool headless, bool demo_disk_present,
                                     const std::function<int(bool offer_demo)>& ask) {
  // No one is there to press a button in a windowless run, and an automated
  // run must not end up playing something else than it asked for.
  if (headless) return MissingDiskOutcome::kQuit;
  int button = ask(demo_disk_present);
  if (!demo_disk_present) return MissingDiskOutcome::kQuit;
  if (button == kMissingDiskDemoButton) return MissingDiskOutcome::kPlayDemo;
  // No box on this desktop: rather than ending without a word, the window
  // opens on the demo and says there what the box would have.
  if (button == kMissingDiskBoxNotShown) return MissingDiskOutcome::kPlayDemoWithNotice;
  return MissingDiskOutcome::kQuit;
}

std::string MissingDiskText(bool offer_demo) {
  std::string text = kDiskNotFoundText;
  if (offer_demo) text += "\n\nOr play the demo disk that comes with the program.";
  return text;
}

std::string DemoDiskMissingText(const std::string& demo_disk_path) {
  return demo_disk_path + ":\ndemo disk not found";
}

int AskAboutMissingDisk(const std::string& text, bool offer_demo) {
  // SDL lists buttons left to right in array order on most back-ends; Return
  // plays the demo, Escape quits.
  const Uint32 quit_flags = offer_demo ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                                       : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT |
                                             SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const SDL_MessageBoxButtonData buttons[] = {
      {quit_flags, kMissingDiskQuitButton, offer_demo ? "Quit" : "OK"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kMissingDiskDemoButton, "Play the demo"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_ERROR;
  box.title = "Quorvex";
  box.message = text.c_str();
  box.numbuttons = offer_demo ? 2 : 1;
  box.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return kMissingDiskBoxNotShown;
  return pressed;
}

}  // namespace app
