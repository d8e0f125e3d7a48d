/*
 * Lays out the options page for a given output size, draws it, and turns mouse input into calls on
 * the menu model. Render computes the layout afresh and stores it, and Mouse tests positions
 * against that stored copy, so there are no rows to hit before the first Render. Keyboard and pad
 * events go straight to the menu, which alone decides when the screen closes. RunOptionsScreen
 * wraps this in a loop of events, backdrop, screen and present.
 */
#include "session/options_screen.h"

#include <algorithm>
#include <string>

#include "present/crt.h"
#include "session/context.h"

namespace session {

namespace {

constexpr present::Color kShade{0, 0, 0, 170};
constexpr present::Color kPanel{16, 20, 34, 225};
constexpr present::Color kEdge{240, 150, 40, 255};
constexpr present::Color kText{225, 228, 235, 255};
constexpr present::Color kDim{140, 146, 160, 255};
constexpr present::Color kChosen{60, 80, 140, 255};
constexpr present::Color kValue{255, 210, 120, 255};

// The right and bottom edges are excluded, so a rect of zero width or height contains no point.
bool Inside(const present::Rect& r, float x, float y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// A test card for the Look page where no game picture is behind: colour
// bars, a grey ramp, fine stripes and a checkerboard, so every CRT step
// shows.
std::vector<uint32_t> TestCard() {
  std::vector<uint32_t> card(320 * 200);
  static const uint32_t kBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                    0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint32_t c;
      if (y < 90) {
        // Eight bars of 40 pixels fill the 320 exactly: x = 319 gives index 7, the last bar.
        c = kBars[x / 40];
      } else if (y < 120) {
        // Dividing by 319 rather than 320 lets the ramp reach both ends: x = 0 gives 0 and x = 319
        // gives 255.
        const uint32_t v = static_cast<uint32_t>(x * 255 / 319);
        c = 0xFF000000u | v << 16 | v << 8 | v;
      } else if (y < 160) {
        c = (x / 2) % 2 ? 0xFFFFFFFFu : 0xFF202020u;
      } else {
        c = ((x / 10) + (y / 10)) % 2 ? 0xFFE06020u : 0xFF2040A0u;
      }
      card[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] = c;
    }
  }
  return card;
}

}  // namespace

OptionsLayout LayOutOptions(const OptionsMenu& menu, int out_w, int out_h) {
  OptionsLayout l;
  // Whole-number scale from the tighter dimension: 1920 x 1080 gives min(4, 3) = 3. An output
  // below 480 x 300 still gets 1, so no size derived from it becomes zero.
  l.scale = std::max(1, std::min(out_w / 480, out_h / 300));
  const float g = static_cast<float>(l.scale);
  const bool look = menu.Page() == OptionsPage::kLook;
  const bool curve = menu.Page() == OptionsPage::kPlay;
  const float w = static_cast<float>(out_w);
  const float h = static_cast<float>(out_h);
  // The Look page leaves the right of the screen to the picture.
  l.panel = {w * 0.04f, h * 0.05f, w * ((look || curve) ? 0.56f : 0.92f), h * 0.9f};
  const float tab_w = l.panel.w / kOptionsPages;
  for (int i = 0; i < kOptionsPages; ++i)
    l.tabs[i] = {l.panel.x + tab_w * static_cast<float>(i), l.panel.y, tab_w, 14 * g};
  const float row_h = 12 * g;
  const float top = l.panel.y + 22 * g;
  const float bottom = l.panel.y + l.panel.h - 16 * g;  // the notice line below
  // At 1920 x 1080 the scale is 3, the rows run from y = 120 to 978 and each is 36 high, so 858 /
  // 36 gives 23 whole rows. At least one row is kept however low the panel is.
  const int visible = std::max(1, static_cast<int>((bottom - top) / row_h));
  const int count = static_cast<int>(menu.Rows().size());
  // Scrolls just far enough to keep the selected row in view, at the bottom once it passes the
  // first screenful: with 23 visible of 30, row 25 gives a first row of 3. The inner max keeps the
  // upper bound from falling below 0, which std::clamp requires.
  l.first_row = std::clamp(menu.Selected() - visible + 1, 0, std::max(0, count - visible));
  for (int i = l.first_row; i < count && i < l.first_row + visible; ++i)
    l.rows.push_back({l.panel.x + 4 * g, top + row_h * static_cast<float>(i - l.first_row),
                      l.panel.w - 8 * g, row_h});
  l.value_x = l.panel.x + l.panel.w * 0.52f;
  const float side_x = l.panel.x + l.panel.w + w * 0.02f;
  // Only meaningful beside the narrow panel: with the 0.92 panel this comes out negative, so it is
  // used for the Look and Play pages alone.
  const float side_w = w - side_x - w * 0.04f;
  if (look) {
    // 320 x 200 pictures as large as the side allows.
    const float pw = side_w;
    const float ph = pw * 200 / 320;
    if (menu.Split()) {
      l.plain = {side_x, l.panel.y, pw, ph};
      l.picture = {side_x, l.panel.y + ph + 8 * g, pw, ph};
    } else {
      l.picture = {side_x, l.panel.y, pw, ph};
    }
  }
  // A square, so both axes of the curve have the same room before margins. On the other pages the
  // rect keeps its default, which Render reads as no preview.
  if (curve) l.preview = {side_x, l.panel.y, side_w, side_w};
  return l;
}

OptionsScreen::OptionsScreen(AppContext& context, bool own_picture)
    : context_(context), menu_(context), own_picture_(own_picture) {}

void OptionsScreen::Mouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEWHEEL) {
    // The wheel acts on the selected row wherever the pointer is, one step per event however far
    // the wheel turned.
    if (event.wheel.y != 0) menu_.Change(event.wheel.y > 0 ? 1 : -1);
    return;
  }
  const float x = static_cast<float>(event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x);
  const float y = static_cast<float>(event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y);
  // Mouse positions are in window points; the layout is in output pixels.
  float fx = 1, fy = 1;
  // With a 960-point window on a 1920-pixel output the factor is 2, so a click at 100 is tested at
  // 200. Without a window or canvas, or with an empty window, it stays 1.
  if (context_.window && context_.canvas) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(context_.window, &ww, &wh);
    context_.canvas->OutputSize(ow, oh);
    if (ww > 0 && wh > 0) {
      fx = static_cast<float>(ow) / static_cast<float>(ww);
      fy = static_cast<float>(oh) / static_cast<float>(wh);
    }
  }
  const float px = x * fx;
  const float py = y * fy;
  // Ignoring the mouse here keeps a movement from selecting another row while one waits for its
  // key.
  if (menu_.Capturing()) return;
  for (size_t i = 0; i < layout_.rows.size(); ++i) {
    if (!Inside(layout_.rows[i], px, py)) continue;
    // The layout holds only the visible rows, while the menu counts from the top of the page, so
    // the scroll offset is added back.
    const int row = layout_.first_row + static_cast<int>(i);
    if (event.type == SDL_MOUSEMOTION) {
      menu_.SelectRow(row);
      return;
    }
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return;
    menu_.SelectRow(row);
    const std::vector<OptionRow> rows = menu_.Rows();
    if (rows[static_cast<size_t>(row)].kind == OptionRow::Kind::kChoice) {
      // The left half of the value steps down, the rest up.
      const float middle = layout_.value_x + (layout_.rows[i].x + layout_.rows[i].w - layout_.value_x) / 2;
      // With values starting at 600 and the row ending at 1000, the middle is 800: a click at 700
      // steps down, one at 900 steps up. A click on the label, left of 600, also steps up.
      menu_.Change(px >= layout_.value_x && px < middle ? -1 : 1);
    } else {
      menu_.Act();
    }
    return;
  }
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return;
  // Reached only when the pointer is on no row, since a row hit returns above.
  for (int i = 0; i < kOptionsPages; ++i) {
    if (Inside(layout_.tabs[i], px, py)) menu_.SelectPage(i);
  }
}

bool OptionsScreen::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    // Mouse input never closes the screen, so these cases return true whatever was hit.
    case SDL_MOUSEWHEEL: Mouse(event); return true;
    default: return menu_.HandleEvent(event);
  }
}

void OptionsScreen::Render(present::Canvas& canvas) {
  canvas.SetLogicalSize(0, 0);
  int w = 0, h = 0;
  canvas.OutputSize(w, h);
  // Recomputed each frame so that a resize, a page change or scrolling shows at once, and kept for
  // Mouse to test against.
  layout_ = LayOutOptions(menu_, w, h);
  const OptionsLayout& l = layout_;
  const float g = static_cast<float>(l.scale);
  canvas.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, kShade);

  // The picture live beside the Look page: the game's behind (or the test
  // card), through the CRT as it is set now; the plain one above it for
  // the A/B split.
  if (l.picture.w > 0) {
    // The card is uploaded once per screen object. Without own_picture_ nothing is uploaded, and
    // the frame the canvas already holds is drawn.
    if (own_picture_ && !uploaded_) {
      const std::vector<uint32_t> card = TestCard();
      canvas.UploadFrame(card.data());
      uploaded_ = true;
    }
    if (l.plain.w > 0) {
      canvas.DrawFrame(l.plain, nullptr);
      canvas.Text(l.plain.x + 2 * g, l.plain.y + 2 * g, g, "A: PLAIN", kValue);
    }
    present::DrawFrameTexture(canvas, context_.crt, l.picture);
    if (l.plain.w > 0) canvas.Text(l.picture.x + 2 * g, l.picture.y + 2 * g, g, "B: CRT", kValue);
  }

  canvas.FillRect(l.panel, kPanel);
  canvas.OutlineRect(l.panel, kEdge);
  for (int i = 0; i < kOptionsPages; ++i) {
    const bool on = static_cast<int>(menu_.Page()) == i;
    if (on) canvas.FillRect(l.tabs[i], kChosen);
    canvas.OutlineRect(l.tabs[i], kEdge);
    const std::string title = PageTitle(static_cast<OptionsPage>(i));
    // Characters are 8 font pixels wide, so seven letters at scale 3 take 168 pixels.
    const float tw = static_cast<float>(title.size()) * 8 * g;
    canvas.Text(l.tabs[i].x + (l.tabs[i].w - tw) / 2, l.tabs[i].y + 3 * g, g, title,
                on ? kText : kDim);
  }
  // The menu does not change between the layout above and this call, so the indexes from first_row
  // stay within these rows.
  const std::vector<OptionRow> rows = menu_.Rows();
  for (size_t i = 0; i < l.rows.size(); ++i) {
    const int index = l.first_row + static_cast<int>(i);
    const OptionRow& row = rows[static_cast<size_t>(index)];
    const present::Rect& r = l.rows[i];
    if (index == menu_.Selected()) canvas.FillRect(r, kChosen);
    canvas.Text(r.x + 2 * g, r.y + 2 * g, g, row.label, kText);
    std::string value = row.value;
    // The arrows mark the rows where Mouse steps the value instead of acting.
    if (row.kind == OptionRow::Kind::kChoice) value = "< " + value + " >";
    canvas.Text(l.value_x, r.y + 2 * g, g, value, kValue);
  }
  // A notice from the menu takes precedence over both hints, even while a row waits for a key.
  std::string notice = menu_.Notice();
  if (notice.empty())
    notice = menu_.Capturing() ? "Escape cancels"
                               : "ENTER/A CHANGE   TAB/LB/RB PAGE   ESC/B BACK";
  canvas.Text(l.panel.x + 4 * g, l.panel.y + l.panel.h - 12 * g, g, notice, kDim);

  // The second game's stick response: pointer speed against deflection.
  if (l.preview.w > 0) {
    const present::Rect& p = l.preview;
    canvas.FillRect(p, kPanel);
    canvas.OutlineRect(p, kEdge);
    canvas.Text(p.x + 2 * g, p.y + 2 * g, g, "STICK RESPONSE", kDim);
    const int steps = 64;
    for (int i = 0; i < steps; ++i) {
      // Dividing by steps - 1 puts the last of the 64 dots exactly at full deflection.
      const double x = static_cast<double>(i) / (steps - 1);
      const double y = std::clamp(menu_.StickResponse(x), 0.0, 1.0);
      const float px = p.x + 4 * g + static_cast<float>(x) * (p.w - 8 * g);
      // Screen y grows downwards, so the speed is subtracted. The 16 units taken off the height
      // are 4 at the foot and 12 at the top, where the title stands.
      const float py = p.y + p.h - 4 * g - static_cast<float>(y) * (p.h - 16 * g);
      canvas.FillRect({px - g, py - g, 2 * g, 2 * g}, kValue);
    }
  }
}

bool RunOptionsScreen(AppContext& context, const std::function<void()>& backdrop) {
  // Without a canvas nothing can be shown; true tells the caller to carry on as if the player had
  // closed the screen.
  if (!context.canvas) return true;
  // The pointer is free while the screen shows.
  SDL_SetRelativeMouseMode(SDL_FALSE);
  OptionsScreen screen(context, false);
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return false;
      context.input.gamepads.HandleDeviceEvent(event);
      // Closing returns at once, so events still queued are left for the caller's own loop.
      if (!screen.HandleEvent(event)) return true;
    }
    // The backdrop comes first because Render shades and covers what is there. Render sets the
    // logical size itself, so the backdrop may leave its own.
    if (backdrop) backdrop();
    screen.Render(*context.canvas);
    context.canvas->Present();
    // Where presenting does not wait for the display, about 60 a second.
    if (!context.canvas->VsyncAccepted()) SDL_Delay(16);
  }
}

}  // namespace session
