#include "st/state_file.h"

#include <xxhash.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "base/bytes.h"
#include "st/machine.h"

namespace st {

namespace {

// A file GEMDOS holds is far smaller; the cap only bounds what a damaged
// state can make the reader allocate.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr size_t kMaxName = 255;
constexpr size_t kMaxQueue = 1u << 16;
// A state is made between two frames, when every chip has been brought up
// to the machine's clock; a time further than a second from it cannot come
// from a running machine, and catching up with it would keep the next frame
// busy for as long as the gap.
constexpr uint64_t kMaxClockGap = kCpuClock;
// Fast enough for a quick save between two frames; RAM is mostly zeros or
// repeated graphics and shrinks well at any level.
constexpr int kZstdLevel = 1;

void PutU32(std::vector<uint8_t>& out, uint32_t v) { base::AppendLittleEndian32(out, v); }
uint32_t GetU32(const uint8_t* p) { return base::LittleEndian32(p); }
uint64_t GetU64(const uint8_t* p) {
  return static_cast<uint64_t>(GetU32(p)) | static_cast<uint64_t>(GetU32(p + 4)) << 32;
}

std::string Printable(const std::string& id) {
  std::string s;
  for (char c : id) s += (c >= 0x20 && c < 0x7F) ? c : '?';
  return s;
}

// --- CPU ---
void WriteCpu(FieldWriter& w, const m68k::CpuState& c) {
  for (uint32_t r : c.r) w.U32(r);
  w.U32(c.pc);
  w.U32(c.sr);
  w.U32(c.n_flag);
  w.U32(c.z_flag);
  w.U32(c.usp);
  w.U32(c.ssp);
  w.I32(c.cycles);
  w.I32(c.budget);
  w.I32(c.irq_level);
  w.I32(c.nmi_pending);
  w.I32(c.stopped);
  w.I32(c.halted);
  w.I32(c.end_slice);
  w.I32(c.limit);
  w.I32(c.attention);
  w.I32(c.trace_pending);
  w.I32(c.trace_cancelled);
  w.I32(c.in_execute);
  w.U32(c.ppc);
  w.U32(c.fault_address);
  w.U32(c.fault_status);
  w.U32(c.fault_pc);
  w.U32(c.ae_pc);
  w.I32(c.ae_time);
  w.I32(c.ae_code);
  w.U32(c.fault_ir);
}
void ReadCpu(FieldReader& r, m68k::CpuState& c) {
  for (uint32_t& reg : c.r) r.U32(reg);
  r.U32(c.pc);
  r.U32(c.sr);
  r.U32(c.n_flag);
  r.U32(c.z_flag);
  r.U32(c.usp);
  r.U32(c.ssp);
  r.I32(c.cycles);
  r.I32(c.budget);
  r.I32(c.irq_level);
  r.I32(c.nmi_pending);
  r.I32(c.stopped);
  r.I32(c.halted);
  r.I32(c.end_slice);
  r.I32(c.limit);
  r.I32(c.attention);
  r.I32(c.trace_pending);
  r.I32(c.trace_cancelled);
  r.I32(c.in_execute);
  r.U32(c.ppc);
  r.U32(c.fault_address);
  r.U32(c.fault_status);
  r.U32(c.fault_pc);
  r.U32(c.ae_pc);
  r.I32(c.ae_time);
  r.I32(c.ae_code);
  r.U32(c.fault_ir);
}

// --- The machine record's own counters ---
struct MachineFields {
  int32_t cpu_speed = 1;
  int32_t cycle_remainder = 0;
  uint32_t screen_flips = 0;
  uint32_t vbl_acks = 0;
  uint64_t frame_start = 0;
  uint64_t clock = 0;
  uint64_t audio_clock = 0;
  bool stopped = false;
  bool vbl_pending = false;
};
MachineFields FieldsOf(const Machine& m) {
  return {m.cpu_speed, m.cycle_remainder, m.screen_flips, m.vbl_acks,   m.frame_start,
          m.clock,     m.audio_clock,     m.stopped,      m.vbl_pending};
}
void WriteMachineFields(FieldWriter& w, const MachineFields& f) {
  w.I32(f.cpu_speed);
  w.I32(f.cycle_remainder);
  w.U32(f.screen_flips);
  w.U32(f.vbl_acks);
  w.U64(f.frame_start);
  w.U64(f.clock);
  w.U64(f.audio_clock);
  w.Bool(f.stopped);
  w.Bool(f.vbl_pending);
}
void ReadMachineFields(FieldReader& r, MachineFields& f) {
  r.I32(f.cpu_speed);
  r.I32(f.cycle_remainder);
  r.U32(f.screen_flips);
  r.U32(f.vbl_acks);
  r.U64(f.frame_start);
  r.U64(f.clock);
  r.U64(f.audio_clock);
  r.Bool(f.stopped);
  r.Bool(f.vbl_pending);
}

// --- Chips ---
void WriteMfp(FieldWriter& w, const Mfp& mfp) {
  for (uint8_t v : mfp.regs) w.U8(v);
  for (const MfpTimer& t : mfp.timers) {
    w.U64(t.next);
    w.F64(t.period);
    w.F64(t.phase);
    w.I32(t.count);
  }
}
void ReadMfp(FieldReader& r, Mfp& mfp) {
  for (uint8_t& v : mfp.regs) r.U8(v);
  for (MfpTimer& t : mfp.timers) {
    r.U64(t.next);
    r.F64(t.period);
    r.F64(t.phase);
    r.I32(t.count);
  }
}

void WriteAcia(FieldWriter& w, const AciaIkbd& a) {
  w.U32(static_cast<uint32_t>(a.queue.size()));
  for (uint8_t b : a.queue) w.U8(b);
  w.U64(a.next);
  w.U8(a.data);
  w.U8(a.control);
  w.Bool(a.full);
  w.Bytes(a.command);
  w.Bool(a.joy_events);
  for (uint8_t v : a.joy_state) w.U8(v);
  w.Bool(a.mouse_on);
  w.Bool(a.mouse_y_invert);
  for (int32_t v : a.mouse_threshold) w.I32(v);
  for (int32_t v : a.mouse_accum) w.I32(v);
  w.U8(a.mouse_buttons);
  w.U8(a.mouse_reported_buttons);
}
void ReadAcia(FieldReader& r, AciaIkbd& a) {
  if (!r.at_end()) {
    const uint32_t n = std::min<uint32_t>(r.Count(1), kMaxQueue);
    a.queue.clear();
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t b = 0;
      r.U8(b);
      a.queue.push_back(b);
    }
  }
  r.U64(a.next);
  r.U8(a.data);
  r.U8(a.control);
  r.Bool(a.full);
  r.Bytes(a.command, kMaxQueue);
  r.Bool(a.joy_events);
  for (uint8_t& v : a.joy_state) r.U8(v);
  r.Bool(a.mouse_on);
  r.Bool(a.mouse_y_invert);
  for (int32_t& v : a.mouse_threshold) r.I32(v);
  for (int32_t& v : a.mouse_accum) r.I32(v);
  r.U8(a.mouse_buttons);
  r.U8(a.mouse_reported_buttons);
}

void WriteShifter(FieldWriter& w, const Shifter& s) {
  w.U8(s.screen_base_high);
  w.U8(s.screen_base_mid);
  w.U8(s.resolution);
  w.U8(s.sync_mode);
  for (uint16_t v : s.palette) w.U16(v);
  w.U32(s.video_base);
  w.I32(s.line);
}
void ReadShifter(FieldReader& r, Shifter& s) {
  r.U8(s.screen_base_high);
  r.U8(s.screen_base_mid);
  r.U8(s.resolution);
  r.U8(s.sync_mode);
  for (uint16_t& v : s.palette) r.U16(v);
  r.U32(s.video_base);
  r.I32(s.line);
}

void WriteYm(FieldWriter& w, const Ym2149& y) {
  for (uint8_t v : y.regs) w.U8(v);
  w.F64(y.step_ticks);
  w.F64(y.ticks_per_sample);
  w.F64(y.sample_time);
  w.F64(y.sample_sum);
  w.F64(y.step_time);
  w.F64(y.clock);
  for (uint32_t v : y.tone_counter) w.U32(v);
  for (uint32_t v : y.tone_out) w.U32(v);
  w.U32(y.noise_counter);
  w.U32(y.noise_lfsr);
  w.U32(y.noise_out);
  w.U32(y.noise_half);
  w.U32(y.env_counter);
  w.U32(y.env_step);
  w.U32(y.env_holding);
  w.U32(y.env_invert);
  w.U32(y.env_hold_level);
  w.F64(y.dc);
  w.I32(y.select);
}
void ReadYm(FieldReader& r, Ym2149& y) {
  for (uint8_t& v : y.regs) r.U8(v);
  r.F64(y.step_ticks);
  r.F64(y.ticks_per_sample);
  r.F64(y.sample_time);
  r.F64(y.sample_sum);
  r.F64(y.step_time);
  r.F64(y.clock);
  for (uint32_t& v : y.tone_counter) r.U32(v);
  for (uint32_t& v : y.tone_out) r.U32(v);
  r.U32(y.noise_counter);
  r.U32(y.noise_lfsr);
  r.U32(y.noise_out);
  r.U32(y.noise_half);
  r.U32(y.env_counter);
  r.U32(y.env_step);
  r.U32(y.env_holding);
  r.U32(y.env_invert);
  r.U32(y.env_hold_level);
  r.F64(y.dc);
  int32_t select = y.select;
  r.I32(select);
  y.select = select;
}

// --- Values the chips rely on ---
// Each returns what is wrong, or nullptr. Only what would hang the machine,
// index outside a table or overflow is refused: a value that merely sounds
// or plays oddly is the state's own business.

bool Within(double v, double low, double high) { return v >= low && v <= high; }  // false for NaN

bool Near(uint64_t t, uint64_t clock) {
  return (t < clock ? clock - t : t - clock) <= kMaxClockGap;
}

const char* CheckMachineFields(const MachineFields& f) {
  // The remainder is added to the cycles the core ran as an unsigned count.
  if (f.cycle_remainder < 0 || f.cycle_remainder >= f.cpu_speed) return "machine clock";
  if (f.clock > f.audio_clock && f.clock - f.audio_clock > kMaxClockGap) return "machine clock";
  // A stopped machine's frames go on without its clock.
  if (!f.stopped && f.frame_start > f.clock && f.frame_start - f.clock > kMaxClockGap)
    return "machine clock";
  return nullptr;
}

const char* CheckMfp(const Mfp& mfp, uint64_t clock) {
  for (const MfpTimer& t : mfp.timers) {
    // Event counting reloads from the data register (1-256).
    if (t.count < 0 || t.count > 256) return "MFP counter";
    if (t.next == 0) continue;  // stopped: a start sets period and phase anew
    // Each expiry moves on by the whole cycles of period + phase, at least
    // one; a timer far behind the clock would expire that many times, one far
    // ahead overflows the count a data register read works out.
    if (!Near(t.next, clock) || !Within(t.period, 1.0, TimerPeriod(7, 256)) ||
        !Within(t.phase, 0.0, 1.0))
      return "MFP timer";
  }
  return nullptr;
}

const char* CheckAcia(const AciaIkbd& a) {
  // Mouse motion is compared by its magnitude and added to; far beyond what
  // any report leaves behind, those overflow.
  constexpr int32_t kMaxMotion = 1 << 24;
  for (int32_t v : a.mouse_accum) {
    if (v < -kMaxMotion || v > kMaxMotion) return "mouse motion";
  }
  return nullptr;
}

const char* CheckYm(const Ym2149& y) {
  // The generator moves on by whole steps and whole samples: a step or a
  // sample shorter than a chip tick (or none, or NaN) never lets a call end,
  // and times outside their step or sample run it backwards.
  constexpr double kMax = std::numeric_limits<double>::max();
  if (!Within(y.step_ticks, 1.0, kMax) || !Within(y.ticks_per_sample, 1.0, kMax) ||
      !Within(y.step_time, 0.0, y.step_ticks) || !Within(y.sample_time, 0.0, y.ticks_per_sample) ||
      !Within(y.sample_sum, 0.0, y.ticks_per_sample) || !Within(y.dc, -2.0, 2.0))
    return "sound timing";
  // Levels index the 32-step volume table; a held envelope's step is not
  // read (it stays at 32 when a single cycle ends).
  if (y.env_hold_level > 31 || (!y.env_holding && y.env_step > 31)) return "sound envelope";
  return nullptr;
}

// --- TOS ---
void WriteStrings(FieldWriter& w, const std::set<std::string>& set) {
  w.U32(static_cast<uint32_t>(set.size()));
  for (const std::string& s : set) w.String(s);
}
void ReadStrings(FieldReader& r, std::set<std::string>& set) {
  if (r.at_end()) return;
  const uint32_t n = r.Count(4);
  set.clear();
  for (uint32_t i = 0; i < n && !r.broken(); ++i) {
    std::string s;
    r.String(s, kMaxName);
    set.insert(std::move(s));
  }
}

void WriteTos(FieldWriter& w, const TosState& t) {
  w.U32(static_cast<uint32_t>(t.files.size()));
  for (const auto& [name, bytes] : t.files) {
    w.String(name);
    w.Bytes(bytes.get());
  }
  HandleTable handles = t.handles;
  w.U32(static_cast<uint32_t>(handles.size()));
  handles.ForEach([&](int32_t handle, const OpenFile& f) {
    w.I32(handle);
    w.String(f.name);
    w.U64(f.position);
    w.Bool(f.dirty);
    w.Bool(f.written);
  });
  w.Bool(t.handles_full_logged);
  WriteStrings(w, t.files_full);
  w.U32(static_cast<uint32_t>(t.console_keys.size()));
  for (uint32_t k : t.console_keys) w.U32(k);
  w.U8(t.shift_state);
  w.U32(t.kbdvbase);
  w.U32(t.random_seed);
  w.Bytes(t.ikbd_packet);
  w.U64(t.ikbd_packet_length);
  for (uint8_t v : t.joy_report) w.U8(v);
}

// Rebuilds the handle table with each file under its own handle number.
bool RebuildHandles(const std::vector<std::pair<int32_t, OpenFile>>& open, HandleTable& table) {
  table = HandleTable{};
  int32_t highest = HandleTable::kFirst - 1;
  for (const auto& [handle, file] : open) {
    if (handle < HandleTable::kFirst || handle >= HandleTable::kFirst + HandleTable::kCount)
      return false;
    highest = std::max(highest, handle);
  }
  for (int32_t h = HandleTable::kFirst; h <= highest; ++h) table.Open(OpenFile{});
  for (int32_t h = HandleTable::kFirst; h <= highest; ++h) {
    auto it = std::find_if(open.begin(), open.end(), [h](const auto& e) { return e.first == h; });
    if (it == open.end()) {
      table.Close(h);
    } else {
      table[h] = it->second;
    }
  }
  return true;
}

bool ReadTos(FieldReader& r, TosState& t, std::string& error) {
  if (!r.at_end()) {
    const uint32_t n = r.Count(8);
    t.files.clear();
    for (uint32_t i = 0; i < n && !r.broken(); ++i) {
      std::string name;
      std::vector<uint8_t> bytes;
      r.String(name, kMaxName);
      r.Bytes(bytes, kMaxFileBytes);
      t.files[name] = std::move(bytes);
    }
  }
  if (!r.at_end()) {
    const uint32_t n = r.Count(18);
    if (n > static_cast<uint32_t>(HandleTable::kCount)) {
      error = "too many open files";
      return false;
    }
    std::vector<std::pair<int32_t, OpenFile>> open;
    for (uint32_t i = 0; i < n && !r.broken(); ++i) {
      int32_t handle = 0;
      OpenFile f;
      r.I32(handle);
      r.String(f.name, kMaxName);
      r.U64(f.position);
      r.Bool(f.dirty);
      r.Bool(f.written);
      for (const auto& e : open) {
        if (e.first == handle) {
          error = "a file handle open twice";
          return false;
        }
      }
      open.emplace_back(handle, std::move(f));
    }
    if (!r.broken() && !RebuildHandles(open, t.handles)) {
      error = "a file handle out of range";
      return false;
    }
  }
  r.Bool(t.handles_full_logged);
  ReadStrings(r, t.files_full);
  if (!r.at_end()) {
    const uint32_t n = std::min<uint32_t>(r.Count(4), kMaxQueue);
    t.console_keys.clear();
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t k = 0;
      r.U32(k);
      t.console_keys.push_back(k);
    }
  }
  r.U8(t.shift_state);
  r.U32(t.kbdvbase);
  r.U32(t.random_seed);
  r.Bytes(t.ikbd_packet, kMaxQueue);
  r.U64(t.ikbd_packet_length);
  for (uint8_t& v : t.joy_report) r.U8(v);
  if (r.broken()) error = "the TOS chunk is damaged";
  return !r.broken();
}

void AddChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& p) {
  out.insert(out.end(), id.begin(), id.end());
  PutU32(out, static_cast<uint32_t>(p.size()));
  out.insert(out.end(), p.begin(), p.end());
}

std::vector<uint8_t> IdentityPayload(const StateIdentity& identity) {
  FieldWriter w;
  w.String(identity.program);
  w.U64(identity.program_hash);
  return std::move(w.bytes());
}

const std::vector<uint8_t>* Find(const StateFile& file, const char* id) {
  auto it = file.chunks.find(id);
  return it == file.chunks.end() ? nullptr : &it->second;
}

}  // namespace

void FieldWriter::Bytes(const uint8_t* data, size_t size) {
  U32(static_cast<uint32_t>(size));
  bytes_.insert(bytes_.end(), data, data + size);
}

void FieldReader::Bytes(std::vector<uint8_t>& v, size_t max) {
  if (at_end()) return;
  uint32_t n = 0;
  U32(n);
  if (n > max || n > remaining()) {
    broken_ = true;
    pos_ = size_;
    return;
  }
  v.assign(data_ + pos_, data_ + pos_ + n);
  pos_ += n;
}

void FieldReader::String(std::string& s, size_t max) {
  std::vector<uint8_t> v;
  const bool had = !at_end();
  Bytes(v, max);
  if (had && !broken_) s.assign(v.begin(), v.end());
}

uint32_t FieldReader::Count(size_t min_element) {
  uint32_t n = 0;
  U32(n);
  if (min_element > 0 && n > remaining() / min_element) {
    broken_ = true;
    pos_ = size_;
    return 0;
  }
  return n;
}

uint64_t ProgramHash(const uint8_t* data, size_t size) { return XXH64(data, size, 0); }

std::vector<uint8_t> Compress(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(size));
  const size_t bound = ZSTD_compressBound(size);
  out.resize(4 + bound);
  const size_t n = ZSTD_compress(out.data() + 4, bound, data, size, kZstdLevel);
  // Only a bound too small fails, and ZSTD_compressBound rules that out.
  out.resize(ZSTD_isError(n) ? 4 : 4 + n);
  return out;
}

bool Decompress(const uint8_t* data, size_t size, size_t max, std::vector<uint8_t>& out) {
  if (size < 4) return false;
  const uint32_t expected = GetU32(data);
  if (expected > max) return false;
  const unsigned long long content = ZSTD_getFrameContentSize(data + 4, size - 4);
  if (content != expected) return false;
  out.resize(expected);
  const size_t n = ZSTD_decompress(out.data(), out.size(), data + 4, size - 4);
  return !ZSTD_isError(n) && n == expected;
}

StateChunks MachineChunks(const Machine& m) {
  StateChunks chunks;
  {
    FieldWriter w;
    WriteCpu(w, m.cpu.Get());
    chunks["CPU "] = std::move(w.bytes());
  }
  {
    FieldWriter w;
    WriteMachineFields(w, FieldsOf(m));
    chunks["MACH"] = std::move(w.bytes());
  }
  chunks["RAM "] = Compress(m.ram.data(), m.ram.size());
  chunks["ROM "] = std::vector<uint8_t>(m.rom.begin(), m.rom.end());
  {
    FieldWriter w;
    WriteMfp(w, m.mfp);
    chunks["MFP "] = std::move(w.bytes());
  }
  {
    FieldWriter w;
    WriteAcia(w, m.acia);
    chunks["ACIA"] = std::move(w.bytes());
  }
  {
    FieldWriter w;
    WriteShifter(w, m.shifter);
    chunks["SHFT"] = std::move(w.bytes());
  }
  {
    FieldWriter w;
    WriteYm(w, m.ym);
    chunks["YM  "] = std::move(w.bytes());
  }
  {
    FieldWriter w;
    WriteTos(w, m.tos);
    chunks["TOS "] = Compress(w.bytes().data(), w.bytes().size());
  }
  {
    FieldWriter w;
    for (uint32_t p : m.frame) w.U32(p);
    chunks["FRAM"] = Compress(w.bytes().data(), w.bytes().size());
  }
  return chunks;
}

std::vector<uint8_t> WriteStateFile(const Machine& m, const StateIdentity& identity,
                                    const StateChunks& extra) {
  std::vector<uint8_t> out(kStateMagic, kStateMagic + sizeof kStateMagic);
  PutU32(out, kStateFormatVersion);
  out.resize(kStateHeaderSize);
  AddChunk(out, "PROG", IdentityPayload(identity));
  for (const auto& [id, payload] : MachineChunks(m)) AddChunk(out, id, payload);
  for (const auto& [id, payload] : extra) AddChunk(out, id, payload);
  const uint64_t hash = XXH64(out.data() + kStateHeaderSize, out.size() - kStateHeaderSize, 0);
  for (int i = 0; i < 8; ++i)
    out[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(hash >> (8 * i));
  return out;
}

bool ReadStateFile(const uint8_t* data, size_t size, StateFile& out, std::string& error) {
  out = StateFile{};
  if (size < kStateHeaderSize || std::memcmp(data, kStateMagic, sizeof kStateMagic) != 0) {
    error = size < sizeof kStateMagic ? "too short to be a save state" : "not a save state";
    return false;
  }
  if (size > kMaxStateFileSize) {
    error = "too large for a save state";
    return false;
  }
  out.version = GetU32(data + 8);
  if (out.version == 0) {  // no version ever wrote it
    error = "damaged (format version 0)";
    return false;
  }
  if (out.version > kStateFormatVersion) {
    error = "written by a newer version (state format " + std::to_string(out.version) + ")";
    return false;
  }
  if (XXH64(data + kStateHeaderSize, size - kStateHeaderSize, 0) != GetU64(data + 12)) {
    error = "damaged (checksum mismatch)";
    return false;
  }
  size_t pos = kStateHeaderSize;
  while (pos < size) {
    if (size - pos < 8) {
      error = "damaged (a chunk header is cut off)";
      return false;
    }
    const std::string id(reinterpret_cast<const char*>(data + pos), 4);
    const uint32_t length = GetU32(data + pos + 4);
    pos += 8;
    if (length > size - pos || length > kMaxChunkPayload) {
      error = "damaged (chunk \"" + Printable(id) + "\" runs past the end)";
      return false;
    }
    // A repeated chunk: the first counts, like a reader that stops at it.
    out.chunks.emplace(id, std::vector<uint8_t>(data + pos, data + pos + length));
    pos += length;
  }
  const std::vector<uint8_t>* prog = Find(out, "PROG");
  if (!prog) {
    error = "damaged (no program identity)";
    return false;
  }
  FieldReader r(*prog);
  r.String(out.identity.program, kMaxName);
  r.U64(out.identity.program_hash);
  if (r.broken() || out.identity.program.empty()) {
    error = "damaged (program identity unreadable)";
    return false;
  }
  return true;
}

bool CheckIdentity(const StateFile& file, const StateIdentity& expected, std::string& error) {
  if (file.identity.program != expected.program) {
    error = "made for " + Printable(file.identity.program) + ", not " + expected.program;
    return false;
  }
  if (file.identity.program_hash != expected.program_hash) {
    error = "made with another version of " + expected.program;
    return false;
  }
  return true;
}

bool RestoreMachine(const StateFile& file, Machine& m, std::string& error) {
  // Everything is decoded into copies first, so a damaged chunk leaves the
  // machine as it was.
  m68k::CpuState cpu = m.cpu.Get();
  MachineFields fields = FieldsOf(m);
  std::optional<std::vector<uint8_t>> ram;
  Mfp mfp = m.mfp;
  AciaIkbd acia = m.acia;
  Shifter shifter = m.shifter;
  Ym2149 ym = m.ym;
  TosState tos = m.tos;
  std::optional<std::vector<uint8_t>> frame;
  auto broken = [&error](const char* what) {
    error = std::string("damaged (") + what + " chunk)";
    return false;
  };
  auto out_of_range = [&error](const char* what) {
    error = std::string("damaged (") + what + ")";
    return false;
  };

  if (const auto* p = Find(file, "CPU ")) {
    FieldReader r(*p);
    ReadCpu(r, cpu);
  }
  if (const auto* p = Find(file, "MACH")) {
    FieldReader r(*p);
    ReadMachineFields(r, fields);
  }
  if (const auto* p = Find(file, "RAM ")) {
    std::vector<uint8_t> bytes;
    if (!Decompress(p->data(), p->size(), kRamSize, bytes) || bytes.size() != kRamSize)
      return broken("RAM");
    ram = std::move(bytes);
  }
  if (const auto* p = Find(file, "ROM ")) {
    if (p->size() != kRomSize) return broken("ROM");
  }
  if (const auto* p = Find(file, "MFP ")) {
    FieldReader r(*p);
    ReadMfp(r, mfp);
  }
  if (const auto* p = Find(file, "ACIA")) {
    FieldReader r(*p);
    ReadAcia(r, acia);
    if (r.broken()) return broken("ACIA");
  }
  if (const auto* p = Find(file, "SHFT")) {
    FieldReader r(*p);
    ReadShifter(r, shifter);
  }
  if (const auto* p = Find(file, "YM  ")) {
    FieldReader r(*p);
    ReadYm(r, ym);
  }
  if (const auto* p = Find(file, "TOS ")) {
    std::vector<uint8_t> bytes;
    if (!Decompress(p->data(), p->size(), kMaxChunkPayload, bytes)) return broken("TOS");
    FieldReader r(bytes);
    std::string why;
    if (!ReadTos(r, tos, why)) {
      error = "damaged (" + why + ")";
      return false;
    }
  }
  if (const auto* p = Find(file, "FRAM")) {
    std::vector<uint8_t> bytes;
    if (!Decompress(p->data(), p->size(), kFramePixels * 4u, bytes) ||
        bytes.size() != kFramePixels * 4u)
      return broken("frame image");
    frame = std::move(bytes);
  }
  if (fields.cpu_speed < 1) return broken("machine");
  if (const char* what = CheckMachineFields(fields)) return out_of_range(what);
  if (const char* what = CheckMfp(mfp, fields.clock)) return out_of_range(what);
  if (const char* what = CheckAcia(acia)) return out_of_range(what);
  if (const char* what = CheckYm(ym)) return out_of_range(what);

  m.cpu.Set(cpu);
  m.cpu_speed = fields.cpu_speed;
  m.cycle_remainder = fields.cycle_remainder;
  m.screen_flips = fields.screen_flips;
  m.vbl_acks = fields.vbl_acks;
  m.frame_start = fields.frame_start;
  m.clock = fields.clock;
  m.audio_clock = fields.audio_clock;
  m.stopped = fields.stopped;
  m.vbl_pending = fields.vbl_pending;
  if (ram) std::memcpy(m.ram.data(), ram->data(), kRamSize);
  if (const auto* p = Find(file, "ROM ")) std::copy(p->begin(), p->end(), m.rom.begin());
  m.mfp = mfp;
  m.acia = std::move(acia);
  m.shifter = shifter;
  m.ym = ym;
  // The folder saves go to and the reports not yet shown are this
  // session's, not the state's.
  tos.save_folder = m.tos.save_folder;
  tos.save_reports = m.tos.save_reports;
  tos.unsaved = m.tos.unsaved;
  m.tos = std::move(tos);
  if (frame) {
    FieldReader r(*frame);
    for (uint32_t& pixel : m.frame) r.U32(pixel);
  }
  // Samples of the moment the state was made were heard then.
  m.audio.clear();
  return true;
}

}  // namespace st
