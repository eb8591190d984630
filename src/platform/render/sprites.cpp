#include "platform/render/sprites.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace eng {

namespace {

constexpr int kSmallest = 16;
constexpr int kLargest = 4096;
constexpr double kStepsPerOctave = 8.0;  // drawn at most 9% smaller than rasterised
constexpr std::uint64_t kUnusedFrames = 600;

// The raster width for a picture drawn `needed` pixels wide: the next step of a geometric
// series, so a size that drifts (an animation, a resize) reuses a few rasters.
int bucket(float needed) {
  const double wanted =
      std::clamp(static_cast<double>(needed), double{kSmallest}, double{kLargest});
  const double steps = std::ceil(kStepsPerOctave * std::log2(wanted / kSmallest) - 1e-6);
  const double width = kSmallest * std::exp2(steps / kStepsPerOctave);
  return std::min(kLargest, static_cast<int>(std::ceil(width - 1e-6)));
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* target, std::filesystem::path folder)
    : target_(target), folder_(std::move(folder)) {}

SpriteCache::~SpriteCache() {
  for (auto& [name, entry] : entries_)
    for (const Raster& r : entry.rasters) SDL_DestroyTexture(r.texture);
}

SDL_Texture* SpriteCache::get(const std::string& name, glm::vec2 pixels) {
  if (name.empty()) return nullptr;
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(name, Entry{}).first;
  Entry& entry = it->second;
  if (entry.broken) return nullptr;
  // The picture keeps its own proportions when rasterised; drawing stretches it to `pixels`.
  if (entry.aspect <= 0.0f && !rasterise(name, entry, bucket(pixels.x))) return nullptr;
  const int width = bucket(std::max(pixels.x, pixels.y * entry.aspect));
  for (Raster& r : entry.rasters)
    if (r.width == width) {
      r.used = frame_;
      return r.texture;
    }
  return rasterise(name, entry, width);
}

SDL_Texture* SpriteCache::rasterise(const std::string& name, Entry& entry, int width) {
  const std::filesystem::path file = folder_ / (name + ".svg");
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  SDL_Surface* surface = source ? IMG_LoadSizedSVG_RW(source, width, 0) : nullptr;
  if (source) SDL_RWclose(source);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(target_, surface) : nullptr;
  if (!texture) {
    std::cerr << "suzul: sprite \"" << name << "\": cannot draw " << file.string() << ": "
              << SDL_GetError() << '\n';
    entry.broken = true;
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  entry.aspect = static_cast<float>(surface->w) / static_cast<float>(std::max(surface->h, 1));
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  entry.rasters.push_back({width, texture, frame_});
  return texture;
}

void SpriteCache::end_frame() {
  ++frame_;
  if (frame_ % kUnusedFrames != 0) return;
  // Each raster is looked at once and destroyed only if it is the stale one: compacting first
  // would leave copies of live rasters in the tail.
  for (auto& [name, entry] : entries_)
    std::erase_if(entry.rasters, [&](const Raster& r) {
      if (frame_ - r.used <= kUnusedFrames) return false;
      SDL_DestroyTexture(r.texture);
      return true;
    });
}

}  // namespace eng
