// Ending a run on a request from outside the program: SIGTERM, and SIGINT
// (Ctrl+C) on POSIX systems; on Windows the console's Ctrl+C, close, logoff
// and shutdown events and two named events (stop_signal_win32.cpp). The
// handler only records the signal; the session's loop and the frame loop
// look at it, so even a long frame ends within a slice and the session's
// end still runs (saved files written, the end logged). A second signal while the first is being answered ends the
// process at once, as it would have without the handler.
#pragma once

#include <string>

namespace base {

// Installs the handler, keeping the ones in place (SDL's, which turn the
// signals into a quit event) to put back; does nothing when installed.
void CatchStopSignals();
// Puts the kept handlers back.
void ReleaseStopSignals();
// The signal received while the handler was installed; 0 for none.
int StopSignalReceived();
// "SIGTERM", "SIGINT", or "signal N" for any other.
std::string StopSignalName(int signal_number);

// Windows: the named event that asks process `process_id` to stop as
// `signal_number` (SIGTERM or SIGINT) does on POSIX systems, for tests and
// tools that start the program.
std::string StopEventName(unsigned long process_id, int signal_number);

}  // namespace base
