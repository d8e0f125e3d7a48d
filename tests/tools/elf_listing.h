// Reads what `readelf -r -s -S` printed about a test program's ELF file:
// section addresses and sizes, symbol values, R_68K_32 relocation offsets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tools_test {

struct ElfListing {
  std::map<std::string, uint32_t> section_size;
  std::map<std::string, uint32_t> section_addr;
  std::map<std::string, uint32_t> symbols;
  std::vector<uint32_t> absolute32;  // offsets of R_68K_32 relocations
};

inline ElfListing ReadListing(const std::string& path) {
  ElfListing l;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    // "  [ 1] .text  PROGBITS  00000000 002000 000180 00  AX  0   0  4"
    if (!w.empty() && w[0] == "[") w.erase(w.begin());  // "[ 1]" splits in two
    if (w.size() >= 6 && w[0].back() == ']' && w[1].front() == '.') {
      l.section_addr[w[1]] = uint32_t(std::stoul(w[3], nullptr, 16));
      l.section_size[w[1]] = uint32_t(std::stoul(w[5], nullptr, 16));
    } else if (w.size() >= 3 && w[2] == "R_68K_32") {
      l.absolute32.push_back(uint32_t(std::stoul(w[0], nullptr, 16)));
    } else if (w.size() == 8 && w[0].back() == ':' && w[0] != "Num:") {
      l.symbols[w[7]] = uint32_t(std::stoul(w[1], nullptr, 16));
    }
  }
  std::sort(l.absolute32.begin(), l.absolute32.end());
  return l;
}

}  // namespace tools_test
