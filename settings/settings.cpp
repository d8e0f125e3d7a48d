// The settings store and settings.txt.
//
// Change detection compares the file's identity and size as well as its
// modification time in nanoseconds: on file systems whose clock ticks
// coarsely, two quick edits can share one time stamp, but an editor that
// saves by renaming gives a new inode and most edits change the size.
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "base/file_stamp.h"
#include "base/file_write.h"
#include "base/log.h"

namespace settings {

namespace {

using base::FileStamp;
using base::StampOf;

struct Store {
  std::map<std::string, double> values;
  std::string path;
  FileStamp stamp;
  // A read-only file is reported once, not at every save.
  bool read_only_reported = false;
};

Store store;

const char kHeader[] = "# Quorvex PC settings (edit while the game runs: it rereads this file)";

void ParseLine(const char* line) {
  if (line[0] == '#') return;
  const char* equals = std::strchr(line, '=');
  if (!equals) return;
  std::string name(line, static_cast<size_t>(equals - line));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // strtod, not atof: the C run-time of Windows reads no "inf" or "nan" in atof.
  store.values[name] = std::strtod(equals + 1, nullptr);
}

void ReadFile() {
  store.stamp = StampOf(store.path);
  FILE* f = std::fopen(store.path.c_str(), "rb");
  if (!f) return;
  // One buffer of 256 bytes per read: a longer line arrives in pieces, each
  // taken as a line of its own.
  char line[256];
  while (std::fgets(line, sizeof line, f)) ParseLine(line);
  std::fclose(f);
}

}  // namespace

void LoadSettings(const std::string& path) {
  store.path = path;
  ReadFile();
}

double GetSetting(const std::string& name, double default_value) {
  return store.values.emplace(name, default_value).first->second;
}

void SetSetting(const std::string& name, double value) { store.values[name] = value; }

void EraseSetting(const std::string& name) { store.values.erase(name); }

void SaveSettings() {
  if (store.path.empty()) return;
  std::string text = kHeader;
  text += '\n';
  char line[512];
  for (const auto& [name, value] : store.values) {
    std::snprintf(line, sizeof line, "=%g\n", value);
    text += name;
    text += line;
  }
  const base::WriteResult result = base::ReplaceFile(store.path, text.data(), text.size());
  if (result.written) {
    store.stamp = StampOf(store.path);
  } else if (result.read_only && !store.read_only_reported) {
    store.read_only_reported = true;
    base::Log("settings not saved: %s is read-only", store.path.c_str());
  }
}

bool RereadSettingsIfChanged() {
  if (store.path.empty()) return false;
  FileStamp now = StampOf(store.path);
  if (!now.exists || now == store.stamp) return false;
  ReadFile();
  base::Log("settings reread");
  return true;
}

void ClearSettings() { store = Store(); }

}  // namespace settings
