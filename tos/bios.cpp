#include "tos/bios.h"

namespace st {

bool BiosCall(Machine&, uint32_t, uint32_t&) { return false; }

}  // namespace st
