#include <signal.h>

#include "base/stop_signal.h"

namespace base {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT};
constexpr int kCount = sizeof kStopSignals / sizeof kStopSignals[0];

// Only what a signal handler may touch: the received signal.
volatile sig_atomic_t received = 0;
struct sigaction kept[kCount];
bool installed = false;

extern "C" void OnStopSignal(int signal_number) {
  if (received != 0) {
    // Asked twice: whatever the first request waits for, end now.
    signal(signal_number, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process on return.
    raise(signal_number);
    return;
  }
  received = signal_number;
}

}  // namespace

void CatchStopSignals() {
  if (installed) return;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kCount; ++i) sigaction(kStopSignals[i], &action, &kept[i]);
  installed = true;
}

void ReleaseStopSignals() {
  if (!installed) return;
  for (int i = 0; i < kCount; ++i) sigaction(kStopSignals[i], &kept[i], nullptr);
  installed = false;
}

int StopSignalReceived() { return received; }

}  // namespace base
