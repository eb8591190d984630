#pragma once
// The game's window: an SDL window in portrait, its renderer, and what draws into it.
#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>

#include <glm/vec2.hpp>

namespace eng {
class AdCard;
class Renderer;
class ScreenFeel;
class SimulatedAds;
class World;
}  // namespace eng

namespace app {

class Window {
 public:
  // Opens the window (SDL's video already up); its renderer follows, a start in short steps
  // taking the two apart. Each says on stderr what failed.
  Window();
  bool open_renderer(const std::filesystem::path& sprites);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Minimised or hidden: nothing drawn would be seen.
  bool shown() const;
  // The drawing size in pixels.
  glm::vec2 output() const;
  // Mouse positions come in window points; on a high-DPI screen the output has more pixels.
  glm::vec2 to_output(int x, int y) const;
  // On the page, its WebGL context, which SDL's renderer then takes up: made in a step of its own,
  // it is the longest part of opening the window.
  static void open_context();
  // Some of the work of drawing the world's first frame, about `seconds` of it (Renderer::
  // prepare); true once it is all done.
  bool prepare(const eng::World& world, double seconds);
  // The world, then the simulated advertisement over it when one is showing.
  void draw(const eng::World& world, const eng::ScreenFeel& feel, eng::SimulatedAds* simulated);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* target_ = nullptr;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<eng::AdCard> ad_card_;
};

}  // namespace app
