/*
 * Names a program's state files, writes the machine and the session's parts into them and restores
 * them. SaveState encodes everything in memory and then replaces the file; LoadState reads the
 * bytes under a size cap and hands them to ApplyState. There the file's format, its identity and
 * the frame number are checked before the machine is touched. Both directions share the chunk
 * names "GAME" and "SESS", so a change to one side needs the same change on the other. The last
 * helpers word a refusal for the player.
 */
#include "session/save_states.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include "base/file_read.h"
#include "base/file_write.h"
#include "base/leftovers.h"
#include "game/registry.h"
#include "patch/game_adapter.h"
#include "session/save_slots.h"
#include "st/machine.h"

namespace session {

namespace {

std::vector<uint8_t> FramePayload(int32_t frame) {
  st::FieldWriter w;
  w.I32(frame);
  return std::move(w.bytes());
}

}  // namespace

std::filesystem::path StateFolder(const std::filesystem::path& user_dir,
                                  const std::string& program) {
  std::string stem = program;
  const size_t dot = stem.rfind('.');
  // Only the last extension goes: "A.B.PRG" gives "A.B". A name whose only dot comes first, such
  // as ".PRG", is kept whole, as cutting it would leave an empty folder name.
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  return user_dir / "states" / stem;
}

std::filesystem::path QuickStatePath(const std::filesystem::path& user_dir,
                                     const std::string& program) {
  return StateFolder(user_dir, program) / "quick.qvs";
}

std::filesystem::path ResumeStatePath(const std::filesystem::path& user_dir,
                                      const std::string& program) {
  return StateFolder(user_dir, program) / "resume.qvs";
}

void RemoveSaveLeftovers(const std::filesystem::path& user_dir) {
  base::RemoveWriterLeftovers(user_dir);
  std::error_code error;
  std::filesystem::directory_iterator it(user_dir / "states", error);
  // The walk covers the direct subfolders of "states" and ends quietly at the first error, a
  // missing folder included.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code type_error;
    // is_directory follows links, so the second test is needed to keep the cleaning out of linked
    // folders. The separate type_error lets one unreadable entry be skipped without ending the
    // walk.
    if (it->is_directory(type_error) && !it->is_symlink(type_error))
      base::RemoveWriterLeftovers(it->path());
  }
}

st::StateIdentity IdentityOf(const std::string& program, const std::vector<uint8_t>& file) {
  return st::StateIdentity{program, st::ProgramHash(file.data(), file.size())};
}

std::vector<uint8_t> EncodeState(const st::Machine& m, const st::StateIdentity& identity,
                                 const SessionParts& parts) {
  st::StateChunks extra;
  // The adapter's chunk is written only when there is an adapter, and "META" only when the caller
  // supplies it; the frame number goes into each state.
  if (parts.game) extra["GAME"] = parts.game->SaveState(m);
  extra["SESS"] = FramePayload(parts.frame);
  if (parts.meta) extra["META"] = EncodeMeta(*parts.meta);
  return st::WriteStateFile(m, identity, extra);
}

bool SaveState(const std::string& path, const st::Machine& m, const st::StateIdentity& identity,
               const SessionParts& parts, std::string& error) {
  std::error_code ec;
  // A failure here is not tested: the outcome is judged by ReplaceFile's result alone.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::vector<uint8_t> bytes = EncodeState(m, identity, parts);
  const base::WriteResult result = base::ReplaceFile(path, bytes.data(), bytes.size());
  // The fallback text means a failed save does not leave the caller with an empty reason.
  if (!result.written) error = result.reason.empty() ? "not written" : result.reason;
  return result.written;
}

bool ApplyState(const uint8_t* data, size_t size, const st::StateIdentity& identity, st::Machine& m,
                SessionParts& parts, std::string& error) {
  st::StateFile file;
  if (!st::ReadStateFile(data, size, file, error)) return false;
  if (!st::CheckIdentity(file, identity, error)) return false;
  // A state without a "SESS" chunk is accepted and counts as frame 0.
  int32_t frame = 0;
  if (auto it = file.chunks.find("SESS"); it != file.chunks.end()) {
    st::FieldReader r(it->second);
    r.I32(frame);
    if (frame < 0) {
      error = "damaged (frame number)";
      return false;
    }
  }
  // The machine first, then the game's chunk over it (which reads the
  // restored RAM), both into a copy: a damaged chunk changes nothing.
  auto game = file.chunks.find("GAME");
  // Without an adapter, or without its chunk in the file, the machine is restored directly into
  // `m` and no second copy is made.
  if (parts.game && game != file.chunks.end()) {
    st::Machine next = m;
    if (!st::RestoreMachine(file, next, error)) return false;
    if (!parts.game->LoadState(next, game->second)) {
      error = "damaged (game chunk)";
      return false;
    }
    m = next;
  } else if (!st::RestoreMachine(file, m, error)) {
    return false;
  }
  // Set only once the restore has succeeded, so a refused state leaves the caller's frame number
  // as it was.
  parts.frame = frame;
  return true;
}

std::string RefusedLine(const std::string& reason) {
  constexpr size_t kMaxLength = kRefusedLineLength;
  std::string line = "state refused: " + reason;
  // The three dots count towards the limit, so a cut line is exactly kMaxLength long.
  if (line.size() > kMaxLength) line = line.substr(0, kMaxLength - 3) + "...";
  return line;
}

std::string NamingGames(std::string reason, bool demo) {
  for (const std::unique_ptr<patch::GameAdapter>& game : game::AllAdapters()) {
    const std::string program = game->Program();
    const patch::CardPage& page = game->Page();
    const std::string title = demo ? page.demo_title : page.title;
    // The search goes on behind the title just put in. Starting again at the same place would loop
    // forever if a title contained its own program name.
    for (size_t at = reason.find(program); at != std::string::npos;
         at = reason.find(program, at + title.size()))
      reason.replace(at, program.size(), title);
  }
  return reason;
}

bool LoadState(const std::string& path, const st::StateIdentity& identity, st::Machine& m,
               SessionParts& parts, std::string& error) {
  // Read up to the cap and no further, whatever the file claims or becomes;
  // a FIFO or a folder is refused before any read.
  base::FileBytes file = base::ReadFileBytes(path, st::kMaxStateFileSize);
  // Tested ahead of the general failure below so that this case gets its own wording.
  if (file.status == base::FileBytes::kTooLarge) {
    error = "too large for a save state";
    return false;
  }
  if (!file.ok()) {
    error = file.error_number == ENOENT ? "no such file" : file.reason;
    return false;
  }
  return ApplyState(file.bytes.data(), file.bytes.size(), identity, m, parts, error);
}

}  // namespace session
