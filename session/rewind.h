// The rewind history: the machine as it was before each of the last frames
// ran, so holding the rewind key can walk the game back one frame at a time
// and play goes on exactly from there.
//
// A moment is kept before its frame runs, after the frame's input reached
// the machine (keys, joystick bytes, pokes, the adaptation objects' inputs):
// restoring it and running one frame remakes that frame exactly, picture and
// sound included, without keeping a record of the input. The chips, CPU and
// TOS state are kept as a value (st::MachineCore, a few kilobytes); the 1 MB
// of RAM is kept once in full for the newest moment, and for each older one
// as the XOR of its RAM with the next moment's, compressed with zstd. Frames
// change little of the RAM, so the XOR is mostly zeros and packs small.
//
// The oldest moments go when the history outgrows its memory budget.
// Nothing here reads a clock or touches the host: frame numbers and the
// machine are given, which keeps it testable on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "st/machine.h"

namespace session {

inline constexpr std::size_t kRewindBudget = 64u << 20;

class RewindHistory {
 public:
  explicit RewindHistory(std::size_t budget_bytes = kRewindBudget);
  ~RewindHistory();
  RewindHistory(const RewindHistory&) = delete;
  RewindHistory& operator=(const RewindHistory&) = delete;

  // Keeps `m` as the moment before frame `frame` runs. Frames follow each
  // other; a frame not after the newest kept one starts the history afresh.
  void Keep(int32_t frame, const st::Machine& m);

  // Puts `m` back to the kept moment before frame `frame`
  // ran; the moments after it are dropped and it becomes the newest. The
  // frame image stays as it is and undrained audio is dropped. False when
  // that moment is not kept.
  bool Restore(int32_t frame, st::Machine& m);

  bool Empty() const { return moments_.empty(); }
  std::size_t Count() const { return moments_.size(); }
  // The oldest and newest kept frames; -1 when empty.
  int32_t Oldest() const { return moments_.empty() ? -1 : moments_.front().frame; }
  int32_t Newest() const { return moments_.empty() ? -1 : moments_.back().frame; }
  // Memory held: the kept moments, the newest RAM and the work buffers.
  std::size_t Bytes() const;
  // The compressed RAM differences alone (the benchmark's figure).
  std::size_t DeltaBytes() const { return delta_bytes_; }
  void Clear();

 private:
  struct Moment {
    int32_t frame = 0;
    st::MachineCore core;  // the game adapter's state included
    // zstd frame of this moment's RAM XOR the next moment's; empty for the
    // newest, whose RAM is `newest_ram_`.
    std::vector<uint8_t> delta;
  };
  static std::size_t MomentBytes(const Moment& moment);
  void DropOldest();

  std::size_t budget_;
  std::deque<Moment> moments_;
  std::vector<uint8_t> newest_ram_;
  std::vector<uint8_t> xor_;     // one RAM's worth
  std::vector<uint8_t> packed_;  // the compressor's worst case for it
  std::size_t moment_bytes_ = 0;
  std::size_t delta_bytes_ = 0;
  struct Zstd;
  std::unique_ptr<Zstd> zstd_;
};

// The line over the picture while the player rewinds: how far back from
// where the rewind started ("REWIND 12.4 s", `frames_back` frames at
// `frame_rate` per second), or "OLDEST MOMENT" once the oldest kept moment
// is reached and no further step back is possible.
std::string RewindLine(int32_t frames_back, double frame_rate, bool at_oldest);

}  // namespace session
