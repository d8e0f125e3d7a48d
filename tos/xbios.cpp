#include "tos/xbios.h"

namespace st {

bool XbiosCall(Machine&, uint32_t, uint32_t&) { return false; }

}  // namespace st
