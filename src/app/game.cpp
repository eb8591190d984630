#include "app/game.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <iostream>
#include <memory>
#include <random>

#include "platform/ads/ad_card.hpp"
#include "platform/render/renderer.hpp"

namespace app {

Game::Game(const Options& options, const char* argv0, bool headless) : data_(data_folder(argv0)) {
  eng::EngineOptions engine_options;
  engine_options.scenes = options.scenes.value_or(data_ / "scenes");
  // Scenes of a folder without tables of their own (test fixtures) speak the game's.
  if (!std::filesystem::is_directory(engine_options.scenes / "texts"))
    engine_options.texts = data_ / "scenes" / "texts";
  // Only without --store: a given path needs no home folder.
  engine_options.store = options.store ? *options.store : eng::default_store_path();
  engine_options.wait_for_store = options.wait;
  engine_options.seed = options.seed.value_or(headless ? 1 : std::random_device{}());
  engine_ = std::make_unique<eng::Engine>(engine_options);
  if (const std::string& notice = engine_->store().notice(); !notice.empty())
    std::cerr << "suzul: " << notice << '\n';
  engine_->scenes().check_all();
}

std::string Game::screenshot(const std::string& file) {
  // Drawn in software onto a plain surface: no window, no display needed.
  constexpr int kWidth = 1080;
  constexpr int kHeight = 1920;
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  const std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target(
      surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer);
  if (!target) return std::string("cannot draw a screenshot: ") + SDL_GetError();
  {
    eng::Renderer renderer(target.get(), data_ / "art" / "sprites");
    renderer.draw(engine_->world());
    eng::AdCard(target.get()).draw(engine_->ads());  // testers see the advertisement too
    SDL_RenderPresent(target.get());
  }
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
    return "cannot write the screenshot \"" + file + "\": " + SDL_GetError();
  return "";
}

void Game::autoplay() {
  bot_.play_one_frame(*engine_);
}

}  // namespace app
