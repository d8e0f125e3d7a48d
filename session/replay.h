// The session's side of replays (session/replay_file.h): recording the
// frames' input records and the machine's hashes as the game runs, and
// playing a replay back in place of the player's and the automation's
// input, checking the machine against the replay's hashes as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "session/replay_file.h"

namespace session {

class SessionReplay {
 public:
  SessionReplay();
  ~SessionReplay();

  // Recording into `path` from now on ("recording PATH" in the log).
  void StartRecording(std::string path, ReplayHeader header);
  bool Recording() const { return writer_ != nullptr; }
  // The setup the recording was started with.
  const ReplaySetup& RecordingSetup() const { return recording_setup_; }
  // Writes the recording ("replay saved PATH: N frames", or "could not save
  // replay PATH: why"); the path written, empty when nothing was.
  std::string StopRecording();

  // Reads and checks the replay at `path` for the program `identity`
  // names; false with `error` saying why it is refused.
  bool OpenPlayback(const std::string& path, const st::StateIdentity& identity, std::string& error);
  bool Playing() const { return reader_ != nullptr; }
  const ReplayHeader& PlaybackHeader() const { return reader_->Header(); }
  // The next frame's record; false once the replay is played out.
  bool NextRecord(patch::InputRecord& record);
  // Frames of the replay played so far.
  int32_t Played() const { return reader_ ? reader_->Position() : 0; }
  int32_t PlaybackFrames() const { return reader_ ? reader_->Frames() : 0; }
  void StopPlayback() { reader_.reset(); }

  // The input of the frame about to run, to the recording.
  void Record(const patch::InputRecord& record);
  // After each frame ran: the recording's hash when due; the playback's
  // check against its hash. False when the machine parts from the replay.
  bool FrameRan(const st::Machine& m);

 private:
  std::string record_path_;
  ReplaySetup recording_setup_;
  std::unique_ptr<ReplayWriter> writer_;
  std::unique_ptr<ReplayReader> reader_;
  std::optional<uint64_t> expected_;  // the hash the frame being played must end with
};

}  // namespace session
