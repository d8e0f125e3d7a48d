/*
 * Compares the machine's RAM with what the caller expects before overwriting it, so a mismatch is
 * logged and changes nothing; SetHook alone registers its hook without looking at RAM.
 */
#include "patch/patch.h"

#include "base/log.h"
#include "st/bus.h"

namespace patch {

bool ApplyPatch(st::Machine& m, const Patch& patch) {
  // Summed in 64 bits so that a huge offset cannot wrap round and pass the range check below.
  const uint64_t start = uint64_t(tos::kTextStart) + patch.offset;
  bool same = patch.expected.size() == patch.replacement.size() &&
              start + patch.expected.size() <= st::kRamSize;
  for (size_t i = 0; same && i < patch.expected.size(); ++i)
    same = m.ram[start + i] == patch.expected[i];
  if (!same) {
    base::Log("patch %s: unexpected code at $%X, not applied", patch.name.c_str(), patch.offset);
    return false;
  }
  for (size_t i = 0; i < patch.replacement.size(); ++i) m.ram[start + i] = patch.replacement[i];
  base::Log("patch %s applied", patch.name.c_str());
  return true;
}

void SetHook(st::Machine& m, uint32_t address, st::HookId id) {
  if (!m.hooks.Set(address, id)) base::Log("hook table full: no hook at $%06X", address);
}

bool Hook(st::Machine& m, const std::string& name, uint32_t address, uint16_t opcode,
          uint32_t operand, st::HookId id) {
  const bool inside = uint64_t(address) + 6 <= st::kRamSize;
  // The range test comes first; it covers the two opcode bytes and the four operand bytes.
  if (!inside || st::PeekWord(m, address) != opcode || st::PeekLong(m, address + 2) != operand) {
    base::Log("hook %s: unexpected code at $%X, not installed", name.c_str(), address - tos::kTextStart);
    return false;
  }
  // Once this is written, a second Hook call here expecting the original opcode fails the
  // comparison.
  st::PokeWord(m, address, kIllegal);
  SetHook(m, address, id);
  base::Log("hook %s installed", name.c_str());
  return true;
}

int16_t PeekSigned(const st::Machine& m, uint32_t address) {
  return static_cast<int16_t>(st::PeekWord(m, address));
}

}  // namespace patch
