// Hooks: ILLEGAL opcodes a game adaptation put over one instruction of the
// running program, each answered by a host handler instead of the
// illegal-instruction exception.
//
// The machine holds only plain data: the hook table maps a 68000 address to
// a small hook number, and the game state area is a block of bytes whose
// meaning belongs to the running game's adapter (its shot tracks, its queued
// presses). Both copy with the machine, so a look-ahead, a run-ahead copy
// and a rewound moment carry exactly what their frames need.
//
// The handlers themselves live outside the machine, in one process-wide
// table installed beside the core binding by whoever runs the game (the
// session, for the running game's adapter); hook number n calls entry n.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace st {

class Machine;

using HookId = uint16_t;  // 0: no hook

// Address -> hook number, at most kMaxHooks entries.
class HookTable {
 public:
  static constexpr std::size_t kMaxHooks = 8;
  // Sets the hook at `address` (replacing an earlier one there); false when
  // the table is full.
  bool Set(uint32_t address, HookId id);
  // The hook number at `address`, 0 when none.
  HookId Find(uint32_t address) const;
  // Takes the hook at `address` out (none there: nothing changes).
  void Remove(uint32_t address);
  // The same addresses with the same numbers, in whatever order they went in.
  bool operator==(const HookTable& other) const;
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  struct Entry {
    uint32_t address = 0;
    HookId id = 0;
  };
  std::array<Entry, kMaxHooks> entries_{};
  uint8_t count_ = 0;
};

// The bytes a game's adapter keeps in the machine: its own plain struct
// (patch/game_state.h), marked with the adapter's tag; tag 0 until an
// adapter puts one in.
struct GameStateArea {
  // As large as the largest adapter's state (the main game's 64 shot
  // tracks), which every machine copy and kept rewind moment carries.
  static constexpr std::size_t kSize = 2624;
  uint32_t owner = 0;
  alignas(8) std::array<unsigned char, kSize> bytes{};
};

// The handler of each hook number; entry 0 is unused. A handler receives the
// machine the hook was reached in (the real one or a copy).
using HookHandler = std::function<void(Machine&)>;
using HookHandlers = std::vector<HookHandler>;

// Installs the process-wide handler table (null: none); the table must
// outlive its installation. Returns the table installed before.
const HookHandlers* SetHookHandlers(const HookHandlers* handlers);
const HookHandlers* CurrentHookHandlers();

// Calls the handler of hook `id` with `m`; false when the installed table
// has none for it.
bool CallHook(Machine& m, HookId id);

}  // namespace st
