#include "app/game.hpp"

#include <iostream>
#include <memory>
#include <random>

namespace app {

Game::Game(const Options& options, const char* argv0, bool headless) : data_(data_folder(argv0)) {
  eng::EngineOptions engine_options;
  engine_options.scenes = options.scenes.value_or(data_ / "scenes");
  engine_options.store = options.store.value_or(eng::default_store_path());
  engine_options.seed = options.seed.value_or(headless ? 1 : std::random_device{}());
  engine_ = std::make_unique<eng::Engine>(engine_options);
  if (const std::string& notice = engine_->store().notice(); !notice.empty())
    std::cerr << "suzul: " << notice << '\n';
  engine_->scenes().check_all();
}

void Game::autoplay() {
  bot_.play_one_frame(*engine_);
}

}  // namespace app
