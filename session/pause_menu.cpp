/*
 * Turns menu actions and mouse positions into a chosen line and, where one is asked for, a Request
 * for the caller to carry out. The state is a page, an index and a copy of the facts; the list of
 * lines is rebuilt from them on each call, so choosing, drawing and hit testing agree on what an
 * index stands for. Act and Point do nothing until Open, and a request such as resume leaves the
 * menu open until Close.
 */
#include "session/pause_menu.h"

#include <algorithm>
#include <cmath>

#include "patch/input_record.h"

namespace session {

namespace {

constexpr float kLineStep = 10;
// The bottom rows the overlay's notice lines take.
constexpr int kOverlayRoom = 24;
constexpr float kHeadingGap = 14;
constexpr float kThumbGap = 4;
constexpr int kVolumeStep = 10;

}  // namespace

void PauseMenu::Open(const Facts& facts) {
  facts_ = facts;
  open_ = true;
  GoTo(Page::kMain);
}

void PauseMenu::SetFacts(const Facts& facts) {
  facts_ = facts;
  // The undo line can come or go between two calls. With it gone the main page shrinks from 8
  // lines to 7, and an index of 7 becomes 6; Choose and Adjust index the list unchecked and need
  // this.
  chosen_ = std::clamp(chosen_, 0, static_cast<int>(Entries().size()) - 1);
}

void PauseMenu::ShowOptions() { GoTo(Page::kOptions); }

void PauseMenu::GoTo(Page page) {
  page_ = page;
  chosen_ = 0;
}

// The order here is what chosen_ counts in. On the slot pages the slots must stay first, because
// Thumbnail takes chosen_ straight as an index into facts_.slots.
std::vector<PauseMenu::Entry> PauseMenu::Entries() const {
  std::vector<Entry> entries;
  switch (page_) {
    case Page::kMain:
      entries.push_back({Item::kResume, "Resume"});
      entries.push_back({Item::kSave, "Save state"});
      entries.push_back({Item::kLoad, "Load state"});
      if (facts_.undo_available) entries.push_back({Item::kUndo, "Undo load"});
      entries.push_back({Item::kOptions, "Options"});
      entries.push_back({Item::kRecord, facts_.recording ? "Stop recording" : "Record replay"});
      entries.push_back({Item::kQuitToTitle, "Quit to title"});
      entries.push_back({Item::kBackToDisks, "Back to the disks"});
      break;
    case Page::kSave:
    case Page::kLoad:
      for (int slot = 1; slot <= kSlotCount; ++slot)
        entries.push_back(
            {Item::kSlot, SlotLine(slot, facts_.slots[static_cast<size_t>(slot - 1)]), slot});
      entries.push_back({Item::kBack, "Back"});
      break;
    case Page::kOptions:
      entries.push_back({Item::kCrt, !facts_.crt_available ? "CRT: not available"
                                     : facts_.crt_on       ? "CRT: on"
                                                           : "CRT: off"});
      entries.push_back({Item::kVolume, "Volume: < " + std::to_string(facts_.volume) + " >"});
      entries.push_back({Item::kBack, "Back"});
      break;
  }
  return entries;
}

std::string PauseMenu::Heading() const {
  switch (page_) {
    case Page::kMain: return "Paused";
    case Page::kSave: return "Save state";
    case Page::kLoad: return "Load state";
    case Page::kOptions: return "Options";
  }
  return "";
}

PauseMenu::Request PauseMenu::Act(uint16_t actions) {
  Request last;
  if (!open_) return last;
  const int count = static_cast<int>(Entries().size());
  // A later bit that asks for nothing must not wipe out an earlier request.
  auto keep = [&](const Request& r) {
    if (r.command != Command::kNone) last = r;
  };
  // Adding count - 1 steps back without a negative operand: from 0 of 7 lines, (0 + 6) % 7 = 6,
  // the last.
  if (actions & patch::kActionMenuUp) chosen_ = (chosen_ + count - 1) % count;
  if (actions & patch::kActionMenuDown) chosen_ = (chosen_ + 1) % count;
  if (actions & patch::kActionMenuLeft) keep(Adjust(-1));
  if (actions & patch::kActionMenuRight) keep(Adjust(1));
  if (actions & patch::kActionMenuSelect) keep(Choose());
  // Select may have changed the page by now, so Select and Back together on the Save state line
  // open the slots and return at once.
  if ((actions & patch::kActionMenuBack) && open_) {
    if (page_ == Page::kMain) {
      keep(Request{Command::kResume});
    } else {
      const Page from = page_;
      GoTo(Page::kMain);
      // Back on the entry the page was opened from.
      const std::vector<Entry> entries = Entries();
      const Item item = from == Page::kSave   ? Item::kSave
                        : from == Page::kLoad ? Item::kLoad
                                              : Item::kOptions;
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].item == item) chosen_ = static_cast<int>(i);
    }
  }
  return last;
}

PauseMenu::Request PauseMenu::Adjust(int direction) {
  const std::vector<Entry> entries = Entries();
  if (entries[static_cast<size_t>(chosen_)].item != Item::kVolume) return {};
  // The menu's own copy changes at once, so the line shows the new volume without waiting for
  // SetFacts. 95 and a step up give 100, and a further step asks for 100 again.
  facts_.volume = std::clamp(facts_.volume + direction * kVolumeStep, 0, 100);
  return Request{Command::kVolume, 0, facts_.volume};
}

PauseMenu::Request PauseMenu::Choose() {
  const std::vector<Entry> entries = Entries();
  const Entry& entry = entries[static_cast<size_t>(chosen_)];
  switch (entry.item) {
    case Item::kResume: return {Command::kResume};
    case Item::kSave: GoTo(Page::kSave); return {};
    case Item::kLoad: GoTo(Page::kLoad); return {};
    case Item::kUndo: return {Command::kUndoLoad};
    // The page is left alone here; it changes when ShowOptions is called.
    case Item::kOptions: return {Command::kOptions};
    case Item::kRecord: return {Command::kRecord};
    case Item::kQuitToTitle: return {Command::kQuitToTitle};
    case Item::kBackToDisks: return {Command::kBackToDisks};
    case Item::kSlot:
      if (page_ == Page::kSave) return {Command::kSave, entry.slot};
      // An empty slot has nothing to load.
      if (!facts_.slots[static_cast<size_t>(entry.slot - 1)].used) return {};
      return {Command::kLoad, entry.slot};
    case Item::kCrt: return facts_.crt_available ? Request{Command::kToggleCrt} : Request{};
    case Item::kVolume: return {};
    // Runs the same path as the back action, which also puts the choice back on the line that
    // opened the page.
    case Item::kBack: return Act(patch::kActionMenuBack);
  }
  return {};
}

float PauseMenu::Top(int display_height) const {
  const float lines = static_cast<float>(Entries().size()) * kLineStep;
  const float thumb = page_ == Page::kSave || page_ == Page::kLoad ? kThumbHeight + kThumbGap : 0;
  // Centred above the overlay's lines at the bottom (the notices stay
  // readable under the menu), on whole pixels as the 8x8 font is drawn on
  // the pixel grid.
  const float room = static_cast<float>(display_height - kOverlayRoom);
  // At height 200 with 7 lines on the main page this is (176 - 14 - 70) / 2 = 46. The minimum of 4
  // holds when the page is too tall for the room, and the page then runs on downwards.
  return std::max(4.0f, std::floor((room - kHeadingGap - thumb - lines) / 2));
}

std::vector<PauseMenu::Line> PauseMenu::Layout(int display_height) const {
  const std::vector<Entry> entries = Entries();
  std::vector<Line> lines;
  float y = Top(display_height);
  const std::string heading = Heading();
  // Whole pixels, as the 8x8 font is drawn on the pixel grid.
  lines.push_back({heading, static_cast<float>((320 - 8 * static_cast<int>(heading.size())) / 2), y,
                   false, true});
  y += kHeadingGap;
  if (page_ == Page::kSave || page_ == Page::kLoad) y += kThumbHeight + kThumbGap;
  // The entries share one left edge, so the slots' columns line up.
  size_t widest = 0;
  for (const Entry& e : entries) widest = std::max(widest, e.text.size());
  const float x = static_cast<float>((320 - 8 * static_cast<int>(widest)) / 2);
  for (size_t i = 0; i < entries.size(); ++i) {
    lines.push_back({entries[i].text, x, y, static_cast<int>(i) == chosen_, false});
    y += kLineStep;
  }
  return lines;
}

PauseMenu::Thumb PauseMenu::Thumbnail(int display_height) const {
  if (page_ != Page::kSave && page_ != Page::kLoad) return {};
  // The index after the last slot is the Back line.
  if (chosen_ >= kSlotCount) return {};
  const SlotInfo& slot = facts_.slots[static_cast<size_t>(chosen_)];
  Thumb thumb;
  thumb.x = (320 - kThumbWidth) / 2;
  thumb.y = Top(display_height) + kHeadingGap;
  thumb.w = kThumbWidth;
  thumb.h = kThumbHeight;
  // Points into facts_, so it holds only until Open or SetFacts replaces them. Without a picture
  // the place is still returned, with pixels null.
  if (slot.has_meta && !slot.meta.thumbnail.empty()) thumb.pixels = &slot.meta.thumbnail;
  return thumb;
}

bool PauseMenu::Point(float x, float y, int display_height) {
  if (!open_) return false;
  const std::vector<Line> lines = Layout(display_height);
  size_t widest = 0;
  for (const Line& line : lines) widest = std::max(widest, line.title ? 0 : line.text.size());
  int entry = -1;
  for (const Line& line : lines) {
    if (line.title) continue;
    ++entry;
    const float w = 8.0f * static_cast<float>(widest);
    // Each band is 10 high and half open, so neighbouring lines meet without gap or overlap: a
    // line at 60 takes 59 up to but not including 69. The width is the widest entry's, whatever
    // the line's own length.
    if (x >= line.x - 4 && x < line.x + w + 4 && y >= line.y - 1 && y < line.y + kLineStep - 1) {
      chosen_ = entry;
      return true;
    }
  }
  return false;
}

}  // namespace session
