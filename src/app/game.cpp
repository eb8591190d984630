/*
 * Sets up the engine from the command's options, then draws its world to a PNG or lets the bot
 * play it. The constructor settles paths and seed first, because the engine takes them, along with
 * the ad service, when it is made. Screenshots and the bot both work on that one engine.
 */
#include "app/game.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <iostream>
#include <memory>
#include <random>

#include "platform/ads/ad_card.hpp"
#include "platform/ads/placement.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/render/renderer.hpp"

namespace app {

// The page earns through the browser's ad placement interface; everywhere else the simulation
// stands in.
std::unique_ptr<eng::AdService> Game::advertising() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<eng::PlacementAds>(eng::page_placement_api());
#else
  auto simulated = std::make_unique<eng::SimulatedAds>();
  // The engine will own the service; this plain pointer only lets the simulated card be drawn, and
  // stays unset on the page.
  simulation_ = simulated.get();
  return simulated;
#endif
}

Game::Game(const Options& options, const char* argv0, bool headless) : data_(data_folder(argv0)) {
  eng::EngineOptions engine_options;
  engine_options.scenes = options.scenes.value_or(data_ / "scenes");
  // Only without --store: a given path needs no home folder.
  engine_options.store = options.store ? *options.store : eng::default_store_path();
  engine_options.wait_for_store = options.wait;
  // A given seed wins; otherwise headless runs start from 1 each time and windowed ones from a
  // random number.
  engine_options.seed = options.seed.value_or(headless ? 1 : std::random_device{}());
  engine_ = std::make_unique<eng::Engine>(engine_options, advertising());
  if (const std::string& notice = engine_->store().notice(); !notice.empty())
    std::cerr << "suzul: " << notice << '\n';
  engine_->scenes().check_all();
}

// Returns an empty text on success, otherwise the error to show.
std::string Game::screenshot(const std::string& file) {
  // Drawn in software onto a plain surface: no window, no display needed.
  constexpr int kWidth = 1080;
  constexpr int kHeight = 1920;
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  // Declared after the surface, so it is destroyed before the pixels it draws on. A missing
  // surface leaves it null too, and one check covers both failures.
  const std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target(
      surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer);
  if (!target) return std::string("cannot draw a screenshot: ") + SDL_GetError();
  {
    eng::Renderer renderer(target.get(), data_ / "art" / "sprites");
    renderer.draw(engine_->world());
    if (simulation_) eng::AdCard(target.get()).draw(*simulation_);  // testers see it too
    // Flushes the drawing still queued, so that the surface is complete before it is saved.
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
