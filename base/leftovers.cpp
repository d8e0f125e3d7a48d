/*
 * Clears away temporary files left by interrupted saves, finding them by name and deleting the old
 * ones. The name test comes first, so unrelated entries are skipped before their type or time is
 * read. A folder that cannot be opened gives an empty result, and an entry that cannot be checked
 * or removed is passed over.
 */
#include "base/leftovers.h"

#include <system_error>

#include "base/log.h"

namespace base {

namespace fs = std::filesystem;

bool IsWriterLeftoverName(const std::string& name) {
  constexpr char kMark[] = ".tmp-";
  constexpr size_t kMarkSize = sizeof kMark - 1;
  constexpr size_t kRandomSize = 6;
  // At least one character must precede the mark, which also keeps the subtraction below from
  // wrapping: "a.tmp-Ab12Cd" has 12 characters and passes, ".tmp-Ab12Cd" has 11 and fails.
  if (name.size() < 1 + kMarkSize + kRandomSize) return false;
  const size_t mark = name.size() - kRandomSize - kMarkSize;
  if (name.compare(mark, kMarkSize, kMark) != 0) return false;
  for (size_t i = mark + kMarkSize; i < name.size(); ++i) {
    const char c = name[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

std::vector<std::string> RemoveWriterLeftovers(const fs::path& folder,
                                               std::chrono::seconds min_age) {
  std::vector<std::string> removed;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return removed;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (!IsWriterLeftoverName(name)) continue;
    // The writer makes plain files; a link or a folder of that name is the
    // player's.
    std::error_code type_error;
    if (!entry.is_regular_file(type_error) || entry.is_symlink(type_error)) continue;
    std::error_code time_error;
    const fs::file_time_type written = entry.last_write_time(time_error);
    // An unreadable time keeps the file, and so does one in the future, since its age is negative.
    if (time_error || now - written < min_age) continue;
    std::error_code remove_error;
    if (!fs::remove(entry.path(), remove_error)) continue;
    Log("removed leftover %s", entry.path().string().c_str());
    removed.push_back(name);
  }
  return removed;
}

}  // namespace base
