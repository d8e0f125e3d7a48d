// Where things are: the program folder, the user folder (log, settings,
// saved files) and the search for the game disk image; the two refusals a
// player can see at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "settings/options.h"

namespace app {

// The folder holding the executable (SDL_GetBasePath), or the current
// working directory when SDL cannot tell.
std::filesystem::path ProgramFolder();

// `options.user_dir` when given, else the program folder joined with
// "userdata".
std::filesystem::path ResolveUserFolder(const settings::RunOptions& options,
                                        const std::filesystem::path& program_folder);

// Makes `folder` with every missing parent and checks that a file can be
// created in it (a temporary file, removed again): permission bits alone
// cannot tell, the superuser writes into read-only folders and a read-only
// medium refuses everyone. Empty when the folder can be used, else the
// reason ("Not a directory", "Permission denied").
std::string CreateUserFolder(const std::filesystem::path& folder);

// The user folder start-up settles on, and what it has to say about it.
// The log is opened in this folder, so the lines wait here until it is.
struct UserFolder {
  std::filesystem::path path;
  std::vector<std::string> log_lines;
  // For the player, logged and shown in a message box in a windowed run:
  // the folder cannot be written (the game runs all the same, without a log
  // file, settings that stay or saved files). Empty when all is well.
  std::string warning;
};

// ResolveUserFolder and CreateUserFolder. A folder the player named is
// kept even when it cannot be written. An `installed` program (see
// install_layout.h) uses `platform_folder`, the per-user data folder of the
// platform (empty when there is none), whether or not its program folder
// could be written. Otherwise the default folder beside the program (a
// read-only medium) gives way to `platform_folder` when that one can be
// used.
UserFolder PrepareUserFolder(const settings::RunOptions& options,
                             const std::filesystem::path& program_folder,
                             const std::filesystem::path& platform_folder, bool installed);

// The folders searched for a disk image, in order: `first` when not empty
// (an installed program's game/ in the user folder), game/, the program
// folder, then Private/ in the program folder and in each of its ancestors
// up to the root.
std::vector<std::filesystem::path> DiskSearchFolders(const std::filesystem::path& program_folder,
                                                     const std::filesystem::path& first = {});

// True for a file name whose extension (from its last dot; a name whose only
// dot is its first byte has none) is ".st" or ".msa" in any case.
bool IsDiskImageName(const std::filesystem::path& name);

// Every image in the search folders, in search order: the folders in turn,
// the entries of one folder by name (byte-wise), so the order is the same
// on every run whatever the file system lists first.
std::vector<std::string> ListDiskImages(const std::filesystem::path& program_folder,
                                        const std::filesystem::path& first = {});

// The game disk among images found by the search: the first that holds the
// main program. A blank or other disk lying beside it is passed over.
struct DiskChoice {
  // The game disk; when no image holds the main program, the first image
  // (which start-up then refuses); empty when there are no images.
  std::string path;
  std::string error;      // the disk reader's reason for `path`, or empty
  disk::DiskFiles files;  // of `path`
  bool is_game = false;
  // The images passed over before the game disk, each with the reason
  // ("<main program> not found"), for the log. Empty when none is chosen.
  struct Skipped {
    std::string path;
    std::string reason;
  };
  std::vector<Skipped> skipped;
};
DiskChoice ChooseGameDisk(const std::vector<std::string>& images);

// The search as start-up makes it: ChooseGameDisk over ListDiskImages.
DiskChoice FindGameDisk(const std::filesystem::path& program_folder,
                        const std::filesystem::path& first = {});

// The refusals' texts.
extern const char kDiskNotFoundText[];
std::string WrongDiskText(const std::string& disk_path, const std::string& reader_error);

// Message boxes titled "Quorvex" (no parent window, SDL not initialised).
// Return false when the box could not be shown, for example without a
// display.
bool ShowErrorBox(const std::string& text);
bool ShowWarningBox(const std::string& text);

}  // namespace app
