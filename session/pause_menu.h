// The pause menu of a game session, drawn over the paused game with the
// overlay's 8x8 font: Resume, Save state, Load state, Undo load (while a
// load can be undone), Options, Record replay (Stop recording while one
// records), Quit to title and Back to the disks; the
// save and load pages list the game's slots (session/save_slots.h), the
// chosen one's thumbnail above them; the options page has the CRT switch
// and the volume. Keyboard, pads and mouse reach it as the record's menu
// actions (patch/input_record.h) and, for the mouse, as the line pointed
// at.
//
// The menu is plain state: what it shows and what a chosen line asks for.
// The session does what is asked (session/session.cpp) and draws it
// (session/pause_menu_draw.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "session/save_slots.h"

namespace session {

class PauseMenu {
 public:
  enum class Page { kMain, kSave, kLoad, kOptions };
  enum class Command {
    kNone,
    kResume,
    kSave,  // into `slot`
    kLoad,  // from `slot`
    kUndoLoad,
    kOptions,  // the options: the one entry point to them
    kToggleCrt,
    kVolume,  // set to `volume`
    kRecord,  // a replay's recording starts, or stops when one records
    kQuitToTitle,
    kBackToDisks,
  };
  struct Request {
    Command command = Command::kNone;
    int slot = 0;
    int volume = 0;
  };

  // One line as drawn, in the logical 320-wide picture: the text's top-left
  // corner; `chosen` for the highlighted line, `title` for the page's
  // heading, which cannot be chosen.
  struct Line {
    std::string text;
    float x = 0;
    float y = 0;
    bool chosen = false;
    bool title = false;
  };

  // What the menu shows that the session knows.
  struct Facts {
    bool undo_available = false;
    bool crt_on = false;
    bool crt_available = true;
    int volume = 100;
    bool recording = false;  // a replay is being recorded
    std::array<SlotInfo, kSlotCount> slots{};
  };

  bool IsOpen() const { return open_; }
  void Open(const Facts& facts);
  void Close() { open_ = false; }
  void SetFacts(const Facts& facts);
  const Facts& facts() const { return facts_; }
  Page page() const { return page_; }
  // Shows the menu's own options page (the Options entry's work).
  void ShowOptions();

  // The record's menu actions (kActionMenu* bits), in the order up, down,
  // left, right, select, back; what the last of them asks for.
  Request Act(uint16_t actions);
  // The mouse at (x, y) in the logical picture `display_height` high: the
  // line under it is chosen; true when there is one.
  bool Point(float x, float y, int display_height);

  // The page's lines laid out in a picture `display_height` high, and the
  // thumbnail's place (x, y; none when w is 0) on the slot pages.
  std::vector<Line> Layout(int display_height) const;
  struct Thumb {
    float x = 0, y = 0, w = 0, h = 0;
    const std::vector<uint32_t>* pixels = nullptr;
  };
  Thumb Thumbnail(int display_height) const;

 private:
  enum class Item {
    kResume,
    kSave,
    kLoad,
    kUndo,
    kOptions,
    kRecord,
    kQuitToTitle,
    kBackToDisks,
    kSlot,
    kCrt,
    kVolume,
    kBack,
  };
  struct Entry {
    Item item;
    std::string text;
    int slot = 0;
  };
  std::vector<Entry> Entries() const;
  std::string Heading() const;
  float Top(int display_height) const;
  Request Choose();
  Request Adjust(int direction);
  void GoTo(Page page);

  bool open_ = false;
  Page page_ = Page::kMain;
  int chosen_ = 0;
  Facts facts_;
};

}  // namespace session
