#include "platform/render/raster_limit.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

RasterLimit::RasterLimit(SDL_Renderer* target, int largest) : side_(largest) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(target, &info) != 0) return;
  // 0: no limit of its own.
  for (const int limit : {info.max_texture_width, info.max_texture_height})
    if (limit > 0) side_ = std::min(side_, static_cast<double>(limit));
}

double RasterLimit::share(glm::dvec2 size, double bytes_per_pixel) const {
  const double bytes = size.x * size.y * bytes_per_pixel;
  double share = std::min({1.0, side_ / size.x, side_ / size.y});
  if (bytes > kBudgetBytes) share = std::min(share, std::sqrt(kBudgetBytes / bytes));
  return share;
}

namespace {

// The whole source pixels [first, end) of `count` that land within [0, output) when pixel i
// lands at `at + i * step`, with one more each side for the filter's reach.
struct Span {
  int first, end;
};
Span shown(double at, double step, int count, double output) {
  const double first = std::floor(-at / step) - 1;
  const double end = std::ceil((output - at) / step) + 1;
  return {static_cast<int>(std::clamp(first, 0.0, static_cast<double>(count))),
          static_cast<int>(std::clamp(end, 0.0, static_cast<double>(count)))};
}

}  // namespace

void copy_shown(SDL_Renderer* target, SDL_Texture* texture, const SDL_Rect& from,
                const SDL_FRect& to) {
  if (!(std::isfinite(to.x) && std::isfinite(to.y) && std::isfinite(to.w) && std::isfinite(to.h)))
    return;  // nowhere
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target, &w, &h);
  // A copy no larger than the output is drawn as it is: its scratch is small already.
  const bool small = to.w <= static_cast<float>(w) && to.h <= static_cast<float>(h);
  if (small || from.w <= 0 || from.h <= 0) {
    SDL_RenderCopyF(target, texture, &from, &to);
    return;
  }
  const double step_x = static_cast<double>(to.w) / from.w;
  const double step_y = static_cast<double>(to.h) / from.h;
  const Span x = shown(to.x, step_x, from.w, w);
  const Span y = shown(to.y, step_y, from.h, h);
  if (x.end <= x.first || y.end <= y.first) return;  // off the output
  const SDL_Rect part{from.x + x.first, from.y + y.first, x.end - x.first, y.end - y.first};
  const SDL_FRect onto{static_cast<float>(to.x + x.first * step_x),
                       static_cast<float>(to.y + y.first * step_y),
                       static_cast<float>(part.w * step_x), static_cast<float>(part.h * step_y)};
  SDL_RenderCopyF(target, texture, &part, &onto);
}

}  // namespace eng
