// The CRT stepping aside when presenting cannot keep up: the verdict from
// timed presents, and what the session's guard does with it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/crt_guard.h"

namespace session {
namespace {

// `count` presents `every_ms` apart from `from_ms`, each taking `cost_ms`.
std::vector<CrtPresent> Presents(uint64_t from_ms, uint64_t every_ms, int count, double cost_ms) {
  std::vector<CrtPresent> presents;
  for (int i = 0; i < count; ++i)
    presents.push_back({from_ms + static_cast<uint64_t>(i) * every_ms, cost_ms});
  return presents;
}

std::vector<CrtPresent> Joined(std::vector<CrtPresent> a, const std::vector<CrtPresent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(JudgeCrtPresents, StepsAsideWhenATypicalPresentTakesLongerThanAFrame) {
  // Every 25 ms, so 150 presents span 3.7 s: the warm-up and the measuring.
  std::vector<CrtPresent> spikes = Presents(0, 25, 150, 8);
  for (size_t i = 60; i < spikes.size(); i += 3) spikes[i].cost_ms = 80;
  const struct {
    const char* what;
    std::vector<CrtPresent> presents;
    double game_rate;
    CrtVerdict verdict;
    double frame_ms;
  } cases[] = {
      {"nothing presented", {}, 50, CrtVerdict::kUndecided, 0},
      {"fast presents", Presents(1000, 20, 200, 5), 50, CrtVerdict::kKeep, 5},
      {"slow presents", Presents(1000, 30, 120, 30), 50, CrtVerdict::kStepAside, 30},
      {"a frame's time exactly keeps up", Presents(0, 20, 200, 20), 50, CrtVerdict::kKeep, 20},
      {"just over a frame's time", Presents(0, 21, 200, 20.5), 50, CrtVerdict::kStepAside, 20.5},
      {"the same cost keeps up with a slower game", Presents(0, 21, 200, 20.5), 48,
       CrtVerdict::kKeep, 20.5},
      {"slow only while warming up", Joined(Presents(0, 100, 15, 100), Presents(1500, 20, 120, 6)),
       50, CrtVerdict::kKeep, 6},
      {"a third of the presents slowed by something else", spikes, 50, CrtVerdict::kKeep, 8},
      {"measuring time not over yet", Presents(0, 30, 116, 30), 50, CrtVerdict::kUndecided, 0},
      {"too few presents measured", Presents(0, 900, 5, 900), 50, CrtVerdict::kUndecided, 0},
      {"enough of them later", Presents(0, 900, 14, 900), 50, CrtVerdict::kStepAside, 900},
      {"no game rate", Presents(0, 30, 200, 30), 0, CrtVerdict::kUndecided, 0},
  };
  for (const auto& c : cases) {
    const CrtJudgement j = JudgeCrtPresents(c.presents, c.game_rate);
    EXPECT_EQ(j.verdict, c.verdict) << c.what;
    EXPECT_EQ(j.frame_ms, c.frame_ms) << c.what;
  }
}

present::Crt ActiveCrt() {
  present::Crt crt;
  crt.available = true;
  crt.on = true;
  return crt;
}

// Feeds the guard presents `every_ms` apart costing `cost_ms` until it stops
// measuring; returns the log lines it gave and the time of the last present.
std::vector<std::string> FeedUntilSettled(CrtGuard& guard, present::Crt& crt, uint64_t every_ms,
                                          double cost_ms, uint64_t& now) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000 && guard.Measuring(crt); ++i) {
    now = 5000 + static_cast<uint64_t>(i) * every_ms;
    const std::string line = guard.Presented(crt, {now, cost_ms}, 50);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(CrtGuard, ASlowPresenterDrawsPlainlyForTheRunAndSaysHowToGetItBack) {
  CrtGuard guard;
  present::Crt crt = ActiveCrt();
  uint64_t now = 0;
  const std::vector<std::string> lines = FeedUntilSettled(guard, crt, 40, 37.3, now);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "crt: presenting too slow (37.3 ms a frame): drawn plainly for this run");
  EXPECT_TRUE(crt.stepped_aside);
  EXPECT_TRUE(crt.on);
  EXPECT_FALSE(present::CrtActive(crt));
  EXPECT_GE(now, kCrtWarmUpMs + kCrtMeasureMs + 5000);
  // Settled: later presents are not timed, whatever they cost.
  EXPECT_FALSE(guard.Measuring(crt));
  EXPECT_EQ(guard.Presented(crt, {now + 40, 37.3}, 50), "");

  const std::optional<std::string> text = guard.Text(crt, now);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "CRT too slow here: F9 turns it back on");
  EXPECT_LE(text->size(), 40u);  // the picture's width in the overlay's font
  EXPECT_TRUE(guard.Text(crt, now + CrtGuard::kShowMs - 1).has_value());
  EXPECT_FALSE(guard.Text(crt, now + CrtGuard::kShowMs).has_value());
  // F9 brings the CRT back; the line goes at once.
  crt.stepped_aside = false;
  EXPECT_FALSE(guard.Text(crt, now + 1).has_value());
}

TEST(CrtGuard, TimesOnlyWhatIsStillOpen) {
  struct Case {
    const char* what;
    bool available, on, settled;
    bool measuring;
  };
  const Case cases[] = {
      {"the CRT drawn, not yet judged", true, true, false, true},
      {"no CRT shader", false, true, false, false},
      {"the CRT switched off", true, false, false, false},
      {"already judged, or the player pressed F9", true, true, true, false},
  };
  for (const Case& c : cases) {
    CrtGuard guard;
    present::Crt crt;
    crt.available = c.available;
    crt.on = c.on;
    crt.settled = c.settled;
    EXPECT_EQ(guard.Measuring(crt), c.measuring) << c.what;
    // Presents fed anyway change nothing when not measuring.
    for (int i = 0; i < 300; ++i) guard.Presented(crt, {static_cast<uint64_t>(i) * 40, 90}, 50);
    EXPECT_EQ(crt.stepped_aside, c.measuring) << c.what;
    EXPECT_EQ(guard.Text(crt, 3600).has_value(), c.measuring) << c.what;
  }
}

TEST(CrtGuard, AFastPresenterKeepsTheCrtWithoutALine) {
  CrtGuard guard;
  present::Crt crt = ActiveCrt();
  uint64_t now = 0;
  EXPECT_TRUE(FeedUntilSettled(guard, crt, 20, 6, now).empty());
  EXPECT_TRUE(crt.settled);
  EXPECT_FALSE(crt.stepped_aside);
  EXPECT_TRUE(present::CrtActive(crt));
  EXPECT_FALSE(guard.Text(crt, now).has_value());
}

}  // namespace
}  // namespace session
