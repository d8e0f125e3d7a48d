// Stop requests on Windows: the console's Ctrl+C and Ctrl+Break (shown as
// SIGINT), its close, logoff and shutdown events (shown as SIGTERM), and two
// named events (StopEventName) that another program (a test) can set in
// place of SIGTERM and SIGINT. The handlers only record the request; the
// run ends through its normal end. For close, logoff and shutdown, Windows
// ends the process as soon as the handler returns, so the handler waits
// (at most 4.5 s, within the system's limit) for the run to finish.
#include <windows.h>

#include <csignal>
#include <string>

#include "base/stop_signal.h"

namespace base {

namespace {

volatile LONG received = 0;
bool installed = false;
constexpr int kEventSignals[] = {SIGTERM, SIGINT};
HANDLE stop_events[2] = {};  // set from outside, one for each of kEventSignals
HANDLE released = nullptr;   // set by ReleaseStopSignals
HANDLE watcher = nullptr;

bool Record(int signal_number) {
  return InterlockedCompareExchange(&received, signal_number, 0) == 0;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (!Record(closing ? SIGTERM : SIGINT) && !closing) {
    // Asked twice: whatever the first request waits for, end now.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  }
  if (closing && released) WaitForSingleObject(released, 4500);
  return TRUE;
}

DWORD WINAPI WatchStopEvents(void*) {
  HANDLE handles[3] = {released, stop_events[0], stop_events[1]};
  for (;;) {
    const DWORD which = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
    if (which != WAIT_OBJECT_0 + 1 && which != WAIT_OBJECT_0 + 2) return 0;
    ResetEvent(handles[which - WAIT_OBJECT_0]);
    if (!Record(kEventSignals[which - WAIT_OBJECT_0 - 1])) {
      TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    }
  }
}

}  // namespace

std::string StopEventName(unsigned long process_id, int signal_number) {
  return "Local\\Quorvex" + std::string(signal_number == SIGINT ? "Interrupt-" : "Stop-") +
         std::to_string(process_id);
}

void CatchStopSignals() {
  if (installed) return;
  released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (int i = 0; i < 2; ++i) {
    stop_events[i] = CreateEventA(nullptr, TRUE, FALSE,
                                  StopEventName(GetCurrentProcessId(), kEventSignals[i]).c_str());
  }
  if (stop_events[0] && stop_events[1] && released) {
    watcher = CreateThread(nullptr, 0, WatchStopEvents, nullptr, 0, nullptr);
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  installed = true;
}

void ReleaseStopSignals() {
  if (!installed) return;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (released) SetEvent(released);
  if (watcher) {
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    watcher = nullptr;
  }
  for (HANDLE& event : stop_events) {
    if (event) CloseHandle(event);
    event = nullptr;
  }
  if (released) CloseHandle(released);
  released = nullptr;
  installed = false;
}

int StopSignalReceived() { return static_cast<int>(received); }

}  // namespace base
