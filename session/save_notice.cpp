#include "session/save_notice.h"

namespace session {

namespace {

// "could not save NAME", with "(+N)" for further names, cut to fit the
// picture: a GEMDOS name may be long.
std::string Line(const char* what, const std::string& name, size_t others) {
  const std::string more = others ? " (+" + std::to_string(others) + ")" : "";
  std::string line = std::string(what) + " ";
  const size_t room = SaveNotice::kMaxLength - line.size() - more.size();
  line += name.size() <= room ? name : name.substr(0, room - 3) + "...";
  return line + more;
}

}  // namespace

void SaveNotice::Take(std::vector<st::SaveReport>& reports, uint64_t now) {
  if (reports.empty()) return;
  const st::SaveReport* failed = nullptr;
  size_t failures = 0;
  for (const st::SaveReport& report : reports) {
    if (!report.saved && failures++ == 0) failed = &report;
  }
  if (failed) {
    text_ = Line("could not save", failed->name, failures - 1);
  } else {
    text_ = Line("saved", reports.front().name, reports.size() - 1);
  }
  until_ = now + kShowMs;
  reports.clear();
}

std::optional<std::string> SaveNotice::Text(uint64_t now) const {
  if (text_.empty() || now >= until_) return std::nullopt;
  return text_;
}

}  // namespace session
