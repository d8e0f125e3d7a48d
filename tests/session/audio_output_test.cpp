// The SDL2 audio output of the hand-off, on SDL's dummy audio driver with the
// device paused, so the queue holds exactly what was put in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "session/host.h"

namespace session {
namespace {

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    ASSERT_NE(device_, 0u) << SDL_GetError();
    // A device opens paused: nothing drains the queue.
  }
  void TearDown() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Queued samples after putting a second of sound at `ratio`.
  uint32_t QueuedAfterOneSecond(double ratio) {
    SdlQueueOutput output(device_);
    output.Clear();
    output.SetFrequencyRatio(ratio);
    std::vector<float> second(960, 0.25f);
    for (int pass = 0; pass < 50; ++pass) output.Put(second.data(), second.size());
    uint32_t queued = output.QueuedBytes() / 4;
    output.Clear();
    EXPECT_EQ(output.QueuedBytes(), 0u);
    return queued;
  }

  SDL_AudioDeviceID device_ = 0;
};

TEST_F(AudioOutputTest, TheRatioSpeedsUpOrSlowsDownTheQueue) {
  uint32_t normal = QueuedAfterOneSecond(1.0);
  uint32_t faster = QueuedAfterOneSecond(1.005);
  uint32_t slower = QueuedAfterOneSecond(0.995);
  // At ratio 1 about all of the second is queued (the resampler keeps a
  // few samples back for its filter).
  EXPECT_NEAR(static_cast<double>(normal), 48000.0, 200.0);
  // A faster playback queues 0.5 % fewer samples, a slower one more.
  EXPECT_NEAR(static_cast<double>(normal) - faster, 48000.0 * (1 - 1 / 1.005), 60.0);
  EXPECT_NEAR(static_cast<double>(slower) - normal, 48000.0 * (1 / 0.995 - 1), 60.0);
}

}  // namespace
}  // namespace session
