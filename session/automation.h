// Automation and diagnostics that act on the machine during a session:
// pokes and watches (addresses relative to the program's text start $010100),
// the RAM dump, the execution profile behind the CPU core's instruction hook,
// and the machine screenshot. Pokes and watches that would reach past the end
// of the 1 MB RAM are refused with a log line and never written or read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settings/options.h"

namespace st {
class Machine;
}

namespace session {

// True when the word at $010100 + offset lies inside RAM.
bool WordInRam(uint32_t offset);

// The watch list without the addresses outside RAM (each refused one is
// logged once: "watch %X outside RAM: ignored").
std::vector<uint32_t> UsableWatches(const std::vector<uint32_t>& watches);

// The pokes of frame f, in command-line order; one outside RAM is logged
// ("poke %X outside RAM: ignored") and skipped.
void ApplyPokes(st::Machine& m, const std::vector<settings::Poke>& pokes, int32_t f);

// The watch line's text after "frame N:": " %X=%d" per address.
std::string WatchValues(const st::Machine& m, const std::vector<uint32_t>& watches);

// The whole RAM into `path`; false when it cannot be written.
bool DumpRam(const st::Machine& m, const std::string& path);

// The profile: StartProfile clears the table and hooks every instruction;
// FinishProfile unhooks and writes the table, false when the file cannot be
// written. StopProfile only unhooks (a session that ends while profiling).
void StartProfile();
bool FinishProfile(const std::string& path);
void StopProfile();

// The 320 x 200 frame image as a BMP file; false when it cannot be written.
bool SaveFrameShot(const st::Machine& m, const std::string& path);
// The same for any 320 x 200 picture.
bool SavePictureShot(const std::vector<uint32_t>& picture, const std::string& path);
// The --vshot shots of `frame`: the picture shown, which may be run-ahead's.
void SaveViewShots(const std::multimap<int32_t, std::string>& shots, int32_t frame,
                   const std::vector<uint32_t>& picture);

}  // namespace session
