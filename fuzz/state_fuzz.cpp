// Save state files as a player might have them: damaged, cut, from another
// build. The reader takes the file apart and the machine side puts it into a
// fresh machine, the game adaptations take their chunk; a file they accept
// is written again from the machine it made, and that file must read back
// into the very same machine. Random bytes almost never pass the checksum,
// so each input is also read with its checksum made right, which lets the
// chunk and field readers see the mutations.
#include <xxhash.h>

#include <string>
#include <vector>

#include "fuzz/fresh_machine.h"
#include "fuzz/fuzz_target.h"
#include "game/main_adaptations.h"
#include "skel/second_game.h"
#include "st/state_file.h"

namespace {

void ReadAndRestore(const uint8_t* data, size_t size) {
  st::StateFile file;
  std::string error;
  if (!st::ReadStateFile(data, size, file, error)) {
    FUZZ_CHECK(!error.empty(), "refused without a reason");
    return;
  }
  auto game = file.chunks.find("GAME");
  st::Machine& m = FreshMachine();
  if (game != file.chunks.end()) {
    game::MainGame main_game;
    main_game.LoadState(m, game->second);
    skel::SecondGame second_game;
    second_game.LoadState(m, game->second);
    m.hooks = st::HookTable{};
    m.game = st::GameStateArea{};
  }
  if (!st::RestoreMachine(file, m, error)) {
    FUZZ_CHECK(!error.empty(), "restore refused without a reason");
    return;
  }
  const std::vector<uint8_t> written = st::WriteStateFile(m, file.identity, {});
  st::StateFile again;
  FUZZ_CHECK(st::ReadStateFile(written.data(), written.size(), again, error),
             "its own file refused: %s", error.c_str());
  st::Machine& other = FreshMachine();
  FUZZ_CHECK(st::RestoreMachine(again, other, error), "its own state refused: %s", error.c_str());
  const std::vector<uint8_t> rewritten = st::WriteStateFile(other, again.identity, {});
  FUZZ_CHECK(rewritten == written, "a state read back differs (%zu and %zu bytes)", written.size(),
             rewritten.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndRestore(data, size);
  if (size >= st::kStateHeaderSize) {
    std::vector<uint8_t> fixed(data, data + size);
    const uint64_t hash =
        XXH64(fixed.data() + st::kStateHeaderSize, size - st::kStateHeaderSize, 0);
    for (int i = 0; i < 8; ++i)
      fixed[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(hash >> (8 * i));
    ReadAndRestore(fixed.data(), fixed.size());
  }
  return 0;
}
