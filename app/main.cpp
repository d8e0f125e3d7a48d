// The program's entry: the command line, the user folder, the log and crash
// report, the game disk, the settings; then the application loop.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/app_loop.h"
#include "app/demo.h"
#include "app/folders.h"
#include "app/install_layout.h"
#include "app/platform_folders.h"
#include "base/crash_report.h"
#include "base/instance_lock.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/std_streams.h"
#include "base/stop_signal.h"
#include "disk/disk_image.h"
#include "game/registry.h"
#include "session/context.h"
#include "session/press_plan.h"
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
// windowed run shows (offering it when its disk is there), or when no box
// could be shown and the demo's launcher is to say it instead; a
// windowless run refuses as it always did.
bool PlayDemoInstead(session::AppContext& context, const std::string& demo_disk) {
  std::error_code error;
  const bool demo_present = std::filesystem::is_regular_file(demo_disk, error);
  bool shown = false;
  app::MissingDiskOutcome outcome =
      app::DecideMissingDisk(context.options.headless, demo_present, [&](bool offer) {
        int button = app::AskAboutMissingDisk(app::MissingDiskText(offer), offer);
        shown = button != app::kMissingDiskBoxNotShown;
        return button;
      });
  // What no box showed goes to standard error and the log.
  if (!shown) base::Log("%s", app::kDiskNotFoundText);
  if (outcome == app::MissingDiskOutcome::kPlayDemoWithNotice)
    context.launcher_notice = app::kDiskNotFoundText;
  return outcome != app::MissingDiskOutcome::kQuit;
}

// Finds and reads the game disk into the context (or the demo disk, asked
// for with --demo or chosen when no game disk was found); false when
// start-up must stop (the refusal has been shown). An installed program
// also looks into game/ in the user folder, first.
bool LoadGameDisk(session::AppContext& context, const std::filesystem::path& program_folder,
                  const app::InstallLayout& layout) {
  const settings::RunOptions& options = context.options;
  const std::string demo_disk = base::PathText(app::DemoDiskPath(layout.data_folder));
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
    const std::filesystem::path user_games =
        layout.installed ? context.user_dir / "game" : std::filesystem::path();
    disk = options.disk_path.empty() ? app::FindGameDisk(program_folder, user_games)
                                     : app::ChooseGameDisk({options.disk_path});
    if (disk.path.empty()) {
      if (!PlayDemoInstead(context, demo_disk)) return false;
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
  settings::GetSetting("volume", 100);
  settings::SaveSettings();
  if (context.options.aim_mode >= 0) context.input.analog_aim = context.options.aim_mode == 1;
}

// Every game's actions, then bindings.txt over their defaults; lines it
// cannot use are logged and the rest loads. A missing file is written, so
// it lists every action; one with such lines stays as the player wrote it
// until a binding changes.
void LoadBindings(session::AppContext& context) {
  input::RunInput& run = context.input;
  for (const auto& adapter : game::AllAdapters())
    run.bindings.Register(adapter->BindingsName(), adapter->Actions());
  run.bindings_path = base::PathText(context.user_dir / "bindings.txt");
  std::vector<std::string> skipped;
  std::string error;
  std::error_code ec;
  const bool existed = std::filesystem::exists(run.bindings_path, ec);
  if (!run.bindings.Load(run.bindings_path, skipped, error)) {
    base::Log("bindings: %s %s; the default keys and buttons apply", run.bindings_path.c_str(),
              error.c_str());
    // A file that is not one stays as it is.
    run.bindings_path.clear();
    return;
  }
  for (const std::string& line : skipped)
    base::Log("bindings: %s %s skipped", run.bindings_path.c_str(), line.c_str());
  if (!existed) input::SaveBindings(run);
}

// Names in --press and --lpress that nothing takes would do nothing at
// all; each is reported once (standard error and the log) and the run goes
// on without it.
void ReportUnknownInputNames(const settings::RunOptions& options) {
  std::set<std::string> reported;
  for (const settings::ScriptedPress& press : options.presses) {
    const std::string problem =
        session::PressNameProblem(press.key, session::IsKeyName, session::IsPadButtonName);
    if (!problem.empty() && reported.insert("--press: " + problem).second)
      base::Log("--press: %s", problem.c_str());
  }
  for (const settings::LauncherPress& press : options.launcher_presses) {
    if (!session::IsPadButtonName(press.button) &&
        reported.insert("--lpress: " + press.button).second)
      base::Log("--lpress: unknown button %s", press.button.c_str());
  }
}

}  // namespace

// On Windows SDL2main enters here (main is SDL_main) with the command line
// in UTF-8.
int main(int argc, char** argv) {
  base::PrepareStdStreams();
  SDL_SetMainReady();
  // SIGTERM and SIGINT are ours for the whole run, message boxes included:
  // the first ends the run through its normal end, a second the process.
  // SDL would otherwise turn them into quit events a box never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  base::CatchStopSignals();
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
  const app::InstallLayout layout = app::FindInstallLayout(program_folder);
  app::UserFolder user = app::PrepareUserFolder(options, program_folder,
                                                app::PlatformUserDataFolder(), layout.installed);
  context.user_dir = user.path;

  // One program per user folder, before the log is opened, so a second one
  // changes nothing of the first's (its log, its settings, its saves). A
  // .txt name, as the log's, keeps the file off the game's disk.
  base::InstanceLock lock;
  const std::string lock_path = base::PathText(context.user_dir / "quorvex-lock.txt");
  std::string lock_error;
  switch (lock.Take(lock_path, lock_error)) {
    case base::InstanceLock::Result::kTaken: break;
    case base::InstanceLock::Result::kHeld: {
      const std::string text = "Quorvex PC is running already with the user folder " +
                               base::PathText(context.user_dir) + "; this one ends.";
      std::fprintf(stderr, "%s\n", text.c_str());
      if (!options.headless) app::ShowWarningBox(text);
      return 1;
    }
    case base::InstanceLock::Result::kFailed:
      std::fprintf(stderr, "no lock on %s (%s): a second program on this folder is not stopped\n",
                   lock_path.c_str(), lock_error.c_str());
      break;
  }

  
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

  ReportUnknownInputNames(options);
  if (!LoadGameDisk(context, program_folder, layout)) return 1;
  // Asked to stop while a box waited for an answer.
  if (const int signal_number = base::StopSignalReceived()) {
    base::Log("%s received: ending the run", base::StopSignalName(signal_number).c_str());
    return 0;
  }
  LoadStartupSettings(context);
  LoadBindings(context);
  return app::RunApplication(context);
}
