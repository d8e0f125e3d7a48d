// Save states of a game session: the machine (st/state_file.h) plus what
// the session keeps beside it, the game adaptation's state ("GAME" chunk),
// the session's frame number ("SESS" chunk) and what the pause menu shows
// of a slot ("META": the times and a thumbnail, session/save_slots.h), in
// one file per state.
// States live in the user folder, one folder per game, named after its
// program (states/<NAME>/quick.qvs, .../resume.qvs), and are written through the
// atomic writer, so a crash mid-write keeps the previous state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "st/state_file.h"

namespace patch {
class GameAdapter;
}
namespace st {
class Machine;
}

namespace session {

// The folder of a program's states: `user_dir`/states/<name without .PRG>.
std::filesystem::path StateFolder(const std::filesystem::path& user_dir,
                                  const std::string& program);
// The quick save slot and the state a session closed with the window leaves.
std::filesystem::path QuickStatePath(const std::filesystem::path& user_dir,
                                     const std::string& program);
std::filesystem::path ResumeStatePath(const std::filesystem::path& user_dir,
                                      const std::string& program);

// Removes what saves cut short left in the user folder and in every game's
// state folder (base/leftovers.h); run at the start of a session.
void RemoveSaveLeftovers(const std::filesystem::path& user_dir);

// The identity a state of `program` carries: its name and the hash of its
// file as on the disk.
st::StateIdentity IdentityOf(const std::string& program, const std::vector<uint8_t>& file);

struct StateMeta;

// What belongs to one session's state besides the machine.
struct SessionParts {
  patch::GameAdapter* game = nullptr;  // the running game's adapter; null: none
  int32_t frame = 0;                   // the frame about to run
  // When saving: the "META" chunk's times and picture (session/
  // save_slots.h); null writes none.
  const StateMeta* meta = nullptr;
};

// The whole file for the present moment.
std::vector<uint8_t> EncodeState(const st::Machine& m, const st::StateIdentity& identity,
                                 const SessionParts& parts);
// Writes a state to `path` (its folder made first); false with `error`.
bool SaveState(const std::string& path, const st::Machine& m, const st::StateIdentity& identity,
               const SessionParts& parts, std::string& error);

// Takes a state file's bytes apart and puts it into `m` and the game object
// of `parts`, and its frame number into parts.frame. Refused (false, with
// `error` saying why) when damaged or made for another program or another
// version of it; nothing is changed then.
bool ApplyState(const uint8_t* data, size_t size, const st::StateIdentity& identity, st::Machine& m,
                SessionParts& parts, std::string& error);
// Reads the file at `path` (size checked before reading) and applies it.
bool LoadState(const std::string& path, const st::StateIdentity& identity, st::Machine& m,
               SessionParts& parts, std::string& error);

// The line over the picture for a refused state: "state refused: " and
// the reason, cut to 60 characters (the overlay draws it whole from a
// 640-pixel-wide window up).
inline constexpr size_t kRefusedLineLength = 60;
std::string RefusedLine(const std::string& reason);
// `reason` with each game's program name replaced by the game's name, as
// its adapter gives it, for the player to read.
std::string NamingGames(std::string reason, bool demo);

// The line over the picture saying what a quick save or load did, shown
// for a few seconds.
class StateNotice {
 public:
  static constexpr uint64_t kShowMs = 3000;
  void Show(std::string text, uint64_t now) {
    text_ = std::move(text);
    until_ = now + kShowMs;
  }
  std::optional<std::string> Text(uint64_t now) const {
    if (text_.empty() || now >= until_) return std::nullopt;
    return text_;
  }

 private:
  std::string text_;
  uint64_t until_ = 0;
};

}  // namespace session
