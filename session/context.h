// AppContext: what the application loop hands to every game session (and
// later the launcher). Owned by main; the platform handles are borrowed from
// the application loop's owners and may each be absent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "input/controls.h"
#include "present/canvas.h"
#include "present/crt.h"
#include "settings/options.h"

namespace session {

struct AppContext {
  explicit AppContext(const settings::RunOptions& run_options) : options(run_options) {}

  const settings::RunOptions& options;  // the command line, read-only
  std::filesystem::path user_dir;     // log, settings.txt, saved files
  std::string disk_path;              // the disk image in use
  std::string start_state;            // a save state the next session starts from
  std::string replay_path;            // a replay the next session plays
  disk::DiskFiles disk_files;         // the game disk's files; sessions copy it
  bool demo = false;                  // the demo disk is in use: the launcher says so
  // A start-up message no box could show; the launcher draws it.
  std::string launcher_notice;
  SDL_Window* window = nullptr;       // null in windowless runs
  present::Canvas* canvas = nullptr;  // null windowless or when no presenter could be made
  // What full screen means for this window: SDL_WINDOW_FULLSCREEN in the
  // chosen mode at a multiple of 50 Hz, else full screen at the desktop's.
  uint32_t fullscreen_flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Where the window goes back to when full screen ends (session/window_mode.h).
  SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800};
  SDL_AudioDeviceID audio_device = 0;   // float mono 48 kHz queue; 0 = no sound
  int32_t display_height = 200;         // 217 with aspect correction
  std::vector<float> captured_samples;  // all session audio when --wav= is given
  present::Crt crt;                     // the CRT switch and parameters for the run
  input::RunInput input;                // open gamepads and the analog-aim switch
};

}  // namespace session
