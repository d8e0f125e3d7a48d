// The TOS emulation's own state, kept with the machine so a copy carries it:
// the files GEMDOS can open and the open handles, the console key queue and
// shift state, the keyboard vector block, the XBIOS random seed and the
// IKBD packet being assembled by the keyboard handler. Declared here so the
// machine holds it without depending on the TOS layer that works on it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace st {

// Files the program can open by name: name -> contents.
using FileMap = std::map<std::string, std::vector<uint8_t>>;

// An open GEMDOS file.
struct OpenFile {
  std::string name;  // key into `files`
  uint64_t position = 0;
  bool dirty = false;  // written: saved into `save_folder` on close
};

// The open GEMDOS files, by handle. Handles 0-5 are the standard devices;
// a TOS process has 40 more for its own files (6 to 45), and an open beyond
// them fails, so a program that never closes its files runs out instead of
// growing the table without end. Free handles are kept as bits: the lowest
// is found in constant time.
class HandleTable {
 public:
  static constexpr int32_t kFirst = 6;
  static constexpr int32_t kCount = 40;

  // The open file of `handle`, or null.
  OpenFile* Find(int32_t handle) {
    return IsOpen(handle) ? &files_[static_cast<size_t>(handle - kFirst)] : nullptr;
  }
  // Opens `file` under the lowest free handle; -1 when all are taken.
  int32_t Open(OpenFile file) {
    if (open_ == kAll) return -1;
    const int slot = std::countr_one(open_);
    open_ |= uint64_t{1} << slot;
    files_[static_cast<size_t>(slot)] = std::move(file);
    return kFirst + slot;
  }
  // Frees an open handle (a handle not open is left alone).
  void Close(int32_t handle) {
    if (!IsOpen(handle)) return;
    open_ &= ~(uint64_t{1} << (handle - kFirst));
    files_[static_cast<size_t>(handle - kFirst)] = OpenFile{};
  }
  bool empty() const { return open_ == 0; }
  int size() const { return std::popcount(open_); }
  // The file of an open handle.
  OpenFile& operator[](int32_t handle) { return *Find(handle); }

 private:
  static constexpr uint64_t kAll = (uint64_t{1} << kCount) - 1;
  bool IsOpen(int32_t handle) const {
    return handle >= kFirst && handle < kFirst + kCount && (open_ >> (handle - kFirst) & 1);
  }
  std::array<OpenFile, kCount> files_{};
  uint64_t open_ = 0;  // bit n set: handle kFirst + n is open
};

struct TosState {
  FileMap files;                      // files GEMDOS can open
  std::string save_folder;            // where written files are saved
  HandleTable handles;                // open GEMDOS files
  bool handles_full_logged = false;   // "no more handles" is logged once
  std::set<std::string> files_full;   // files a write found at the size cap (logged once each)
  std::deque<uint32_t> console_keys;  // ASCII in bits 0-7, scan code in 16-23
  uint8_t shift_state = 0;            // 0 right Shift, 1 left Shift, 2 Control, 3 Alternate
  uint32_t kbdvbase = 0;              // KBDVECS block in RAM
  uint32_t random_seed = 0x12345678;  // XBIOS Random state
  std::vector<uint8_t> ikbd_packet;   // packet being assembled by ikbdsys
  uint64_t ikbd_packet_length = 0;    // its total length; 0 = none
  std::array<uint8_t, 2> joy_report{};
};

}  // namespace st
