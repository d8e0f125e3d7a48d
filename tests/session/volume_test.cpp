// The volume setting and its line, and the rewind line.
#include <gtest/gtest.h>

#include <vector>

#include "session/pacing.h"
#include "session/rewind.h"
#include "session/volume.h"
#include "settings/settings.h"

namespace session {
namespace {

// Settings outlive a single test, so they are cleared first, to see the default of 100, and again
// once the volume checks are done.
TEST(Volume, TheSettingScalesTheDeviceButNotTheCapture) {
  settings::ClearSettings();
  EXPECT_EQ(VolumeSetting(), 100);
  const struct {
    double stored;
    int level;
    float gain;
  } cases[] = {{100, 100, 1.0f}, {50, 50, 0.5f}, {0, 0, 0.0f}, {-20, 0, 0.0f}, {250, 100, 1.0f}};
  // Out-of-range stored values are clamped on reading: -20 reads as 0 and 250 as 100, so the gain
  // stays within 0 to 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    settings::SetSetting("volume", c.stored);
    EXPECT_EQ(VolumeSetting(), c.level);
    EXPECT_FLOAT_EQ(VolumeGain(VolumeSetting()), c.gain);
  }
  SetVolume(130);
  EXPECT_EQ(VolumeSetting(), 100);
  settings::ClearSettings();

  struct Output : AudioOutput {
    std::vector<float> put;
    uint32_t QueuedBytes() override { return 0; }
    void Clear() override {}
    void SetFrequencyRatio(double) override {}
    // Copies the samples during the call, so the check does not depend on the caller's buffer
    // afterwards.
    void Put(const float* samples, size_t count) override {
      put.insert(put.end(), samples, samples + count);
    }
  } out;
  std::vector<float> samples = {0.5f, -1.0f}, capture;
  // At gain 0.25 the device gets 0.5 as 0.125, while the capture keeps 0.5. These values are exact
  // in binary, so plain equality works.
  HandOffAudio(samples, &capture, &out, 0.25f);
  EXPECT_EQ(capture, (std::vector<float>{0.5f, -1.0f}));
  EXPECT_EQ(out.put, (std::vector<float>{0.125f, -0.25f}));
}

// Following the same level shows nothing; the change at 1000 shows through 2999 and is gone at
// 3000.
TEST(Volume, AChangeShowsItsLineForAWhile) {
  VolumeWatch watch(100);
  EXPECT_FALSE(watch.Text(0));
  watch.Follow(100, 1000);
  EXPECT_FALSE(watch.Text(1000));
  watch.Follow(80, 1000);
  EXPECT_EQ(watch.Level(), 80);
  EXPECT_EQ(watch.Text(1000).value_or(""), "VOLUME 80%");
  EXPECT_EQ(watch.Text(2999).value_or(""), "VOLUME 80%");
  EXPECT_FALSE(watch.Text(3000));
}

// The count is divided by the rate: 620 / 50 = 12.4 seconds. The flag replaces the time
// altogether.
TEST(RewindLine, TimeGoneBackOrTheOldestMoment) {
  EXPECT_EQ(RewindLine(0, 50, false), "REWIND 0.0 s");
  EXPECT_EQ(RewindLine(620, 50, false), "REWIND 12.4 s");
  EXPECT_EQ(RewindLine(620, 50, true), "OLDEST MOMENT");
}

}  // namespace
}  // namespace session
