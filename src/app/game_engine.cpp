#include "app/game_engine.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "platform/ads/simulated.hpp"
#include "platform/host/host.hpp"

namespace app {

// The host's: the page earns through the browser's ad placement interface; everywhere else the
// simulation stands in.
std::unique_ptr<eng::AdService> GameEngine::advertising() {
  std::unique_ptr<eng::AdService> ads = eng::host::advertising();
  simulation_ = dynamic_cast<eng::SimulatedAds*>(ads.get());
  return ads;
}

GameEngine::GameEngine(const Options& options, const char* argv0, bool headless, bool check_scenes)
    : data_(data_folder(argv0)), scenes_(options.scenes.value_or(data_ / "scenes")) {
  eng::EngineOptions engine_options;
  engine_options.scenes = scenes_;
  // Scenes of a folder without tables of their own (test fixtures) speak the game's.
  if (!std::filesystem::is_directory(engine_options.scenes / "texts"))
    engine_options.texts = data_ / "scenes" / "texts";
  // Only without --store: a given path needs no home folder.
  engine_options.store = options.store ? *options.store : eng::default_store_path();
  engine_options.wait_for_store = options.wait;
  engine_options.date = options.date;
  engine_options.seed = options.seed.value_or(headless ? 1 : std::random_device{}());
  engine_ = std::make_unique<eng::Engine>(engine_options, advertising());
  if (const std::string& notice = engine_->store().notice(); !notice.empty())
    std::fprintf(stderr, "suzul: %s\n", notice.c_str());
  engine_->scenes().check_art(eng::read_art_names(data_ / "art"));
  if (check_scenes) engine_->scenes().check_all();
}

std::vector<std::string> GameEngine::scene_names() const {
  if (!std::filesystem::is_directory(scenes_))
    throw eng::SceneError(scenes_.string() + ": no such scene folder");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scenes_))
    if (entry.path().extension() == ".toml") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

void GameEngine::autoplay() {
  bot_.play_one_frame(*engine_);
}

}  // namespace app
