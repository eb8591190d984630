#pragma once
// Pictures with a colour laid on once, for copies that would lay it on every frame: in software
// a modulated pixel costs several times a plain one. The colour is laid on by the renderer's own
// modulating copy, so that copying the tinted picture gives the very pixels of a modulated copy.
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>

#include "platform/render/sprites.hpp"

namespace eng {

class TintCache {
 public:
  explicit TintCache(SDL_Renderer* target);
  // `picture` modulated by the opaque `color`, made now if need be; empty where that does not
  // pay (a renderer that modulates for nothing) or cannot be made.
  Picture tinted(const Picture& picture, SDL_Color color);
  // Lets go of tints unused for a while, and of every tint once the sprites have let pages go
  // (`pages_dropped` changed): their pictures may be gone.
  void end_frame(std::uint64_t pages_dropped);

 private:
  struct Tint {
    SDL_Texture* source;
    SDL_Rect from;
    SDL_Color color;
    std::uint64_t used;
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> texture;
  };
  Tint make(const Picture& picture, SDL_Color color) const;

  SDL_Renderer* target_;
  bool pays_ = false;
  std::vector<Tint> tints_;
  std::uint64_t frame_ = 0;
  std::uint64_t pages_dropped_ = 0;
};

}  // namespace eng
