/*
 * Keeps one recording and one playback apart from each other and passes the frame loop's calls on
 * to them. For each frame the input goes through NextRecord or Record before the machine runs, and
 * FrameRan must follow once it has run, because it hashes the state the frame left behind. A
 * playback's hash waits in expected_ between those two calls.
 */
#include "session/replay.h"

#include <utility>

#include "base/log.h"

namespace session {

SessionReplay::SessionReplay() = default;
SessionReplay::~SessionReplay() = default;

void SessionReplay::StartRecording(std::string path, ReplayHeader header) {
  record_path_ = std::move(path);
  // Copied first, since the move below may empty the header.
  recording_setup_ = header.setup;
  writer_ = std::make_unique<ReplayWriter>(std::move(header));
  base::Log("recording %s", record_path_.c_str());
}

std::string SessionReplay::StopRecording() {
  if (!writer_) return {};
  std::string error;
  const int32_t frames = writer_->Frames();
  const bool saved = SaveReplay(record_path_, *writer_, error);
  writer_.reset();
  if (!saved) {
    base::Log("could not save replay %s: %s", record_path_.c_str(), error.c_str());
    return {};
  }
  base::Log("replay saved %s: %d frames", record_path_.c_str(), frames);
  return record_path_;
}

bool SessionReplay::OpenPlayback(const std::string& path, const st::StateIdentity& identity,
                                 std::string& error) {
  auto reader = std::make_unique<ReplayReader>();
  if (!LoadReplay(path, *reader, error)) return false;
  const st::StateIdentity& made = reader->Header().identity;
  if (made.program != identity.program) {
    error = "made for " + made.program;
    return false;
  }
  if (made.program_hash != identity.program_hash) {
    error = "made for another version of " + made.program;
    return false;
  }
  // Swapped in only after every check has passed, so a refused replay leaves a playback under way
  // untouched.
  reader_ = std::move(reader);
  expected_.reset();
  return true;
}

bool SessionReplay::NextRecord(patch::InputRecord& record) {
  bool has_hash = false;
  uint64_t hash = 0;
  if (!reader_ || !reader_->Next(record, has_hash, hash)) return false;
  if (has_hash) expected_ = hash;
  return true;
}

void SessionReplay::Record(const patch::InputRecord& record) {
  if (writer_) writer_->Add(record);
}

bool SessionReplay::FrameRan(const st::Machine& m) {
  if (writer_ && writer_->HashDue()) writer_->Hash(MachineHash(m));
  // Most frames carry no hash and pass here without the cost of hashing the RAM.
  if (!expected_) return true;
  const uint64_t expected = *expected_;
  expected_.reset();
  return MachineHash(m) == expected;
}

}  // namespace session
