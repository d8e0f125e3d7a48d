// The pause menu as plain state: which lines each page shows, what the
// record's menu actions and the mouse choose, and the slots' "META" chunk
// with the slot lines made from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch/input_record.h"
#include "session/image_files.h"
#include "session/pause_menu.h"
#include "session/save_slots.h"
#include "session/save_states.h"
#include "st/machine.h"
#include "st/state_file.h"
#include "tests/support/files.h"

namespace {

using session::PauseMenu;
using Command = PauseMenu::Command;

std::vector<std::string> Texts(const PauseMenu& menu) {
  std::vector<std::string> texts;
  for (const PauseMenu::Line& line : menu.Layout(200)) texts.push_back(line.text);
  return texts;
}

std::string Chosen(const PauseMenu& menu) {
  for (const PauseMenu::Line& line : menu.Layout(200))
    if (line.chosen) return line.text;
  return "";
}

TEST(PauseMenu, MainPageLinesWithUndoOnlyWhenThereIsALoad) {
  PauseMenu menu;
  PauseMenu::Facts facts;
  menu.Open(facts);
  EXPECT_EQ(Texts(menu),
            (std::vector<std::string>{"Paused", "Resume", "Save state", "Load state", "Options",
                                      "Record replay", "Quit to title", "Back to the disks"}));
  EXPECT_EQ(Chosen(menu), "Resume");
  facts.undo_available = true;
  menu.SetFacts(facts);
  EXPECT_EQ(Texts(menu)[4], "Undo load");
}

// The recording line starts a recording, and while one records stops it.
TEST(PauseMenu, RecordLineFollowsTheRecording) {
  PauseMenu menu;
  PauseMenu::Facts facts;
  menu.Open(facts);
  for (int i = 0; i < 4; ++i) menu.Act(patch::kActionMenuDown);
  EXPECT_EQ(Chosen(menu), "Record replay");
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kRecord);
  facts.recording = true;
  menu.SetFacts(facts);
  EXPECT_EQ(Chosen(menu), "Stop recording");
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kRecord);
}

TEST(PauseMenu, ActionsMoveChooseAndGoBack) {
  PauseMenu menu;
  PauseMenu::Facts facts;
  facts.slots[1].used = true;
  menu.Open(facts);
  // Up from the first line wraps to the last.
  menu.Act(patch::kActionMenuUp);
  EXPECT_EQ(Chosen(menu), "Back to the disks");
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kBackToDisks);
  menu.Act(patch::kActionMenuDown);  // wraps to Resume
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kResume);

  // Load state: an empty slot asks for nothing, slot 2 loads.
  menu.Act(patch::kActionMenuDown);
  menu.Act(patch::kActionMenuDown);
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kNone);
  EXPECT_EQ(menu.page(), PauseMenu::Page::kLoad);
  EXPECT_EQ(Texts(menu).size(), 1u + session::kSlotCount + 1);
  EXPECT_EQ(Chosen(menu), "1  EMPTY");
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kNone);
  const PauseMenu::Request load = menu.Act(patch::kActionMenuDown | patch::kActionMenuSelect);
  EXPECT_EQ(load.command, Command::kLoad);
  EXPECT_EQ(load.slot, 2);
  // Back goes to the main page, on the entry it came from; Back there
  // resumes.
  EXPECT_EQ(menu.Act(patch::kActionMenuBack).command, Command::kNone);
  EXPECT_EQ(menu.page(), PauseMenu::Page::kMain);
  EXPECT_EQ(Chosen(menu), "Load state");
  EXPECT_EQ(menu.Act(patch::kActionMenuBack).command, Command::kResume);

  // Save state: every slot, empty or not.
  menu.Act(patch::kActionMenuUp);
  menu.Act(patch::kActionMenuSelect);
  EXPECT_EQ(menu.page(), PauseMenu::Page::kSave);
  for (int i = 0; i < 7; ++i) menu.Act(patch::kActionMenuDown);
  const PauseMenu::Request save = menu.Act(patch::kActionMenuSelect);
  EXPECT_EQ(save.command, Command::kSave);
  EXPECT_EQ(save.slot, 8);
}

TEST(PauseMenu, OptionsPageSwitchesTheCrtAndSetsTheVolume) {
  PauseMenu menu;
  PauseMenu::Facts facts;
  facts.crt_on = true;
  facts.volume = 95;
  menu.Open(facts);
  for (int i = 0; i < 3; ++i) menu.Act(patch::kActionMenuDown);
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kOptions);
  menu.ShowOptions();
  EXPECT_EQ(Texts(menu),
            (std::vector<std::string>{"Options", "CRT: on", "Volume: < 95 >", "Back"}));
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kToggleCrt);
  menu.Act(patch::kActionMenuDown);
  const PauseMenu::Request up = menu.Act(patch::kActionMenuRight);
  EXPECT_EQ(up.command, Command::kVolume);
  EXPECT_EQ(up.volume, 100);  // clamped
  EXPECT_EQ(menu.Act(patch::kActionMenuLeft).volume, 90);
  EXPECT_EQ(Chosen(menu), "Volume: < 90 >");
  facts.crt_available = false;
  menu.SetFacts(facts);
  menu.Act(patch::kActionMenuUp);
  EXPECT_EQ(Chosen(menu), "CRT: not available");
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kNone);
}

TEST(PauseMenu, TheMouseChoosesTheLineUnderIt) {
  PauseMenu menu;
  menu.Open(PauseMenu::Facts{});
  std::vector<PauseMenu::Line> lines = menu.Layout(217);
  // The heading cannot be chosen; a point on "Options" chooses it, one
  // beside the panel nothing.
  EXPECT_FALSE(menu.Point(lines[0].x + 2, lines[0].y + 3, 217));
  EXPECT_TRUE(menu.Point(lines[4].x + 2, lines[4].y + 3, 217));
  EXPECT_EQ(menu.Layout(217)[4].text, "Options");
  EXPECT_TRUE(menu.Layout(217)[4].chosen);
  EXPECT_FALSE(menu.Point(2, lines[4].y + 3, 217));
  EXPECT_EQ(menu.Act(patch::kActionMenuSelect).command, Command::kOptions);
  // Everything inside the picture, on whole pixels, on every page.
  menu.ShowOptions();
  for (const PauseMenu::Line& line : menu.Layout(200)) lines.push_back(line);
  menu.Act(patch::kActionMenuBack);  // on "Options"; "Load state" above it
  menu.Act(patch::kActionMenuUp);
  menu.Act(patch::kActionMenuSelect);
  EXPECT_EQ(menu.page(), PauseMenu::Page::kLoad);
  for (const PauseMenu::Line& line : menu.Layout(200)) lines.push_back(line);
  for (const PauseMenu::Line& line : lines) {
    EXPECT_GE(line.x, 0);
    EXPECT_LE(line.x + 8 * line.text.size(), 320u) << line.text;
    EXPECT_EQ(line.x, static_cast<float>(static_cast<int>(line.x)));
    EXPECT_EQ(line.y, static_cast<float>(static_cast<int>(line.y)));
  }
}

TEST(SlotMeta, RoundTripsAndRefusesWhatIsNotOne) {
  std::vector<uint32_t> frame(st::kFramePixels, 0xFF000000u);
  // A 4 x 4 block of one colour becomes one thumbnail pixel of it; a block
  // half white, half black its grey.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) frame[static_cast<size_t>(y * 320 + x)] = 0xFF102030u;
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 6; ++x) frame[static_cast<size_t>(y * 320 + x)] = 0xFFFFFFFFu;
  const session::StateMeta meta = session::MetaOf(frame.data(), 1700000000, 3723000);
  ASSERT_EQ(meta.thumbnail.size(), size_t{session::kThumbWidth * session::kThumbHeight});
  EXPECT_EQ(meta.thumbnail[0], 0xFF102030u);
  EXPECT_EQ(meta.thumbnail[1], 0xFF7F7F7Fu);
  EXPECT_EQ(meta.thumbnail[2], 0xFF000000u);

  const std::vector<uint8_t> payload = session::EncodeMeta(meta);
  EXPECT_EQ(payload.size(), 16u + 3 * session::kThumbWidth * session::kThumbHeight);
  session::StateMeta back;
  ASSERT_TRUE(session::DecodeMeta(payload, back));
  EXPECT_EQ(back.saved_at, 1700000000);
  EXPECT_EQ(back.play_ms, 3723000u);
  EXPECT_EQ(back.thumbnail, meta.thumbnail);
  // A later version's fields after the pixels are skipped.
  std::vector<uint8_t> longer = payload;
  longer.push_back(7);
  EXPECT_TRUE(session::DecodeMeta(longer, back));

  session::StateMeta untouched;
  untouched.play_ms = 5;
  std::vector<uint8_t> short_pixels(payload.begin(), payload.end() - 1);
  std::vector<uint8_t> odd_size = payload;
  odd_size[12] = 81;  // width
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{}, short_pixels, odd_size}) {
    EXPECT_FALSE(session::DecodeMeta(bad, untouched));
    EXPECT_EQ(untouched.play_ms, 5u);
  }
  // No thumbnail at all is a meta too.
  session::StateMeta bare;
  bare.play_ms = 1000;
  ASSERT_TRUE(session::DecodeMeta(session::EncodeMeta(bare), back));
  EXPECT_TRUE(back.thumbnail.empty());
}

TEST(SlotMeta, SlotPathsAndLines) {
  const std::filesystem::path user = "/u";
  EXPECT_EQ(session::SlotPath(user, "QVRX1MEG.PRG", 1), user / "states/QVRX1MEG/quick.qvs");
  EXPECT_EQ(session::SlotPath(user, "QVRX1MEG.PRG", 1),
            session::QuickStatePath(user, "QVRX1MEG.PRG"));
  EXPECT_EQ(session::SlotPath(user, "VELKSPAR.PRG", 8), user / "states/VELKSPAR/slot-8.qvs");
  EXPECT_EQ(session::SlotPath(user, "VELKSPAR.PRG", 9), user / "states/VELKSPAR/quick.qvs");

  EXPECT_EQ(session::SlotLine(4, session::SlotInfo{}), "4  EMPTY");
  EXPECT_EQ(session::PlayTimeText(59999), "0:59");
  EXPECT_EQ(session::PlayTimeText(3723000), "1:02:03");
  session::SlotInfo used;
  used.used = true;
  used.has_meta = true;
  used.meta.play_ms = 125000;
  const std::string line = session::SlotLine(2, used);
  // "2  YYYY-MM-DD HH:MM  2:05"
  EXPECT_EQ(line.size(), 3u + 16 + 2 + 4) << line;
  EXPECT_EQ(line.substr(line.size() - 6), "  2:05");
  used.has_meta = false;
  EXPECT_EQ(session::SlotLine(2, used).size(), 3u + 16);
}

// A slot's file read for the menu: a state with its META, one without (as
// states made before it were) and a damaged file, which shows as used.
TEST(SlotMeta, ReadSlotOfStatesWithAndWithoutMeta) {
  TempFolder folder;
  st::Machine m;
  const st::StateIdentity identity{"QVRX1MEG.PRG", 1234};
  session::SessionParts parts;
  parts.frame = 50;
  const std::vector<uint8_t> old_state = session::EncodeState(m, identity, parts);
  ASSERT_TRUE(session::SaveFile(folder / "old.qvs", old_state));
  session::StateMeta meta = session::MetaOf(m.frame.data(), 1700000000, 1000);
  parts.meta = &meta;
  std::string error;
  ASSERT_TRUE(session::SaveState(folder / "new.qvs", m, identity, parts, error)) << error;
  ASSERT_TRUE(session::SaveFile(folder / "bad.qvs", std::vector<uint8_t>{1, 2, 3}));

  const session::SlotInfo with = session::ReadSlot(folder / "new.qvs");
  EXPECT_TRUE(with.used && with.has_meta);
  EXPECT_EQ(with.meta.play_ms, 1000u);
  const session::SlotInfo without = session::ReadSlot(folder / "old.qvs");
  EXPECT_TRUE(without.used);
  EXPECT_FALSE(without.has_meta);
  EXPECT_GT(without.meta.saved_at, 1600000000);  // the file's time
  const session::SlotInfo damaged = session::ReadSlot(folder / "bad.qvs");
  EXPECT_TRUE(damaged.used);
  EXPECT_FALSE(damaged.has_meta);
  EXPECT_FALSE(session::ReadSlot(folder / "none.qvs").used);

  // Both states load; the META chunk is only the menu's.
  for (const char* name : {"old.qvs", "new.qvs"}) {
    st::Machine target;
    session::SessionParts into;
    EXPECT_TRUE(session::LoadState(folder / name, identity, target, into, error)) << error;
    EXPECT_EQ(into.frame, 50);
  }
}

}  // namespace
