// The TOS emulation's own state, kept with the machine so a copy carries it:
// the files GEMDOS can open and the open handles, the written files not yet
// saved and the save results to show, the console key queue and
// shift state, the keyboard vector block, the XBIOS random seed and the
// IKBD packet being assembled by the keyboard handler. Declared here so the
// machine holds it without depending on the TOS layer that works on it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace st {

// A file's bytes, shared by machine copies until one of them writes: the
// second game's look-ahead copies the machine every frame, and the files it
// holds (anything from the disk and the user folder) would otherwise be
// copied with it. Writing goes through Writable(), which gives this holder
// a private copy first when any other holder shares the bytes, so a copy
// stays a value of its own. The machine lives on one thread; the sharing
// count is read without other threads copying it at the same time.
class FileBytes {
 public:
  FileBytes() = default;
  // Implicit both ways: a byte vector stands for a file's contents wherever
  // one is asked for, and a file is read as its byte vector.
  FileBytes(std::vector<uint8_t> bytes)
      : bytes_(std::make_shared<std::vector<uint8_t>>(std::move(bytes))) {}

  const std::vector<uint8_t>& get() const { return bytes_ ? *bytes_ : Empty(); }
  operator const std::vector<uint8_t>&() const { return get(); }
  size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  const uint8_t* data() const { return get().data(); }
  const uint8_t& operator[](size_t i) const { return get()[i]; }
  using const_iterator = std::vector<uint8_t>::const_iterator;
  const_iterator begin() const { return get().begin(); }
  const_iterator end() const { return get().end(); }
  friend bool operator==(const FileBytes& a, const std::vector<uint8_t>& b) { return a.get() == b; }
  friend bool operator==(const FileBytes& a, const FileBytes& b) { return a.get() == b.get(); }

  // The bytes to change, this holder's alone from here on.
  std::vector<uint8_t>& Writable() {
    if (!bytes_) {
      bytes_ = std::make_shared<std::vector<uint8_t>>();
    } else if (bytes_.use_count() > 1) {
      bytes_ = std::make_shared<std::vector<uint8_t>>(*bytes_);
    }
    return *bytes_;
  }

 private:
  static const std::vector<uint8_t>& Empty() {
    static const std::vector<uint8_t> empty;
    return empty;
  }
  // Never changed while shared: only Writable() hands out a changeable
  // reference, after making the bytes private.
  std::shared_ptr<std::vector<uint8_t>> bytes_;
};

// Files the program can open by name: name -> contents.
using FileMap = std::map<std::string, FileBytes>;

// What became of a save the player should hear about: a save that failed
// (the file is kept and tried again), or a later one that got it saved.
struct SaveReport {
  std::string name;  // the GEMDOS name
  bool saved = false;
};

// An open GEMDOS file.
struct OpenFile {
  std::string name;  // key into `files`
  uint64_t position = 0;
  bool dirty = false;    // created or written: saved into `save_folder` on close
  bool written = false;  // data written through this handle: saved at the session's end too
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
  // Calls f(handle, file) for each open handle, lowest first.
  template <typename F>
  void ForEach(F&& f) {
    for (int slot = 0; slot < kCount; ++slot) {
      if (open_ >> slot & 1) f(kFirst + slot, files_[static_cast<size_t>(slot)]);
    }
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
  FileMap files;                         // files GEMDOS can open
  std::string save_folder;               // where written files are saved
  HandleTable handles;                   // open GEMDOS files
  bool handles_full_logged = false;      // "no more handles" is logged once
  std::set<std::string> files_full;      // files a write found at the size cap (logged once each)
  std::set<std::string> unsaved;         // written and closed, but the save failed: tried again
  std::vector<SaveReport> save_reports;  // for the session to show; it takes them each frame
  std::deque<uint32_t> console_keys;     // ASCII in bits 0-7, scan code in 16-23
  uint8_t shift_state = 0;               // 0 right Shift, 1 left Shift, 2 Control, 3 Alternate
  uint32_t kbdvbase = 0;                 // KBDVECS block in RAM
  uint32_t random_seed = 0x12345678;     // XBIOS Random state
  std::vector<uint8_t> ikbd_packet;      // packet being assembled by ikbdsys
  uint64_t ikbd_packet_length = 0;       // its total length; 0 = none
  std::array<uint8_t, 2> joy_report{};
};

}  // namespace st
