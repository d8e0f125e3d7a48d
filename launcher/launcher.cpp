/*
 * Runs the screen on which the player picks one of two game cards, from input through animation to
 * drawing. HandleEvent changes the selection, the help page and the list of recordings at once,
 * but a start only sets the launch timer. Update then advances that timer and reports
 * kLauncherStartGame when the animation is over, so it has to run every frame. Render draws from
 * the same state and changes none of it. Reset has to come before the screen is used again after a
 * launch, since it alone stops the timer and clears the choices made.
 */
#include "launcher/launcher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "game/registry.h"
#include "launcher/card_art.h"

namespace launcher {

namespace {

present::Color ToColor(const Rgba& c) {
  auto channel = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// A convex polygon as a triangle fan from its first corner.
std::vector<int> FanIndices(size_t corners) {
  // Four corners give 0,1,2 and 0,2,3; fewer than three give no triangles.
  std::vector<int> indices;
  for (size_t i = 2; i < corners; ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i - 1));
    indices.push_back(static_cast<int>(i));
  }
  return indices;
}

// Stays 0 for the card not chosen and while no launch runs, so only the selected card's glow fades
// out.
float LaunchProgress(const LauncherState& state, int card) {
  if (state.launch_timer < 0 || card != state.selected) return 0;
  return Smooth(static_cast<float>(state.launch_timer / kLaunchSeconds));
}

}  // namespace

// Built once, on the first call. An adapter whose card number is neither 0 nor 1 is left out, and
// of two with the same number the later one wins. Each card keeps a pointer to its adapter's page,
// so that page must outlive the table.
const std::array<Card, 2>& Cards() {
  // Each game's adapter gives its card's program and page.
  static const std::array<Card, 2> cards = [] {
    std::array<Card, 2> out;
    for (const std::unique_ptr<patch::GameAdapter>& adapter : game::AllAdapters()) {
      const int card = adapter->Card();
      if (card < 0 || card > 1) continue;
      const patch::CardPage& page = adapter->Page();
      auto rgba = [](const std::array<float, 4>& c) { return Rgba{c[0], c[1], c[2], c[3]}; };
      const char* section = adapter->BindingsName();
      const patch::BindingLookup defaults = patch::DefaultLookup(section, adapter->Actions());
      out[static_cast<size_t>(card)] = Card{page.title,
                                            adapter->Program(),
                                            rgba(page.body),
                                            rgba(page.accent),
                                            patch::HelpPage(page.help, section, defaults),
                                            page.demo_title,
                                            patch::HelpPage(page.demo_help, section, defaults),
                                            section,
                                            &page};
    }
    return out;
  }();
  return cards;
}

std::string DemoLine(int card) {
  return std::string("DEMO: ") + Cards()[card == 0 ? 0 : 1].demo_title;
}

// Without a binding lookup the lines prepared in Cards() from the default bindings serve; with
// one, the page is built again on each call, so it names the keys as bound now.
std::vector<std::string> Launcher::HelpLines(int card) const {
  const Card& c = Cards()[card == 0 ? 0 : 1];
  if (!bound_ || !c.page) return demo_ ? c.demo_help : c.help;
  return patch::HelpPage(demo_ ? c.page->demo_help : c.page->help, c.bindings, bound_);
}

// A scripted run advances by a fixed 1/60 s after frame 0, whatever the real time, which keeps it
// repeatable. Otherwise a long stall is cut short: 250 ms counts as 0.1 s, so animations do not
// jump.
double FrameSeconds(bool scripted, int frame, uint64_t since_previous_ns) {
  if (scripted) return frame == 0 ? 0.0 : 1.0 / 60;
  return std::min(static_cast<double>(since_previous_ns) / 1e9, 0.1);
}

Launcher::Launcher(present::Canvas& canvas, CrtSwitch crt, std::function<uint64_t()> now_ms)
    : canvas_(canvas), crt_(std::move(crt)), now_ms_(std::move(now_ms)) {
  for (int card = 0; card < 2; ++card) {
    std::vector<uint32_t> pixels = DecodeCardPicture(CardPicture(card));
    labels_[static_cast<size_t>(card)] =
        canvas_.CreateTexture(kCardPictureWidth, kCardPictureHeight, pixels.data());
  }
}

// The highlights are set straight to their end values, so the selected disk does not glide into
// place. The stick latch is left alone: a stick still held over from before does not switch cards
// again.
void Launcher::Reset(int card) {
  state_.selected = card == 0 ? 0 : 1;
  state_.highlight = state_.selected == 0 ? std::array<float, 2>{1, 0} : std::array<float, 2>{0, 1};
  state_.fade_in = 0;
  state_.launch_timer = -1;
  continue_chosen_ = false;
  list_open_ = false;
  list_cursor_ = 0;
  list_first_ = 0;
  replay_chosen_ = -1;
  state_.help_open = false;
  state_.quit_deadline = 0;
}

// Only the shape is tested, 15 characters that are digits but for a hyphen at index 8, not whether
// the numbers make a real date. "12345678-123456.x" becomes "1234-56-78 12:34:56"; other names are
// shown without their extension.
std::string ReplayLabel(const std::string& file_name) {
  const std::string stem = file_name.substr(0, file_name.rfind('.'));
  bool dated = stem.size() == 15 && stem[8] == '-';
  for (size_t i = 0; i < stem.size() && dated; ++i)
    if (i != 8 && (stem[i] < '0' || stem[i] > '9')) dated = false;
  if (!dated) return stem;
  return stem.substr(0, 4) + "-" + stem.substr(4, 2) + "-" + stem.substr(6, 2) + " " +
         stem.substr(9, 2) + ":" + stem.substr(11, 2) + ":" + stem.substr(13, 2);
}

std::vector<std::string> Launcher::ReplayListLines() const {
  const std::vector<std::string>& labels = replays_[static_cast<size_t>(state_.selected)];
  std::vector<std::string> lines = {kReplayListHeader, ""};
  const int count = static_cast<int>(labels.size());
  const int shown = static_cast<int>(kReplaysShown);
  for (int i = list_first_; i < std::min(count, list_first_ + shown); ++i)
    lines.push_back((i == list_cursor_ ? "> " : "  ") + labels[static_cast<size_t>(i)]);
  return lines;
}

void Launcher::ListMove(int step) {
  const int count = static_cast<int>(replays_[static_cast<size_t>(state_.selected)].size());
  // The inner max keeps the range valid for an empty list, where the cursor stays at 0.
  list_cursor_ = std::clamp(list_cursor_ + step, 0, std::max(0, count - 1));
  // The view moves only when the cursor would leave it.
  const int shown = static_cast<int>(kReplaysShown);
  // With ten rows shown, moving the cursor from 9 to 10 makes the lower bound 1, so the view
  // scrolls by one; moving above the first row pulls the view up with it.
  list_first_ = std::clamp(list_first_, list_cursor_ - shown + 1, list_cursor_);
}

// An event while the list of recordings is open: up and down move, Enter
// or A watches, Escape, V or B closes it.
int Launcher::ListEvent(const SDL_Event& event) {
  // The cursor is an index into the selected card's recordings. It stays meaningful because the
  // running launch timer makes HandleEvent ignore further input.
  auto watch = [this] {
    list_open_ = false;
    replay_chosen_ = list_cursor_;
    Launch();
  };
  if (event.type == SDL_KEYDOWN) {
    switch (event.key.keysym.scancode) {
      case SDL_SCANCODE_W:
      case SDL_SCANCODE_UP: ListMove(-1); break;
      case SDL_SCANCODE_S:
      case SDL_SCANCODE_DOWN: ListMove(1); break;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_SPACE: watch(); break;
      case SDL_SCANCODE_V:
      case SDL_SCANCODE_ESCAPE: list_open_ = false; break;
      default: break;
    }
  } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    switch (event.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP: ListMove(-1); break;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN: ListMove(1); break;
      case SDL_CONTROLLER_BUTTON_A:
      case SDL_CONTROLLER_BUTTON_START: watch(); break;
      case SDL_CONTROLLER_BUTTON_B:
      case SDL_CONTROLLER_BUTTON_BACK: list_open_ = false; break;
      default: break;
    }
  }
  return kLauncherStay;
}

// The open help page describes one card, so changing to the other closes it; selecting the same
// card again changes nothing.
void Launcher::Select(int card) {
  if (card != state_.selected) state_.help_open = false;
  state_.selected = card;
}

// Zero starts the timer, where a negative value means no launch. Update does the rest.
void Launcher::Launch() {
  state_.help_open = false;
  state_.launch_timer = 0;
}

// An open help page uses up the press and does not start the quit countdown. Otherwise the first
// press sets the deadline and a second one strictly before it quits; a deadline of 0 is never
// ahead of the clock, so it means none is pending.
int Launcher::Back() {
  if (state_.help_open) {
    state_.help_open = false;
    return kLauncherStay;
  }
  uint64_t now = now_ms_();
  if (now < state_.quit_deadline) return kLauncherQuit;
  state_.quit_deadline = now + kQuitWindowMs;
  return kLauncherStay;
}

void Launcher::Click(const SDL_MouseButtonEvent& button) {
  // Mouse positions are in window coordinates, which on a high-density
  // display are fewer than the output's pixels: halve the window's width
  // when the window is known, the output's otherwise.
  int w = 0, h = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(button.windowID)) SDL_GetWindowSize(window, &w, &h);
  if (w <= 0) canvas_.OutputSize(w, h);
  // In a window 800 wide, x = 399 picks the left card and x = 400 the right one.
  int card = 2 * button.x >= w ? 1 : 0;
  // The first click on the other card only selects it and the next one launches. While the help is
  // open no click launches.
  if (card == state_.selected && !state_.help_open) Launch();
  else Select(card);
}

int Launcher::HandleEvent(const SDL_Event& event) {
  // This comes before the early returns below, so the prompts follow the last device used even
  // during a launch or in the list.
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: pad_in_use_ = false; break;
    case SDL_CONTROLLERBUTTONDOWN: pad_in_use_ = true; break;
    case SDL_CONTROLLERAXISMOTION:
      // A stick resting off centre or a trigger's noise is not a player.
      if (std::abs(static_cast<int>(event.caxis.value)) > 16384) pad_in_use_ = true;
      break;
    default: break;
  }
  // From here on the selection must not change, as it decides which game starts.
  if (state_.launch_timer >= 0) return kLauncherStay;
  if (list_open_) {
    // Holding a key moves the cursor by one row only.
    if (event.type == SDL_KEYDOWN && event.key.repeat) return kLauncherStay;
    return ListEvent(event);
  }
  // An empty list does not open, so the cursor's 0 names a real recording.
  auto open_list = [this] {
    if (replays_[static_cast<size_t>(state_.selected)].empty()) return;
    state_.help_open = false;
    list_open_ = true;
    list_cursor_ = 0;
    list_first_ = 0;
  };
  // Each function is tested first because calling an empty std::function throws.
  auto toggle_crt = [this] {
    if (crt_.available && crt_.available() && crt_.toggle) crt_.toggle();
  };
  switch (event.type) {
    case SDL_KEYDOWN:
      if (event.key.repeat) return kLauncherStay;
      switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_LEFT: Select(0); break;
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_RIGHT: Select(1); break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_SPACE: Launch(); break;
        case SDL_SCANCODE_H:
        case SDL_SCANCODE_I:
        case SDL_SCANCODE_TAB:
        case SDL_SCANCODE_F1: state_.help_open = !state_.help_open; break;
        case SDL_SCANCODE_R:
          // Launch does not touch the continue flag, so a plain start leaves it false as Reset set
          // it.
          if (resumable_[static_cast<size_t>(state_.selected)]) {
            Launch();
            continue_chosen_ = true;
          }
          break;
        case SDL_SCANCODE_V: open_list(); break;
        case SDL_SCANCODE_C:
        case SDL_SCANCODE_F9: toggle_crt(); break;
        case SDL_SCANCODE_ESCAPE: return Back();
        case SDL_SCANCODE_O: return kLauncherOptions;
        default: break;
      }
      return kLauncherStay;
    case SDL_CONTROLLERBUTTONDOWN:
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: Launch(); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return Back();
        case SDL_CONTROLLER_BUTTON_X: toggle_crt(); break;
        case SDL_CONTROLLER_BUTTON_Y: state_.help_open = !state_.help_open; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
          if (resumable_[static_cast<size_t>(state_.selected)]) {
            Launch();
            continue_chosen_ = true;
          }
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Select(0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Select(1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: open_list(); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kLauncherOptions;
        default: break;
      }
      return kLauncherStay;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) Click(event.button);
      return kLauncherStay;
    default: return kLauncherStay;
  }
}

int Launcher::Update(const patch::PadState* pad, double dt) {
  state_.elapsed += dt;
  // At 2 per second the fade-in takes half a second.
  state_.fade_in = std::min(1.0, state_.fade_in + 2 * dt);
  if (pad && state_.launch_timer < 0 && !list_open_) {
    float a = pad->left_x;
    // The latch lets one push switch cards once: a stick held at the side does nothing more until
    // it comes back inside kStickRearm. The gap between the two thresholds keeps a trembling stick
    // from switching repeatedly.
    if (state_.stick_latch == 0 && std::fabs(a) > kStickSwitch) {
      Select(a >= 0 ? 1 : 0);
      state_.stick_latch = a >= 0 ? 1 : -1;
      pad_in_use_ = true;
    } else if (std::fabs(a) < kStickRearm) {
      state_.stick_latch = 0;
    }
  }
  // Each frame closes a share of the remaining distance, about 0.117 at 1/60 s. The limit of 1
  // keeps a frame longer than 1/7 s from overshooting the target.
  float k = static_cast<float>(std::min(1.0, 7 * dt));
  for (int i = 0; i < 2; ++i) {
    float target = i == state_.selected ? 1.0f : 0.0f;
    float& h = state_.highlight[static_cast<size_t>(i)];
    h += k * (target - h);
  }
  if (state_.launch_timer >= 0) {
    state_.launch_timer += dt;
    // The timer is not stopped here, so later updates report the start again until Reset.
    if (state_.launch_timer >= kLaunchSeconds) return kLauncherStartGame;
  }
  return kLauncherStay;
}

std::string Launcher::PromptText() const {
  const bool pad = pad_in_use_;
  // The pending quit outranks the CRT hints, since its prompt is the only sign that a second press
  // will leave.
  if (now_ms_() < state_.quit_deadline) return pad ? kPromptQuit : kKeyPromptQuit;
  if (crt_.available && crt_.available()) {
    if (crt_.active && crt_.active()) return pad ? kPromptCrtOn : kKeyPromptCrtOn;
    return pad ? kPromptCrtOff : kKeyPromptCrtOff;
  }
  return pad ? kPromptPlain : kKeyPromptPlain;
}

LauncherLayout Launcher::Layout() const {
  int w = 0, h = 0;
  canvas_.OutputSize(w, h);
  LauncherTexts texts;
  texts.selected = state_.selected;
  for (size_t card = 0; card < 2; ++card) {
    texts.titles[card] = Cards()[card].title;
    if (demo_) texts.demo_lines[card] = DemoLine(static_cast<int>(card));
  }
  // The continue and recordings lines belong to the selected card only, and so change with the
  // selection.
  if (resumable_[static_cast<size_t>(state_.selected)])
    texts.continue_line = pad_in_use_ ? kContinueLine : kKeyContinueLine;
  const size_t replays = replays_[static_cast<size_t>(state_.selected)].size();
  if (replays > 0)
    texts.replays_line = (pad_in_use_ ? kReplaysLine : kKeyReplaysLine) + std::to_string(replays);
  texts.prompt = PromptText();
  texts.publisher = kPublisherLine;
  texts.notice = notice_;
  return LayoutLauncher(SceneCamera::ForOutput(w, h), w, h, texts);
}

void Launcher::DrawText(const TextLine& line) {
  canvas_.Text(line.x, line.y, line.scale, line.text, line.color);
}

void Launcher::DrawDisk(const SceneCamera& camera, int card) {
  size_t index = static_cast<size_t>(card);
  DiskPose pose = PoseFor(card, state_.elapsed, state_.highlight[index], state_.launch_timer,
                          card == state_.selected);
  DiskDrawing disk = BuildDisk(camera, pose, Cards()[index].body);
  // Faces go first so that the details, the label among them, are painted over them. Texture 0
  // stands for plain colour.
  for (const DiskPolygon& face : disk.faces)
    canvas_.Triangles(face.vertices, FanIndices(face.vertices.size()), 0, present::Blend::kNormal);
  for (const DiskPolygon& detail : disk.details) {
    canvas_.Triangles(detail.vertices, FanIndices(detail.vertices.size()),
                      detail.textured ? labels_[index] : 0, present::Blend::kNormal);
  }
}

void Launcher::Render() {
  int w = 0, h = 0;
  canvas_.OutputSize(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  canvas_.Clear({0, 0, 0, 255});
  SceneCamera camera = SceneCamera::ForOutput(w, h);

  for (int card = 0; card < 2; ++card) {
    float x = card == 0 ? -62.0f : 62.0f;
    float s = Smooth(state_.highlight[static_cast<size_t>(card)]);
    float fade = 1 - LaunchProgress(state_, card);
    // With s at 1 the floor glow is at full strength, 0.88 + 0.12, and with s at 0 it keeps 0.12,
    // so the other card stays faintly lit. A launch scales both glows down through fade.
    float floor = (0.88f * s + 0.12f) * fade;
    Mesh ground = GlowEllipse(camera, {x, -60, 10}, 62, 38, false,
                              {0.3f * floor, 0.3f * floor, 0.34f * floor, 1});
    canvas_.Triangles(ground.vertices, ground.indices, 0, present::Blend::kAdditive);
    float o = (0.088f * s + 0.012f) * fade;
    Mesh back = GlowEllipse(camera, {x, 7 * s + 2, 14 * s - 6}, 80, 82, true, {o, o, 1.1f * o, 1});
    canvas_.Triangles(back.vertices, back.indices, 0, present::Blend::kAdditive);
  }

  // The selected disk is drawn last, so it lies on top where the two overlap.
  DrawDisk(camera, 1 - state_.selected);
  DrawDisk(camera, state_.selected);

  const LauncherLayout layout = Layout();
  // The help page goes between the top lines and the titles; where even its
  // smallest box does not fit there, it covers the middle of the output and
  // the titles give way to it.
  HelpLayout help;
  bool help_over_titles = false;
  // The list of recordings goes where the help page does.
  const std::vector<std::string> list = list_open_ ? ReplayListLines() : std::vector<std::string>{};
  // The conditional yields a temporary vector, which this reference keeps alive to the end of the
  // function.
  const std::vector<std::string>& page = list_open_ ? list : HelpLines(state_.selected);
  const bool boxed = state_.help_open || list_open_;
  if (boxed) {
    // First try the band the layout leaves free; only a box too tall for it is laid out again over
    // the whole output.
    help = LayoutHelpIn(page, layout.help_band);
    if (help.box.h > layout.help_band.h) {
      help = LayoutHelp(page, w, h);
      help_over_titles = true;
    }
  }
  if (!help_over_titles) {
    for (const TextLine& title : layout.titles) DrawText(title);
    for (const TextLine& line : layout.under_titles) DrawText(line);
  }
  DrawText(layout.publisher);
  for (const TextLine& line : layout.notice) DrawText(line);
  for (const TextLine& line : layout.prompt) DrawText(line);

  if (boxed) {
    const Card& card = Cards()[static_cast<size_t>(state_.selected)];
    canvas_.FillRect(help.box, {0, 0, 0, 225});
    canvas_.OutlineRect(help.box, ToColor(card.accent));
    for (const TextLine& line : help.lines) DrawText(line);
  }

  double veil = 1 - state_.fade_in;
  // The launch darkens the screen from 0.35 s to 0.75 s, its input being 0.5 at 0.55 s. Taking the
  // larger veil keeps a launch during the fade-in from brightening the picture suddenly.
  if (state_.launch_timer >= 0)
    veil = std::max(
        veil, static_cast<double>(Smooth(static_cast<float>((state_.launch_timer - 0.35) / 0.4))));
  // Drawn last so that it darkens everything, the help box included.
  if (veil > 0) {
    auto alpha = static_cast<uint8_t>(std::min(veil, 1.0) * 255);
    canvas_.FillRect({0, 0, fw, fh}, {0, 0, 0, alpha});
  }
}

}  // namespace launcher
