#include "tos/gemdos.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/text.h"
#include "st/bus.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tos/saved_files.h"
#include "tos/tos_args.h"

namespace tos {

using st::kRamSize;
using st::Machine;
using st::OpenFile;
using st::ReadCString;

namespace {

constexpr uint32_t kErrorFileNotFound = static_cast<uint32_t>(-33);
constexpr uint32_t kErrorNoHandles = static_cast<uint32_t>(-35);
constexpr uint32_t kErrorInvalidHandle = static_cast<uint32_t>(-37);

uint32_t NextConsoleKey(Machine& m) {
  if (m.tos.console_keys.empty()) return 0;
  uint32_t key = m.tos.console_keys.front();
  m.tos.console_keys.pop_front();
  return key;
}

// The name as GEMDOS looks it up: ASCII letters upper-cased, any drive and
// folder part dropped (everything up to the last '\', '/' or ':').
std::string FileName(const Machine& m, uint32_t address) {
  std::string name = base::UpperCase(ReadCString(m, address));
  size_t cut = name.find_last_of("\\/:");
  if (cut != std::string::npos) name.erase(0, cut + 1);
  return name;
}

uint32_t Open(Machine& m, uint32_t fn_address, bool create) {
  const std::string name = FileName(m, ArgAddress(m, fn_address, 2));
  if (!create && m.tos.files.find(name) == m.tos.files.end()) {
    if (m.trace) base::Log("gemdos Fopen(%s): not found", name.c_str());
    return kErrorFileNotFound;
  }
  const int32_t handle = m.tos.handles.Open(OpenFile{name, 0, create});
  if (handle < 0) {
    // Logged once: a program opening in a loop would fill the log.
    if (!m.tos.handles_full_logged) {
      base::Log("gemdos %s(%s): no more handles", create ? "Fcreate" : "Fopen", name.c_str());
      m.tos.handles_full_logged = true;
    }
    return kErrorNoHandles;
  }
  // Emptied only once it has a handle: a refused Fcreate changes nothing.
  if (create) m.tos.files[name] = st::FileBytes();
  if (m.trace) base::Log("gemdos %s(%s) = %d", create ? "Fcreate" : "Fopen", name.c_str(), handle);
  return static_cast<uint32_t>(handle);
}

OpenFile* FindHandle(Machine& m, uint32_t fn_address, uint32_t offset) {
  return m.tos.handles.Find(ArgSignedWord(m, fn_address, offset));
}

uint32_t Close(Machine& m, uint32_t fn_address) {
  const int32_t handle = ArgSignedWord(m, fn_address, 2);
  const OpenFile* file = m.tos.handles.Find(handle);
  if (!file) return kErrorInvalidHandle;
  if (file->dirty) SaveClosedFile(m, file->name);
  m.tos.handles.Close(handle);
  // Whether or not the save worked: a game may not handle a failed close,
  // and the file is kept to be saved later.
  return 0;
}

uint32_t Transfer(Machine& m, uint32_t fn_address, bool write) {
  OpenFile* file = FindHandle(m, fn_address, 2);
  if (!file) return kErrorInvalidHandle;
  const uint32_t count = ArgLong(m, fn_address, 4);
  const uint32_t address = ArgAddress(m, fn_address, 8);
  // Never past the end of RAM.
  const uint32_t room = address <= kRamSize ? kRamSize - address : 0;
  const uint32_t n = std::min(count, room);
  st::FileBytes& contents = m.tos.files[file->name];
  uint32_t done = 0;
  if (!write) {
    const std::vector<uint8_t>& data = contents.get();
    uint64_t left = file->position < data.size() ? data.size() - file->position : 0;
    done = static_cast<uint32_t>(std::min<uint64_t>(n, left));
    if (done) std::memcpy(&m.ram[address], data.data() + file->position, done);
  } else {
    // A file already longer than the cap (from the disk) may be written
    // within its length; growing stops at the cap.
    const uint64_t limit = std::max<uint64_t>(kMaxGemdosFileSize, contents.size());
    done = static_cast<uint32_t>(
        std::min<uint64_t>(n, file->position < limit ? limit - file->position : 0));
    if (done < n && m.tos.files_full.insert(file->name).second) {
      base::Log("gemdos Fwrite(%s): file full at %llu bytes", file->name.c_str(),
                static_cast<unsigned long long>(limit));
    }
    if (done) {
      // The bytes become this machine's own only now: a machine copy
      // shares them until one side writes.
      std::vector<uint8_t>& data = contents.Writable();
      if (data.size() < file->position + done) data.resize(file->position + done, 0);
      std::memcpy(data.data() + file->position, &m.ram[address], done);
    }
    file->dirty = true;
    file->written = true;
  }
  file->position += done;
  if (m.trace) {
    base::Log("gemdos %s(%s, %u) = %d", write ? "Fwrite" : "Fread", file->name.c_str(), n,
              static_cast<int>(done));
  }
  return done;
}

uint32_t Seek(Machine& m, uint32_t fn_address) {
  OpenFile* file = FindHandle(m, fn_address, 6);
  if (!file) return kErrorInvalidHandle;
  const int64_t offset = static_cast<int32_t>(ArgLong(m, fn_address, 2));
  const int64_t size = static_cast<int64_t>(m.tos.files[file->name].size());
  int64_t target;
  switch (ArgWord(m, fn_address, 8)) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(file->position) + offset; break;
    default: target = size + offset; break;
  }
  file->position = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, size));
  return static_cast<uint32_t>(file->position);
}

}  // namespace

bool GemdosCall(Machine& m, uint32_t fn_address, uint32_t& result) {
  switch (ArgWord(m, fn_address, 0)) {
    case 0x00:  // Pterm0
    case 0x4C:  // Pterm
      base::Log("program ended (Pterm)");
      st::StopMachine(m);
      result = 0;
      return true;
    case 0x01:  // Cconin
    case 0x07:  // Crawcin
    case 0x08:  // Cnecin
      result = NextConsoleKey(m);
      return true;
    case 0x06:  // Crawio: $FF reads, anything else is output (dropped)
      result = (ArgWord(m, fn_address, 2) & 0xFF) == 0xFF ? NextConsoleKey(m) : 0;
      return true;
    case 0x09:  // Cconws
      base::Log("gemdos Cconws: %s", ReadCString(m, ArgAddress(m, fn_address, 2)).c_str());
      result = 0;
      return true;
    case 0x0B:  // Cconis
      result = m.tos.console_keys.empty() ? 0 : static_cast<uint32_t>(-1);
      return true;
    case 0x0E:  // Dsetdrv: the drive map holds A: only
      result = 1;
      return true;
    case 0x19:  // Dgetdrv
      result = 0;
      return true;
    case 0x3C:  // Fcreate
      result = Open(m, fn_address, true);
      return true;
    case 0x3D:  // Fopen
      result = Open(m, fn_address, false);
      return true;
    case 0x3E:  // Fclose
      result = Close(m, fn_address);
      return true;
    case 0x3F:  // Fread
      result = Transfer(m, fn_address, false);
      return true;
    case 0x40:  // Fwrite
      result = Transfer(m, fn_address, true);
      return true;
    case 0x42:  // Fseek
      result = Seek(m, fn_address);
      return true;
    case 0x4A:  // Mshrink
      result = 0;
      return true;
    default: return false;
  }
}

}  // namespace tos
