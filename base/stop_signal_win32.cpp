// Stop requests on Windows: the console's Ctrl+C and Ctrl+Break (shown as
// SIGINT), its close, logoff and shutdown events (shown as SIGTERM), and a
// named event "Local\QuorvexStop-PID" that another program (a test) can set
// in place of a signal (SIGTERM). The handlers only record the request; the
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
HANDLE stop_event = nullptr;   // set from outside
HANDLE released = nullptr;     // set by ReleaseStopSignals
HANDLE watcher = nullptr;

bool Record(int signal_number) {
  return InterlockedCompareExchange(&received, signal_number, 0) == 0;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT ||
                       event == CTRL_SHUTDOWN_EVENT;
  if (!Record(closing ? SIGTERM : SIGINT) && !closing) {
    // Asked twice: whatever the first request waits for, end now.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  }
  if (closing && released) WaitForSingleObject(released, 4500);
  return TRUE;
}

DWORD WINAPI WatchStopEvent(void*) {
  HANDLE handles[2] = {stop_event, released};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) {
    ResetEvent(stop_event);
    if (!Record(SIGTERM)) TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  }
  return 0;
}

}  // namespace

std::string StopEventName(unsigned long process_id) {
  return "Local\\QuorvexStop-" + std::to_string(process_id);
}

void CatchStopSignals() {
  if (installed) return;
  released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  stop_event = CreateEventA(nullptr, TRUE, FALSE, StopEventName(GetCurrentProcessId()).c_str());
  if (stop_event && released) watcher = CreateThread(nullptr, 0, WatchStopEvent, nullptr, 0, nullptr);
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
  if (stop_event) CloseHandle(stop_event);
  if (released) CloseHandle(released);
  stop_event = released = nullptr;
  installed = false;
}

int StopSignalReceived() { return static_cast<int>(received); }

}  // namespace base
