#include "base/std_streams.h"

namespace base {

// POSIX streams are binary and inherited as they are.
void PrepareStdStreams() {}

}  // namespace base
