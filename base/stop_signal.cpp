/*
 * Turns a signal number into text for people; unlisted numbers stay readable as "signal 3".
 */
#include "base/stop_signal.h"

#include <csignal>

namespace base {

std::string StopSignalName(int signal_number) {
  if (signal_number == SIGTERM) return "SIGTERM";
  if (signal_number == SIGINT) return "SIGINT";
  return "signal " + std::to_string(signal_number);
}

}  // namespace base
