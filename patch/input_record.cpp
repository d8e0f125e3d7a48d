/*
 * Converts a frame's input record to bytes and back, compares records, and plays a record's
 * machine inputs into the ST. Encode and Decode go through the same fields in the same order with
 * no tags or version between them, so a change to one needs the same change in the other. Reader
 * remembers the first failure in `broken`, which lets Decode read on and judge the record once at
 * the end.
 */
#include "patch/input_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "st/wiring.h"

namespace patch {

namespace {

// Each list's length is stored in one byte; Encode drops entries beyond the 255th.
constexpr size_t kMaxEntries = 255;

// Numbers go out lowest byte first whatever the host's order: 0x1234 is written as 34 12. Floats
// go out as their bit pattern, so they come back exactly.
class Writer {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  std::vector<uint8_t> bytes;

 private:
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

// A read past the end sets `broken`, returns 0 and moves to the end, so later reads fail the same
// way and never touch memory outside the data.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  uint64_t U64() { return Le(8); }
  float F32() { return std::bit_cast<float>(U32()); }
  // 0 or 1; anything else breaks the record.
  bool Flag() {
    const uint8_t v = U8();
    if (v > 1) broken = true;
    return v == 1;
  }
  bool AtEnd() const { return pos_ == size_; }
  bool broken = false;

 private:
  uint64_t Le(int n) {
    // `pos_` never exceeds `size_`, so this subtraction cannot wrap, as adding `n` to the position
    // might.
    if (size_ - pos_ < static_cast<size_t>(n)) {
      broken = true;
      pos_ = size_;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
      v |= static_cast<uint64_t>(data_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Floats are compared by value: 0 equals -0, and a pad holding a NaN is not even equal to itself.
bool SamePad(const PadState& a, const PadState& b) {
  return a.left_x == b.left_x && a.left_y == b.left_y && a.right_x == b.right_x &&
         a.right_y == b.right_y && a.left_trigger == b.left_trigger &&
         a.right_trigger == b.right_trigger && a.buttons == b.buttons;
}

}  // namespace

// Inputs are applied in recorded order. For a key `code` is the key and `value` down or up; for a
// joystick they are the port and its bits.
void ApplyMachineInput(st::Machine& m, const InputRecord& record) {
  for (const StInput& input : record.machine) {
    if (input.kind == StInput::Kind::kKey) {
      st::KeyEvent(m, input.code, input.value != 0);
    } else {
      st::JoystickEvent(m, input.code, input.value);
    }
  }
}

// An empty record takes 31 bytes; each machine input adds 3, each event 6 and a pad 28.
std::vector<uint8_t> Encode(const InputRecord& record) {
  Writer w;
  w.U16(record.actions);
  w.U64(record.now_ms);
  const size_t inputs = std::min(record.machine.size(), kMaxEntries);
  w.U8(static_cast<uint8_t>(inputs));
  for (size_t i = 0; i < inputs; ++i) {
    const StInput& input = record.machine[i];
    w.U8(static_cast<uint8_t>(input.kind));
    w.U8(input.code);
    w.U8(input.value);
  }
  const size_t events = std::min(record.events.size(), kMaxEntries);
  w.U8(static_cast<uint8_t>(events));
  for (size_t i = 0; i < events; ++i) {
    const GameEvent& e = record.events[i];
    w.U8(static_cast<uint8_t>(e.type));
    w.U8(static_cast<uint8_t>(e.key));
    w.U8(static_cast<uint8_t>(e.letter));
    // Shift is bit 0 and repeat bit 1, so 3 is the highest value Decode accepts.
    w.U8(static_cast<uint8_t>((e.shift ? 1 : 0) | (e.repeat ? 2 : 0)));
    w.U8(static_cast<uint8_t>(e.button));
    w.U8(e.st_key);
  }
  // 0 is no pad, 1 a real one, 2 a virtual one. `virtual_pad` is not stored when there is no pad.
  w.U8(record.pad ? (record.virtual_pad ? 2 : 1) : 0);
  if (record.pad) {
    const PadState& p = *record.pad;
    for (float v : {p.left_x, p.left_y, p.right_x, p.right_y, p.left_trigger, p.right_trigger})
      w.F32(v);
    w.U32(p.buttons);
  }
  // The casts keep the bits, so a motion of -1 is written as FF FF FF FF and Decode's cast back
  // gives -1.
  w.U32(static_cast<uint32_t>(record.mouse_dx));
  w.U32(static_cast<uint32_t>(record.mouse_dy));
  w.U8(record.mouse_buttons);
  w.U8(record.aim.active ? 1 : 0);
  w.F32(record.aim.x);
  w.F32(record.aim.y);
  // `bytes` is a member, not a local variable, so without std::move the return would copy it.
  return std::move(w.bytes);
}

// Builds the record in `rec` and moves it to `out` only on success; after a failure `out` is
// unchanged and `error` says why.
bool Decode(const uint8_t* data, size_t size, InputRecord& out, std::string& error) {
  Reader r(data, size);
  InputRecord rec;
  rec.actions = r.U16();
  if ((rec.actions & ~kAllActions) != 0) r.broken = true;
  rec.now_ms = r.U64();
  const uint8_t inputs = r.U8();
  // Stopping at the first damage keeps a wrong count from adding up to 255 empty entries.
  for (uint8_t i = 0; i < inputs && !r.broken; ++i) {
    StInput input;
    const uint8_t kind = r.U8();
    if (kind > 1) r.broken = true;
    input.kind = static_cast<StInput::Kind>(kind);
    input.code = r.U8();
    input.value = r.U8();
    // The limit depends on the kind: a joystick's port is 0 or 1 with any bits, while a key may
    // have any code but its value must be 0 or 1.
    if (input.kind == StInput::Kind::kJoystick ? input.code > 1 : input.value > 1) r.broken = true;
    rec.machine.push_back(input);
  }
  const uint8_t events = r.U8();
  for (uint8_t i = 0; i < events && !r.broken; ++i) {
    GameEvent e;
    const uint8_t type = r.U8();
    const uint8_t key = r.U8();
    if (type > 2 || key > static_cast<uint8_t>(Key::kBackspace)) r.broken = true;
    e.type = static_cast<GameEvent::Type>(type);
    e.key = static_cast<Key>(key);
    e.letter = static_cast<char>(r.U8());
    const uint8_t flags = r.U8();
    if (flags > 3) r.broken = true;
    e.shift = (flags & 1) != 0;
    e.repeat = (flags & 2) != 0;
    // The cast through int8_t restores negative numbers: -1 was written as 255.
    e.button = static_cast<int8_t>(r.U8());
    e.st_key = r.U8();
    rec.events.push_back(e);
  }
  const uint8_t pad = r.U8();
  if (pad > 2) r.broken = true;
  if (pad == 1 || pad == 2) {
    rec.virtual_pad = pad == 2;
    PadState p;
    for (float* v :
         {&p.left_x, &p.left_y, &p.right_x, &p.right_y, &p.left_trigger, &p.right_trigger})
      *v = r.F32();
    p.buttons = r.U32();
    rec.pad = p;
  }
  rec.mouse_dx = static_cast<int32_t>(r.U32());
  rec.mouse_dy = static_cast<int32_t>(r.U32());
  rec.mouse_buttons = r.U8();
  if (rec.mouse_buttons > 3) r.broken = true;
  rec.aim.active = r.Flag();
  rec.aim.x = r.F32();
  rec.aim.y = r.F32();
  // Tested before AtEnd, because a read past the end also leaves the reader at the end.
  if (r.broken) {
    error = "input record damaged";
    return false;
  }
  if (!r.AtEnd()) {
    error = "input record followed by stray bytes";
    return false;
  }
  out = std::move(rec);
  return true;
}

bool operator==(const GameEvent& a, const GameEvent& b) {
  return a.type == b.type && a.key == b.key && a.letter == b.letter && a.shift == b.shift &&
         a.repeat == b.repeat && a.button == b.button && a.st_key == b.st_key;
}

bool operator==(const StInput& a, const StInput& b) {
  return a.kind == b.kind && a.code == b.code && a.value == b.value;
}

// The time counts too, so the same input at two different moments makes unequal records.
bool operator==(const InputRecord& a, const InputRecord& b) {
  const bool same_pad =
      a.pad.has_value() == b.pad.has_value() && (!a.pad || SamePad(*a.pad, *b.pad));
  return a.machine == b.machine && a.events == b.events && same_pad &&
         a.virtual_pad == b.virtual_pad && a.mouse_dx == b.mouse_dx && a.mouse_dy == b.mouse_dy &&
         a.mouse_buttons == b.mouse_buttons && a.aim.active == b.aim.active && a.aim.x == b.aim.x &&
         a.aim.y == b.aim.y && a.actions == b.actions && a.now_ms == b.now_ms;
}

}  // namespace patch
