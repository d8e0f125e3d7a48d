// AppContext: what start-up hands to the application loop and every game
// session. Owned by main; the platform handles may each be absent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/options.h"
#include "disk/disk_image.h"
#include "present/crt.h"
#include "input/controls.h"

struct AppContext {
  explicit AppContext(const RunOptions& run_options) : options(run_options) {}

  const RunOptions& options;            // the command line, read-only
  std::filesystem::path user_dir;       // log, settings.txt, saved files
  std::string disk_path;                // the disk image in use
  DiskFiles disk_files;                 // the game disk's files; sessions copy it
  SDL_Window* window = nullptr;         // null in windowless runs
  SDL_Renderer* renderer = nullptr;     // null windowless or when none could be made
  SDL_Texture* texture = nullptr;       // 320x200 ARGB8888 streaming texture
  SDL_AudioDeviceID audio_device = 0;   // float mono 48 kHz queue; 0 = no sound
  int32_t display_height = 200;         // 217 with aspect correction
  std::vector<float> captured_samples;  // all session audio when --wav= is given
  present::Crt crt;                     // the CRT switch and parameters for the run
  input::RunInput input;                // open gamepads and the analog-aim switch
};
