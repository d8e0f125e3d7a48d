#include "patch/actions.h"

#include <cstring>

namespace patch {

int FindAction(const ActionList& list, const char* id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (std::strcmp(list[i].id, id) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace patch
