/*
 * Turns a machine into one checksummed file of tagged chunks and loads such a file back. A table
 * pairs each chunk id with one serialize function, which Archive runs for writing or reading, so
 * both directions share the field order. Loading takes three calls: ReadStateFile splits the
 * bytes, CheckIdentity compares the program, and RestoreMachine decodes the chunks. RestoreMachine
 * does not look at the identity itself, so CheckIdentity has to come before it. Failures come back
 * as false with a reason in `error`.
 */
#include "st/state_file.h"

#include <xxhash.h>
#include <zstd.h>

#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/mfp.h"
#include "st/ym2149.h"

namespace st {

namespace {

// Fast enough for a quick save between two frames; RAM is mostly zeros or
// repeated graphics and shrinks well at any level.
constexpr int kZstdLevel = 1;

void PutU32(std::vector<uint8_t>& out, uint32_t v) { base::AppendLittleEndian32(out, v); }
uint32_t GetU32(const uint8_t* p) { return base::LittleEndian32(p); }
// Low word first. The high word is widened before the shift, since shifting a 32-bit value by 32
// is undefined.
uint64_t GetU64(const uint8_t* p) {
  return static_cast<uint64_t>(GetU32(p)) | static_cast<uint64_t>(GetU32(p + 4)) << 32;
}

// Ids and names read from a file may hold any byte; those outside 0x20-0x7E become '?' before they
// enter a message, so "A", newline, "B" gives "A?B".
std::string Printable(const std::string& id) {
  std::string s;
  for (char c : id) s += (c >= 0x20 && c < 0x7F) ? c : '?';
  return s;
}

// The machine's chunks, in the order a state is read (the file holds them
// by id). Each names the part it holds; the order of the checks is theirs.
void SerializeCpu(Archive& a, Machine& m) {
  // The registers go through a local value: when reading, it starts as the CPU's present state, so
  // fields the chunk lacks keep it, and only Set puts the result back.
  m68k::CpuState c = m.cpu.Get();
  Serialize(a, c);
  if (a.reading()) m.cpu.Set(c);
}
void SerializeRam(Archive& a, Machine& m) { a.Raw(m.ram.data(), kRamSize); }
void SerializeRom(Archive& a, Machine& m) { a.Raw(m.rom.data(), kRomSize); }
// Pixel by pixel through U32, so the file is little-endian on any host; four bytes each add up to
// the exact_size of kFrameChunk.
void SerializeFrame(Archive& a, Machine& m) {
  for (uint32_t& pixel : m.frame) a.U32(pixel);
}

const StateChunk kMachineChunks[] = {
    {"CPU ", "CPU", SerializeCpu},
    {"MACH", "machine", SerializeCounters, CountersProblem},
    {"RAM ", "RAM", SerializeRam, nullptr, true, kRamSize},
    {"ROM ", "ROM", SerializeRom, nullptr, false, kRomSize},
    {"MFP ", "MFP", [](Archive& a, Machine& m) { Serialize(a, m.mfp); },
     [](const Machine& m) { return StateProblem(m.mfp, m.clock); }},
    {"ACIA", "ACIA", [](Archive& a, Machine& m) { Serialize(a, m.acia); },
     [](const Machine& m) { return StateProblem(m.acia); }},
    {"SHFT", "shifter", [](Archive& a, Machine& m) { Serialize(a, m.shifter); }},
    {"YM  ", "YM", [](Archive& a, Machine& m) { Serialize(a, m.ym); },
     [](const Machine& m) { return StateProblem(m.ym); }},
};
constexpr StateChunk kFrameChunk = {"FRAM", "frame image", SerializeFrame, nullptr, true,
                                    kFramePixels * 4u};

// The chunks of `m`: the machine's own, the TOS state's where the machine
// has one, and the frame image, in that order.
std::vector<const StateChunk*> ChunksOf(const Machine& m) {
  // The pointers refer to the static tables or to the chunk the machine points at, so they stay
  // valid after this returns.
  std::vector<const StateChunk*> chunks;
  for (const StateChunk& c : kMachineChunks) chunks.push_back(&c);
  if (m.tos_chunk) chunks.push_back(m.tos_chunk);
  chunks.push_back(&kFrameChunk);
  return chunks;
}

// The id is written without a length, so it must be exactly 4 characters or the reader loses its
// place in everything after it.
void AddChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& p) {
  out.insert(out.end(), id.begin(), id.end());
  PutU32(out, static_cast<uint32_t>(p.size()));
  out.insert(out.end(), p.begin(), p.end());
}

// A u32 length, the name, then the u64 hash: a name of 8 characters gives 4 + 8 + 8 = 20 bytes.
// ReadStateFile reads the fields in this order.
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
  // Both limits are tested before anything is allocated. Moving to the end after a failure makes
  // the fields that follow keep their values instead of being read from the wrong place.
  if (n > max || n > remaining()) {
    broken_ = true;
    pos_ = size_;
    return;
  }
  v.assign(data_ + pos_, data_ + pos_ + n);
  pos_ += n;
}

void FieldReader::Raw(uint8_t* out, size_t size) {
  if (remaining() < size) {
    broken_ = true;
    pos_ = size_;
    return;
  }
  std::memcpy(out, data_ + pos_, size);
  pos_ += size;
}

void FieldReader::String(std::string& s, size_t max) {
  std::vector<uint8_t> v;
  // Noted before Bytes moves the position: a string that is the last field also leaves the reader
  // at the end, yet must be assigned.
  const bool had = !at_end();
  Bytes(v, max);
  if (had && !broken_) s.assign(v.begin(), v.end());
}

uint32_t FieldReader::Count(size_t min_element) {
  uint32_t n = 0;
  U32(n);
  // Dividing avoids the overflow that n * min_element could run into. With 10 bytes left and
  // elements of at least 4, 10 / 4 = 2, so a count of 2 passes and 3 is broken.
  if (min_element > 0 && n > remaining() / min_element) {
    broken_ = true;
    pos_ = size_;
    return 0;
  }
  return n;
}

// CheckIdentity compares this value with the one stored in the file, so another seed or hash would
// refuse every state already saved.
uint64_t ProgramHash(const uint8_t* data, size_t size) { return XXH64(data, size, 0); }

std::vector<uint8_t> Compress(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(size));
  const size_t bound = ZSTD_compressBound(size);
  // Sized for the worst case behind the 4-byte size prefix, then cut to what zstd really wrote.
  out.resize(4 + bound);
  const size_t n = ZSTD_compress(out.data() + 4, bound, data, size, kZstdLevel);
  // Only a bound too small fails, and ZSTD_compressBound rules that out.
  out.resize(ZSTD_isError(n) ? 4 : 4 + n);
  return out;
}

bool Decompress(const uint8_t* data, size_t size, size_t max, std::vector<uint8_t>& out) {
  if (size < 4) return false;
  const uint32_t expected = GetU32(data);
  // Tested before the resize, so the size stated in the file cannot cause an allocation above
  // `max`.
  if (expected > max) return false;
  const unsigned long long content = ZSTD_getFrameContentSize(data + 4, size - 4);
  // zstd reports an unknown size or a bad frame header as values near the top of 64 bits, which no
  // u32 equals, so those frames are refused here too.
  if (content != expected) return false;
  out.resize(expected);
  const size_t n = ZSTD_decompress(out.data(), out.size(), data + 4, size - 4);
  return !ZSTD_isError(n) && n == expected;
}

StateChunks MachineChunks(const Machine& m) {
  // The parts are written through the same functions that read them, which
  // take the machine to change: they work on a copy.
  Machine copy = m;
  StateChunks chunks;
  for (const StateChunk* c : ChunksOf(m)) {
    Archive a;
    c->serialize(a, copy);
    chunks[c->id] = c->compressed ? Compress(a.bytes().data(), a.bytes().size())
                                  : std::move(a.bytes());
  }
  return chunks;
}

std::vector<uint8_t> WriteStateFile(const Machine& m, const StateIdentity& identity,
                                    const StateChunks& extra) {
  std::vector<uint8_t> out(kStateMagic, kStateMagic + sizeof kStateMagic);
  PutU32(out, kStateFormatVersion);
  // Magic and version fill 12 bytes; this adds 8 zero bytes to hold the hash, which can only be
  // computed once all chunks are in place.
  out.resize(kStateHeaderSize);
  AddChunk(out, "PROG", IdentityPayload(identity));
  for (const auto& [id, payload] : MachineChunks(m)) AddChunk(out, id, payload);
  // An extra chunk that reuses a machine chunk's id would be ignored on reading, because the first
  // one counts.
  for (const auto& [id, payload] : extra) AddChunk(out, id, payload);
  const uint64_t hash = XXH64(out.data() + kStateHeaderSize, out.size() - kStateHeaderSize, 0);
  for (int i = 0; i < 8; ++i)
    out[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(hash >> (8 * i));
  return out;
}

bool ReadStateFile(const uint8_t* data, size_t size, StateFile& out, std::string& error) {
  out = StateFile{};
  // The size test comes first so that memcmp and the header reads below stay inside the data.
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
  // Magic and version lie outside the hashed range, which starts at offset 20, and so have their
  // own tests above.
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
    // Compared with what is left rather than as pos + length, which could wrap where size_t is 32
    // bits. In a 40-byte file the first payload starts at 28, so a length of 12 fits and 13 is
    // refused.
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
  r.String(out.identity.program, kMaxStateName);
  r.U64(out.identity.program_hash);
  if (r.broken() || out.identity.program.empty()) {
    error = "damaged (program identity unreadable)";
    return false;
  }
  return true;
}

// The name is compared first, so a state of a different program is reported as such and not as
// another version.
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
  // Everything is read into a copy first, so a damaged chunk leaves the
  // machine as it was. A chunk the file lacks keeps the copy's value.
  Machine next = m;
  const std::vector<const StateChunk*> chunks = ChunksOf(m);
  for (const StateChunk* c : chunks) {
    const std::vector<uint8_t>* p = Find(file, c->id);
    if (!p) continue;
    auto broken = [&]() {
      error = std::string("damaged (") + c->name + " chunk)";
      return false;
    };
    // For a chunk of fixed size the limit is that size: Decompress refuses anything larger, and
    // the comparison below catches anything smaller.
    const size_t max = c->exact_size ? c->exact_size : kMaxChunkPayload;
    std::vector<uint8_t> bytes;
    if (c->compressed && !Decompress(p->data(), p->size(), max, bytes)) return broken();
    const std::vector<uint8_t>& payload = c->compressed ? bytes : *p;
    if (c->exact_size && payload.size() != c->exact_size) return broken();
    Archive a(payload.data(), payload.size());
    c->serialize(a, next);
    // Tested before broken(), which is also true when an error is set, so that the more specific
    // reason is reported.
    if (a.error()) {
      error = std::string("damaged (") + a.error() + ")";
      return false;
    }
    if (a.broken()) return broken();
  }
  // A second pass, because a check may need values from another chunk: the MFP's compares with the
  // clock, which belongs to the machine as a whole. It also covers values kept for chunks the file
  // lacks.
  for (const StateChunk* c : chunks) {
    if (const char* what = c->problem ? c->problem(next) : nullptr) {
      error = std::string("damaged (") + what + ")";
      return false;
    }
  }
  // Samples of the moment the state was made were heard then.
  next.audio.clear();
  // The only write to `m`, reached after every chunk has decoded and every check has passed.
  m = next;
  return true;
}

}  // namespace st
