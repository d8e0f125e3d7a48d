/*
 * Keeps hook numbers by address in a small unsorted array searched from the front, and runs a
 * number's handler through a process-wide pointer that is borrowed, never freed here.
 */
#include "st/hooks.h"

namespace st {

namespace {
const HookHandlers* handlers_ = nullptr;
}  // namespace

bool HookTable::Set(uint32_t address, HookId id) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (entries_[i].address == address) {
      entries_[i].id = id;
      return true;
    }
  }
  // Checked after the search, so a full table still accepts a new number for an address it holds.
  if (count_ == kMaxHooks) return false;
  entries_[count_++] = Entry{address, id};
  return true;
}

HookId HookTable::Find(uint32_t address) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (entries_[i].address == address) return entries_[i].id;
  }
  return 0;
}

void HookTable::Remove(uint32_t address) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (entries_[i].address != address) continue;
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
    entries_[i] = entries_[--count_];
    entries_[count_] = Entry{};
    return;
  }
}

bool HookTable::operator==(const HookTable& other) const {
  if (count_ != other.count_) return false;
  for (std::size_t i = 0; i < count_; ++i) {
    if (other.Find(entries_[i].address) != entries_[i].id) return false;
  }
  return true;
}

const HookHandlers* SetHookHandlers(const HookHandlers* handlers) {
  const HookHandlers* before = handlers_;
  handlers_ = handlers;
  return before;
}

const HookHandlers* CurrentHookHandlers() { return handlers_; }

bool CallHook(Machine& m, HookId id) {
  // An empty std::function would throw when called, so it counts as no handler.
  if (!handlers_ || id == 0 || id >= handlers_->size() || !(*handlers_)[id]) return false;
  (*handlers_)[id](m);
  return true;
}

}  // namespace st
