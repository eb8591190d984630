#pragma once
// The game's SVG pictures as textures, rasterised at about the size they are drawn: each size
// bucket once, then kept until it has gone unused for a while.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* target, std::filesystem::path folder);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // `name`.svg from the folder, sharp when drawn `pixels` large; nullptr when the file is
  // missing or broken (said once on stderr).
  SDL_Texture* get(const std::string& name, glm::vec2 pixels);
  // Lets go of rasters unused for many frames (a resized window leaves old sizes behind).
  void end_frame();

 private:
  struct Raster {
    int width;
    SDL_Texture* texture;
    std::uint64_t used;
  };
  struct Entry {
    bool broken = false;
    float aspect = 0.0f;  // width / height; 0 until first rasterised
    std::vector<Raster> rasters;
  };
  SDL_Texture* rasterise(const std::string& name, Entry& entry, int width);

  SDL_Renderer* target_;
  std::filesystem::path folder_;
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace eng
