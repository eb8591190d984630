#include "platform/render/sprites.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace eng {

namespace {

constexpr int kLargest = 4096;
constexpr int kPageSize = 1024;
constexpr int kOwnPage = kPageSize / 2;  // rasters this large get a page of their own
constexpr int kBorder =
    1;  // clear pixels around a raster on a shared page: no bleeding when scaled
constexpr std::uint64_t kUnusedFrames = 600;
constexpr std::uint64_t kSweepEvery = 60;
constexpr float kDraft = 0.125f;  // a stand-in's size: a sixty-fourth of the pixels

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr owned(SDL_Surface* surface) {
  return {surface, SDL_FreeSurface};
}

// The picture's proportions from its viewBox, else its width and height; 0 when it has none.
float declared_aspect(const std::string& svg) {
  const auto number_after = [&](const char* attribute, std::size_t from, std::size_t& end) {
    const std::size_t at = svg.find(attribute, from);
    if (at == std::string::npos) return 0.0;
    const char* start = svg.c_str() + at + std::strlen(attribute);
    char* stop = nullptr;
    const double value = std::strtod(start, &stop);
    end = static_cast<std::size_t>(stop - svg.c_str());
    return value;
  };
  const std::size_t head = svg.find("<svg");
  if (head == std::string::npos) return 0.0f;
  std::size_t end = 0;
  if (svg.find("viewBox=\"", head) != std::string::npos) {
    number_after("viewBox=\"", head, end);
    double box[3] = {0, 0, 0};
    for (double& v : box) {
      char* stop = nullptr;
      v = std::strtod(svg.c_str() + end, &stop);
      end = static_cast<std::size_t>(stop - svg.c_str());
    }
    if (box[1] > 0 && box[2] > 0) return static_cast<float>(box[1] / box[2]);
  }
  const double w = number_after(" width=\"", head, end);
  const double h = number_after(" height=\"", head, end);
  return w > 0 && h > 0 ? static_cast<float>(w / h) : 0.0f;
}

bool all_opaque(const SDL_Surface& surface) {
  const std::uint32_t alpha = surface.format->Amask;
  if (alpha == 0) return true;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
    for (int x = 0; x < surface.w; ++x)
      if ((row[x] & alpha) != alpha) return false;
  }
  return true;
}

}  // namespace

glm::ivec2 raster_size(glm::vec2 pixels) {
  const auto whole = [](float v) {
    return std::clamp(static_cast<int>(std::lround(std::isfinite(v) ? v : 1.0f)), 1, kLargest);
  };
  return {whole(pixels.x), whole(pixels.y)};
}

struct SpriteCache::Page {
  SDL_Texture* texture = nullptr;
  glm::ivec2 size{0};
  int x = 0, y = 0, shelf = 0;  // where the next raster goes, and the tallest on this shelf
  std::uint64_t used = 0;
  ~Page() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

SpriteCache::SpriteCache(SDL_Renderer* target, std::filesystem::path folder)
    : target_(target), folder_(std::move(folder)), format_(SDL_PIXELFORMAT_ARGB8888) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(target_, &info) == 0 && info.num_texture_formats > 0)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[i]) &&
          SDL_BITSPERPIXEL(info.texture_formats[i]) == 32) {
        format_ = info.texture_formats[i];
        break;
      }
}

SpriteCache::~SpriteCache() = default;

SpriteCache::Entry* SpriteCache::entry(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    it = entries_.emplace(name, Entry{}).first;
    if (!load(name, it->second)) it->second.broken = true;
  }
  return it->second.broken ? nullptr : &it->second;
}

SpriteCache::Raster* SpriteCache::exact(Entry& entry, glm::ivec2 size) {
  for (Raster& r : entry.rasters)
    if (r.size == size) {
      r.page->used = frame_;
      return &r;
    }
  return nullptr;
}

Picture SpriteCache::picture(Raster& raster) {
  return {raster.page->texture, raster.rect, raster.opaque};
}

Picture SpriteCache::get(const std::string& name, glm::vec2 pixels) {
  Entry* e = entry(name);
  if (!e) return {};
  const glm::ivec2 size = raster_size(pixels);
  Raster* raster = exact(*e, size);
  if (!raster) raster = rasterise(name, *e, size);
  return raster ? picture(*raster) : Picture{};
}

Picture SpriteCache::find(const std::string& name, glm::vec2 pixels) {
  Entry* e = entry(name);
  Raster* raster = e ? exact(*e, raster_size(pixels)) : nullptr;
  return raster ? picture(*raster) : Picture{};
}

Picture SpriteCache::stand_in(const std::string& name, glm::vec2 pixels) {
  Entry* e = entry(name);
  if (!e) return {};
  const glm::ivec2 wanted = raster_size(pixels);
  Raster* closest = nullptr;
  for (Raster& r : e->rasters)
    if (!closest || std::abs(r.size.x - wanted.x) < std::abs(closest->size.x - wanted.x))
      closest = &r;
  if (closest) {
    closest->page->used = frame_;
    return picture(*closest);
  }
  const glm::ivec2 draft = raster_size(glm::vec2(wanted) * kDraft);
  Raster* raster = exact(*e, draft);
  if (!raster) raster = rasterise(name, *e, draft);
  return raster ? picture(*raster) : Picture{};
}

bool SpriteCache::load(const std::string& name, Entry& entry) {
  const std::filesystem::path file = folder_ / (name + ".svg");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  entry.svg = text.str();
  entry.aspect = declared_aspect(entry.svg);
  if (entry.aspect > 0.0f) return true;
  // No declared size: its natural raster tells.
  SDL_RWops* source = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  const SurfacePtr natural = owned(source ? IMG_LoadSVG_RW(source) : nullptr);
  if (source) SDL_RWclose(source);
  if (natural && natural->h > 0)
    entry.aspect = static_cast<float>(natural->w) / static_cast<float>(natural->h);
  if (entry.aspect > 0.0f) return true;
  std::cerr << "suzul: sprite \"" << name << "\": cannot draw " << file.string() << ": "
            << (in ? SDL_GetError() : "no such file") << '\n';
  return false;
}

SpriteCache::Raster* SpriteCache::rasterise(const std::string& name, Entry& entry,
                                            glm::ivec2 size) {
  // Rasterised to cover the size with the picture's own proportions, then fitted exactly.
  const bool by_width = static_cast<float>(size.x) >= entry.aspect * static_cast<float>(size.y);
  SDL_RWops* source = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  SurfacePtr drawn = owned(
      source ? IMG_LoadSizedSVG_RW(source, by_width ? size.x : 0, by_width ? 0 : size.y) : nullptr);
  if (source) SDL_RWclose(source);
  SurfacePtr fitted = owned(drawn ? SDL_ConvertSurfaceFormat(drawn.get(), format_, 0) : nullptr);
  if (fitted && (fitted->w != size.x || fitted->h != size.y)) {
    SurfacePtr exact = owned(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format_));
    if (exact && SDL_SoftStretchLinear(fitted.get(), nullptr, exact.get(), nullptr) == 0)
      fitted = std::move(exact);
    else
      fitted.reset();
  }
  SDL_Rect rect{0, 0, size.x, size.y};
  Page* page = fitted ? place(size, rect) : nullptr;
  if (!page || !upload(*page, rect, *fitted)) {
    std::cerr << "suzul: sprite \"" << name << "\": cannot draw it " << size.x << "x" << size.y
              << ": " << SDL_GetError() << '\n';
    entry.broken = true;
    return nullptr;
  }
  entry.rasters.push_back({size, page, rect, all_opaque(*fitted)});
  return &entry.rasters.back();
}

bool SpriteCache::upload(Page& page, const SDL_Rect& rect, const SDL_Surface& raster) {
  if (rect.w == page.size.x && rect.h == page.size.y)  // a page of its own
    return SDL_UpdateTexture(page.texture, &rect, raster.pixels, raster.pitch) == 0;
  // With its clear border: the page's pixels are undefined until written.
  const int w = rect.w + 2 * kBorder;
  const int h = rect.h + 2 * kBorder;
  std::vector<std::uint32_t> framed(static_cast<std::size_t>(w * h), 0);
  for (int y = 0; y < rect.h; ++y)
    std::memcpy(&framed[static_cast<std::size_t>((y + kBorder) * w + kBorder)],
                static_cast<const Uint8*>(raster.pixels) + y * raster.pitch,
                static_cast<std::size_t>(rect.w) * 4);
  const SDL_Rect around{rect.x - kBorder, rect.y - kBorder, w, h};
  return SDL_UpdateTexture(page.texture, &around, framed.data(), w * 4) == 0;
}

SpriteCache::Page* SpriteCache::place(glm::ivec2 size, SDL_Rect& rect) {
  const auto new_page = [&](glm::ivec2 page_size) -> Page* {
    auto page = std::make_unique<Page>();
    page->size = page_size;
    page->used = frame_;
    page->texture =
        SDL_CreateTexture(target_, format_, SDL_TEXTUREACCESS_STATIC, page_size.x, page_size.y);
    if (!page->texture) return nullptr;
    SDL_SetTextureBlendMode(page->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page->texture, SDL_ScaleModeLinear);
    pages_.push_back(std::move(page));
    return pages_.back().get();
  };
  if (size.x > kOwnPage || size.y > kOwnPage) {
    rect = {0, 0, size.x, size.y};
    return new_page(size);
  }
  if (open_ && open_->x + size.x + 2 * kBorder > open_->size.x) {  // next shelf
    open_->y += open_->shelf;
    open_->x = open_->shelf = 0;
  }
  if (!open_ || open_->y + size.y + 2 * kBorder > open_->size.y) {
    open_ = new_page({kPageSize, kPageSize});
    if (!open_) return nullptr;
  }
  rect = {open_->x + kBorder, open_->y + kBorder, size.x, size.y};
  open_->x += size.x + 2 * kBorder;
  open_->shelf = std::max(open_->shelf, size.y + 2 * kBorder);
  open_->used = frame_;
  return open_;
}

void SpriteCache::end_frame() {
  ++frame_;
  if (frame_ % kSweepEvery != 0) return;
  const auto stale = [&](const Page* page) { return frame_ - page->used > kUnusedFrames; };
  for (auto& [name, entry] : entries_)
    std::erase_if(entry.rasters, [&](const Raster& r) { return stale(r.page); });
  if (open_ && stale(open_)) open_ = nullptr;
  std::erase_if(pages_, [&](const auto& page) { return stale(page.get()); });
}

}  // namespace eng
