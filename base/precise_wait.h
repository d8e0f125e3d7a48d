// Waiting a given time to well under a millisecond, for the pacing of
// frames by the clock (a plain sleep on Windows lasts whole timer ticks of
// 15.6 ms). One implementation per platform (precise_wait_posix.cpp,
// precise_wait_win32.cpp).
#pragma once

#include <cstdint>

namespace base {

void WaitPrecisely(std::uint64_t ns);

}  // namespace base
