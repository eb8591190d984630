#pragma once
// How large a raster may be made: no side beyond the renderer's texture limit (a phone's may be
// 4096 or less), no more memory than a budget while it is made. A picture or a label drawn
// larger is made at a share of its size and stretched, rather than failing or taking gigabytes.
#include <glm/vec2.hpp>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

class RasterLimit {
 public:
  // `largest`: the longest side made on any renderer.
  RasterLimit(SDL_Renderer* target, int largest);
  // The share of its size, 1 at most, at which a raster `size` large fits, taking
  // `bytes_per_pixel` while it is made.
  double share(glm::dvec2 size, double bytes_per_pixel) const;

 private:
  static constexpr double kBudgetBytes = 64.0 * 1024 * 1024;
  double side_;
};

// Copies `from` of `texture` onto `to`, cut to the part that lands on the output when it is
// larger than the output: it must not cost the renderer a scratch surface of its whole size.
void copy_shown(SDL_Renderer* target, SDL_Texture* texture, const SDL_Rect& from,
                const SDL_FRect& to);

}  // namespace eng
