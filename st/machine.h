// The emulated 1 MB Atari ST as one plain record: RAM, the 4 KB fake ROM at
// $FC0000, the register state of every chip (MFP 68901, keyboard ACIA + IKBD,
// video shifter, YM2149), the TOS emulation's open files and console queue,
// the hook table, the last frame image and the audio samples not yet drained.
//
// Each chip's state is a plain struct declared in the chip's header; how the
// chips are connected (bus decoding, interrupt lines, frame events) is in
// st/wiring.h.
//
// It is a value type: copying it copies everything (a look-ahead runs on a
// copy), and nothing in it points into itself or holds a callable. Hooks are
// numbers whose handlers live outside (st/hooks.h) and receive the machine
// they act on, so a copy's hooks act on the copy; what a game's adapter
// keeps for the coming frames is in the machine's game state area.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"
#include "st/hooks.h"
#include "st/mfp.h"
#include "st/shifter.h"
#include "st/tos_state.h"
#include "st/wiring.h"
#include "st/ym2149.h"

namespace st {

class Archive;
class Machine;
struct StateChunk;

// Machine constants.
inline constexpr uint32_t kRamSize = 0x100000;  // 1 MB at $000000
inline constexpr uint32_t kRomBase = 0xFC0000;  // fake ROM, 4 KB
inline constexpr uint32_t kRomSize = 0x1000;
inline constexpr uint64_t kCpuClock = 8021247;  // Hz, one machine cycle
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

// The system software's answer to an ILLEGAL opcode (installed by TOS at
// program load). True: handled, execution goes on at the PC as left. False:
// the core takes the illegal-instruction exception.
using TrapHandler = bool (*)(Machine& m, uint16_t opcode);

// Everything of the machine but its memory and what its frames hand out:
// the part a history of earlier moments keeps as a value beside a
// compressed copy of the RAM. The ROM is written when the program is loaded
// and never changes while it runs (the bus drops writes to it); the next
// frame makes its own picture, and sound handed to the host is not taken
// back. Captured between frames, (MachineCore, RAM) is the whole running
// machine: restoring both and running on gives exactly what the machine
// would have done from that moment.
struct MachineCore {
  bool trace = false;                     // verbose TOS and hardware log lines
  bool look_ahead = false;                // silent copy: no image, audio or saved files
  CpuContext cpu;                         // 68000 registers and core state
  Mfp mfp;                                // MFP 68901
  AciaIkbd acia;                          // keyboard ACIA and the IKBD behind it
  Shifter shifter;                        // video shifter
  Ym2149 ym;                              // sound chip
  TosState tos;                           // the TOS emulation's own state
  HookTable hooks;                        // 68000 address of an ILLEGAL -> hook number
  GameStateArea game;                     // the running game's adapter's own state
  TrapHandler trap = nullptr;             // ILLEGAL opcodes; null: the CPU takes the exception
  // How a save state holds `tos`: installed with `trap` by the TOS layer
  // that works on it (null: states leave it out).
  const StateChunk* tos_chunk = nullptr;
  int32_t cpu_speed = 1;        // CPU cycles per machine cycle
  int32_t cycle_remainder = 0;  // CPU cycles not yet a whole machine cycle
  uint32_t screen_flips = 0;    // frame ends at which the screen base changed ...
  uint32_t vbl_acks = 0;        // ... and VBL interrupts taken, until RunFrame hands them over
  uint64_t frame_start = 0;     // machine cycle at which this frame began
  uint64_t clock = 0;           // machine cycles since construction
  uint64_t audio_clock = 0;     // machine cycle up to which sound exists
  bool stopped = false;         // the program ended or failed
  bool vbl_pending = false;     // VBL raised and not yet taken
};

class Machine : public MachineCore {
 public:
  Ram ram;                              // $000000-$0FFFFF
  std::array<uint8_t, kRomSize> rom{};  // $FC0000-$FC0FFF
  std::vector<uint32_t> frame = std::vector<uint32_t>(kFramePixels, 0);  // 320 x 200 ARGB
  std::vector<float> audio;  // 48 kHz mono samples not yet drained
};

// The moment of `m` a history keeps, and putting it back (assigning the
// CPU context of the current machine loads it into the core); `ram`, `rom`,
// `frame` and `audio` are left as they are.
inline MachineCore CaptureCore(const Machine& m) { return static_cast<const MachineCore&>(m); }
inline void RestoreCore(Machine& m, const MachineCore& core) {
  static_cast<MachineCore&>(m) = core;
}

// The machine's own clocks and counters in a save state; and what in a
// state read cannot run (null: nothing).
void SerializeCounters(Archive& a, Machine& m);
const char* CountersProblem(const Machine& m);

}  // namespace st
