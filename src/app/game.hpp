#pragma once
// One run of the program: the engine with the game's scenes and store, as both the window and
// the headless driver use it.
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.hpp"
#include "app/options.hpp"
#include "platform/engine.hpp"

namespace eng {
class SimulatedAds;
}

namespace app {

class Game {
 public:
  Game(const Options& options, const char* argv0, bool headless);
  eng::Engine& engine() { return *engine_; }
  // The simulated advertising service, when it is the one running (not on the phone page).
  eng::SimulatedAds* simulation() { return simulation_; }
  const std::filesystem::path& data() const { return data_; }
  // Renders the current frame off screen into a PNG; an error text or "".
  std::string screenshot(const std::string& file);
  // One frame of the bot's play (driver's autoplay).
  void autoplay();

 private:
  std::unique_ptr<eng::AdService> advertising();

  std::filesystem::path data_;
  eng::SimulatedAds* simulation_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
  Autoplay bot_;
};

}  // namespace app
