/*
 * Keeps copies of pictures with an opaque colour already laid on, each in a texture of its own,
 * found by source texture, rectangle and colour. A request searches the list, makes what it lacks
 * and stamps it with the current frame; the end of the frame moves that count on and drops what
 * has gone stale. The entries point at the sprite pages without owning them, so the list is
 * emptied once pages have been let go.
 */
#include "platform/render/tints.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

namespace eng {

namespace {

constexpr std::uint64_t kTintUnusedFrames = 600;

}  // namespace

TintCache::TintCache(SDL_Renderer* target) : target_(target) {
  SDL_RendererInfo info;
  // A graphics card modulates as it copies, for nothing.
  pays_ = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
          (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

Picture TintCache::tinted(const Picture& picture, SDL_Color color) {
  if (!pays_ || !picture || color.a != 255) return {};
  const SDL_Rect& from = picture.from;
  auto found = std::find_if(tints_.begin(), tints_.end(), [&](const Tint& t) {
    return t.source == picture.texture && t.from.x == from.x && t.from.y == from.y &&
           t.from.w == from.w && t.from.h == from.h && t.color.r == color.r &&
           t.color.g == color.g && t.color.b == color.b;
  });
  if (found == tints_.end()) {
    tints_.push_back(make(picture, color));
    found = tints_.end() - 1;
  }
  found->used = frame_;
  // A tint that could not be made stays listed without a texture, so it is not tried again every
  // frame.
  if (!found->texture) return {};
  return {found->texture.get(), {0, 0, picture.from.w, picture.from.h}, picture.shape};
}

TintCache::Tint TintCache::make(const Picture& picture, SDL_Color color) const {
  Tint tint{picture.texture, picture.from, color, frame_, {nullptr, SDL_DestroyTexture}};
  SDL_Texture* made = nullptr;
  if (Uint32 format = 0; SDL_QueryTexture(picture.texture, &format, nullptr, nullptr, nullptr) == 0)
    made = SDL_CreateTexture(target_, format, SDL_TEXTUREACCESS_TARGET, picture.from.w,
                             picture.from.h);
  if (!made) return tint;
  tint.texture.reset(made);
  SDL_Texture* const before = SDL_GetRenderTarget(target_);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(picture.texture, &mode);
  // With blending off the copy overwrites the new texture, alpha included, instead of mixing with
  // whatever it held.
  SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(picture.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(picture.texture, 255);
  const SDL_Rect all{0, 0, picture.from.w, picture.from.h};
  const bool drawn = SDL_SetRenderTarget(target_, made) == 0 &&
                     SDL_RenderCopy(target_, picture.texture, &picture.from, &all) == 0;
  SDL_SetRenderTarget(target_, before);
  SDL_SetTextureBlendMode(picture.texture, mode);
  if (!drawn) tint.texture.reset();
  return tint;
}

void TintCache::end_frame(std::uint64_t pages_dropped) {
  ++frame_;
  if (pages_dropped != pages_dropped_) {
    pages_dropped_ = pages_dropped;
    tints_.clear();
    return;
  }
  // A tint last used in frame 100 stays through frame 700 and goes at 701.
  std::erase_if(tints_, [&](const Tint& t) { return frame_ - t.used > kTintUnusedFrames; });
}

}  // namespace eng
