#include "platform/render/renderer.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/anim/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/render/screen_feel.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
// Looking ahead starts after the first frame, which draws only what it shows.
constexpr std::uint64_t kLookAheadEvery = 30;
constexpr double kLookAheadSeconds = 0.003;  // of rasterising after a frame

// Clamped before the cast to a byte: 200 at an alpha of 1.5 is 300, which stays at 255 here but
// would wrap round to 44 without it.
SDL_Color faded(Color color, float alpha) {
  const float a = std::clamp(static_cast<float>(color.a) * alpha, 0.0f, 255.0f);
  return {color.r, color.g, color.b, static_cast<Uint8>(std::lround(a))};
}

SDL_Color faded(SDL_Color color, float alpha) {
  const float a = std::clamp(static_cast<float>(color.a) * alpha, 0.0f, 255.0f);
  color.a = static_cast<Uint8>(std::lround(a));
  return color;
}

// The first running camera in object order wins. Null when there is none, which callers have to
// test for.
const Camera* first_camera(const World& world) {
  for (const auto& object : world.objects())
    if (const Camera* camera = object->find<Camera>(); camera && camera->running()) return camera;
  return nullptr;
}

// SDL keeps both settings on the texture until they are set again, so they are set anew before a
// copy: another sprite may have left its own colour there.
void modulate(SDL_Texture* texture, SDL_Color color) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
}

// The ticks are subtracted as integers first, so that a large counter value loses no precision
// when it turns into a double.
double seconds_since(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Null both when the object has no such component and when it has one that is not running, so one
// test covers the two.
template <class T>
const T* running(const Object& object) {
  const T* component = object.find<T>();
  return component && component->running() ? component : nullptr;
}

// Drawn as it is: the same size, on whole pixels.
bool plain_copy(const Picture& picture, const SDL_FRect& to) {
  // Exact comparison of floats works because placed() rounds the corner at a zoom of 1 and takes
  // whole sizes. A picture of another size than its place fails here and is stretched by copy()
  // instead.
  return to.w == static_cast<float>(picture.from.w) && to.h == static_cast<float>(picture.from.h) &&
         to.x == std::round(to.x) && to.y == std::round(to.y);
}

// A copy that blends or adds nothing: what is under it stays as it is, so it is not drawn.
bool invisible(SDL_Texture* texture, SDL_Color color) {
  // With blending off, a copy at alpha 0 would still overwrite what is under it, so it does not
  // count as invisible.
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &mode);
  return color.a == 0 && (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD);
}

// Where a rectangle of a picture lands when the picture is copied to `to` as it is.
SDL_FRect landing(const SDL_FRect& to, const SDL_Rect& own) {
  // Holds only where one picture pixel falls on one output pixel. `own` is counted from the
  // picture's own corner, not from that of the texture it lies in.
  return {to.x + static_cast<float>(own.x), to.y + static_cast<float>(own.y),
          static_cast<float>(own.w), static_cast<float>(own.h)};
}

// Takes `away` out of every rectangle from `first` on: what is left of each, in up to four.
void cut(std::vector<SDL_FRect>& rects, const SDL_FRect& away, std::size_t first = 0) {
  for (std::size_t i = first; i < rects.size();) {
    // A copy, not a reference: its slot is overwritten below, and adding pieces may move the whole
    // vector.
    const SDL_FRect r = rects[i];
    SDL_FRect both;
    if (!SDL_IntersectFRect(&r, &away, &both)) {
      ++i;
      continue;
    }
    // The last rectangle takes the freed slot and `i` stays, so that it is tested too. Entries
    // before `first` are not touched.
    rects[i] = rects.back();
    rects.pop_back();
    const float right = r.x + r.w, bottom = r.y + r.h;
    const float both_right = both.x + both.w, both_bottom = both.y + both.h;
    // The strips above and below take the full width, those beside only the height of the overlap,
    // so no two pieces overlap. Taking 40x40 at (20, 30) out of 100x100 at (0, 0) leaves 100x30
    // above, 100x30 below, 20x40 on the left and 40x40 on the right.
    const SDL_FRect left_over[] = {{r.x, r.y, r.w, both.y - r.y},
                                   {r.x, both_bottom, r.w, bottom - both_bottom},
                                   {r.x, both.y, both.x - r.x, both.h},
                                   {both_right, both.y, right - both_right, both.h}};
    for (const SDL_FRect& piece : left_over)
      if (piece.w > 0 && piece.h > 0) rects.push_back(piece);
  }
}

// Shared edges count as inside.
bool inside(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

// The picture an interface object draws whole and unfaded, which hides what lies under its
// covered pixels.
const std::string* covering_sprite(const Object& object, float alpha) {
  // A partly filled image hides nothing, as draw_image() shows just a share of it. The alpha is
  // judged after the same rounding as when drawn: 0.999 gives 254.7, which becomes 255 and still
  // covers.
  if (const Image* image = running<Image>(object))
    if (image->fill >= 1.0f && faded(image->color, alpha).a == 255) return &image->sprite.name;
  if (const Button* button = running<Button>(object); button && faded(kWhite, alpha).a == 255)
    return &button->sprite.name;
  return nullptr;
}

}  // namespace

// The angle alone does not tell a mirrored object from an upright one, so its real up is compared
// with the up a plain turn by that angle gives. At angle 0 that is (0, 1); an object whose up is
// (0, -1) gives a dot product of -1 and is drawn flipped.
bool drawn_flipped(const Object& object) {
  const float angle = glm::radians(object.screen_angle());
  const glm::vec2 upright(-std::sin(angle), std::cos(angle));  // up after a plain turn about z
  const glm::vec3 up = object.up();
  return glm::dot(upright, glm::vec2(up)) < 0.0f;
}

Renderer::Renderer(SDL_Renderer* target, std::filesystem::path sprites,
                   const std::filesystem::path& fonts)
    : target_(target), sprites_(target, std::move(sprites)), tints_(target), text_(target, fonts) {
  SDL_RendererInfo info;
  // When the call fails `info` is left unread and software_ is false, which turns off the banded
  // copies.
  software_ = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// A negative budget means no limit: picture() then makes whatever is missing on the spot.
void Renderer::set_raster_budget(double seconds) {
  budget_ = seconds;
}

// Makes a missing picture now only if its estimated cost still fits the frame: with a budget of 4
// ms and 3 ms spent, one of 0.5 ms is made and one of 2 ms is queued. In the first frame after a
// finished prepare() none is made within a budget, however cheap. The result can be empty, so
// callers test it.
Picture Renderer::picture(const std::string& sprite, glm::vec2 pixels) {
  if (Picture found = sprites_.find(sprite, pixels)) return found;
  if (budget_ < 0 || (!prepared_first_ && spent_ + sprites_.cost(sprite, pixels) <= budget_)) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const Picture made = sprites_.get(sprite, pixels);
    // The time really taken is added, not the estimate, so that a wrong estimate does not carry
    // over to the pictures asked for next.
    spent_ += seconds_since(start);
    return made;
  }
  // Several sprites may show the same picture at the same size in one frame; it is queued once.
  const bool queued = std::any_of(soon_.begin(), soon_.end(), [&](const Wanted& w) {
    return w.pixels == pixels && w.sprite == sprite;
  });
  if (!queued) soon_.push_back({sprite, pixels});
  // A draft costs its reading of the file: once the frame's time is spent, none is made.
  const Uint64 start = SDL_GetPerformanceCounter();
  const Picture stand_in = sprites_.stand_in(sprite, pixels, spent_ <= budget_);
  spent_ += seconds_since(start);
  return stand_in;
}

glm::vec2 Renderer::output() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// The camera's height is the number of world units that fill the output from top to bottom: 1080
// pixels at a height of 10 make 108 pixels a unit. Callers must have checked that the height is
// above 0. The shake moves the eye, so the world shifts the other way.
Renderer::View Renderer::view_of(const Camera& camera, glm::vec2 output, glm::vec2 shake) {
  const glm::vec2 eye = glm::vec2(camera.object().position()) + shake;
  return {eye, output.y / camera.height, output};
}

// Call it again until it returns true. No progress is stored: each call lists everything afresh
// and drops what has a draft or label already. If the time runs out on the very last piece it
// returns false, and the next call finds nothing left to do.
bool Renderer::prepare(const World& world, double seconds) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto left = [&] { return seconds - seconds_since(start); };
  const glm::vec2 output = this->output();
  std::vector<Wanted> pictures;
  if (const Camera* camera = first_camera(world); camera && camera->height > 0.0f) {
    const View view = view_of(*camera, output, glm::vec2(0.0f));  // no frame has shaken it yet
    for (const auto& object : world.objects())
      if (const SpriteRenderer* sprite = running<SpriteRenderer>(*object))
        if (const auto at = placement(*sprite, view))
          pictures.push_back({sprite->sprite.name, at->laid_out});
  }
  layout_.build(world, output);
  std::vector<Label> labels;
  for (const UiNode& node : layout_.nodes()) {
    // The size before zooming. Pictures and labels are made at this size and stretched, so a
    // change of zoom asks for no new raster.
    const glm::vec2 laid_out = node.size / node.zoom;
    if (const Image* image = running<Image>(*node.object))
      pictures.push_back({image->sprite.name, laid_out});
    if (const Button* button = running<Button>(*node.object))
      pictures.push_back({button->sprite.name, laid_out});
    if (const Text* text = running<Text>(*node.object))
      labels.push_back({text->text, style_of(*text, layout_.scale(), node.alpha), laid_out});
  }
  // What is left, a piece at a time (at least one a call) until the time is spent.
  std::erase_if(pictures,
                [&](const Wanted& w) { return w.sprite.empty() || sprites_.drafted(w.sprite); });
  std::erase_if(labels, [&](const Label& l) { return text_.baked(l.text, l.style, l.size); });
  for (const Wanted& wanted : pictures)
    if (!sprites_.make_draft(wanted.sprite, wanted.pixels, left()) || left() <= 0) return false;
  for (const Label& label : labels) {
    text_.bake(label.text, label.style, label.size);
    if (left() <= 0) return false;
  }
  // From here on the first draw() relies on the drafts and rasterises nothing itself when there is
  // a budget.
  return prepared_ = true;
}

void Renderer::draw(const World& world, const ScreenFeel& feel) {
  spent_ = 0;
  // frames_ is still 0 here during the first draw only, because look_ahead() counts it up at the
  // end of a frame.
  prepared_first_ = prepared_ && frames_ == 0;
  const glm::vec2 output = this->output();
  const Camera* camera = first_camera(world);
  // This order matters: covers come from the layout, and draw_world() already reads them.
  layout_.build(world, output);
  find_covers();
  if (!camera || !draw_world(world, *camera, output, feel.shake_offset())) clear(camera);
  draw_flash(output, feel);
  draw_interface();
  look_ahead(world, camera, output);
  // sprites_ ends its frame before tints_, which is told of the pages sprites_ dropped.
  sprites_.end_frame(glm::ivec2(output));
  tints_.end_frame(sprites_.pages_dropped());
  text_.end_frame();
}

// The background's own alpha is ignored, and without a camera the output turns black.
void Renderer::clear(const Camera* camera) {
  const SDL_Color background = camera ? faded(camera->background, 1.0f) : kBlack;
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target_, background.r, background.g, background.b, 255);
  SDL_RenderClear(target_);
}

bool Renderer::draw_world(const World& world, const Camera& camera, glm::vec2 output,
                          glm::vec2 shake) {
  // Written as a negation so that NaN is refused as well. view_of() divides by this height. On
  // false nothing has been drawn, and draw() clears the output instead.
  if (!(camera.height > 0.0f)) {
    report("object \"" + camera.object().name() + "\": the camera's height must be above 0");
    return false;
  }
  queue_.clear();
  for (const auto& object : world.objects())
    if (const SpriteRenderer* sprite = running<SpriteRenderer>(*object)) queue_.push_back(sprite);
  // Stable, so that sprites of equal order keep the order of the world's objects, the later one on
  // top, instead of trading places between frames.
  std::stable_sort(
      queue_.begin(), queue_.end(),
      [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->order < b->order; });
  const View view = view_of(camera, output, shake);
  // Only the lowest sprite can stand in for the clear, as the others lie on something. If it did,
  // the loop below starts after it.
  const bool backdrop = !queue_.empty() && draw_backdrop(*queue_.front(), view);
  if (!backdrop) clear(&camera);
  for (std::size_t i = backdrop ? 1 : 0; i < queue_.size(); ++i) draw_sprite(*queue_[i], view);
  return true;
}

// An opaque picture drawn as it is and as large as the output is the clear itself: copied without
// blending. Where a shake moves it off an edge, its outermost rows and columns are drawn on over
// the strip it leaves, which never shows the clear.
bool Renderer::draw_backdrop(const SpriteRenderer& sprite, const View& view) {
  const std::optional<Placement> where = placement(sprite, view);
  const Object& object = sprite.object();
  const Animator* animator = running<Animator>(object);
  const SDL_Color color = faded(sprite.color, animator ? animator->alpha() : 1.0f);
  // Any scale, turn, mirroring or fading could leave gaps, soft edges or see-through pixels, under
  // which the clear has to be there.
  if (!where || where->scale != 1.0f || object.screen_angle() != 0.0f || drawn_flipped(object) ||
      color.a != 255)
    return false;
  const Picture picture = this->picture(sprite.sprite.name, where->laid_out);
  const SDL_FRect to = placed(where->laid_out, where->center, 1.0f);
  if (!picture || !picture.shape.opaque || to.w < view.output.x || to.h < view.output.y)
    return false;
  SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
  // Three bands each way: before the picture, the picture, after it; the bands beside it take
  // the picture's edge, one pixel wide, stretched.
  const float xs[] = {0.0f, to.x, to.x + to.w, view.output.x};
  const float ys[] = {0.0f, to.y, to.y + to.h, view.output.y};
  const SDL_Rect& f = picture.from;
  const int from_x[] = {f.x, f.x, f.x + f.w - 1}, width[] = {1, f.w, 1};
  const int from_y[] = {f.y, f.y, f.y + f.h - 1}, height[] = {1, f.h, 1};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // With output and picture both 1280 wide and the picture moved to x = 6, the columns are 6,
      // 1280 and -6 wide: the first stretches the picture's left edge over the gap and the last is
      // skipped. Moved to x = -6, it is the other way round.
      const SDL_FRect band{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      if (band.w <= 0 || band.h <= 0) continue;
      if (row == 1 && column == 1) {  // the picture itself
        // Order 0 lies below every cover, as their orders start at 1, so the parts of the backdrop
        // under opaque interface pictures are left out.
        copy_uncovered(picture, color, to, 0);
        continue;
      }
      Picture part = picture;
      part.from = {from_x[column], from_y[row], width[column], height[row]};
      copy(part, color, band);
    }
  // Later draws of the same texture expect blending, so the mode set above must not stay on it.
  SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
  return true;
}

std::optional<Renderer::Placement> Renderer::placement(const SpriteRenderer& sprite,
                                                       const View& view) {
  const Object& object = sprite.object();
  const Animator* animator = running<Animator>(object);
  // The size leaves out the animator's scale, which is passed on separately: a pulsing sprite
  // stretches one raster instead of asking for a new one at each size.
  const glm::vec2 laid_out = glm::abs(sprite.size) * view.pixels;
  const float scale = animator ? animator->scale() : 1.0f;
  // World y points up and output y points down, hence the minus on the second line of the centre.
  const glm::vec2 at = glm::vec2(object.position()) - view.eye;
  const glm::vec2 center(view.output.x * 0.5f + at.x * view.pixels,
                         view.output.y * 0.5f - at.y * view.pixels);
  // Off the output whatever its turn: not drawn, and not rasterised either.
  const float reach = glm::length(laid_out * scale) * 0.5f;
  if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > view.output.x ||
      center.y - reach > view.output.y)
    return std::nullopt;
  return Placement{laid_out, center, scale};
}

bool Renderer::draw_sprite(const SpriteRenderer& sprite, const View& view) {
  const std::optional<Placement> where = placement(sprite, view);
  if (!where) return false;
  const auto& [laid_out, center, scale] = *where;
  // As far as it reaches whatever its turn, and a pixel for rounding.
  const float reach = glm::length(laid_out * scale) * 0.5f + 1.0f;
  // Tested before picture() is called, so that a sprite wholly under the interface uses up none of
  // the raster budget.
  if (hidden({center.x - reach, center.y - reach, 2 * reach, 2 * reach}, 0)) return false;
  const Object& object = sprite.object();
  const Animator* animator = running<Animator>(object);
  const float angle = object.screen_angle();
  const bool flipped = drawn_flipped(object);
  const SDL_Color color = faded(sprite.color, animator ? animator->alpha() : 1.0f);
  const Picture picture = this->picture(sprite.sprite.name, laid_out);
  if (!picture) return false;
  const SDL_FRect to = placed(laid_out, center, scale);
  const auto put = [&](SDL_Color tint) {
    // Only an upright copy can be cut along the covers, which are upright rectangles. A turned or
    // mirrored one is drawn whole, and the interface goes over it later.
    if (angle == 0.0f && !flipped) return copy_uncovered(picture, tint, to, 0);
    if (invisible(picture.texture, tint)) return;
    // SDL turns clockwise on a y-down output; the world turns counter-clockwise.
    modulate(picture.texture, tint);
    // With a null centre SDL turns the copy about the middle of `to`, which is the sprite's own
    // centre.
    SDL_RenderCopyExF(target_, picture.texture, &picture.from, &to, -angle, nullptr,
                      flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  };
  put(color);
  if (sprite.flash > 0.0f) {
    // The picture once more, added on itself: its shape turns white, the rest stays clear.
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_ADD);
    // Two passes, as one adds too little: at full flash a grey of 128 adds 128 twice, which is
    // enough to reach white over anything.
    for (int i = 0; i < 2; ++i) put(faded(kWhite, std::min(sprite.flash, 1.0f)));
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
  }
  return true;
}

// Drawn between the world and the interface, so the interface keeps its colours during a flash.
void Renderer::draw_flash(glm::vec2 output, const ScreenFeel& feel) {
  if (feel.flash_opacity() <= 0.0f) return;
  const SDL_Color color = faded(feel.flash_color(), feel.flash_opacity());
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, color.a);
  const SDL_FRect all{0, 0, output.x, output.y};
  SDL_RenderFillRectF(target_, &all);
}

// A raster 101 pixels wide centred on x = 200 would start at 149.5 and is moved to 150. That makes
// plain_copy() true, without which neither covers nor unblended copies come into play. At other
// zooms the place is not rounded, so that growing moves smoothly rather than in steps.
SDL_FRect Renderer::placed(glm::vec2 pixels, glm::vec2 center, float zoom) {
  const glm::vec2 size = glm::vec2(raster_size(pixels)) * zoom;
  SDL_FRect to{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
  if (zoom == 1.0f) {  // on whole pixels, so that drawing is a plain copy
    to.x = std::round(to.x);
    to.y = std::round(to.y);
  }
  return to;
}

// For stretched pictures and shares of one. Covers are not looked at: what lies under them is
// drawn and then drawn over.
void Renderer::copy(const Picture& picture, SDL_Color color, const SDL_FRect& to) {
  if (invisible(picture.texture, color)) return;
  modulate(picture.texture, color);
  copy_shown(target_, picture.texture, picture.from, to);
}

// Needs a plain copy, with `part` inside `to` and both on whole pixels, since the distance between
// their corners is used as a distance in the texture: for `to` at x = 100, a part at 130 and a
// picture starting at 16, it reads from 46. Colour and blend mode must be set beforehand.
void Renderer::copy_part(const Picture& picture, const SDL_FRect& to, const SDL_FRect& part) {
  const SDL_Rect from{picture.from.x + static_cast<int>(part.x - to.x),
                      picture.from.y + static_cast<int>(part.y - to.y), static_cast<int>(part.w),
                      static_cast<int>(part.h)};
  copy_shown(target_, picture.texture, from, part);
}

// Draws a picture in pieces, leaving out what a node of higher order will cover. Its clear margin
// goes first, then the covers are cut out, and what is left is split into covered pixels, copied
// without blending, and the rest, blended. A picture that is not a plain copy goes to copy()
// whole.
void Renderer::copy_uncovered(const Picture& picture, SDL_Color color, const SDL_FRect& to,
                              std::size_t order) {
  if (!plain_copy(picture, to)) return copy(picture, color, to);
  if (invisible(picture.texture, color)) return;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(picture.texture, &mode);
  // Blended or added, its clear margin changes nothing: only what it draws on is copied.
  SDL_FRect drawn = to;
  if (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD) {
    const SDL_FRect not_clear = landing(to, picture.shape.drawn);
    if (!SDL_IntersectFRect(&to, &not_clear, &drawn)) return;
  }
  // The pieces still to be drawn. If the covers take them all, the list ends up empty and nothing
  // is copied.
  shown_.assign(1, drawn);
  for (const Cover& cover : covers_) {
    SDL_FRect both;
    // A small cover saves fewer pixels than its parts cost copies.
    if (cover.order > order && shown_.size() < kMostParts &&
        SDL_IntersectFRect(&drawn, &cover.rect, &both) && both.w * both.h >= kLeastCut)
      cut(shown_, cover.rect);
  }
  // Has to come before both ways of copying below, because copy_part() sets no colour.
  modulate(picture.texture, color);
  // A graphics card blends for nothing but pays for every copy: bands are for software.
  if (software_ && picture.shape.bands && mode != SDL_BLENDMODE_NONE)
    return copy_banded(picture, color, to, mode == SDL_BLENDMODE_BLEND && color.a == 255);
  const SDL_Rect& own = picture.shape.solid[0];
  const SDL_FRect solid = landing(to, own);
  // Its own covered pixels replace what is under them, which blending them would do slower.
  const bool unblended = mode == SDL_BLENDMODE_BLEND && color.a == 255 && own.w > 0 && own.h > 0;
  blended_.clear();
  for (const SDL_FRect& part : shown_) {
    SDL_FRect both;
    if (!unblended || !SDL_IntersectFRect(&part, &solid, &both)) {
      blended_.push_back(part);
      continue;
    }
    copy_part_unblended(picture, color, to, both);
    // Makes cut() work on this part alone; the leftovers of earlier parts are already free of the
    // solid rectangle.
    const std::size_t first = blended_.size();
    blended_.push_back(part);
    cut(blended_, solid, first);
  }
  for (const SDL_FRect& part : blended_) copy_part(picture, to, part);
}

// Goes through each visible part band by band. For a band drawn from 10 to 90 and solid from 30 to
// 70, the middle 40 pixels are copied without blending and 20 on either side are blended. Clear
// pixels outside the drawn stretch are not touched.
void Renderer::copy_banded(const Picture& picture, SDL_Color color, const SDL_FRect& to,
                           bool unblended) {
  for (const SDL_FRect& part : shown_)
    for (const Band& band : *picture.shape.bands) {
      const SDL_FRect drawn = landing(to, {band.drawn_x, band.top, band.drawn_w, band.rows});
      const SDL_FRect solid = landing(to, {band.solid_x, band.top, band.solid_w, band.rows});
      SDL_FRect piece, both;
      if (!SDL_IntersectFRect(&part, &drawn, &piece)) continue;
      if (!unblended || !SDL_IntersectFRect(&piece, &solid, &both)) {
        copy_part(picture, to, piece);
        continue;
      }
      // Both stretches of a band have the same rows, so this piece is as high as the ones beside
      // it and nothing is left above or below.
      copy_part_unblended(picture, color, to, both);
      const SDL_FRect beside[] = {
          {piece.x, piece.y, both.x - piece.x, piece.h},
          {both.x + both.w, piece.y, piece.x + piece.w - both.x - both.w, piece.h}};
      for (const SDL_FRect& side : beside)
        if (side.w > 0) copy_part(picture, to, side);
    }
}

void Renderer::copy_part_unblended(const Picture& picture, SDL_Color color, const SDL_FRect& to,
                                   const SDL_FRect& part) {
  const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
  const Picture tint = tinted ? tints_.tinted(picture, color) : Picture{};
  // If there is no tinted version, the picture itself is used, and the colour set on it by
  // copy_uncovered() does the tinting.
  const Picture& from = tint ? tint : picture;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(from.texture, &mode);
  SDL_SetTextureBlendMode(from.texture, SDL_BLENDMODE_NONE);
  copy_part(from, to, part);
  // The mode is put back because the texture is still to be blended for the remaining parts, and
  // invisible() reads it too.
  SDL_SetTextureBlendMode(from.texture, mode);
}

void Renderer::find_covers() {
  covers_.clear();
  const std::vector<UiNode>& nodes = layout_.nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& node = nodes[i];
    const std::string* sprite = covering_sprite(*node.object, node.alpha);
    if (!sprite) continue;
    const glm::vec2 laid_out = node.size / node.zoom;
    const Picture picture = sprites_.find(*sprite, laid_out);
    const SDL_FRect to = placed(laid_out, node.center, node.zoom);
    if (!picture || !plain_copy(picture, to)) continue;
    for (const SDL_Rect& solid : picture.shape.solid)
      if (solid.w > 0 && solid.h > 0) covers_.push_back({landing(to, solid), i + 1});
  }
}

// One cover must hold the bounds entirely. Something hidden only by two covers together is still
// drawn, which costs time but looks the same. The strict comparison keeps a node from being hidden
// by its own cover.
bool Renderer::hidden(const SDL_FRect& bounds, std::size_t order) const {
  return std::any_of(covers_.begin(), covers_.end(), [&](const Cover& cover) {
    return cover.order > order && inside(bounds, cover.rect);
  });
}

// The lists are filled afresh at frames 2, 32, 62 and so on; the frames between carry on with what
// is left of them.
void Renderer::look_ahead(const World& world, const Camera* camera, glm::vec2 output) {
  if (++frames_ == 1) return;  // the first frame is for showing something at once
  if (frames_ % kLookAheadEvery == 2) {
    ahead_.clear();
    labels_ahead_.clear();
    if (camera && camera->height > 0.0f) {
      const float pixels = output.y / camera->height;
      // Asks for enabled() where drawing asks for running(), and is used on the templates too, so
      // pictures that draw_world() does not show yet can be listed.
      const auto add = [&](const Object& object) {
        const SpriteRenderer* sprite = object.find<SpriteRenderer>();
        if (sprite && sprite->enabled())
          ahead_.push_back({sprite->sprite.name, glm::abs(sprite->size) * pixels});
      };
      for (const auto& object : world.objects()) add(*object);
      for (const auto& object : world.templates()) add(*object);
    }
    hidden_.build(world, output, true);
    for (const UiNode& node : hidden_.nodes()) {
      const glm::vec2 laid_out = node.size / node.zoom;
      if (const Image* image = node.object->find<Image>(); image && image->enabled())
        ahead_.push_back({image->sprite.name, laid_out});
      if (const Button* button = node.object->find<Button>(); button && button->enabled())
        ahead_.push_back({button->sprite.name, laid_out});
      if (const Text* text = node.object->find<Text>(); text && text->enabled())
        labels_ahead_.push_back(
            {text->text, style_of(*text, hidden_.scale(), node.alpha), laid_out});
    }
  }
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto budget =
      static_cast<Uint64>(kLookAheadSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
  // What was drawn from a stand-in comes first, and what had none yet gets its draft first.
  for (const Wanted& wanted : soon_)
    if (SDL_GetPerformanceCounter() - start <= budget)
      sprites_.stand_in(wanted.sprite, wanted.pixels, true);
  ahead_.insert(ahead_.end(), soon_.begin(), soon_.end());
  soon_.clear();
  while (!ahead_.empty()) {
    const Wanted& wanted = ahead_.back();
    // Also drops repeats: once a picture is made, later entries of the same name and size cost one
    // lookup each.
    if (wanted.sprite.empty() || sprites_.find(wanted.sprite, wanted.pixels)) {
      ahead_.pop_back();
      continue;
    }
    const Uint64 spent = SDL_GetPerformanceCounter() - start;
    // Must come before the subtraction below, which is unsigned and would wrap round to a huge
    // time left.
    if (spent > budget) break;
    const double left =
        static_cast<double>(budget - spent) / static_cast<double>(SDL_GetPerformanceFrequency());
    // Without a frame budget nothing is made in bands: every picture is made whole, as drawn.
    if (budget_ < 0)
      sprites_.get(wanted.sprite, wanted.pixels);
    else if (!sprites_.make(wanted.sprite, wanted.pixels, left))
      break;
    // Reached only when the picture is done with. If make() ran out of time, the entry stays at
    // the back and is taken up again next frame.
    ahead_.pop_back();
  }
  // A panel's letters are baked (and blurred for their shadow) once its pictures are made.
  while (ahead_.empty() && !labels_ahead_.empty() &&
         SDL_GetPerformanceCounter() - start <= budget) {
    const Label& label = labels_ahead_.back();
    text_.extent(label.text, label.style, label.size.x);
    labels_ahead_.pop_back();
  }
}

void Renderer::draw_interface() {
  const std::vector<UiNode>& nodes = layout_.nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& node = nodes[i];
    const Object& object = *node.object;
    // Judged by the picture's rectangle, so it decides for image and button only. A label has a
    // rectangle of its own, which draw_text() tests.
    const bool covered = hidden(placed(node.size / node.zoom, node.center, node.zoom), i + 1);
    if (const Image* image = running<Image>(object); image && !covered)
      draw_image(*image, node, i + 1);
    if (const Button* button = running<Button>(object); button && !covered)
      draw_picture(button->sprite.name, faded(kWhite, node.alpha), node, i + 1);
    if (const Text* text = running<Text>(object)) draw_text(*text, node, i + 1);
  }
}

void Renderer::draw_image(const Image& image, const UiNode& node, std::size_t order) {
  const SDL_Color color = faded(image.color, node.alpha);
  const bool vertical = image.fill_method == FillMethod::vertical;
  // NaN would pass through the clamp and into the rounding below, so it counts as empty.
  const float fill = std::isnan(image.fill) ? 0.0f : std::clamp(image.fill, 0.0f, 1.0f);
  if (fill >= 1.0f) return draw_picture(image.sprite.name, color, node, order);
  const glm::vec2 laid_out = node.size / node.zoom;
  const Picture picture = this->picture(image.sprite.name, laid_out);
  // The picture is asked for even at a fill of 0, so that it is ready, or at least queued, by the
  // time the fill grows.
  if (!picture || fill <= 0.0f) return;
  // The shown share of the picture, taken from the left or from the bottom.
  Picture shown = picture;
  SDL_FRect to = placed(laid_out, node.center, node.zoom);
  if (vertical) {
    // At a fill of 0.25, a picture 100 pixels high gives its lowest 25 rows, read from row 75 on.
    // The place on the output loses three quarters of its height from the top, so the bottom edge
    // stays where it was.
    shown.from.h = static_cast<int>(std::lround(static_cast<float>(picture.from.h) * fill));
    shown.from.y += picture.from.h - shown.from.h;
    to.y += to.h * (1.0f - fill);
    to.h *= fill;
  } else {
    shown.from.w = static_cast<int>(std::lround(static_cast<float>(picture.from.w) * fill));
    to.w *= fill;
  }
  copy(shown, color, to);
}

void Renderer::draw_picture(const std::string& sprite, SDL_Color color, const UiNode& node,
                            std::size_t order) {
  const glm::vec2 laid_out = node.size / node.zoom;
  if (const Picture picture = this->picture(sprite, laid_out))
    copy_uncovered(picture, color, placed(laid_out, node.center, node.zoom), order);
}

// Shared by prepare(), look_ahead() and draw_text(), so that what is baked early has the style it
// is drawn with. The alpha goes into the colours, so a fading node has a different style at each
// step. A font size of 24 at a scale of 1.5 gives 36 pixels.
TextStyle Renderer::style_of(const Text& text, float scale, float alpha) {
  TextStyle style;
  style.pixel_size = text.font_size * scale;
  style.bold = text.bold;
  style.color = faded(text.color, alpha);
  if (text.outline) style.outline = faded(*text.outline, alpha);
  style.align = text.align;
  return style;
}

void Renderer::draw_text(const Text& text, const UiNode& node, std::size_t order) {
  const TextStyle style = style_of(text, layout_.scale(), node.alpha);
  const glm::vec2 box = node.size / node.zoom;
  // Placed even when hidden, so that the label is kept for when it shows again.
  const SDL_FRect where = text_.where(text.text, style, node.center, box, node.zoom);
  // A width of 0 means the label draws nothing.
  if (where.w > 0 && !hidden(where, order))
    text_.draw(text.text, style, node.center, box, node.zoom);
}

// Prints each distinct message once, as a lasting problem would otherwise be printed every frame.
void Renderer::report(const std::string& problem) {
  if (reported_.insert(problem).second) std::fprintf(stderr, "suzul: %s\n", problem.c_str());
}

}  // namespace eng
