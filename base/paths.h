// Paths inside are std::filesystem::path; at the edges (command line, log,
// settings) they are UTF-8 strings. These two turn one into the other on
// every platform (a narrow string means UTF-8 here, not the system's code
// page), and JoinPath joins with the platform's separator.
#pragma once

#include <filesystem>
#include <string>

namespace base {

inline std::filesystem::path PathFromText(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return PathText(PathFromText(folder) / PathFromText(name));
}

}  // namespace base
