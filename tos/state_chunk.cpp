/*
 * Saves and restores the TOS state through one set of functions: the archive's direction decides
 * whether a call writes a field or fills it. The order of calls is therefore the stored format,
 * and a change to it changes both directions together. Containers need separate paths: writing
 * walks them, while reading takes a count, then rebuilds them entry by entry until the archive
 * breaks.
 */
#include "tos/state_chunk.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "st/machine.h"

namespace tos {

namespace {

using st::Archive;
using st::HandleTable;
using st::OpenFile;

// A file GEMDOS holds is far smaller; the cap only bounds what a damaged
// state can make the reader allocate.
constexpr size_t kMaxFileBytes = 16u << 20;

void SerializeFiles(Archive& a, st::FileMap& files) {
  // A payload that ends here leaves the current files as they are instead of emptying them.
  if (a.AtEnd()) return;
  const uint32_t n = a.Count(files.size(), 8);
  if (!a.reading()) {
    for (auto& [name, bytes] : files) {
      // The archive calls take references they may fill, and a map key is const, so copies are
      // passed.
      std::string key = name;
      std::vector<uint8_t> contents = bytes.get();
      a.String(key, st::kMaxStateName);
      a.Bytes(contents, kMaxFileBytes);
    }
    return;
  }
  files.clear();
  for (uint32_t i = 0; i < n && !a.broken(); ++i) {
    std::string name;
    std::vector<uint8_t> bytes;
    a.String(name, st::kMaxStateName);
    a.Bytes(bytes, kMaxFileBytes);
    files[name] = std::move(bytes);
  }
}

void SerializeOpenFile(Archive& a, int32_t& handle, OpenFile& f) {
  a.I32(handle);
  a.String(f.name, st::kMaxStateName);
  a.U64(f.position);
  a.Bool(f.dirty);
  a.Bool(f.written);
}

// Rebuilds the handle table with each file under its own handle number.
bool RebuildHandles(const std::vector<std::pair<int32_t, OpenFile>>& open, HandleTable& table) {
  table = HandleTable{};
  // With no open files this stays below kFirst, so neither loop runs and the table stays empty.
  int32_t highest = HandleTable::kFirst - 1;
  for (const auto& [handle, file] : open) {
    if (handle < HandleTable::kFirst || handle >= HandleTable::kFirst + HandleTable::kCount)
      return false;
    highest = std::max(highest, handle);
  }
  // Open picks the number itself, so blanks are opened up to the highest one needed, then
  // overwritten or closed. With kFirst and kFirst + 2 saved, three are opened and kFirst + 1 is
  // closed again.
  for (int32_t h = HandleTable::kFirst; h <= highest; ++h) table.Open(OpenFile{});
  for (int32_t h = HandleTable::kFirst; h <= highest; ++h) {
    auto it = std::find_if(open.begin(), open.end(), [h](const auto& e) { return e.first == h; });
    if (it == open.end()) {
      table.Close(h);
    } else {
      table[h] = it->second;
    }
  }
  return true;
}

void SerializeHandles(Archive& a, HandleTable& handles) {
  if (a.AtEnd()) return;
  const uint32_t n = a.Count(static_cast<size_t>(handles.size()), 18);
  if (!a.reading()) {
    handles.ForEach([&](int32_t handle, OpenFile& f) { SerializeOpenFile(a, handle, f); });
    return;
  }
  if (n > static_cast<uint32_t>(HandleTable::kCount)) return a.Fail("too many open files");
  std::vector<std::pair<int32_t, OpenFile>> open;
  for (uint32_t i = 0; i < n && !a.broken(); ++i) {
    int32_t handle = 0;
    OpenFile f;
    SerializeOpenFile(a, handle, f);
    for (const auto& e : open) {
      // RebuildHandles takes the first match for a number, so a second entry would be dropped
      // silently.
      if (e.first == handle) return a.Fail("a file handle open twice");
    }
    open.emplace_back(handle, std::move(f));
  }
  if (!a.broken() && !RebuildHandles(open, handles)) a.Fail("a file handle out of range");
}

void SerializeNames(Archive& a, std::set<std::string>& names) {
  if (a.AtEnd()) return;
  const uint32_t n = a.Count(names.size(), 4);
  if (!a.reading()) {
    for (std::string s : names) a.String(s, st::kMaxStateName);
    return;
  }
  names.clear();
  for (uint32_t i = 0; i < n && !a.broken(); ++i) {
    std::string s;
    a.String(s, st::kMaxStateName);
    names.insert(std::move(s));
  }
}

void SerializeMachine(Archive& a, st::Machine& m) { Serialize(a, m.tos); }

}  // namespace

void Serialize(Archive& a, st::TosState& t) {
  SerializeFiles(a, t.files);
  SerializeHandles(a, t.handles);
  // Stops before the remaining fields, so the general message at the end does not follow a
  // specific one.
  if (a.error()) return;
  a.Bool(t.handles_full_logged);
  SerializeNames(a, t.files_full);
  st::SerializeSequence(a, t.console_keys, 4, st::kMaxStateQueue,
                        [](Archive& ar, uint32_t& k) { ar.U32(k); });
  a.U8(t.shift_state);
  a.U32(t.kbdvbase);
  a.U32(t.random_seed);
  a.Bytes(t.ikbd_packet, st::kMaxStateQueue);
  a.U64(t.ikbd_packet_length);
  for (uint8_t& v : t.joy_report) a.U8(v);
  // One check after the last field covers the reads above, which fill `t` in place as they go.
  if (a.broken()) a.Fail("the TOS chunk is damaged");
}

const st::StateChunk kTosStateChunk = {"TOS ", "TOS", SerializeMachine, nullptr, true};

}  // namespace tos
