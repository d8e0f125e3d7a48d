// A machine's state apart from its 1 MB of RAM: what a history of earlier
// moments keeps as a value beside a compressed copy of the RAM. The last
// frame image and the undrained audio are left out too: the next frame run
// makes its own picture, and sound already handed to the host is not taken
// back.
//
// Captured between frames, the pair (MachineCore, RAM) is the whole machine:
// restoring both and running on gives exactly what the machine would have
// done from that moment.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "st/machine.h"

namespace st {

struct MachineCore {
  bool trace = false;
  bool look_ahead = false;
  CpuContext cpu;
  // The ROM is written once, when the program is loaded: moments captured
  // one after another share one copy of it.
  std::shared_ptr<const std::array<uint8_t, kRomSize>> rom;
  Mfp mfp;
  AciaIkbd acia;
  Shifter shifter;
  Ym2149 ym;
  TosState tos;
  std::map<uint32_t, HookHandler> hooks;
  TrapHandler trap = nullptr;
  const StateChunk* tos_chunk = nullptr;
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

// Every field of Machine but `ram`, `frame` and `audio` is listed in
// CaptureCore and RestoreCore. A field added to Machine changes its size and
// stops the build here until it is listed too (and this size updated).
static_assert(sizeof(Machine) == sizeof(MachineCore) - sizeof(MachineCore::rom) +
                                     sizeof(Machine::rom) + sizeof(Ram) +
                                     sizeof(std::vector<uint32_t>) + sizeof(std::vector<float>),
              "a field of st::Machine is missing from st::MachineCore");

// `previous`: an earlier capture whose ROM copy is shared when the ROM is
// still the same.
inline MachineCore CaptureCore(const Machine& m, const MachineCore* previous = nullptr) {
  MachineCore c;
  c.trace = m.trace;
  c.look_ahead = m.look_ahead;
  c.cpu = m.cpu;
  if (previous && previous->rom && *previous->rom == m.rom) {
    c.rom = previous->rom;
  } else {
    c.rom = std::make_shared<const std::array<uint8_t, kRomSize>>(m.rom);
  }
  c.mfp = m.mfp;
  c.acia = m.acia;
  c.shifter = m.shifter;
  c.ym = m.ym;
  c.tos = m.tos;
  c.hooks = m.hooks;
  c.trap = m.trap;
  c.tos_chunk = m.tos_chunk;
  c.cpu_speed = m.cpu_speed;
  c.cycle_remainder = m.cycle_remainder;
  c.screen_flips = m.screen_flips;
  c.vbl_acks = m.vbl_acks;
  c.frame_start = m.frame_start;
  c.clock = m.clock;
  c.audio_clock = m.audio_clock;
  c.stopped = m.stopped;
  c.vbl_pending = m.vbl_pending;
  return c;
}

// Leaves `ram`, `frame` and `audio` as they are. Assigning the CPU context
// of the current machine loads it into the core.
inline void RestoreCore(Machine& m, const MachineCore& c) {
  m.trace = c.trace;
  m.look_ahead = c.look_ahead;
  m.cpu = c.cpu;
  if (c.rom) m.rom = *c.rom;
  m.mfp = c.mfp;
  m.acia = c.acia;
  m.shifter = c.shifter;
  m.ym = c.ym;
  m.tos = c.tos;
  m.hooks = c.hooks;
  m.trap = c.trap;
  m.tos_chunk = c.tos_chunk;
  m.cpu_speed = c.cpu_speed;
  m.cycle_remainder = c.cycle_remainder;
  m.screen_flips = c.screen_flips;
  m.vbl_acks = c.vbl_acks;
  m.frame_start = c.frame_start;
  m.clock = c.clock;
  m.audio_clock = c.audio_clock;
  m.stopped = c.stopped;
  m.vbl_pending = c.vbl_pending;
}

}  // namespace st
