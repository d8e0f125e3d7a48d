#include "tos/saved_files.h"

#include "base/file_write.h"
#include "base/log.h"

namespace tos {

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

bool SaveFile(const std::string& folder, const std::string& name,
              const std::vector<uint8_t>& data) {
  const std::string path = folder + "/" + name;
  if (!IsPlainFileName(name)) {
    // Such a name would address the folder itself or its parent.
    Log("can't write %s", path.c_str());
    return false;
  }
  if (!WriteFileReplacing(path, data.data(), data.size())) {
    Log("can't write %s", path.c_str());
    return false;
  }
  Log("saved %s (%zu bytes)", path.c_str(), data.size());
  return true;
}

}  // namespace tos
