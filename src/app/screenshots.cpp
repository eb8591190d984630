#include "app/screenshots.hpp"

#include <SDL2/SDL.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/ads/ad_card.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/engine.hpp"
#include "platform/render/renderer.hpp"

namespace app {

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// An ARGB8888 surface (the software renderer's own format, its fastest to draw on) as an opaque
// RGB PNG, unfiltered and lightly compressed: a few tens of milliseconds and a few hundred
// kilobytes. An error text, or "".
std::string write_png(const SDL_Surface& surface, const char* file) {
  std::FILE* out = std::fopen(file, "wb");
  if (!out) return std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.w),
                 static_cast<png_uint_32>(surface.h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);                          // B, G, R, A in memory
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the alpha byte of every pixel
    auto* row = static_cast<png_bytep>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) png_write_row(png, row);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  const bool closed = std::fclose(out) == 0;
  if (!ok) return "cannot encode the PNG";
  return closed ? "" : std::strerror(errno);
}

}  // namespace

struct Screenshots::Canvas {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888),
      SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target{
      surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer};
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::AdCard> card;
};

Screenshots::Screenshots(std::filesystem::path sprites) : sprites_(std::move(sprites)) {}

Screenshots::~Screenshots() = default;

std::string Screenshots::take(eng::Engine& engine, const std::string& file) {
  if (!canvas_) {
    // Drawn in software onto a plain surface: no window, no display needed.
    auto canvas = std::make_unique<Canvas>();
    if (!canvas->target) return std::string("cannot draw a screenshot: ") + SDL_GetError();
    canvas->renderer = std::make_unique<eng::Renderer>(canvas->target.get(), sprites_);
    canvas->card = std::make_unique<eng::AdCard>(canvas->target.get());
    canvas_ = std::move(canvas);
  }
  canvas_->renderer->draw(engine.world(), engine.screen_feel());
  // Testers see the simulated advertisement too.
  if (auto* simulated = dynamic_cast<eng::SimulatedAds*>(&engine.ads()))
    canvas_->card->draw(*simulated);
  SDL_RenderPresent(canvas_->target.get());
  if (std::string wrong = write_png(*canvas_->surface, file.c_str()); !wrong.empty())
    return "cannot write the screenshot \"" + file + "\": " + wrong;
  return "";
}

}  // namespace app
