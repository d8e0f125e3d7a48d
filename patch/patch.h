// Changing a running game's own code: patches that overwrite a few bytes, and
// hooks that put the ILLEGAL opcode over one instruction and let a host
// handler do its work (the trap dispatcher calls the handler in place of the
// exception). A hook is a number in the machine's hook table; the adapter
// that installs it owns the handler table (st/hooks.h) the number indexes. Both check that the game's bytes are exactly the expected
// version's first and leave anything else untouched, so another version of a
// game disk runs as it would on an ST.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "st/machine.h"
#include "tos/rom.h"

namespace patch {

inline constexpr uint16_t kIllegal = 0x4AFC;

struct Patch {
  std::string name;                  // shown in the log
  uint32_t offset = 0;               // from the text start (tos::kTextStart)
  std::vector<uint8_t> expected;     // what must be there
  std::vector<uint8_t> replacement;  // written instead, same length
};

// Writes the replacement when the expected bytes are there ("patch %s
// applied"); otherwise writes nothing and logs the "unexpected code" line.
bool ApplyPatch(st::Machine& m, const Patch& patch);

// hooks[address] = id, replacing an earlier hook at the address.
void SetHook(st::Machine& m, uint32_t address, st::HookId id);

// Installs one hook when the opcode word at `address` and the 32-bit operand
// after it are the expected ones: the opcode word becomes ILLEGAL (the operand
// stays) and the hook number is registered. Otherwise logs the "unexpected code"
// line and returns false.
bool Hook(st::Machine& m, const std::string& name, uint32_t address, uint16_t opcode,
          uint32_t operand, st::HookId id);

// A signed 16-bit value of RAM, big-endian (0 beyond the end of RAM).
int16_t PeekSigned(const st::Machine& m, uint32_t address);

}  // namespace patch
