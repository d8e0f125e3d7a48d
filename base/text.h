// Small text helpers the layers share.
#pragma once

#include <string>

namespace base {

// ASCII letters upper-cased; every other byte kept (TOS and FAT12 names).
inline std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace base
