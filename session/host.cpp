/*
 * Backs the session's clock and audio output with SDL. Samples pass through a resampler whose
 * state lasts from one Put to the next, so consecutive blocks join without a seam, and then enter
 * the device's queue.
 */
#include "session/host.h"

#include "base/precise_wait.h"

namespace session {

uint64_t SdlClock::NowNs() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  // At 10 MHz a count of 25000003 gives 2 s plus 5000003 ticks, so 2500000300 ns.
  uint64_t counter = SDL_GetPerformanceCounter();
  // Split to keep the product inside 64 bits for any counter frequency.
  return counter / frequency * 1000000000ull + counter % frequency * 1000000000ull / frequency;
}

void SdlClock::DelayNs(uint64_t ns) { base::WaitPrecisely(ns); }

double DisplayRate(SDL_Window* window) {
  if (!window) return 0;
  int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

SdlQueueOutput::SdlQueueOutput(SDL_AudioDeviceID device) : device_(device) {
  int error = 0;
  // One channel, as the queue is mono. If this yields null, Put queues the samples unresampled.
  resampler_ = src_new(SRC_SINC_FASTEST, 1, &error);
}

SdlQueueOutput::~SdlQueueOutput() {
  if (resampler_) src_delete(resampler_);
}

uint32_t SdlQueueOutput::QueuedBytes() { return SDL_GetQueuedAudioSize(device_); }

void SdlQueueOutput::Clear() {
  SDL_ClearQueuedAudio(device_);
  // Also drops the filter's history, so sound from before the clear does not leak into the next
  // block.
  if (resampler_) src_reset(resampler_);
}

void SdlQueueOutput::SetFrequencyRatio(double ratio) { ratio_ = ratio; }

void SdlQueueOutput::Put(const float* samples, size_t count) {
  if (count == 0) return;
  if (!resampler_) {
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(float)));
    return;
  }
  // Output samples per input sample: playing faster means fewer of them.
  double src_ratio = 1.0 / ratio_;
  // The 64 extra samples leave room beyond the estimate: 480 samples at ratio 1.25 need about 384
  // and get 448.
  resampled_.resize(static_cast<size_t>(count * src_ratio) + 64);
  SRC_DATA data{};
  data.data_in = samples;
  data.input_frames = static_cast<long>(count);
  data.data_out = resampled_.data();
  data.output_frames = static_cast<long>(resampled_.size());
  data.src_ratio = src_ratio;
  // More blocks follow, so the resampler must not flush its tail here.
  data.end_of_input = 0;
  if (src_process(resampler_, &data) != 0) {
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(float)));
    return;
  }
  // The filter may hold back its input and produce nothing yet.
  if (data.output_frames_gen > 0)
    SDL_QueueAudio(device_, resampled_.data(),
                   static_cast<Uint32>(data.output_frames_gen * sizeof(float)));
}

}  // namespace session
