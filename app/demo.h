// The demo disk: two small games of our own, built beside the executable as
// demo/quorvex-demo.msa, so that the program has something to play without
// the player's game disk. --demo plays it; in a windowed run the "not found"
// box offers it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace app {

// Where the demo disk lies: demo/quorvex-demo.msa in the data folder (the
// program folder in a build, share/quorvex/ when installed; see
// install_layout.h). The disk search never looks into demo/, so this disk is
// never taken for the player's.
std::filesystem::path DemoDiskPath(const std::filesystem::path& data_folder);

// Start-up without a game disk. A windowless run refuses as it always did;
// a windowed run asks, with a second button that plays the demo when its
// disk is there. `ask(offer_demo)` shows the box and returns the button
// pressed (kMissingDiskQuitButton or kMissingDiskDemoButton), -1 when the
// box was closed, kMissingDiskBoxNotShown when it could not be shown: then
// the demo is played with the box's text in the launcher, when its disk is
// there.
enum class MissingDiskOutcome { kQuit, kPlayDemo, kPlayDemoWithNotice };
inline constexpr int kMissingDiskQuitButton = 0;
inline constexpr int kMissingDiskDemoButton = 1;
MissingDiskOutcome DecideMissingDisk(bool headless, bool demo_disk_present,
                                     const std::function<int(bool offer_demo)>& ask);

// The "not found" box, with the second button when `offer_demo` (SDL not
// initialised, no parent window): the button pressed, -1 when it was closed,
// kMissingDiskBoxNotShown when it could not be shown (no display).
inline constexpr int kMissingDiskBoxNotShown = -2;
int AskAboutMissingDisk(const std::string& text, bool offer_demo);

// The box's text when the demo is offered, and the refusal when --demo
// finds no demo disk.
std::string MissingDiskText(bool offer_demo);
std::string DemoDiskMissingText(const std::string& demo_disk_path);

}  // namespace app
