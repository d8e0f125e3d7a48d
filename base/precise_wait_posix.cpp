/*
 * Leaves the wait to the thread sleep, which lasts at least `ns`.
 */
#include <chrono>
#include <thread>

#include "base/precise_wait.h"

namespace base {

void WaitPrecisely(std::uint64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }

}  // namespace base
