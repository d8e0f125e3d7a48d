// Files for the tests: whole files read and written, and a temporary folder
// per test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// The bytes of a file; empty when it cannot be read.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A path as the program names it in its log: absolute, with the platform's
// separators (a Windows program under Wine sees "/work/x" as "Z:\work\x").
inline std::string NativePath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.make_preferred().string();
}

// A fresh, empty folder for one test, removed by its destructor.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    // A new folder of a random name: create_directory says whether it made
    // it, so two tests never share one.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "quorvex-test-%012llx",
                    static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
      std::error_code error;
      if (std::filesystem::create_directory(base / name, error) && !error) {
        path = base / name;
        break;
      }
    }
  }
  ~TempFolder() {
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};
