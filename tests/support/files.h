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

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit BMP as top-down 0xRRGGBB pixels; empty when it is not one.
inline std::vector<uint32_t> ReadBmp(const std::string& path, int& w, int& h) {
  const std::string bytes = ReadTextFile(path);
  auto u8 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])); };
  auto le32 = [&](size_t at) {
    return u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
  };
  w = h = 0;
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (u8(28) | u8(29) << 8) != 24)
    return {};
  const int width = static_cast<int>(le32(18));
  const int height = static_cast<int>(le32(22));
  const int rows = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t offset = le32(10);
  if (width <= 0 || offset + stride * static_cast<size_t>(rows) > bytes.size()) return {};
  std::vector<uint32_t> rgb(static_cast<size_t>(width) * rows);
  for (int y = 0; y < rows; ++y) {
    const size_t row = offset + stride * static_cast<size_t>(height > 0 ? rows - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const size_t at = row + static_cast<size_t>(x) * 3;
      rgb[static_cast<size_t>(y) * width + x] = u8(at + 2) << 16 | u8(at + 1) << 8 | u8(at);
    }
  }
  w = width;
  h = rows;
  return rgb;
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
  // A name with folders in it ("user/states") gets the platform's separator.
  std::string operator/(const std::string& name) const {
    return (path / std::filesystem::path(name).make_preferred()).string();
  }
};
