// A high-resolution waitable timer per thread (Windows 10 1803 and later);
// where the system has none, a plain waitable timer with the timer period
// set to 1 ms.
#include <windows.h>

#include "base/precise_wait.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace base {

namespace {

struct Timer {
  HANDLE handle = nullptr;
  Timer() {
    handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (!handle) {
      timeBeginPeriod(1);
      handle = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }
  }
  ~Timer() {
    if (handle) CloseHandle(handle);
  }
};

}  // namespace

void WaitPrecisely(std::uint64_t ns) {
  thread_local Timer timer;
  // Relative times are negative, in 100 ns units.
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>((ns + 99) / 100);
  if (timer.handle && SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer.handle, INFINITE);
  } else {
    Sleep(static_cast<DWORD>((ns + 999999) / 1000000));
  }
}

}  // namespace base
