/*
 * Owns the SDL window and renderer and draws the game's frames into them. Opening takes two steps:
 * the constructor makes the window, and open_renderer adds the renderer that prepare and draw use
 * without checking for it. Either step can fail without throwing: a null window_ makes
 * open_renderer return false, so its result must be tested before anything is drawn.
 */
#include "app/window.hpp"

#include <algorithm>
#include <cstdio>

#include "app/frame_pacer.hpp"
#include "platform/ads/ad_card.hpp"
#include "platform/api.hpp"
#include "platform/host/host.hpp"
#include "platform/lang/texts.hpp"
#include "platform/render/renderer.hpp"

namespace app {

namespace {

const eng::TextKey kTitle{"genel.ad"};

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Rasterising a frame's pictures: a first screen or an opened panel shows at once, from
// smaller rasters where this runs out, and turns sharp a few frames later.
constexpr double kRasterBudget = 0.004;

constexpr Uint32 kFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

// Portrait at 540×960, smaller where the display is not that tall.
SDL_Point starting_size() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h >= kHeight + 80)
    return {kWidth, kHeight};
  // With 768 usable points the height is 688 and the width 688 * 540 / 960 = 387. Multiplying
  // first matters, since 540 / 960 is 0 in integers. The floor of 320 keeps a tiny display from
  // giving a zero or negative size.
  const int height = std::max(320, usable.h - 80);
  return {height * kWidth / kHeight, height};
}

}  // namespace

Window::Window() {
  // SDL reads this hint when a texture is created, so it is set before there is a renderer to make
  // one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const SDL_Point size = starting_size();
  window_ =
      SDL_CreateWindow(eng::text_of(kTitle).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       size.x, size.y, kFlags | eng::host::window_flags());
  if (!window_) std::fprintf(stderr, "suzul: cannot open a window: %s\n", SDL_GetError());
}

bool Window::open_renderer(const std::filesystem::path& sprites) {
  if (!window_) return false;
  target_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // No accelerated renderer: software still plays, if slower.
  if (!target_) target_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!target_) {
    std::fprintf(stderr, "suzul: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  renderer_ = std::make_unique<eng::Renderer>(target_, sprites);
  renderer_->set_raster_budget(kRasterBudget);
  return true;
}

Window::~Window() {
  // Both objects were built on target_, so they go before it is destroyed, and the SDL renderer
  // goes before its window.
  ad_card_.reset();
  renderer_.reset();
  if (target_) SDL_DestroyRenderer(target_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::shown() const {
  return window_shown(window_);
}

glm::vec2 Window::output() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

glm::vec2 Window::to_output(int x, int y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // A 540-point window with a 1080-pixel output gives a ratio of 2, so x = 100 becomes 200. The
  // lower bound of 1 prevents a division by zero when the window reports no size.
  const glm::vec2 ratio = output() / glm::vec2(std::max(w, 1), std::max(h, 1));
  return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * ratio;
}

void Window::open_context() {
  eng::host::open_graphics_context();
}

bool Window::prepare(const eng::World& world, double seconds) {
  return renderer_->prepare(world, seconds);
}

void Window::draw(const eng::World& world, const eng::ScreenFeel& feel,
                  eng::SimulatedAds* simulated) {
  // Returning here also skips the present, so vsync does not slow the caller while the window is
  // out of sight.
  if (!shown()) return;
  renderer_->draw(world, feel);
  if (simulated) {
    if (!ad_card_) ad_card_ = std::make_unique<eng::AdCard>(target_);
    ad_card_->draw(*simulated);
  }
  SDL_RenderPresent(target_);
}

}  // namespace app
