// m68k-vectors: runs the single-instruction 68000 test vectors against the
// core and reports, per file, how many tests match in registers and memory
// and how many also match in cycle count.
//
//   m68k-vectors [--skip-missing] DIR [FILTER] [-v[N]]
//
// DIR holds *.json.bin files (binary layout: magic, count, then per test a
// name, the initial and final CPU state with the touched RAM words, and the
// bus transactions with the total cycle count). FILTER keeps only files whose
// name contains it; -v prints the first N (default 5) mismatching tests of
// each file with what differs. With --skip-missing a missing DIR is
// reported and the tool exits with 77 (the test suite's "skipped").
//
// TAS and TRAPV were not verified on hardware by the vectors' authors: their
// results are printed on lines of their own marked "(unverified)" and do not
// count towards "N passed, M failed" or the exit status.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_read.h"
#include "m68k/flat_memory.h"
#include "m68k/m68k.h"

namespace {

constexpr uint32_t kMemSize = 1u << 24;
uint8_t* g_mem = nullptr;
std::vector<uint32_t> g_touched;  // addresses written during a test

struct State {
  uint32_t reg[19];  // D0-D7, A0-A6, USP, SSP, SR, PC
  std::vector<std::pair<uint32_t, uint16_t>> ram;
};

struct Test {
  std::string name;
  State initial, final;
  uint32_t cycles = 0;
};

// A bounds-checked little-endian reader over one file.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  void seek(size_t p) {
    if (p > size_) ok_ = false;
    else pos_ = p;
  }
  uint32_t u32() {
    if (size_ - pos_ < 4 || !ok_) {
      ok_ = false;
      return 0;
    }
    uint32_t v = base::LittleEndian32(data_ + pos_);
    pos_ += 4;
    return v;
  }
  uint16_t u16() {
    if (size_ - pos_ < 2 || !ok_) {
      ok_ = false;
      return 0;
    }
    uint16_t v = base::LittleEndian16(data_ + pos_);
    pos_ += 2;
    return v;
  }
  std::string text(uint32_t n) {
    if (size_ - pos_ < n || !ok_) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

bool ReadState(Reader& r, State& s) {
  size_t start = r.pos();
  uint32_t len = r.u32();
  if (r.u32() != 0x01234567) return false;
  for (auto& v : s.reg) v = r.u32();
  r.u32();
  r.u32();  // prefetch words: also present in the RAM list
  uint32_t n = r.u32();
  if (!r.ok() || n > 1u << 20) return false;
  s.ram.clear();
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    uint32_t a = r.u32();
    uint16_t w = r.u16();
    s.ram.emplace_back(a, w);
  }
  r.seek(start + len);
  return r.ok();
}

bool ReadTest(Reader& r, Test& t) {
  size_t start = r.pos();
  uint32_t len = r.u32();
  if (r.u32() != 0xABC12367) return false;
  size_t name_start = r.pos();
  uint32_t name_len = r.u32();
  if (r.u32() != 0x89ABCDEF) return false;
  uint32_t text_len = r.u32();
  t.name = r.text(text_len);
  r.seek(name_start + name_len);
  if (!ReadState(r, t.initial) || !ReadState(r, t.final)) return false;
  r.u32();  // transactions block length
  if (r.u32() != 0x456789AB) return false;
  t.cycles = r.u32();
  r.seek(start + len);
  return r.ok();
}

const char* const kRegNames[19] = {"D0", "D1", "D2", "D3", "D4", "D5",  "D6",  "D7", "A0", "A1",
                                   "A2", "A3", "A4", "A5", "A6", "USP", "SSP", "SR", "PC"};

void LoadState(const State& s) {
  for (auto& [a, w] : s.ram) {
    g_mem[a & 0xFFFFFF] = uint8_t(w >> 8);
    g_mem[(a + 1) & 0xFFFFFF] = uint8_t(w);
  }
  m68k::SetReg(m68k::kRegSR, s.reg[17]);
  m68k::SetReg(m68k::kRegUSP, s.reg[15]);
  m68k::SetReg(m68k::kRegISP, s.reg[16]);
  for (int i = 0; i < 15; ++i) m68k::SetReg(i, s.reg[i]);
  m68k::SetReg(m68k::kRegPC, s.reg[18] - 4);
}

// The vectors' PC is the prefetch address, two words past the next
// instruction. A STOP that took effect is the exception: the 68000 fetches
// nothing after its immediate word, so the prefetch address is the address
// of the next instruction itself.
void ReadCore(uint32_t out[19], bool stopped) {
  for (int i = 0; i < 15; ++i) out[i] = m68k::GetReg(i);
  out[15] = m68k::GetReg(m68k::kRegUSP);
  out[16] = m68k::GetReg(m68k::kRegISP);
  out[17] = m68k::GetReg(m68k::kRegSR);
  out[18] = m68k::GetReg(m68k::kRegPC) + (stopped ? 0 : 4);
}

// True when the test runs a STOP in supervisor mode (so the core stops).
bool StopsTheCore(const Test& t) {
  uint32_t ppc = (t.initial.reg[18] - 4) & 0xFFFFFF;
  bool supervisor = t.initial.reg[17] & 0x2000;
  for (auto& [a, w] : t.initial.ram)
    if (a == ppc) return w == 0x4E72 && supervisor;
  return false;
}

struct Outcome {
  bool state_ok;
  bool cycles_ok;
};

// Runs one test; with report set, prints what differs.
Outcome RunTest(const Test& t, const std::vector<uint8_t>& blank, bool report) {
  m68k::SetContext(blank.data());
  LoadState(t.initial);
  int cycles = m68k::Execute(1);
  uint32_t got[19];
  ReadCore(got, StopsTheCore(t));
  bool ok = true;
  std::string diff;
  char buf[160];
  for (int i = 0; i < 19; ++i) {
    if (got[i] != t.final.reg[i]) {
      ok = false;
      std::snprintf(buf, sizeof buf, " %s=%08X(want %08X)", kRegNames[i], got[i], t.final.reg[i]);
      diff += buf;
    }
  }
  for (auto& [a, w] : t.final.ram) {
    uint16_t have = uint16_t(g_mem[a & 0xFFFFFF] << 8 | g_mem[(a + 1) & 0xFFFFFF]);
    if (have != w) {
      ok = false;
      std::snprintf(buf, sizeof buf, " [%06X]=%04X(want %04X)", a, have, w);
      diff += buf;
    }
  }
  bool cyc_ok = uint32_t(cycles) == t.cycles;
  if (!cyc_ok) {
    std::snprintf(buf, sizeof buf, " cycles=%d(want %u)", cycles, t.cycles);
    diff += buf;
  }
  if (report && (!ok || !cyc_ok)) {
    std::printf("  %s:%s\n    initial:", t.name.c_str(), diff.c_str());
    for (int i = 0; i < 19; ++i) std::printf(" %s=%08X", kRegNames[i], t.initial.reg[i]);
    std::printf("\n    ram:");
    for (auto& [a, w] : t.initial.ram) std::printf(" %06X:%04X", a, w);
    std::printf("\n");
  }
  // Clear what this test touched so that the next one sees zero memory.
  for (auto& [a, w] : t.initial.ram) {
    g_mem[a & 0xFFFFFF] = 0;
    g_mem[(a + 1) & 0xFFFFFF] = 0;
  }
  for (uint32_t a : g_touched) g_mem[a] = 0;
  g_touched.clear();
  return {ok, ok && cyc_ok};
}

bool Unverified(const std::string& file) {
  return file.rfind("TAS.", 0) == 0 || file.rfind("TRAPV.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, filter;
  int verbose = 0;
  bool skip_missing = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--skip-missing") {
      skip_missing = true;
    } else if (a.rfind("-v", 0) == 0) {
      verbose = a.size() > 2 ? std::max(1, std::atoi(a.c_str() + 2)) : 5;
    } else if (dir.empty()) {
      dir = a;
    } else {
      filter = a;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: m68k-vectors [--skip-missing] DIR [FILTER] [-v[N]]\n");
    return 2;
  }
  if (skip_missing && !std::filesystem::is_directory(dir)) {
    std::printf("m68k-vectors: %s is missing, skipped\n", dir.c_str());
    return 77;
  }
  std::error_code ec;
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    if (n.size() > 9 && n.compare(n.size() - 9, 9, ".json.bin") == 0 &&
        n.find(filter) != std::string::npos)
      files.push_back(n);
  }
  if (ec) {
    std::fprintf(stderr, "m68k-vectors: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
    return 2;
  }
  if (files.empty()) {
    std::fprintf(stderr, "m68k-vectors: no *.json.bin files in %s\n", dir.c_str());
    return 2;
  }
  std::sort(files.begin(), files.end());

  std::vector<uint8_t> memory(kMemSize, 0);
  g_mem = memory.data();
  // The whole 24-bit bus is RAM; what a test writes is noted, to be cleared.
  m68k::FlatMemory flat;
  flat.bytes = memory.data();
  flat.size = kMemSize;
  flat.written = &g_touched;
  m68k::StartFlatCore(flat, m68k::Callbacks{}, false);
  std::vector<uint8_t> blank(m68k::ContextSize());
  m68k::GetContext(blank.data());

  long passed = 0, failed = 0;
  bool bad_file = false;
  for (auto& f : files) {
    const std::vector<uint8_t> data =
        base::ReadWholeFile(dir + "/" + f).value_or(std::vector<uint8_t>{});
    Reader r(data.data(), data.size());
    uint32_t count = 0;
    if (r.u32() != 0x1A3F5D71 || (count = r.u32(), !r.ok())) {
      std::printf("%-24s unreadable (bad magic)\n", f.c_str());
      bad_file = true;
      continue;
    }
    long state_ok = 0, all_ok = 0, total = 0, reported = 0;
    Test t;
    bool truncated = false;
    for (uint32_t i = 0; i < count; ++i) {
      if (!ReadTest(r, t)) {
        truncated = true;
        break;
      }
      Outcome o = RunTest(t, blank, verbose > reported);
      ++total;
      state_ok += o.state_ok;
      all_ok += o.cycles_ok;
      if (!o.cycles_ok) ++reported;
    }
    bool unverified = Unverified(f);
    std::printf("%-24s %6ld %6ld %6ld%s%s\n", f.c_str(), state_ok, all_ok, total,
                unverified ? "  (unverified)" : "", truncated ? "  (truncated)" : "");
    if (truncated) bad_file = true;
    if (!unverified) {
      passed += all_ok;
      failed += total - all_ok;
    }
  }
  std::printf("%ld passed, %ld failed\n", passed, failed);
  return (failed > 0 || bad_file) ? 1 : 0;
}
