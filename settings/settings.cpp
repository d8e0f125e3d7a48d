// The settings store and settings.txt.
//
// Change detection compares the file's identity and size as well as its
// modification time in nanoseconds: on file systems whose clock ticks
// coarsely, two quick edits can share one time stamp, but an editor that
// saves by renaming gives a new inode and most edits change the size.
//
// The file is the player's as much as the program's: a save rewrites only
// the lines of the values the store holds and keeps every comment and every
// line it does not understand where it was, so nothing typed by hand is
// lost. What does not even look like a setting's name (control bytes, no
// letter: a fragment of some other file saved under this name) is not
// written back.
#include "settings/settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "base/file_stamp.h"
#include "base/file_write.h"
#include "base/log.h"
#include "settings/known_settings.h"

namespace settings {

namespace {

constexpr size_t kMaxFileSize = 1 << 20;
constexpr size_t kMaxLineLength = 255;

using base::FileStamp;
using base::StampOf;

struct Store {
  std::map<std::string, double> values;
  std::string path;
  FileStamp stamp;
  // The lines of the file as last read, each without its line end: a save
  // keeps them in their places.
  std::vector<std::string> lines;
  // The file is there but was not read (too large, not a regular file): it
  // is left as it is, never replaced by a save.
  bool refused = false;
  std::string refusal_reported;
  // A read-only file is reported once, not at every save.
  bool read_only_reported = false;
};

Store store;

const char kHeader[] = "# Quorvex PC settings (edit while the game runs: it rereads this file)";

// "auto", then nothing but blanks: the system chooses.
bool IsAuto(const std::string& text) {
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos || text.compare(at, 4, "auto") != 0) return false;
  return text.find_first_not_of(" \t", at + 4) == std::string::npos;
}

// The name of a "name=value" line: everything before the first "=", less
// the blanks before it. A line without "=" has none.
bool LineName(const std::string& line, std::string& name) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  name = line.substr(0, equals);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return true;
}

bool IsComment(const std::string& line) { return !line.empty() && line[0] == '#'; }

void ParseLine(const std::string& line, size_t number) {
  if (IsComment(line)) return;
  std::string name;
  if (!LineName(line, name)) return;
  if (line.size() > kMaxLineLength) {
    base::Log("settings line %zu ignored: longer than %zu characters", number, kMaxLineLength);
    return;
  }
  const std::string text = line.substr(line.find('=') + 1);
  if (IsAuto(text)) {
    store.values[name] = kAuto;
    return;
  }
  // strtod, not atof: the C run-time of Windows reads no "inf" or "nan" in atof.
  double value = std::strtod(text.c_str(), nullptr);
  if (const KnownSetting* known = FindKnownSetting(name)) {
    const double sane = SaneValue(*known, value);
    if (std::isnan(value)) {
      base::Log("setting %s=%s is not a number: using the default %g", name.c_str(),
                text.c_str(), sane);
    } else if (sane != value) {
      base::Log("setting %s=%g out of range (%g to %g): using %g", name.c_str(), value, known->low,
                known->high, sane);
    }
    value = sane;
  }
  store.values[name] = value;
}

// The file's lines; a "\r" before the line end (a file saved on Windows) is
// not part of the line.
std::vector<std::string> SplitLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    size_t text_end = end;
    if (text_end > start && bytes[text_end - 1] == '\r') --text_end;
    lines.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(text_end));
    start = end + 1;
  }
  return lines;
}

// Refusals are logged when they start, not at every look at the file.
void Refuse(const std::string& reason) {
  store.refused = true;
  if (store.refusal_reported == reason) return;
  store.refusal_reported = reason;
  base::Log("settings %s not read: %s (left as it is)", store.path.c_str(), reason.c_str());
}

// True when the file was read.
bool ReadFile() {
  store.stamp = StampOf(store.path);
  store.refused = false;
  base::FileBytes file = base::ReadFileBytes(store.path, kMaxFileSize);
  if (file.status == base::FileBytes::kTooLarge) {
    Refuse("larger than 1 MB");
    return false;
  }
  if (file.status == base::FileBytes::kNotRegular) {
    Refuse(file.reason);
    return false;
  }
  store.refusal_reported.clear();
  if (!file.ok()) return false;
  store.lines = SplitLines(file.bytes);
  for (size_t i = 0; i < store.lines.size(); ++i) ParseLine(store.lines[i], i + 1);
  return true;
}

// A name worth writing back: at least one letter and no control byte.
bool LooksLikeName(const std::string& name) {
  bool letter = false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letter = true;
  }
  return letter;
}

std::string ValueLine(const std::string& name, double value) {
  if (value == kAuto) return name + "=auto";
  char text[64];
  std::snprintf(text, sizeof text, "=%g", value);
  return name + text;
}

// The file a save writes: the header, then the lines read last with each
// value of the store written into the first line of its name (later lines
// of that name dropped, so the value read back is the one saved), then the
// values no line holds, in name order.
std::string SavedText() {
  std::string text = kHeader;
  text += '\n';
  std::set<std::string> written;
  for (const std::string& line : store.lines) {
    if (line == kHeader) continue;
    std::string name;
    if (IsComment(line) || line.empty()) {
      text += line;
    } else if (!LineName(line, name) || line.size() > kMaxLineLength) {
      // Nothing the store reads: the player's own text, unless it is junk.
      if (!LooksLikeName(LineName(line, name) ? name : line)) continue;
      text += line;
    } else if (!LooksLikeName(name) || !written.insert(name).second) {
      continue;
    } else {
      const auto value = store.values.find(name);
      if (value == store.values.end()) continue;  // erased by the program
      text += ValueLine(name, value->second);
    }
    text += '\n';
  }
  for (const auto& [name, value] : store.values) {
    if (written.count(name) != 0 || !LooksLikeName(name)) continue;
    text += ValueLine(name, value);
    text += '\n';
  }
  return text;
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
  if (store.path.empty() || store.refused) return;
  const std::string text = SavedText();
  const base::WriteResult result = base::ReplaceFile(store.path, text.data(), text.size());
  if (result.written) {
    store.stamp = StampOf(store.path);
    store.lines = SplitLines(std::vector<uint8_t>(text.begin(), text.end()));
  } else if (result.read_only && !store.read_only_reported) {
    store.read_only_reported = true;
    base::Log("settings not saved: %s is read-only", store.path.c_str());
  }
}

bool RereadSettingsIfChanged() {
  if (store.path.empty()) return false;
  FileStamp now = StampOf(store.path);
  if (!now.exists || now == store.stamp) return false;
  if (!ReadFile()) return false;
  base::Log("settings reread");
  return true;
}

void ClearSettings() { store = Store(); }

}  // namespace settings
