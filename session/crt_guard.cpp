/*
 * Judges timed presents and applies the result to the run's CRT state. Presented gathers timings
 * while Measuring holds; once there is a verdict it sets `settled`, which stops further measuring,
 * and a slow result also starts the period in which Text returns its notice.
 */
#include "session/crt_guard.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace session {

CrtJudgement JudgeCrtPresents(const std::vector<CrtPresent>& presents, double game_rate) {
  CrtJudgement judgement;
  if (presents.empty() || !(game_rate > 0)) return judgement;
  // With a first present at 1000 ms, costs count from 2500 and judging waits for a present at 4500
  // or later.
  const uint64_t from = presents.front().at_ms + kCrtWarmUpMs;
  if (presents.back().at_ms < from + kCrtMeasureMs) return judgement;
  std::vector<double> costs;
  for (const CrtPresent& p : presents)
    if (p.at_ms >= from) costs.push_back(p.cost_ms);
  if (costs.size() < kCrtMinPresents) return judgement;
  // The median: a few presents slowed by something else running do not
  // decide.
  const auto middle = costs.begin() + static_cast<std::ptrdiff_t>(costs.size() / 2);
  // Partial ordering is enough for the middle element; of 10 costs it is the sixth smallest.
  std::nth_element(costs.begin(), middle, costs.end());
  judgement.frame_ms = *middle;
  // At 50 frames a second the limit is 20 ms, and exactly 20 still keeps the CRT.
  judgement.verdict =
      judgement.frame_ms > 1000.0 / game_rate ? CrtVerdict::kStepAside : CrtVerdict::kKeep;
  return judgement;
}

bool CrtGuard::Measuring(const present::Crt& crt) const {
  return present::CrtActive(crt) && !crt.settled;
}

std::string CrtGuard::Presented(present::Crt& crt, const CrtPresent& present, double game_rate) {
  if (!Measuring(crt)) return "";
  presents_.push_back(present);
  const CrtJudgement judgement = JudgeCrtPresents(presents_, game_rate);
  if (judgement.verdict == CrtVerdict::kUndecided) return "";
  crt.settled = true;
  presents_.clear();
  if (judgement.verdict == CrtVerdict::kKeep) return "";
  crt.stepped_aside = true;
  show_until_ = present.at_ms + kShowMs;
  char line[128];
  std::snprintf(line, sizeof line,
                "crt: presenting too slow (%.1f ms a frame): drawn plainly for this run",
                judgement.frame_ms);
  return line;
}

std::optional<std::string> CrtGuard::Text(const present::Crt& crt, uint64_t now_ms) const {
  if (!crt.stepped_aside || now_ms >= show_until_) return std::nullopt;
  return std::string("CRT too slow here: F9 turns it back on");
}

}  // namespace session
