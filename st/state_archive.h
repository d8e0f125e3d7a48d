// How the parts of the machine are written into a save state and read back:
// little-endian fields appended to a chunk's payload and read from it, and
// the archive that does either through one function per part, so a part's
// fields are listed once for both directions (see st/state_file.h for the
// file around the chunks).
//
// Every part has `void Serialize(Archive&, Part&)` beside the part itself
// (st/mfp.h, st/acia_ikbd.h, st/shifter.h, st/ym2149.h, st/cpu_binding.h,
// st/machine.h, tos/state_chunk.h), and where a value read from a file could
// hang the machine, index outside a table or overflow, a check of the part
// beside it that names what is wrong.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace st {

class Machine;

// Limits of what a state may hold. A queue or buffer of a running machine
// is far shorter than kMaxStateQueue and a name far shorter than
// kMaxStateName; the caps only bound what a damaged state can make the
// reader allocate.
inline constexpr size_t kMaxChunkPayload = 64u << 20;
inline constexpr size_t kMaxStateQueue = 1u << 16;
inline constexpr size_t kMaxStateName = 255;
// A state is made between two frames, when every chip has been brought up
// to the machine's clock; a time further than a second (the CPU clock's
// cycles) from it cannot come from a running machine, and catching up with
// it would keep the next frame busy for as long as the gap.
inline constexpr uint64_t kMaxStateClockGap = 8021247;

// For the checks: within [low, high] (false for NaN), and a time near the
// machine's clock.
inline bool InRange(double v, double low, double high) { return v >= low && v <= high; }
inline bool NearClock(uint64_t t, uint64_t clock) {
  return (t < clock ? clock - t : t - clock) <= kMaxStateClockGap;
}

// Appends little-endian fields to a payload.
class FieldWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  // u32 length, then the bytes.
  void Bytes(const uint8_t* data, size_t size);
  void Bytes(const std::vector<uint8_t>& v) { Bytes(v.data(), v.size()); }
  void String(const std::string& s) { Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  // The bytes alone, no length before them.
  void Raw(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

// Reads little-endian fields from a payload, never past its end. A field
// past the end leaves the target as it was and counts as missing (a chunk
// written by an earlier version that had fewer fields); a length that runs
// past the end marks the payload broken.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit FieldReader(const std::vector<uint8_t>& v) : FieldReader(v.data(), v.size()) {}

  void U8(uint8_t& v) { v = static_cast<uint8_t>(Le(1, v)); }
  void Bool(bool& v) {
    uint8_t b = v ? 1 : 0;
    U8(b);
    v = b != 0;
  }
  void U16(uint16_t& v) { v = static_cast<uint16_t>(Le(2, v)); }
  void U32(uint32_t& v) { v = static_cast<uint32_t>(Le(4, v)); }
  void U64(uint64_t& v) { v = Le(8, v); }
  void I32(int32_t& v) {
    v = static_cast<int32_t>(static_cast<uint32_t>(Le(4, static_cast<uint32_t>(v))));
  }
  void I64(int64_t& v) { v = static_cast<int64_t>(Le(8, static_cast<uint64_t>(v))); }
  void F64(double& v) { v = std::bit_cast<double>(Le(8, std::bit_cast<uint64_t>(v))); }
  void F32(float& v) {
    v = std::bit_cast<float>(static_cast<uint32_t>(Le(4, std::bit_cast<uint32_t>(v))));
  }
  // A length-prefixed byte string of at most `max` bytes (longer: broken).
  void Bytes(std::vector<uint8_t>& v, size_t max);
  void String(std::string& s, size_t max);
  // Exactly `size` bytes with no length before them (fewer left: broken).
  void Raw(uint8_t* out, size_t size);
  // A count of elements that follow, each at least `min_element` bytes: a
  // count the rest of the payload cannot hold marks it broken (0 returned).
  uint32_t Count(size_t min_element);

  bool broken() const { return broken_; }
  size_t remaining() const { return size_ - pos_; }
  bool at_end() const { return pos_ >= size_; }

 private:
  uint64_t Le(int n, uint64_t keep) {
    if (size_ - pos_ < static_cast<size_t>(n)) {
      pos_ = size_;
      return keep;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool broken_ = false;
};

// One part's fields in one direction: appended to a payload being written,
// or read from a chunk's payload. Reading follows FieldReader: a field past
// the end keeps the value the part has (a chunk written by an earlier
// version with fewer fields), a length past the end marks the chunk broken.
class Archive {
 public:
  // Writing, into bytes().
  Archive() = default;
  // Reading the payload.
  Archive(const uint8_t* data, size_t size) : reading_(true), reader_(data, size) {}

  bool reading() const { return reading_; }

  void U8(uint8_t& v) { reading_ ? reader_.U8(v) : writer_.U8(v); }
  void Bool(bool& v) { reading_ ? reader_.Bool(v) : writer_.Bool(v); }
  void U16(uint16_t& v) { reading_ ? reader_.U16(v) : writer_.U16(v); }
  void U32(uint32_t& v) { reading_ ? reader_.U32(v) : writer_.U32(v); }
  void U64(uint64_t& v) { reading_ ? reader_.U64(v) : writer_.U64(v); }
  void I32(int32_t& v) { reading_ ? reader_.I32(v) : writer_.I32(v); }
  void I64(int64_t& v) { reading_ ? reader_.I64(v) : writer_.I64(v); }
  void F32(float& v) { reading_ ? reader_.F32(v) : writer_.F32(v); }
  void F64(double& v) { reading_ ? reader_.F64(v) : writer_.F64(v); }
  // Length-prefixed; read: at most `max` bytes (longer: broken).
  void Bytes(std::vector<uint8_t>& v, size_t max) {
    reading_ ? reader_.Bytes(v, max) : writer_.Bytes(v);
  }
  void String(std::string& s, size_t max) {
    reading_ ? reader_.String(s, max) : writer_.String(s);
  }
  // `size` bytes with no length before them; read: the payload must hold
  // them all (fewer: broken).
  void Raw(uint8_t* data, size_t size) {
    reading_ ? reader_.Raw(data, size) : writer_.Raw(data, size);
  }

  // The element count of a sequence (u32): written as `count`; read, the
  // count in the file, 0 and broken when the rest cannot hold that many
  // elements of at least `min_element` bytes.
  uint32_t Count(size_t count, size_t min_element) {
    if (!reading_) {
      writer_.U32(static_cast<uint32_t>(count));
      return static_cast<uint32_t>(count);
    }
    return reader_.Count(min_element);
  }
  // Reading: the chunk ends before the next field (a chunk of an earlier
  // version); a part keeps such fields' values. Writing: never.
  bool AtEnd() const { return reading_ && reader_.at_end(); }

  // What is wrong with the chunk, as the reason of the refusal ("damaged
  // (WHAT)"); the first one counts.
  void Fail(const char* what) {
    if (!error_) error_ = what;
  }
  bool broken() const { return error_ != nullptr || reader_.broken(); }
  const char* error() const { return error_; }

  // The payload written.
  std::vector<uint8_t>& bytes() { return writer_.bytes(); }

 private:
  bool reading_ = false;
  FieldWriter writer_;
  FieldReader reader_{nullptr, 0};
  const char* error_ = nullptr;
};

// A sequence of elements with push_back (a queue or a byte string), each
// through `element(archive, value)`. Read: a chunk ending before it keeps
// the sequence; at most `max` elements are taken.
template <class Sequence, class Element>
void SerializeSequence(Archive& a, Sequence& seq, size_t min_element, size_t max,
                       Element element) {
  if (a.AtEnd()) return;
  const uint32_t n = a.Count(seq.size(), min_element);
  if (!a.reading()) {
    for (auto& v : seq) element(a, v);
    return;
  }
  seq.clear();
  for (uint32_t i = 0; i < n && i < max; ++i) {
    typename Sequence::value_type v{};
    element(a, v);
    seq.push_back(v);
  }
}

}  // namespace st
