#include "tos/saved_files.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "base/file_read.h"
#include "base/file_write.h"
#include "base/paths.h"
#include "base/log.h"
#include "base/text.h"
#include "st/machine.h"
#include "tos/gemdos.h"

namespace tos {

namespace {

bool EndsWith(const std::string& text, const char* suffix) {
  std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

}  // namespace

void LaySavedFiles(const std::filesystem::path& folder, disk::DiskFiles& files) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::filesystem::directory_entry& entry = *it;
    std::string name = base::UpperCase(entry.path().filename().string());
    if (name.size() > 4 && (EndsWith(name, ".LOG") || EndsWith(name, ".TXT"))) continue;
    if (EndsWith(name, "~") || name.find(".TMP-") != std::string::npos) continue;
    std::error_code type_error;
    if (!entry.is_regular_file(type_error)) continue;
    std::error_code size_error;
    const uintmax_t size = entry.file_size(size_error);
    if (size_error) continue;
    if (size > tos::kMaxGemdosFileSize) {
      base::Log("skipped %s: too large (%ju bytes)", name.c_str(), size);
      continue;
    }
    // Read up to the cap, the type checked on the open file: it may have
    // grown, or been swapped for a FIFO, since it was looked at.
    base::FileBytes read =
        base::ReadFileBytes(entry.path().string(), static_cast<size_t>(tos::kMaxGemdosFileSize));
    if (read.status == base::FileBytes::kTooLarge) {
      base::Log("skipped %s: too large (over %zu bytes)", name.c_str(),
                static_cast<size_t>(tos::kMaxGemdosFileSize));
      continue;
    }
    if (!read.ok()) {
      base::Log("skipped %s: %s", name.c_str(), read.reason.c_str());
      continue;
    }
    files[name] = std::move(read.bytes);
    base::Log("using saved %s", name.c_str());
  }
}

namespace {

enum class Attempt {
  kFirst,  // the program's own close, or the last chance: a failure is logged
  kRetry,  // an earlier failure tried again: only success is news
};

bool Writes(const st::Machine& m) { return !m.tos.save_folder.empty() && !m.look_ahead; }

// Such a name would address the folder itself or its parent: refused.
bool Write(const std::string& path, const std::string& name, const std::vector<uint8_t>& data) {
  return IsPlainFileName(name) && base::WriteFileReplacing(path, data.data(), data.size());
}

// Saves files[name] and keeps `unsaved` and the reports up to date.
void Save(st::Machine& m, const std::string& name, Attempt attempt) {
  st::TosState& tos = m.tos;
  const std::string path = base::JoinPath(tos.save_folder, name);
  const bool was_unsaved = tos.unsaved.count(name) != 0;
  const std::vector<uint8_t>& data = tos.files[name];
  if (Write(path, name, data)) {
    base::Log("saved %s (%zu bytes)", path.c_str(), data.size());
    if (was_unsaved) {
      tos.unsaved.erase(name);
      tos.save_reports.push_back(st::SaveReport{name, true});
    }
    return;
  }
  if (attempt == Attempt::kRetry) return;
  base::Log("can't write %s", path.c_str());
  tos.save_reports.push_back(st::SaveReport{name, false});
  // A name that addresses the folder itself or its parent never saves:
  // trying it again would only fail again.
  if (IsPlainFileName(name)) tos.unsaved.insert(name);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

bool SaveFile(const std::string& folder, const std::string& name,
              const std::vector<uint8_t>& data) {
  const std::string path = base::JoinPath(folder, name);
  if (!Write(path, name, data)) {
    base::Log("can't write %s", path.c_str());
    return false;
  }
  base::Log("saved %s (%zu bytes)", path.c_str(), data.size());
  return true;
}

void SaveClosedFile(st::Machine& m, const std::string& name) {
  if (!Writes(m)) return;
  Save(m, name, Attempt::kFirst);
  // Copied: a successful save takes its name out of the set.
  const std::set<std::string> earlier = m.tos.unsaved;
  for (const std::string& other : earlier) {
    if (other != name) Save(m, other, Attempt::kRetry);
  }
}

void SaveUnsavedFiles(st::Machine& m) {
  if (!Writes(m)) return;
  std::set<std::string> names = m.tos.unsaved;
  m.tos.handles.ForEach([&](int32_t, const st::OpenFile& file) {
    if (file.written) names.insert(file.name);
  });
  for (const std::string& name : names) Save(m, name, Attempt::kFirst);
  // What is saved now is not saved again unless written again.
  m.tos.handles.ForEach([&](int32_t, st::OpenFile& file) {
    if (names.count(file.name) && !m.tos.unsaved.count(file.name)) file.written = false;
  });
}

}  // namespace tos
