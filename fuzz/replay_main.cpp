// Without libFuzzer, a fuzz target is a plain program that feeds it the
// files given on the command line (a folder stands for every file in it,
// sorted by name, so a run is repeatable). Used by the tests to replay the
// seed corpora and the inputs that once found a fault.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_read.h"
#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg = argv[i];
    std::error_code error;
    if (fs::is_directory(arg, error)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::directory_iterator(arg, error)) {
        if (entry.is_regular_file()) found.push_back(entry.path());
      }
      std::sort(found.begin(), found.end());
      if (found.empty()) {
        std::fprintf(stderr, "replay: no inputs in %s\n", arg.string().c_str());
        return 1;
      }
      inputs.insert(inputs.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(arg, error)) {
      inputs.push_back(arg);
    } else {
      std::fprintf(stderr, "replay: can't read %s\n", arg.string().c_str());
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
    return 2;
  }
  for (const fs::path& path : inputs) {
    const std::optional<std::vector<uint8_t>> data = base::ReadWholeFile(path.string());
    if (!data) {
      std::fprintf(stderr, "replay: can't read %s\n", path.string().c_str());
      return 1;
    }
    LLVMFuzzerTestOneInput(data->data(), data->size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
