// A test's own hook handlers: a handler table that is the process-wide one
// while the object lives (the one before it comes back afterwards).
#pragma once

#include <utility>

#include "st/hooks.h"

class TestHooks {
 public:
  TestHooks() : before_(st::SetHookHandlers(&handlers_)) {}
  ~TestHooks() { st::SetHookHandlers(before_); }
  TestHooks(const TestHooks&) = delete;
  TestHooks& operator=(const TestHooks&) = delete;

  // Adds a handler; its hook number.
  st::HookId Add(st::HookHandler handler) {
    handlers_.push_back(std::move(handler));
    return static_cast<st::HookId>(handlers_.size() - 1);
  }

 private:
  st::HookHandlers handlers_{nullptr};
  const st::HookHandlers* before_;
};
