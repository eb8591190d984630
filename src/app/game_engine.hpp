#pragma once
// The engine with the game's scenes, store and advertising, as the window, the page and the
// headless driver run it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "bot/autoplay.hpp"
#include "platform/engine.hpp"

namespace eng {
class SimulatedAds;
}

namespace app {

class GameEngine {
 public:
  // `check_scenes`: every scene file is read now; without it the caller reads them (through
  // engine().scenes()), so that a start spread over the page's frames can read one at a time.
  GameEngine(const Options& options, const char* argv0, bool headless, bool check_scenes = true);
  eng::Engine& engine() { return *engine_; }
  // The simulated advertising service, when it is the one running (not on the phone page).
  eng::SimulatedAds* simulation() { return simulation_; }
  const std::filesystem::path& data() const { return data_; }
  // The scenes of the folder, by name, for reading one at a time.
  std::vector<std::string> scene_names() const;
  // One frame of the bot's play (driver's autoplay).
  void autoplay();

 private:
  std::unique_ptr<eng::AdService> advertising();

  std::filesystem::path data_;
  std::filesystem::path scenes_;
  eng::SimulatedAds* simulation_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
  bot::Autoplay bot_;
};

}  // namespace app
