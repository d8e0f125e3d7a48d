#include "tos/gemdos.h"

namespace st {

bool GemdosCall(Machine&, uint32_t, uint32_t&) { return false; }

}  // namespace st
