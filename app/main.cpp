// The program's entry: the command line, the user folder, the log and crash
// report, the game disk, the settings; then the application loop.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "app/app_loop.h"
#include "app/demo.h"
#include "app/folders.h"
#include "app/platform_folders.h"
#include "base/crash_report.h"
#include "base/log.h"
#include "disk/disk_image.h"
#include "session/context.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "skel/second_game.h"

namespace {

// A refusal: the error box unless the run is windowless. When no box can be
// shown the text goes to the log instead (`logged` says whether it already
// has), so an automated or display-less run still says why it stopped.
void Refuse(const RunOptions& options, const std::string& text, bool logged) {
  bool shown = !options.headless && ShowErrorBox(text);
  if (!shown && !logged) Log("%s", text.c_str());
}

// No game disk anywhere: true when the player chose the demo in the box a
// windowed run shows (offering it when its disk is there); a windowless run
// refuses as it always did.
bool PlayDemoInstead(const RunOptions& options, const std::string& demo_disk) {
  std::error_code error;
  const bool demo_present = std::filesystem::is_regular_file(demo_disk, error);
  bool shown = false;
  MissingDiskOutcome outcome = DecideMissingDisk(options.headless, demo_present, [&](bool offer) {
    int button = AskAboutMissingDisk(MissingDiskText(offer), offer);
    shown = button != kMissingDiskBoxNotShown;
    return button;
  });
  if (outcome == MissingDiskOutcome::kPlayDemo) return true;
  if (!shown) Log("%s", kDiskNotFoundText);
  return false;
}

// Finds and reads the game disk into the context (or the demo disk, asked
// for with --demo or chosen when no game disk was found); false when
// start-up must stop (the refusal has been shown).
bool LoadGameDisk(session::AppContext& context, const std::filesystem::path& program_folder) {
  const RunOptions& options = context.options;
  const std::string demo_disk = DemoDiskPath(program_folder).string();
  DiskChoice disk;
  if (options.demo) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(demo_disk, error)) {
      std::string text = DemoDiskMissingText(demo_disk);
      Log("%s", text.c_str());
      Refuse(options, text, true);
      return false;
    }
    disk = ChooseGameDisk({demo_disk});
    context.demo = true;
  } else {
    disk = options.disk_path.empty() ? FindGameDisk(program_folder)
                                     : ChooseGameDisk({options.disk_path});
    if (disk.path.empty()) {
      if (!PlayDemoInstead(options, demo_disk)) return false;
      disk = ChooseGameDisk({demo_disk});
      context.demo = true;
    }
  }
  if (context.demo) Log("playing the demo disk");
  for (const DiskChoice::Skipped& skipped : disk.skipped) {
    Log("disk %s skipped: %s", skipped.path.c_str(), skipped.reason.c_str());
  }
  context.disk_path = disk.path;
  context.disk_files = std::move(disk.files);
  Log("disk %s: %zu files", context.disk_path.c_str(), context.disk_files.size());
  if (!disk.is_game) {
    std::string text = WrongDiskText(context.disk_path, disk.error);
    Log("%s", text.c_str());
    Refuse(options, text, true);
    return false;
  }
  return true;
}

// Reads settings.txt, applies what start-up owns, and writes the file back
// at once, so that after the first run it exists and lists these settings.
// The command line's --aim= wins over the file.
void LoadStartupSettings(session::AppContext& context) {
  LoadSettings((context.user_dir / "settings.txt").string());
  context.input.analog_aim = GetSetting("analog_aim", 0) != 0;
  // The second game's stick settings, with their defaults, so the first
  // file lists them.
  GetSetting("skel_stick_speed", 6);
  GetSetting("skel_stick_curve", 2);
  GetSetting("skel_stick_deadzone", 0.15);
  GetSetting("skel_dpad_speed", 1);
  GetSetting("skel_fire_mode_swap", 0);
  GetSetting("skel_50fps", 1);
  GetSetting("run_ahead", 0);
  skel::ReadSecondGameSettings();
  SaveSettings();
  if (context.options.aim_mode >= 0) context.input.analog_aim = context.options.aim_mode == 1;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  const RunOptions options = ParseOptions(argc, argv);
  // Answered before the user folder, the log or the disk search, so that
  // asking for help needs no disk and leaves no files behind.
  if (options.show_help || options.show_version) {
    std::fputs(options.show_help ? UsageText() : (VersionText() + "\n").c_str(), stdout);
    return 0;
  }
  session::AppContext context(options);

  const std::filesystem::path program_folder = ProgramFolder();
  UserFolder user = PrepareUserFolder(options, program_folder, PlatformUserDataFolder());
  context.user_dir = user.path;

  OpenLog(options.log_path.empty() ? (context.user_dir / "quorvex.log").string()
                                   : options.log_path);
  InstallCrashReport();
  for (const std::string& line : user.log_lines) Log("%s", line.c_str());
  if (!user.warning.empty()) {
    // Standard error has it through the log; a player who started the
    // program from a desktop sees none of that, so the box too.
    Log("%s", user.warning.c_str());
    if (!options.headless) ShowWarningBox(user.warning);
  }

  if (!LoadGameDisk(context, program_folder)) return 1;
  LoadStartupSettings(context);
  return RunApplication(context);
}
