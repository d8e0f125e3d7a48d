// A game adapter's own state inside the machine (st::GameStateArea): one
// plain struct per game, whose meaning only that game's adapter knows, under
// the adapter's tag. It is copied with the machine, so the look-ahead,
// run-ahead and rewind need nothing of the adapter; what follows the
// settings file stays in the adapter itself.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "st/machine.h"

namespace patch {

template <typename T>
inline constexpr bool kFitsGameState = std::is_trivially_copyable_v<T> &&
                                       sizeof(T) <= st::GameStateArea::kSize && alignof(T) <= 8;

// Puts a fresh `T` under `tag` into the machine's area (an adapter's
// Install, a session's start).
template <typename T>
T& ResetGameState(st::Machine& m, uint32_t tag) {
  static_assert(kFitsGameState<T>);
  m.game.owner = tag;
  return *::new (static_cast<void*>(m.game.bytes.data())) T{};
}

// The `T` under `tag`; an area that holds none yet (or another adapter's)
// gets a fresh one.
template <typename T>
T& GameState(st::Machine& m, uint32_t tag) {
  static_assert(kFitsGameState<T>);
  if (m.game.owner != tag) return ResetGameState<T>(m, tag);
  return *std::launder(reinterpret_cast<T*>(m.game.bytes.data()));
}
// Read only: a fresh `T`'s values when the area holds none under `tag`.
template <typename T>
const T& GameState(const st::Machine& m, uint32_t tag) {
  static_assert(kFitsGameState<T>);
  static const T fresh{};
  if (m.game.owner != tag) return fresh;
  return *std::launder(reinterpret_cast<const T*>(m.game.bytes.data()));
}

}  // namespace patch
