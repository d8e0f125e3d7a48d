// Where things are: the program folder, the user folder (log, settings,
// saved files) and the search for the game disk image; the two refusals a
// player can see at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "settings/options.h"

// The folder holding the executable (SDL_GetBasePath), or the current
// working directory when SDL cannot tell.
std::filesystem::path ProgramFolder();

// `options.user_dir` when given, else the program folder joined with
// "userdata". CreateUserFolder makes it with every missing parent; errors
// are ignored (later writes into it simply fail).
std::filesystem::path ResolveUserFolder(const RunOptions& options,
                                        const std::filesystem::path& program_folder);
void CreateUserFolder(const std::filesystem::path& folder);

// The folders searched for a disk image, in order: game/, the program
// folder, then Private/ in the program folder and in each of its ancestors
// up to the root.
std::vector<std::filesystem::path> DiskSearchFolders(const std::filesystem::path& program_folder);

// True for a file name whose extension (from its last dot; a name whose only
// dot is its first byte has none) is ".st" or ".msa" in any case.
bool IsDiskImageName(const std::filesystem::path& name);

// The first image in the search folders (entries of one folder by name);
// empty when there is none.
std::string FindGameDisk(const std::filesystem::path& program_folder);

// The refusals' texts.
extern const char kDiskNotFoundText[];
std::string WrongDiskText(const std::string& disk_path, const std::string& reader_error);

// An error box titled "Quorvex" (no parent window, SDL not initialised).
// Returns false when it could not be shown, for example without a display.
bool ShowErrorBox(const std::string& text);
