// The program's entry: the command line, the user folder, the log and crash
// report, the game disk, the settings; then the application loop.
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
#include "base/paths.h"
#include "base/std_streams.h"
#include "disk/disk_image.h"
#include "game/registry.h"
#include "session/context.h"
#include "settings/options.h"
#include "settings/settings.h"

namespace {

// A refusal: the error box unless the run is windowless. When no box can be
// shown the text goes to the log instead (`logged` says whether it already
// has), so an automated or display-less run still says why it stopped.
void Refuse(const settings::RunOptions& options, const std::string& text, bool logged) {
  bool shown = !options.headless && app::ShowErrorBox(text);
  if (!shown && !logged) base::Log("%s", text.c_str());
}

// No game disk anywhere: true when the player chose the demo in the box a
// windowed run shows (offering it when its disk is there); a windowless run
// refuses as it always did.
bool PlayDemoInstead(const settings::RunOptions& options, const std::string& demo_disk) {
  std::error_code error;
  const bool demo_present = std::filesystem::is_regular_file(demo_disk, error);
  bool shown = false;
  app::MissingDiskOutcome outcome =
      app::DecideMissingDisk(options.headless, demo_present, [&](bool offer) {
        int button = app::AskAboutMissingDisk(app::MissingDiskText(offer), offer);
        shown = button != app::kMissingDiskBoxNotShown;
        return button;
      });
  if (outcome == app::MissingDiskOutcome::kPlayDemo) return true;
  if (!shown) base::Log("%s", app::kDiskNotFoundText);
  return false;
}

// Finds and reads the game disk into the context (or the demo disk, asked
// for with --demo or chosen when no game disk was found); false when
// start-up must stop (the refusal has been shown).
bool LoadGameDisk(session::AppContext& context, const std::filesystem::path& program_folder) {
  const settings::RunOptions& options = context.options;
  const std::string demo_disk = base::PathText(app::DemoDiskPath(program_folder));
  app::DiskChoice disk;
  if (options.demo) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(demo_disk, error)) {
      std::string text = app::DemoDiskMissingText(demo_disk);
      base::Log("%s", text.c_str());
      Refuse(options, text, true);
      return false;
    }
    disk = app::ChooseGameDisk({demo_disk});
    context.demo = true;
  } else {
    disk = options.disk_path.empty() ? app::FindGameDisk(program_folder)
                                     : app::ChooseGameDisk({options.disk_path});
    if (disk.path.empty()) {
      if (!PlayDemoInstead(options, demo_disk)) return false;
      disk = app::ChooseGameDisk({demo_disk});
      context.demo = true;
    }
  }
  if (context.demo) base::Log("playing the demo disk");
  for (const app::DiskChoice::Skipped& skipped : disk.skipped) {
    base::Log("disk %s skipped: %s", skipped.path.c_str(), skipped.reason.c_str());
  }
  context.disk_path = disk.path;
  context.disk_files = std::move(disk.files);
  base::Log("disk %s: %zu files", context.disk_path.c_str(), context.disk_files.size());
  if (!disk.is_game) {
    std::string text = app::WrongDiskText(context.disk_path, disk.error);
    base::Log("%s", text.c_str());
    Refuse(options, text, true);
    return false;
  }
  return true;
}

// Reads settings.txt, applies what start-up owns, and writes the file back
// at once, so that after the first run it exists and lists these settings.
// The command line's --aim= wins over the file.
void LoadStartupSettings(session::AppContext& context) {
  settings::LoadSettings(base::PathText(context.user_dir / "settings.txt"));
  context.input.analog_aim = settings::GetSetting("analog_aim", 0) != 0;
  // The games' settings, with their defaults, so the first file lists them.
  game::PrepareGameSettings();
  settings::GetSetting("run_ahead", 0);
  settings::SaveSettings();
  if (context.options.aim_mode >= 0) context.input.analog_aim = context.options.aim_mode == 1;
}

}  // namespace

// On Windows SDL2main enters here (main is SDL_main) with the command line
// in UTF-8.
int main(int argc, char** argv) {
  base::PrepareStdStreams();
  SDL_SetMainReady();
  const settings::RunOptions options = settings::ParseOptions(argc, argv);
  // Answered before the user folder, the log or the disk search, so that
  // asking for help needs no disk and leaves no files behind.
  if (options.show_help || options.show_version) {
    std::fputs(options.show_help ? settings::UsageText() : (settings::VersionText() + "\n").c_str(),
               stdout);
    return 0;
  }
  session::AppContext context(options);

  const std::filesystem::path program_folder = app::ProgramFolder();
  app::UserFolder user =
      app::PrepareUserFolder(options, program_folder, app::PlatformUserDataFolder());
  context.user_dir = user.path;

  base::OpenLog(options.log_path.empty() ? base::PathText(context.user_dir / "quorvex.log")
                                         : options.log_path);
  base::InstallCrashReport();
  for (const std::string& line : user.log_lines) base::Log("%s", line.c_str());
  if (!user.warning.empty()) {
    // Standard error has it through the log; a player who started the
    // program from a desktop sees none of that, so the box too.
    base::Log("%s", user.warning.c_str());
    if (!options.headless) app::ShowWarningBox(user.warning);
  }

  if (!LoadGameDisk(context, program_folder)) return 1;
  LoadStartupSettings(context);
  return app::RunApplication(context);
}
