// The user folder and the disk image search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/folders.h"
#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  WriteTextFile(path.string(), "x");
}

TEST(DiskSearchFolders, GameThenProgramThenPrivateUpToTheRoot) {
  EXPECT_EQ(DiskSearchFolders("/opt/q/bin"),
            (std::vector<fs::path>{"/opt/q/bin/game", "/opt/q/bin", "/opt/q/bin/Private",
                                   "/opt/q/Private", "/opt/Private", "/Private"}));
  EXPECT_EQ(DiskSearchFolders("/"), (std::vector<fs::path>{"/game", "/", "/Private"}));
}

TEST(IsDiskImageName, ExtensionOnlyAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"QUORVEX.MSA", true}, {"x.St", true},          {"disk.msa", true},  {"a.b.st", true},
      {"..st", true},        {"disk.msa.zip", false}, {"disk.stx", false}, {".msa", false},
      {"msa", false},        {"disk.ms", false},      {"disk.", false},    {"disk_st", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(IsDiskImageName(name), expected) << name;
}

TEST(FindGameDisk, SearchOrder) {
  TempFolder root;
  fs::path program = root.path / "a" / "b";
  fs::create_directories(program);
  EXPECT_EQ(FindGameDisk(program), "");

  Touch(root.path / "Private" / "z.msa");
  EXPECT_EQ(FindGameDisk(program), (root.path / "Private" / "z.msa").string());
  Touch(root.path / "a" / "Private" / "y.st");
  EXPECT_EQ(FindGameDisk(program), (root.path / "a" / "Private" / "y.st").string());
  Touch(program / "Private" / "x.MSA");
  EXPECT_EQ(FindGameDisk(program), (program / "Private" / "x.MSA").string());
  Touch(program / "readme.txt");
  Touch(program / "disk.st");
  EXPECT_EQ(FindGameDisk(program), (program / "disk.st").string());
  Touch(program / "game" / "notes.stx");
  EXPECT_EQ(FindGameDisk(program), (program / "disk.st").string());
  Touch(program / "game" / "disk.msa");
  EXPECT_EQ(FindGameDisk(program), (program / "game" / "disk.msa").string());
  // Within one folder the first by name wins, whatever the listing order.
  Touch(program / "game" / "b.st");
  Touch(program / "game" / "C.msa");
  EXPECT_EQ(FindGameDisk(program), (program / "game" / "C.msa").string());
  // Only the name counts: a folder called like an image is taken too.
  fs::create_directories(program / "game" / "A old.st");
  EXPECT_EQ(FindGameDisk(program), (program / "game" / "A old.st").string());
}

TEST(FindGameDisk, AFileNamedGameIsNoFolder) {
  TempFolder root;
  Touch(root.path / "game");
  Touch(root.path / "disk.msa");
  EXPECT_EQ(FindGameDisk(root.path), (root.path / "disk.msa").string());
}

TEST(UserFolder, GivenOrBesideTheProgram) {
  RunOptions options;
  EXPECT_EQ(ResolveUserFolder(options, "/opt/q"), fs::path("/opt/q/userdata"));
  options.user_dir = "rel/dir";
  EXPECT_EQ(ResolveUserFolder(options, "/opt/q"), fs::path("rel/dir"));

  TempFolder root;
  CreateUserFolder(root.path / "x" / "y");
  EXPECT_TRUE(fs::is_directory(root.path / "x" / "y"));
  CreateUserFolder(root.path / "x" / "y");  // already there: fine
  Touch(root.path / "file");
  CreateUserFolder(root.path / "file" / "sub");  // cannot be made: ignored
  EXPECT_FALSE(fs::exists(root.path / "file" / "sub"));
}

TEST(Refusals, Texts) {
  EXPECT_STREQ(kDiskNotFoundText,
               "Game disk not found.\nPut your Quorvex disk image (.msa or .st) in the game folder "
               "next to the "
               "program.");
  EXPECT_EQ(WrongDiskText("g/d.msa", ""),
            "g/d.msa:\nnot the Quorvex disk (QVRX1MEG.PRG not found)");
  EXPECT_EQ(WrongDiskText("g/d.msa", "can't read g/d.msa"),
            "g/d.msa:\nnot the Quorvex disk (QVRX1MEG.PRG not found)\ncan't read g/d.msa");
}

}  // namespace
