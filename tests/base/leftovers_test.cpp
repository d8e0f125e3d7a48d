// The leftovers of interrupted saves: which names are the writer's, and
// that only those old enough are removed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "base/leftovers.h"
#include "tests/support/files.h"
#include "tests/support/platform.h"

namespace {

namespace fs = std::filesystem;

// A leftover name is a non-empty file name, then ".tmp-" in lower case, then exactly six letters
// or digits up to the end. So "abc12" (five) and "abc1234" (seven) fail, and "abc-12" fails
// although it has six characters, because of the hyphen.
TEST(WriterLeftovers, NamesTheWriterGives) {
  struct Case {
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {"SAVE.DAT.tmp-a1B2c3", true},  {"settings.txt.tmp-XXXXXX", true},
      {"quick.qvs.tmp-000000", true}, {"x.tmp-abcdef", true},
      {".tmp-abcdef", false},         {"SAVE.DAT.tmp-abc12", false},
      {"SAVE.DAT.tmp-abc1234", false}, {"SAVE.DAT.TMP-abc123", false},
      {"SAVE.DAT.tmp_abc123", false}, {"SAVE.DAT.tmp-abc 12", false},
      {"SAVE.DAT.tmp-abc-12", false}, {"SAVE.DAT", false},
      {"SAVE.DAT.saving~", false},    {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::IsWriterLeftoverName(c.name), c.leftover);
  }

  // What the writer makes when it is stopped before the rename is one.
  TempFolder folder;
  WriteTextFile(folder / "SAVE.DAT", "old");
  ASSERT_TRUE(base::WriteFileReplacing(folder / "SAVE.DAT", "new", 3));
  for (const auto& entry : fs::directory_iterator(folder.path))
    EXPECT_FALSE(base::IsWriterLeftoverName(entry.path().filename().string()));
}

TEST(WriterLeftovers, OnlyOldOnesOfThatNameAreRemoved) {
  TempFolder folder;
  // Sets the write time back instead of waiting, since the removal goes by a file's age as well as
  // its name.
  const auto age = [&](const std::string& name, std::chrono::seconds ago) {
    fs::last_write_time(folder.path / name, fs::file_time_type::clock::now() - ago);
  };
  for (const char* name : {"SAVE.DAT.tmp-abc123", "SAVE.DAT.tmp-young1", "SAVE.DAT",
                           "notes.tmp-abc12", "SAVE.DAT.tmp-abc1234"}) {
    WriteTextFile(folder / name, "x");
    // Every file starts an hour old, so the ones with a wrong name can be spared only for their
    // name.
    age(name, std::chrono::seconds(3600));
  }
  age("SAVE.DAT.tmp-young1", std::chrono::seconds(5));  // a save still in progress
  fs::create_directory(folder.path / "dir.tmp-abcdef");
  // Paths relative to the folder that must survive; sub/deep.tmp-abcdef is made further down,
  // before the list is checked.
  std::vector<std::string> kept = {"SAVE.DAT.tmp-young1",  "SAVE.DAT",       "notes.tmp-abc12",
                                   "SAVE.DAT.tmp-abc1234", "dir.tmp-abcdef", "sub/deep.tmp-abcdef"};
  // Windows lets only administrators (or developer mode) make symbolic links.
  if (!kWindowsBuild) {
    fs::create_symlink(folder.path / "SAVE.DAT", folder.path / "link.tmp-abcdef");
    kept.push_back("link.tmp-abcdef");
  }
  fs::create_directory(folder.path / "sub");
  WriteTextFile((folder.path / "sub" / "deep.tmp-abcdef").string(), "x");
  // Old enough and rightly named, this file is spared only because it lies in a subfolder: the
  // removal does not descend.
  age("sub/deep.tmp-abcdef", std::chrono::seconds(3600));

  // The result lists the removed files by bare name, without the folder.
  EXPECT_EQ(base::RemoveWriterLeftovers(folder.path),
            std::vector<std::string>{"SAVE.DAT.tmp-abc123"});
  // symlink_status looks at the link itself; following it would report on SAVE.DAT and miss a
  // removed link.
  for (const std::string& name : kept)
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder.path / name))) << name;
  EXPECT_FALSE(fs::exists(folder.path / "SAVE.DAT.tmp-abc123"));
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(base::RemoveWriterLeftovers(folder.path / "missing").empty());
}

}  // namespace
