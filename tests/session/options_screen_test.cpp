// The options screen in a real window of the test's X server: driven by
// the keyboard and the mouse through the X test extension (xdotool), and
// by a pad (an SDL virtual joystick of the game-controller type); every
// change lands in the settings and bindings files at once. Shots of the
// pages are kept in the test's folder (options_*.bmp) when a test fails.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "present/presenter.h"
#include "session/context.h"
#include "session/front_end.h"
#include "session/options_screen.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/virtual_pad.h"

namespace {

using session::OptionsPage;

bool Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  const ProcessResult r = RunProcess(args);
  return r.exited && r.exit_code == 0;
}

class OptionsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    base::OpenLog(folder / "test.log");
    settings::ClearSettings();
    settings::LoadSettings(folder / "settings.txt");
    context = std::make_unique<session::AppContext>(options);
    context->user_dir = folder.path;
    context->input.bindings_path = folder / "bindings.txt";
    window = SDL_CreateWindow("options test", 0, 0, 1280, 800, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    canvas = present::CreateCanvas(window);
    ASSERT_NE(canvas, nullptr);
    context->window = window;
    context->canvas = canvas.get();
    present::InitCrt(context->crt, canvas.get());
    screen = std::make_unique<session::OptionsScreen>(*context, true);
    Frame();
  }
  void TearDown() override {
    screen.reset();
    context->input.gamepads.CloseAll();
    for (SDL_Joystick* j : joysticks) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) SDL_JoystickDetachVirtual(0);
    context->canvas = nullptr;
    context->window = nullptr;
    canvas.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    base::OpenLog("/dev/null");
    settings::ClearSettings();
  }
  // Every pending event to the screen, then a frame drawn and presented.
  void Frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      context->input.gamepads.HandleDeviceEvent(event);
      if (!screen->HandleEvent(event)) closed = true;
    }
    canvas->Clear({30, 30, 30, 255});
    screen->Render(*canvas);
    canvas->Present();
  }
  // Frames for a while, so that what the X server sent has arrived.
  void Settle() {
    for (int i = 0; i < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Frame();
    }
  }
  std::string WindowId() {
    const ProcessResult found = RunProcess({"xdotool", "search", "--name", "^options test$"});
    return found.output.substr(0, found.output.find('\n'));
  }
  void Keys(const std::vector<std::string>& keys) {
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    for (const std::string& key : keys) {
      ASSERT_TRUE(Xdotool({"key", "--window", id, key}));
      Settle();
    }
  }
  // A click at the centre of `r` (output pixels are window pixels here).
  void Click(const present::Rect& r) {
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Xdotool({"mousemove", "--window", id, std::to_string(static_cast<int>(r.x + r.w / 2)),
                         std::to_string(static_cast<int>(r.y + r.h / 2))}));
    Settle();
    ASSERT_TRUE(Xdotool({"click", "1"}));
    Settle();
  }
  session::OptionsLayout Layout() {
    int w = 0, h = 0;
    canvas->OutputSize(w, h);
    return session::LayOutOptions(screen->Menu(), w, h);
  }
  void Shot(const std::string& name) {
    canvas->Clear({30, 30, 30, 255});
    screen->Render(*canvas);
    EXPECT_TRUE(session::SaveShot(*canvas, folder / ("options_" + name + ".bmp")));
    canvas->Present();
  }
  SDL_Joystick* AttachPad() {
    SDL_Joystick* joystick = AttachVirtualPad("Options Pad");
    if (joystick) joysticks.push_back(joystick);
    Settle();
    return joystick;
  }
  void Press(SDL_Joystick* pad, SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    Settle();
    SDL_JoystickSetVirtualButton(pad, button, 0);
    Settle();
  }

  TempFolder folder;
  settings::RunOptions options;
  std::unique_ptr<session::AppContext> context;
  SDL_Window* window = nullptr;
  std::unique_ptr<present::Canvas> canvas;
  std::unique_ptr<session::OptionsScreen> screen;
  std::vector<SDL_Joystick*> joysticks;
  bool closed = false;
};

TEST_F(OptionsWindow, KeyboardChangesPagesValuesAndRebinds) {
  // Sound: the volume down two steps, mute on.
  Keys({"Tab", "Tab"});
  ASSERT_EQ(screen->Menu().Page(), OptionsPage::kSound);
  Keys({"Left", "Left", "Down", "Return"});
  EXPECT_EQ(settings::GetSetting("volume", -1), 90);
  EXPECT_EQ(settings::GetSetting("mute", -1), 1);
  EXPECT_NE(ReadTextFile(folder / "settings.txt").find("volume=90\n"), std::string::npos);
  Shot("sound");
  // Controls: the first game's moving-up action rebound to I, then to the
  // aiming stick's Up arrow, which the aiming action gets W for.
  Keys({"Tab", "Down", "Return", "i"});
  EXPECT_NE(ReadTextFile(folder / "bindings.txt").find("quorvex.move_up = I, dpup\n"),
            std::string::npos);
  Keys({"Return", "Up"});
  const std::string bindings = ReadTextFile(folder / "bindings.txt");
  EXPECT_NE(bindings.find("quorvex.move_up = Up, dpup\n"), std::string::npos) << bindings;
  EXPECT_NE(bindings.find("quorvex.aim_up = I, none\n"), std::string::npos) << bindings;
  EXPECT_EQ(screen->Menu().Notice(), "Up was Aim up's: it has I now");
  Shot("controls");
  // Escape while waiting cancels; Escape then closes.
  Keys({"Return", "Escape"});
  EXPECT_FALSE(screen->Menu().Capturing());
  EXPECT_FALSE(closed);
  Keys({"Escape"});
  EXPECT_TRUE(closed);
}

TEST_F(OptionsWindow, MouseClicksTabsAndValues) {
  Click(Layout().tabs[static_cast<int>(OptionsPage::kLook)]);
  ASSERT_EQ(screen->Menu().Page(), OptionsPage::kLook);
  // The scanlines row: its value's right half steps up, its left half down.
  session::OptionsLayout l = Layout();
  const present::Rect row = l.rows[3];
  const float end = row.x + row.w;
  Click({end - 20, row.y, 10, row.h});
  EXPECT_NEAR(settings::GetSetting("crt_scanlines", -1), 0.6, 1e-6);
  Click({l.value_x + 2, row.y, 10, row.h});
  Click({l.value_x + 2, row.y, 10, row.h});
  EXPECT_NEAR(settings::GetSetting("crt_scanlines", -1), 0.5, 1e-6);
  // The A/B row switches the pair of pictures on.
  Click(Layout().rows[2]);
  EXPECT_TRUE(screen->Menu().Split());
  EXPECT_GT(Layout().plain.w, 0);
  Shot("look");
  // The wheel steps the row the pointer is on.
  Click(Layout().tabs[static_cast<int>(OptionsPage::kSound)]);
  ASSERT_EQ(screen->Menu().Page(), OptionsPage::kSound);
  Click(Layout().rows[0]);
  EXPECT_EQ(settings::GetSetting("volume", -1), 100);  // at its top already
  ASSERT_TRUE(Xdotool({"click", "5"}));
  Settle();
  EXPECT_EQ(settings::GetSetting("volume", -1), 95);
}

TEST_F(OptionsWindow, PadPagesValuesAndRebinds) {
  SDL_Joystick* pad = AttachPad();
  ASSERT_EQ(context->input.gamepads.Count(), 1u);
  // RB to Play: the stick speed up a step; the preview is beside it.
  for (int i = 0; i < 4; ++i) Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  ASSERT_EQ(screen->Menu().Page(), OptionsPage::kPlay);
  for (int i = 0; i < 3; ++i) Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(settings::GetSetting("skel_stick_speed", -1), 6.5);
  EXPECT_GT(Layout().preview.w, 0);
  Shot("play");
  // LB back to Controls, the second game: its pause action to X, which
  // its nosecone had.
  Press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  ASSERT_EQ(screen->Menu().Page(), OptionsPage::kControls);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  for (int i = 0; i < 6; ++i) Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Press(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(screen->Menu().Capturing());
  Press(pad, SDL_CONTROLLER_BUTTON_X);
  const std::string bindings = ReadTextFile(folder / "bindings.txt");
  EXPECT_NE(bindings.find("skelvane.pause = Right Shift, x\n"), std::string::npos) << bindings;
  EXPECT_NE(bindings.find("skelvane.nosecone = none, back\n"), std::string::npos) << bindings;
  // The last row puts the game's defaults back.
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(screen->Menu().Notice(), "Back to the defaults");
  EXPECT_NE(ReadTextFile(folder / "bindings.txt").find("skelvane.pause = Right Shift, back\n"),
            std::string::npos);
  Press(pad, SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(closed);
}

}  // namespace
