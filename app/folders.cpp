// Program and user folders, disk image search, start-up refusals.
#include "app/folders.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/paths.h"
#include "game/registry.h"

namespace fs = std::filesystem;

namespace app {

// Settles at start-up which folder the program may write to and which disk image it plays.
// PrepareUserFolder decides between the folder from ResolveUserFolder and the platform's, testing
// each with CreateUserFolder; FindGameDisk passes the folders of DiskSearchFolders through
// ListDiskImages to ChooseGameDisk. Failures come back as text, an empty string meaning success,
// so the caller can log or show them later.
const char kDiskNotFoundText[] =
    "Game disk not found.\nPut your Quorvex disk image (.msa or .st) in the game folder next to "
    "the program.";

fs::path ProgramFolder() {
  fs::path folder;
  // SDL hands over ownership of this string, so it is copied into the path before being freed.
  if (char* base = SDL_GetBasePath()) {
    folder = fs::path(base);
    SDL_free(base);
  }
  if (folder.empty()) {
    // With an error_code a failure gives an empty path instead of an exception.
    std::error_code error;
    folder = fs::current_path(error);
  }
  // SDL ends the path with a separator; drop it so parent_path() climbs.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  // "/opt/quorvex/" has become "/opt/quorvex" here, while "/" stays whole because it has no
  // relative part.
  return folder;
}

fs::path ResolveUserFolder(const settings::RunOptions& options, const fs::path& program_folder) {
  if (!options.user_dir.empty()) return base::PathFromText(options.user_dir);
  return program_folder / "userdata";
}

std::string CreateUserFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return error.message();
  // mkstemp overwrites the six X's in place, so the string must be writable and afterwards holds
  // the name to unlink.
  std::string probe = (folder / ".write-probe-XXXXXX").string();
  int fd = mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return {};
}

namespace {

std::string NotKeptWarning(const fs::path& folder, const std::string& reason) {
  return "user folder " + folder.string() + " not writable: " + reason +
         "; settings and saved games will not be kept";
}

}  // namespace

UserFolder PrepareUserFolder(const settings::RunOptions& options, const fs::path& program_folder,
                             const fs::path& platform_folder, bool installed) {
  UserFolder result;
  // An installed program has no second choice: if this folder fails, it is still the path
  // returned, with a warning.
  if (installed && options.user_dir.empty() && !platform_folder.empty()) {
    result.path = platform_folder;
    result.log_lines.push_back("installed program: user folder " + platform_folder.string());
    const std::string reason = CreateUserFolder(platform_folder);
    if (!reason.empty()) result.warning = NotKeptWarning(platform_folder, reason);
    return result;
  }
  result.path = ResolveUserFolder(options, program_folder);
  std::string reason = CreateUserFolder(result.path);
  if (reason.empty()) return result;
  const std::string warning = NotKeptWarning(result.path, reason);
  // A folder the player named is never swapped for another; the warning is all that changes.
  if (!options.user_dir.empty() || platform_folder.empty()) {
    result.warning = warning;
    return result;
  }
  const std::string fallback_reason = CreateUserFolder(platform_folder);
  if (!fallback_reason.empty()) {
    result.log_lines.push_back("user folder " + platform_folder.string() +
                               " not writable either: " + fallback_reason);
    // With both folders refused, the path stays the first one and the warning gives its reason;
    // the second reason goes only to the log.
    result.warning = warning;
    return result;
  }
  result.log_lines.push_back("user folder " + result.path.string() + " not writable (" + reason +
                             "): using " + platform_folder.string());
  // Replaced only now, since the log line above still names the refused folder. No warning is set,
  // because files will be kept.
  result.path = platform_folder;
  return result;
}

std::vector<fs::path> DiskSearchFolders(const fs::path& program_folder, const fs::path& first) {
  std::vector<fs::path> folders;
  if (!first.empty()) folders.push_back(first);
  folders.push_back(program_folder / "game");
  folders.push_back(program_folder);
  fs::path current = program_folder;
  // From /a/b this adds /a/b/Private, /a/Private and /Private. The root is its own parent, which
  // ends the climb; a relative path ends by running empty.
  while (!current.empty()) {
    folders.push_back(current / "Private");
    fs::path parent = current.parent_path();
    if (parent == current) break;
    current = parent;
  }
  return folders;
}

bool IsDiskImageName(const fs::path& name) {
  std::string extension = name.filename().extension().string();
  // Folds ASCII letters only, independent of the locale: ".MSA" becomes ".msa".
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".st" || extension == ".msa";
}

std::vector<std::string> ListDiskImages(const fs::path& program_folder, const fs::path& first) {
  std::vector<std::string> images;
  for (const fs::path& folder : DiskSearchFolders(program_folder, first)) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) continue;
    std::vector<std::string> in_folder;
    fs::directory_iterator it(folder, error);
    // An error while listing ends this folder only; the names already found are kept.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      if (IsDiskImageName(it->path().filename())) in_folder.push_back(it->path().string());
    }
    // Sorted per folder, not over the whole list, so game/z.st still comes before a.st in the
    // program folder.
    std::sort(in_folder.begin(), in_folder.end());
    images.insert(images.end(), in_folder.begin(), in_folder.end());
  }
  return images;
}

DiskChoice ChooseGameDisk(const std::vector<std::string>& images) {
  DiskChoice first;
  std::vector<DiskChoice::Skipped> skipped;
  for (const std::string& path : images) {
    DiskChoice candidate;
    candidate.path = path;
    // A read failure leaves its reason in candidate.error, which is quoted below if the main
    // program is missing.
    candidate.files = disk::ReadDiskFiles(disk::ReadDiskImage(path, candidate.error));
    candidate.is_game = candidate.files.count(game::MainProgram()) != 0;
    if (candidate.is_game) {
      candidate.skipped = std::move(skipped);
      return candidate;
    }
    std::string reason = game::MainProgram() + " not found";
    if (!candidate.error.empty()) reason += " (" + candidate.error + ")";
    skipped.push_back({path, reason});
    // Moves the candidate away, so it must come after the last use of its error.
    if (first.path.empty()) first = std::move(candidate);
  }
  // No image qualified: is_game is false and the skipped list is dropped.
  return first;
}

DiskChoice FindGameDisk(const fs::path& program_folder, const fs::path& first) {
  return ChooseGameDisk(ListDiskImages(program_folder, first));
}

std::string WrongDiskText(const std::string& disk_path, const std::string& reader_error) {
  std::string text = disk_path + ":\nnot the Quorvex disk (" + game::MainProgram() + " not found)";
  if (!reader_error.empty()) text += "\n" + reader_error;
  return text;
}

bool ShowErrorBox(const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorvex", text.c_str(), nullptr) == 0;
}

bool ShowWarningBox(const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Quorvex", text.c_str(), nullptr) == 0;
}

}  // namespace app
