// The manual page keeps up with --help: its OPTIONS section lists the same
// options in the same order, and the page made by the build names the
// program's version.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/version.h"
#include "settings/options.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The option names ("--disk", "-h") a line names, in order: each word that
// starts with a dash, up to a '=', ',' or space.
void AddOptionNames(const std::string& line, std::vector<std::string>& names) {
  size_t at = 0;
  while ((at = line.find('-', at)) != std::string::npos) {
    if (at > 0 && line[at - 1] != ' ') {
      at = line.find(' ', at);
      if (at == std::string::npos) return;
      continue;
    }
    size_t end = line.find_first_of("=, ", at);
    if (end == std::string::npos) end = line.size();
    names.push_back(line.substr(at, end - at));
    at = end;
  }
}

// The options of the usage text: the lines indented by two spaces and a
// dash, the words before the description (two spaces or more apart).
std::vector<std::string> UsageOptions(const std::string& usage) {
  std::vector<std::string> names;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    const size_t gap = line.find("  ", 2);
    AddOptionNames(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2), names);
  }
  return names;
}

// The options of the manual page: the .TP items' next lines in OPTIONS,
// with the page's escaped dashes ("\-") and font changes undone.
std::vector<std::string> ManualOptions(const std::string& page) {
  std::vector<std::string> names;
  std::istringstream lines(page);
  bool in_options = false, item = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (line == ".TP") {
      item = true;
      continue;
    }
    if (!item) continue;
    item = false;
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
        plain += '-';
        ++i;
      } else if (line[i] == '\\' && i + 2 < line.size() && line[i + 1] == 'f') {
        i += 2;  // \fB, \fI, \fR
      } else if (line[i] != '"') {
        plain += line[i];
      }
    }
    // The macro (.B, .BI, .BR) and its alternating arguments: rejoined.
    const size_t macro_end = plain.find(' ');
    std::string words = macro_end == std::string::npos ? "" : plain.substr(macro_end + 1);
    if (plain.rfind(".BI", 0) == 0) {
      // .BI alternates bold and italic words that belong together.
      std::string joined;
      for (char c : words)
        if (c != ' ') joined += c;
      words = joined;
    }
    AddOptionNames(" " + words, names);
  }
  return names;
}

TEST(Manual, ListsTheOptionsOfHelpInOrder) {
  const std::vector<std::string> usage = UsageOptions(settings::UsageText());
  // The parse itself: a few options known to be there, in their places.
  ASSERT_GE(usage.size(), 4u);
  EXPECT_EQ(usage.front(), "--disk");
  EXPECT_EQ(usage[usage.size() - 3], "--help");
  EXPECT_EQ(usage[usage.size() - 2], "-h");
  EXPECT_EQ(usage.back(), "--version");
  const std::string page = ReadText(QUORVEX_SOURCE_DIR "/packaging/linux/quorvex.6");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(ManualOptions(page), usage);
}

TEST(Manual, ParsesTheMarkupItMeets) {
  const std::string page =
      ".SH OPTIONS\n.TP\n.BI \\-\\-disk= PATH\ntext\n.TP\n.B \\-\\-aim=8\\fR|\\fBanalog\n"
      ".TP\n.BR \\-\\-help \", \" \\-h\n.TP\n.BI \\-\\-press= F : KEY\\fR[\\fB:\\fIN\\fR]\n"
      ".SH KEYS\n.TP\n.B \\-\\-not\\-an\\-option\n";
  EXPECT_EQ(ManualOptions(page),
            (std::vector<std::string>{"--disk", "--aim", "--help", "-h", "--press"}));
  EXPECT_EQ(UsageOptions("Usage: x\n  --a=B    text -- not this\n  --c, -d  more\n"),
            (std::vector<std::string>{"--a", "--c", "-d"}));
}

TEST(Manual, MadeWithTheVersion) {
  const std::string page = ReadText(QUORVEX_BINARY_DIR "/packaging/quorvex.6");
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find(std::string("\"Quorvex PC ") + base::kVersion + "\""), std::string::npos);
  EXPECT_EQ(page.find("@PROJECT_VERSION@"), std::string::npos);
  EXPECT_EQ(settings::VersionText(), std::string("Quorvex PC ") + base::kVersion);
}

}  // namespace
