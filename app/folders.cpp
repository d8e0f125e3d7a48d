// Program and user folders, disk image search, start-up refusals.
#include "app/folders.h"

#include <SDL.h>

#include <system_error>

namespace fs = std::filesystem;

const char kDiskNotFoundText[] =
    "Game disk not found.\nPut your Quorvex disk image (.msa or .st) in the game folder next to "
    "the program.";

fs::path ProgramFolder() {
  fs::path folder;
  if (char* base = SDL_GetBasePath()) {
    folder = fs::path(base);
    SDL_free(base);
  }
  if (folder.empty()) {
    std::error_code error;
    folder = fs::current_path(error);
  }
  // SDL ends the path with a separator; drop it so parent_path() climbs.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

fs::path ResolveUserFolder(const RunOptions& options, const fs::path& program_folder) {
  if (!options.user_dir.empty()) return fs::path(options.user_dir);
  return program_folder / "userdata";
}

void CreateUserFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
}

std::vector<fs::path> DiskSearchFolders(const fs::path& program_folder) {
  std::vector<fs::path> folders;
  folders.push_back(program_folder / "game");
  folders.push_back(program_folder);
  fs::path current = program_folder;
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
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".st" || extension == ".msa";
}

std::string FindGameDisk(const fs::path& program_folder) {
  for (const fs::path& folder : DiskSearchFolders(program_folder)) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) continue;
    // The listing order of a folder is up to the file system; take the
    // first match by name (byte-wise) so the choice is the same on every run.
    std::string best;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      std::string path = it->path().string();
      if (IsDiskImageName(it->path().filename()) && (best.empty() || path < best)) best = path;
    }
    if (!best.empty()) return best;
  }
  return {};
}

std::string WrongDiskText(const std::string& disk_path, const std::string& reader_error) {
  std::string text = disk_path + ":\nnot the Quorvex disk (QVRX1MEG.PRG not found)";
  if (!reader_error.empty()) text += "\n" + reader_error;
  return text;
}

bool ShowErrorBox(const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorvex", text.c_str(), nullptr) == 0;
}
