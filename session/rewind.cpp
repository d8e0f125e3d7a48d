#include "session/rewind.h"

#include <algorithm>
#include <cstdio>

#include <zstd.h>

#include <cstring>
#include <utility>

namespace session {

namespace {

// zstd's fastest levels: the XOR of two frames is mostly long zero runs,
// which any level packs about equally well.
constexpr int kLevel = 1;

// What a moment's core holds on the heap besides its fixed size: queues,
// maps and strings of the chips and TOS state, and the hook table. File
// contents are shared with the machine, not copied.
constexpr std::size_t kCoreHeapEstimate = 2048;

// a ^= b over `size` bytes, a word at a time.
void XorInto(uint8_t* a, const uint8_t* b, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    x ^= y;
    std::memcpy(a + i, &x, 8);
  }
  for (; i < size; ++i) a[i] ^= b[i];
}

}  // namespace

struct RewindHistory::Zstd {
  ZSTD_CCtx* compress = ZSTD_createCCtx();
  ZSTD_DCtx* decompress = ZSTD_createDCtx();
  ~Zstd() {
    ZSTD_freeCCtx(compress);
    ZSTD_freeDCtx(decompress);
  }
};

// What a kept record costs besides its bytes: the vector and the deque's
// slot.
constexpr std::size_t kRecordOverhead = sizeof(std::vector<uint8_t>) + 16;

RewindHistory::RewindHistory(std::size_t budget_bytes, int32_t every)
    : budget_(budget_bytes),
      every_(every < 1 ? 1 : every),
      newest_ram_(st::kRamSize),
      xor_(st::kRamSize),
      packed_(ZSTD_compressBound(st::kRamSize)),
      zstd_(std::make_unique<Zstd>()) {}

RewindHistory::~RewindHistory() = default;

std::size_t RewindHistory::MomentBytes(const Moment& moment) {
  return sizeof(Moment) + kCoreHeapEstimate + moment.delta.capacity();
}

std::size_t RewindHistory::Bytes() const {
  return moment_bytes_ + record_bytes_ + newest_ram_.capacity() + xor_.capacity() +
         packed_.capacity();
}

void RewindHistory::Clear() {
  moments_.clear();
  records_.clear();
  newest_frame_ = -1;
  first_record_ = 0;
  record_bytes_ = 0;
  moment_bytes_ = 0;
  delta_bytes_ = 0;
}

void RewindHistory::DropOldest() {
  moment_bytes_ -= MomentBytes(moments_.front());
  delta_bytes_ -= moments_.front().delta.size();
  moments_.pop_front();
  // The records before the oldest moment can no longer be run again.
  while (!records_.empty() && first_record_ < moments_.front().frame) {
    record_bytes_ -= records_.front().capacity() + kRecordOverhead;
    records_.pop_front();
    ++first_record_;
  }
}

void RewindHistory::DropRecordsAfter(int32_t frame) {
  while (!records_.empty() && first_record_ + static_cast<int32_t>(records_.size()) - 1 > frame) {
    record_bytes_ -= records_.back().capacity() + kRecordOverhead;
    records_.pop_back();
  }
  newest_frame_ = frame;
}

bool RewindHistory::MomentDue(int32_t frame) const {
  return moments_.empty() || frame != newest_frame_ + 1 || frame % every_ == 0 || every_ == 1;
}

int32_t RewindHistory::MomentAtOrBefore(int32_t frame) const {
  for (auto it = moments_.rbegin(); it != moments_.rend(); ++it) {
    if (it->frame <= frame) return it->frame;
  }
  return -1;
}

bool RewindHistory::RecordOf(int32_t frame, patch::InputRecord& out) const {
  if (records_.empty() || frame < first_record_ ||
      frame >= first_record_ + static_cast<int32_t>(records_.size()))
    return false;
  const std::vector<uint8_t>& bytes = records_[static_cast<std::size_t>(frame - first_record_)];
  std::string error;
  return patch::Decode(bytes.data(), bytes.size(), out, error);
}

void RewindHistory::Keep(int32_t frame, const st::Machine& m, const patch::InputRecord& record) {
  if (!moments_.empty() && frame != newest_frame_ + 1) {
    // With a moment every frame, frames may skip: each one stands alone.
    if (every_ > 1 || frame <= newest_frame_) Clear();
  }
  const bool moment = moments_.empty() || frame % every_ == 0 || every_ == 1;
  if (moments_.empty() || records_.empty()) first_record_ = frame;
  if (every_ > 1) {
    std::vector<uint8_t> bytes = patch::Encode(record);
    record_bytes_ += bytes.capacity() + kRecordOverhead;
    records_.push_back(std::move(bytes));
  }
  newest_frame_ = frame;
  if (!moment) return;
  if (!moments_.empty()) {
    // The newest moment becomes an older one: its RAM is kept as the XOR
    // with this moment's, and `newest_ram_` takes this one's RAM, in one pass.
    const uint8_t* ram = m.ram.data();
    uint8_t* newest = newest_ram_.data();
    uint8_t* x = xor_.data();
    for (std::size_t i = 0; i < st::kRamSize; i += 8) {
      uint64_t a;
      uint64_t b;
      std::memcpy(&a, newest + i, 8);
      std::memcpy(&b, ram + i, 8);
      a ^= b;
      std::memcpy(x + i, &a, 8);
      std::memcpy(newest + i, &b, 8);
    }
    std::size_t size =
        ZSTD_compressCCtx(zstd_->compress, packed_.data(), packed_.size(), x, st::kRamSize, kLevel);
    // The bound makes a failure impossible for this size; were it to fail,
    // the history before this moment could not be rebuilt.
    if (ZSTD_isError(size)) {
      Clear();
    } else {
      Moment& previous = moments_.back();
      moment_bytes_ -= MomentBytes(previous);
      previous.delta.assign(packed_.begin(), packed_.begin() + static_cast<std::ptrdiff_t>(size));
      moment_bytes_ += MomentBytes(previous);
      delta_bytes_ += size;
    }
  }
  st::MachineCore core = st::CaptureCore(m);
  if (moments_.empty()) std::memcpy(newest_ram_.data(), m.ram.data(), st::kRamSize);
  moments_.push_back(Moment{frame, std::move(core), {}});
  moment_bytes_ += MomentBytes(moments_.back());
  while (moments_.size() > 1 && Bytes() > budget_) DropOldest();
}

bool RewindHistory::Restore(int32_t frame, st::Machine& m) {
  if (moments_.empty() || frame < moments_.front().frame || MomentAtOrBefore(frame) != frame)
    return false;
  DropRecordsAfter(frame);
  while (moments_.back().frame > frame) {
    Moment& previous = moments_[moments_.size() - 2];
    std::size_t size = ZSTD_decompressDCtx(zstd_->decompress, xor_.data(), xor_.size(),
                                           previous.delta.data(), previous.delta.size());
    if (ZSTD_isError(size) || size != st::kRamSize) return false;
    XorInto(newest_ram_.data(), xor_.data(), st::kRamSize);
    moment_bytes_ -= MomentBytes(moments_.back());
    moments_.pop_back();
    moment_bytes_ -= MomentBytes(previous);
    delta_bytes_ -= previous.delta.size();
    previous.delta = std::vector<uint8_t>();
    moment_bytes_ += MomentBytes(previous);
  }
  const Moment& moment = moments_.back();
  std::memcpy(m.ram.data(), newest_ram_.data(), st::kRamSize);
  st::RestoreCore(m, moment.core);
  m.audio.clear();
  return true;
}

std::string RewindLine(int32_t frames_back, double frame_rate, bool at_oldest) {
  if (at_oldest) return "OLDEST MOMENT";
  const double seconds = frame_rate > 0 ? std::max(0, frames_back) / frame_rate : 0;
  char text[32];
  std::snprintf(text, sizeof text, "REWIND %.1f s", seconds);
  return text;
}

}  // namespace session
