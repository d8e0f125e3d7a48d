#include "tos/saved_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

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
  const std::string temp = path + ".saving~";
  bool ok = false;
  if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
    ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) {
      std::error_code error;
      std::filesystem::rename(temp, path, error);
      ok = !error;
    }
    if (!ok) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
    }
  }
  if (!ok) {
    Log("can't write %s", path.c_str());
    return false;
  }
  Log("saved %s (%zu bytes)", path.c_str(), data.size());
  return true;
}

}  // namespace tos
