// Places a parsed TOS program in a freshly constructed machine so that the
// next instruction the CPU runs is the program's first, in user mode, as TOS
// would start it: fake ROM, cleared RAM, vectors and system variables,
// basepage at $10000, the image at $10100 relocated, the BSS after it,
// peripheral start-up values, sound chip and CPU reset, and the system's trap
// handler installed into the machine.
#pragma once

#include <string>

#include "disk/disk_image.h"
#include "disk/tos_program.h"

namespace st {
class Machine;
}

namespace tos {

// Returns true, or sets `error` ("program too large", "bad relocation") and
// returns false. `files` moves into the machine; `save_folder` is where
// written files are saved. Makes `m` the current machine.
bool LoadProgram(st::Machine& m, const disk::LoadedProgram& program, disk::DiskFiles files,
                 const std::string& save_folder, std::string& error);

}  // namespace tos
