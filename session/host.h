// The session's view of the host through SDL2: the nanosecond clock with a
// precise sleep, the refresh rate of the window's display, and the audio
// device as an output the hand-off can feed.
#pragma once

#include <SDL.h>
#include <samplerate.h>

#include <vector>

#include "session/pacing.h"

namespace session {

class SdlClock : public Clock {
 public:
  uint64_t NowNs() override;
  void DelayNs(uint64_t ns) override;
};

// The refresh rate of the display showing `window`; 0 without a window or
// when SDL reports none. SDL2 reports whole hertz only.
double DisplayRate(SDL_Window* window);

// A queued SDL audio device (float, mono, 48 kHz). SDL2's queue cannot change
// its playback rate, so the frequency ratio is applied here by resampling the
// samples before they are queued: a ratio above 1 plays the queue faster.
class SdlQueueOutput : public AudioOutput {
 public:
  explicit SdlQueueOutput(SDL_AudioDeviceID device);
  ~SdlQueueOutput() override;
  SdlQueueOutput(const SdlQueueOutput&) = delete;
  SdlQueueOutput& operator=(const SdlQueueOutput&) = delete;

  uint32_t QueuedBytes() override;
  void Clear() override;
  void SetFrequencyRatio(double ratio) override;
  void Put(const float* samples, size_t count) override;

 private:
  SDL_AudioDeviceID device_;
  SRC_STATE* resampler_ = nullptr;
  double ratio_ = 1.0;
  std::vector<float> resampled_;
};

}  // namespace session
