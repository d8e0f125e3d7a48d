// The line over the picture about a game's saves: what it says for the
// reports of one frame, and how long it stays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/save_notice.h"

namespace session {
namespace {

TEST(SaveNotice, SaysWhatBecameOfTheSaves) {
  const std::string long_name(60, 'N');
  const struct {
    const char* what;
    std::vector<st::SaveReport> reports;
    std::optional<std::string> text;
  } cases[] = {
      {"nothing to tell", {}, std::nullopt},
      {"a failed save", {{"SCORES.DAT", false}}, "could not save SCORES.DAT"},
      {"saved after all", {{"SCORES.DAT", true}}, "saved SCORES.DAT"},
      {"a failure outweighs a success",
       {{"A.DAT", true}, {"B.DAT", false}, {"C.DAT", false}},
       "could not save B.DAT (+1)"},
      {"several saved", {{"A.DAT", true}, {"B.DAT", true}}, "saved A.DAT (+1)"},
      {"a long name is cut to the picture's width",
       {{long_name, false}, {"X", false}},
       "could not save " + std::string(17, 'N') + "... (+1)"},
  };
  for (const auto& c : cases) {
    SaveNotice notice;
    std::vector<st::SaveReport> reports = c.reports;
    notice.Take(reports, 1000);
    EXPECT_TRUE(reports.empty()) << c.what;
    EXPECT_EQ(notice.Text(1000), c.text) << c.what;
    if (c.text) {
      EXPECT_LE(c.text->size(), SaveNotice::kMaxLength) << c.what;
    }
  }
}

TEST(SaveNotice, ShowsForAFewSecondsAndTheNewestWins) {
  SaveNotice notice;
  std::vector<st::SaveReport> reports = {{"SCORES.DAT", false}};
  notice.Take(reports, 1000);
  EXPECT_EQ(notice.Text(1000 + SaveNotice::kShowMs - 1), "could not save SCORES.DAT");
  EXPECT_EQ(notice.Text(1000 + SaveNotice::kShowMs), std::nullopt);
  // A frame without reports leaves the line as it is.
  reports.clear();
  notice.Take(reports, 2000);
  EXPECT_EQ(notice.Text(2000), "could not save SCORES.DAT");
  // A later report replaces it and starts its own time.
  reports = {{"SCORES.DAT", true}};
  notice.Take(reports, 4000);
  EXPECT_EQ(notice.Text(4000 + SaveNotice::kShowMs - 1), "saved SCORES.DAT");
  EXPECT_EQ(notice.Text(4000 + SaveNotice::kShowMs), std::nullopt);
}

}  // namespace
}  // namespace session
