// The emulated 1 MB Atari ST as one plain record: RAM, the 4 KB fake ROM at
// $FC0000, the register state of every chip (MFP 68901, keyboard ACIA + IKBD,
// video shifter, YM2149), the TOS emulation's open files and console queue,
// the hook table, the last frame image and the audio samples not yet drained.
//
// It is a value type: copying it copies everything (a look-ahead runs on a
// copy), and nothing in it points into itself. Hooks receive the machine they
// act on as a parameter, so a copy's hooks act on the copy.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"
#include "st/ym2149.h"

namespace st {

class Machine;

// Machine constants.
inline constexpr uint32_t kRamSize = 0x100000;  // 1 MB at $000000
inline constexpr uint32_t kRomBase = 0xFC0000;  // fake ROM, 4 KB
inline constexpr uint32_t kRomSize = 0x1000;
inline constexpr uint64_t kCpuClock = 8021247;  // Hz, one machine cycle
inline constexpr uint64_t kMfpClock = 2457600;  // Hz
inline constexpr int kFramePixels = 320 * 200;

// The 1 MB of RAM: one block on a 32-byte boundary (the frame conversion
// reads it directly, in groups of plane words). Copies are plain memcpy, and
// assigning one machine to another keeps the block in place, so the CPU
// core's direct pointer stays valid.
class Ram {
 public:
  Ram() : bytes_(Allocate()) { std::memset(bytes_, 0, kRamSize); }
  Ram(const Ram& other) : bytes_(Allocate()) { std::memcpy(bytes_, other.bytes_, kRamSize); }
  Ram& operator=(const Ram& other) {
    if (this != &other) std::memcpy(bytes_, other.bytes_, kRamSize);
    return *this;
  }
  ~Ram() { ::operator delete(bytes_, std::align_val_t(32)); }

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  static constexpr std::size_t size() { return kRamSize; }
  uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  const uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
  uint8_t* begin() { return bytes_; }
  uint8_t* end() { return bytes_ + kRamSize; }
  const uint8_t* begin() const { return bytes_; }
  const uint8_t* end() const { return bytes_ + kRamSize; }

 private:
  static uint8_t* Allocate() {
    return static_cast<uint8_t*>(::operator new(kRamSize, std::align_val_t(32)));
  }
  uint8_t* bytes_;
};

using HookHandler = std::function<void(Machine&)>;

// The system software's answer to an ILLEGAL opcode (installed by TOS at
// program load). True: handled, execution goes on at the PC as left. False:
// the core takes the illegal-instruction exception.
using TrapHandler = bool (*)(Machine& m, uint16_t opcode);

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

class Machine {
 public:
  bool trace = false;                     // verbose TOS and hardware log lines
  bool look_ahead = false;                // silent copy: no image, audio or saved files
  CpuContext cpu;                         // 68000 registers and core state
  Ram ram;                                // $000000-$0FFFFF
  std::map<uint32_t, HookHandler> hooks;  // 68000 address of an ILLEGAL -> handler
  TrapHandler trap = nullptr;             // ILLEGAL opcodes; null: the CPU takes the exception
  std::array<uint8_t, kRomSize> rom{};    // $FC0000-$FC0FFF
  std::vector<uint32_t> frame = std::vector<uint32_t>(kFramePixels, 0);  // 320 x 200 ARGB
  int32_t cpu_speed = 1;        // CPU cycles per machine cycle
  int32_t cycle_remainder = 0;  // CPU cycles not yet a whole machine cycle
  uint32_t screen_flips = 0;    // frames at whose end the screen base changed
  uint32_t vbl_acks = 0;        // VBL interrupts taken by the CPU
  uint64_t frame_start = 0;     // machine cycle at which this frame began
  uint64_t clock = 0;           // machine cycles since construction
  uint64_t audio_clock = 0;     // machine cycle up to which sound exists
  bool stopped = false;         // the program ended or failed
  Mfp mfp;                      // MFP 68901
  int32_t line = 0;             // display lines converted in this frame
  bool vbl_pending = false;
  AciaIkbd acia;                     // keyboard ACIA and the IKBD behind it
  std::vector<uint8_t> ikbd_packet;  // packet being assembled by ikbdsys
  uint64_t ikbd_packet_length = 0;   // its total length; 0 = none
  std::array<uint8_t, 2> joy_report{};
  std::deque<uint32_t> console_keys;   // ASCII in bits 0-7, scan code in 16-23
  uint8_t shift_state = 0;             // 0 right Shift, 1 left Shift, 2 Control, 3 Alternate
  uint8_t screen_base_high = 0;        // $FF8201
  uint8_t screen_base_mid = 0;         // $FF8203
  uint8_t resolution = 0;              // $FF8260
  uint8_t sync_mode = 2;               // $FF820A; bit 1 set = 50 Hz
  std::array<uint16_t, 16> palette{};  // $FF8240-$FF825E, each AND $0777
  uint32_t video_base = 0;             // screen base latched at the last VBL
  Ym2149 ym;                           // sound chip
  uint32_t ym_select = 0;              // selected sound-chip register
  std::vector<float> audio;            // 48 kHz mono samples not yet drained
  FileMap files;                       // files GEMDOS can open
  std::string save_folder;             // where written files are saved
  HandleTable handles;                 // open GEMDOS files
  bool handles_full_logged = false;    // "no more handles" is logged once
  std::set<std::string> files_full;    // files a write found at the size cap (logged once each)
  uint32_t kbdvbase = 0;               // KBDVECS block in RAM
  uint32_t random_seed = 0x12345678;   // XBIOS Random state
};

}  // namespace st
