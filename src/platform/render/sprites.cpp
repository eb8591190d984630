#include "platform/render/sprites.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/system/file_contents.hpp"

namespace eng {

namespace {

constexpr int kLargest = 4096;
constexpr int kPageSize = 1024;
constexpr int kOwnPage = kPageSize / 2;  // rasters this large get a page of their own
constexpr int kBorder =
    1;  // clear pixels around a raster on a shared page: no bleeding when scaled
constexpr std::uint64_t kUnusedFrames = 600;
constexpr std::uint64_t kSweepEvery = 60;
// A raster's memory while it is made: its surface, then its copy on a page.
constexpr double kBytesPerPixel = 8;
constexpr float kDraft = 0.125f;  // a stand-in's size: a sixty-fourth of the pixels
constexpr int kFewestRows = 8;    // a band is at least this tall, so that every call gets on

using SurfacePtr = SpriteCache::SurfacePtr;

SurfacePtr owned(SDL_Surface* surface) {
  return {surface, SDL_FreeSurface};
}

// The root element's viewBox, and where its value lies in the text; empty without one.
std::optional<ViewBox> view_box(const std::string& svg) {
  const std::size_t head = svg.find("<svg");
  const std::size_t head_end = svg.find('>', head);
  const std::size_t at = svg.find("viewBox=\"", head);
  if (head == std::string::npos || at == std::string::npos || at > head_end) return std::nullopt;
  ViewBox box;
  box.begin = at + std::strlen("viewBox=\"");
  const char* cursor = svg.c_str() + box.begin;
  for (double* v : {&box.x, &box.y, &box.w, &box.h}) {
    char* stop = nullptr;
    *v = std::strtod(cursor, &stop);
    while (*stop == ',' || *stop == ' ') ++stop;
    cursor = stop;
  }
  box.end = svg.find('"', box.begin);
  box.root_end = head_end;
  // A root with its own width or height maps the box onto those: not cut into bands.
  const std::string root = svg.substr(head, head_end - head);
  box.bandable =
      root.find(" width=") == std::string::npos && root.find(" height=") == std::string::npos;
  if (!(box.w > 0 && box.h > 0) || box.end == std::string::npos) return std::nullopt;
  return box;
}

// The number in attribute `name` of a tag, if it is a plain number.
std::optional<double> attribute(std::string_view tag, std::string_view name) {
  std::string key(1, ' ');
  key.append(name).append("=\"");
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string value(tag.substr(at + key.size(), 32));
  char* stop = nullptr;
  const double v = std::strtod(value.c_str(), &stop);
  if (stop == value.c_str() || *stop != '"') return std::nullopt;
  return v;
}

// The rows a plain rect, circle or ellipse paints, its stroke included.
void reach(std::string_view tag, SvgPiece& piece) {
  if (tag.find('\'') != std::string_view::npos || tag.find(" style=") != std::string_view::npos ||
      tag.find(" transform=") != std::string_view::npos)
    return;
  const auto is = [&](std::string_view name) {
    return tag.substr(1, name.size()) == name && tag[name.size() + 1] == ' ';
  };
  std::optional<double> top, bottom;
  if (is("rect")) {
    const auto y = tag.find(" y=\"") == std::string_view::npos ? 0.0 : attribute(tag, "y");
    const auto h = attribute(tag, "height");
    if (y && h) top = *y, bottom = *y + *h;
  } else if (is("circle") || is("ellipse")) {
    const auto cy = attribute(tag, "cy");
    const auto r = attribute(tag, is("circle") ? "r" : "ry");
    if (cy && r) top = *cy - *r, bottom = *cy + *r;
  }
  if (!top) return;
  const double stroke = tag.find(" stroke=") == std::string_view::npos
                            ? 0.0
                            : attribute(tag, "stroke-width").value_or(HUGE_VAL);
  piece.top = *top - stroke;
  piece.bottom = *bottom + stroke;
}

}  // namespace

namespace {

using Pixels = const std::uint32_t*;

Pixels row_of(const SDL_Surface& surface, int y) {
  return reinterpret_cast<Pixels>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
}

// The run of fully covered pixels through `middle` of `count` pixels `step` apart.
std::pair<int, int> covered_run(Pixels first, std::ptrdiff_t step, int count, int middle,
                                std::uint32_t alpha) {
  const auto covered = [&](int i) { return (first[i * step] & alpha) == alpha; };
  if (!covered(middle)) return {middle, middle};
  int begin = middle, end = middle + 1;
  while (begin > 0 && covered(begin - 1)) --begin;
  while (end < count && covered(end)) ++end;
  return {begin, end};
}

bool row_covered(const SDL_Surface& s, int y, int begin, int end, std::uint32_t alpha) {
  return std::all_of(row_of(s, y) + begin, row_of(s, y) + end,
                     [&](std::uint32_t p) { return (p & alpha) == alpha; });
}

// The middle row's covered run, as far up and down as every row covers all of it.
SDL_Rect widest_through_middle(const SDL_Surface& s, std::uint32_t alpha) {
  const int middle = s.h / 2;
  const auto [begin, end] = covered_run(row_of(s, middle), 1, s.w, s.w / 2, alpha);
  if (begin >= end) return {0, 0, 0, 0};
  int top = middle, bottom = middle + 1;
  while (top > 0 && row_covered(s, top - 1, begin, end, alpha)) --top;
  while (bottom < s.h && row_covered(s, bottom, begin, end, alpha)) ++bottom;
  return {begin, top, end - begin, bottom - top};
}

// The middle column's covered run, as wide as every row of it covers through the middle.
SDL_Rect tallest_through_middle(const SDL_Surface& s, std::uint32_t alpha) {
  const auto [top, bottom] = covered_run(row_of(s, 0) + s.w / 2, s.pitch / 4, s.h, s.h / 2, alpha);
  int begin = 0, end = s.w;
  for (int y = top; y < bottom && begin < end; ++y) {
    const auto [b, e] = covered_run(row_of(s, y), 1, s.w, s.w / 2, alpha);
    begin = std::max(begin, b);
    end = std::min(end, e);
  }
  if (top >= bottom || begin >= end) return {0, 0, 0, 0};
  return {begin, top, end - begin, bottom - top};
}

// The smallest rectangle holding every pixel of rows [top, top + rows) that is not wholly clear.
SDL_Rect not_clear(const SDL_Surface& s, std::uint32_t alpha, int top, int rows) {
  int left = s.w, right = 0, first_row = top + rows, last_row = top;
  for (int y = top; y < top + rows; ++y) {
    const Pixels row = row_of(s, y);
    int first = 0, last = s.w;
    while (first < s.w && (row[first] & alpha) == 0) ++first;
    if (first == s.w) continue;
    while ((row[last - 1] & alpha) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    first_row = std::min(first_row, y);
    last_row = y + 1;
  }
  if (left >= right) return {0, 0, 0, 0};
  return {left, first_row, right - left, last_row - first_row};
}

constexpr int kBandRows = 16;
// What a copy costs beside its pixels, in pixels blended.
constexpr double kCopyPixels = 400;

Band band_of(const SDL_Surface& s, int top, int rows, std::uint32_t alpha) {
  Band band{top, rows, s.w, 0, 0, s.w};
  int right = 0, solid_end = s.w;
  for (int y = top; y < top + rows; ++y) {
    const SDL_Rect row = not_clear(s, alpha, y, 1);
    if (row.w > 0) {
      band.drawn_x = std::min(band.drawn_x, row.x);
      right = std::max(right, row.x + row.w);
    }
    const auto [begin, end] = covered_run(row_of(s, y), 1, s.w, s.w / 2, alpha);
    band.solid_x = std::max(band.solid_x, begin);
    solid_end = std::min(solid_end, end);
  }
  band.drawn_w = std::max(0, right - band.drawn_x);
  band.solid_w = std::max(0, solid_end - band.solid_x);
  return band;
}

// The bands, if they pay: fewer pixels blended than the picture's widest covered rectangle
// leaves, by more than their extra copies cost.
std::shared_ptr<const std::vector<Band>> bands_of(const SDL_Surface& s, std::uint32_t alpha,
                                                  const SDL_Rect& drawn, const SDL_Rect& widest) {
  auto bands = std::make_shared<std::vector<Band>>();
  double blended = 0;
  for (int top = drawn.y; top < drawn.y + drawn.h; top += kBandRows) {
    bands->push_back(band_of(s, top, std::min(kBandRows, drawn.y + drawn.h - top), alpha));
    const Band& b = bands->back();
    blended += static_cast<double>(b.rows) * (b.drawn_w - b.solid_w);
  }
  const double whole =
      static_cast<double>(drawn.w) * drawn.h - static_cast<double>(widest.w) * widest.h;
  const double copies = 3.0 * static_cast<double>(bands->size()) - 5.0;
  if (blended + copies * kCopyPixels >= whole) return nullptr;
  return bands;
}

}  // namespace

Shape shape_of(const SDL_Surface& surface) {
  Shape shape;
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  if (surface.format->Amask == 0) {
    shape.opaque = true;
    shape.solid = {whole, whole};
    shape.drawn = whole;
    return shape;
  }
  const std::uint32_t alpha = surface.format->Amask;
  shape.drawn = not_clear(surface, alpha, 0, surface.h);
  shape.solid = {widest_through_middle(surface, alpha), tallest_through_middle(surface, alpha)};
  shape.opaque = std::any_of(shape.solid.begin(), shape.solid.end(),
                             [&](const SDL_Rect& r) { return r.w == whole.w && r.h == whole.h; });
  if (!shape.opaque) shape.bands = bands_of(surface, alpha, shape.drawn, shape.solid[0]);
  return shape;
}

std::vector<SvgPiece> svg_pieces(const std::string& svg, std::size_t from, std::size_t to) {
  std::vector<SvgPiece> pieces;
  int depth = 0;
  for (std::size_t at = svg.find('<', from); at < to; at = svg.find('<', at)) {
    const bool comment = svg.compare(at, 4, "<!--") == 0;
    const std::size_t end = comment ? svg.find("-->", at) : svg.find('>', at);
    if (end >= to) return {};
    const std::size_t after = end + (comment ? 3 : 1);
    if (depth == 0) pieces.push_back({at, after});
    const bool closing = svg[at + 1] == '/';
    const bool alone = comment || svg[at + 1] == '?' || svg[at + 1] == '!' || svg[end - 1] == '/';
    depth += closing ? -1 : alone ? 0 : 1;
    if (depth < 0) return {};
    if (depth == 0) {
      pieces.back().end = after;
      if (alone && !comment) reach(std::string_view(svg).substr(at, end - at), pieces.back());
    }
    at = after;
  }
  if (depth != 0) return {};
  return pieces;
}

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
    : target_(target),
      folder_(std::move(folder)),
      format_(SDL_PIXELFORMAT_ARGB8888),
      limit_(target, kLargest) {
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

glm::ivec2 SpriteCache::made_size(glm::vec2 pixels) const {
  const glm::ivec2 drawn = raster_size(pixels);
  const double share = limit_.share(glm::dvec2(drawn), kBytesPerPixel);
  if (share >= 1.0) return drawn;
  const auto part = [&](int side) { return std::max(1, static_cast<int>(side * share)); };
  return {part(drawn.x), part(drawn.y)};
}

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
  return {raster.page->texture, raster.rect, raster.shape};
}

Picture SpriteCache::get(const std::string& name, glm::vec2 pixels) {
  Entry* e = entry(name);
  if (!e) return {};
  const glm::ivec2 size = made_size(pixels);
  Raster* raster = exact(*e, size);
  if (!raster) raster = rasterise(name, *e, size);
  return raster ? picture(*raster) : Picture{};
}

Picture SpriteCache::find(const std::string& name, glm::vec2 pixels) {
  Entry* e = entry(name);
  Raster* raster = e ? exact(*e, made_size(pixels)) : nullptr;
  return raster ? picture(*raster) : Picture{};
}

Picture SpriteCache::stand_in(const std::string& name, glm::vec2 pixels, bool draft) {
  Entry* e = entry(name);
  if (!e) return {};
  const glm::ivec2 wanted = made_size(pixels);
  Raster* closest = nullptr;
  for (Raster& r : e->rasters)
    if (!closest || std::abs(r.size.x - wanted.x) < std::abs(closest->size.x - wanted.x))
      closest = &r;
  if (closest) {
    closest->page->used = frame_;
    return picture(*closest);
  }
  const glm::ivec2 small = raster_size(glm::vec2(wanted) * kDraft);
  Raster* raster = exact(*e, small);
  if (!raster && draft) raster = rasterise(name, *e, small);
  return raster ? picture(*raster) : Picture{};
}

bool SpriteCache::make_draft(const std::string& name, glm::vec2 pixels, double seconds) {
  return drafted(name) || make(name, glm::vec2(made_size(pixels)) * kDraft, seconds);
}

bool SpriteCache::drafted(const std::string& name) {
  const Entry* e = entry(name);
  return !e || !e->rasters.empty();
}

bool SpriteCache::load(const std::string& name, Entry& entry) {
  const std::filesystem::path file = folder_ / (name + ".svg");
  const std::optional<std::string> text = file_contents(file);
  entry.svg = text.value_or("");
  entry.box = view_box(entry.svg);
  entry.fixed_seconds = seconds_per_byte_ * static_cast<double>(entry.svg.size());
  if (entry.box) {
    entry.aspect = static_cast<float>(entry.box->w / entry.box->h);
    entry.body_end = entry.svg.rfind("</svg");
    if (entry.body_end != std::string::npos && entry.body_end > entry.box->root_end)
      entry.pieces = svg_pieces(entry.svg, entry.box->root_end + 1, entry.body_end);
    if (entry.pieces.empty()) entry.box->bandable = false;
  }
  if (entry.aspect > 0.0f) return true;
  // No declared size: its natural raster tells.
  SDL_RWops* source = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  const SurfacePtr natural = owned(source ? IMG_LoadSVG_RW(source) : nullptr);
  if (source) SDL_RWclose(source);
  if (natural && natural->h > 0)
    entry.aspect = static_cast<float>(natural->w) / static_cast<float>(natural->h);
  if (entry.aspect > 0.0f) return true;
  std::fprintf(stderr, "suzul: sprite \"%s\": cannot draw %s: %s\n", name.c_str(), file.c_str(),
               text ? SDL_GetError() : "no such file");
  return false;
}

SpriteCache::Raster* SpriteCache::rasterise(const std::string& name, Entry& entry,
                                            glm::ivec2 size) {
  SurfacePtr drawn = owned(nullptr);
  if (bandable(entry)) {
    drawn = owned(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format_));
    if (drawn && !draw_band(entry, *drawn, 0, size.y)) drawn.reset();
  } else {
    drawn = covered_and_fitted(entry, size);
  }
  return keep(name, entry, size, std::move(drawn));
}

// Rasterised to cover the size with the picture's own proportions, then fitted exactly.
SurfacePtr SpriteCache::covered_and_fitted(const Entry& entry, glm::ivec2 size) const {
  const bool by_width = static_cast<float>(size.x) >= entry.aspect * static_cast<float>(size.y);
  SDL_RWops* source = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  SurfacePtr drawn = owned(
      source ? IMG_LoadSizedSVG_RW(source, by_width ? size.x : 0, by_width ? 0 : size.y) : nullptr);
  if (source) SDL_RWclose(source);
  SurfacePtr fitted = owned(drawn ? SDL_ConvertSurfaceFormat(drawn.get(), format_, 0) : nullptr);
  if (fitted && (fitted->w != size.x || fitted->h != size.y)) {
    SurfacePtr exact = owned(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format_));
    // A row or column more is the rounding up of a size that fits: cut, not squeezed.
    const bool cut = fitted->w - size.x >= 0 && fitted->w - size.x <= 1 &&
                     fitted->h - size.y >= 0 && fitted->h - size.y <= 1;
    SDL_SetSurfaceBlendMode(fitted.get(), SDL_BLENDMODE_NONE);
    SDL_Rect whole{0, 0, size.x, size.y};
    const int done = !exact ? -1
                     : cut  ? SDL_BlitSurface(fitted.get(), &whole, exact.get(), nullptr)
                            : SDL_SoftStretchLinear(fitted.get(), nullptr, exact.get(), nullptr);
    if (done == 0)
      fitted = std::move(exact);
    else
      fitted.reset();
  }
  return fitted;
}

SpriteCache::Raster* SpriteCache::keep(const std::string& name, Entry& entry, glm::ivec2 size,
                                       SurfacePtr drawn) {
  SDL_Rect rect{0, 0, size.x, size.y};
  Page* page = drawn ? place(size, rect) : nullptr;
  if (!page || !upload(*page, rect, *drawn)) {
    std::fprintf(stderr, "suzul: sprite \"%s\": cannot draw it %dx%d: %s\n", name.c_str(), size.x,
                 size.y, SDL_GetError());
    entry.broken = true;
    return nullptr;
  }
  entry.rasters.push_back({size, page, rect, shape_of(*drawn)});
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

bool SpriteCache::bandable(const Entry& entry) {
  return entry.box && entry.box->bandable;
}

double SpriteCache::cost(const std::string& name, glm::vec2 pixels) {
  const Entry* e = entry(name);
  const glm::ivec2 size = made_size(pixels);
  if (!e) return 0.0;
  const double painted = bandable(*e) ? covered(*e, size, 0, size.y) : size.x * size.y;
  return e->fixed_seconds + rate(*e) * painted;
}

bool SpriteCache::make(const std::string& name, glm::vec2 pixels, double seconds) {
  Entry* e = entry(name);
  const glm::ivec2 size = made_size(pixels);
  if (!e || exact(*e, size)) return true;
  if (!bandable(*e)) {
    rasterise(name, *e, size);
    return true;
  }
  // One raster is made in bands at a time, to its end: another asked for meanwhile waits for
  // it, unless it can be made whole in the time there is.
  drop_stale_making();
  const bool busy = making_ && (making_->name != name || making_->size != size);
  if (busy && cost(name, pixels) <= seconds) {
    rasterise(name, *e, size);
    return true;
  }
  if (busy) {
    const std::string other = making_->name;
    make(other, glm::vec2(making_->size), seconds);
    return false;
  }
  if (!making_) {
    making_ = std::make_unique<Making>(Making{
        name, size, owned(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format_)), 0});
    if (!making_->surface) return true;
  }
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto left = [&] {
    return seconds - static_cast<double>(SDL_GetPerformanceCounter() - start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  };
  Making& m = *making_;
  // Bands as tall as the time left allows, at least one a call, so that every call gets on.
  for (bool first = true; m.next_row < size.y && (first || left() > e->fixed_seconds);
       first = false) {
    const int take = band_rows(*e, size, m.next_row, left());
    if (!draw_band(*e, *m.surface, m.next_row, take)) {
      making_.reset();
      rasterise(name, *e, size);
      return true;
    }
    m.next_row += take;
  }
  if (m.next_row < size.y) return false;
  SurfacePtr done = std::move(m.surface);
  making_.reset();
  keep(name, *e, size, std::move(done));
  return true;
}

// A raster made whole while its bands were under way (in a frame that had the time), or whose
// picture broke, leaves its bands behind: nothing else would ever be made in bands again.
void SpriteCache::drop_stale_making() {
  if (!making_) return;
  Entry* e = entry(making_->name);
  if (!e || exact(*e, making_->size)) making_.reset();
}

// Pixels painted for rows of a raster, over every element that reaches them: what drawing them
// costs, as an element is filled row by row over its height.
double SpriteCache::covered(const Entry& entry, glm::ivec2 size, int first, int rows) {
  const ViewBox& box = *entry.box;
  const double per_row = box.h / static_cast<double>(size.y);
  const double top = box.y + per_row * first;
  const double bottom = top + per_row * rows;
  double painted = rows;  // the band's own clearing and copying
  for (const SvgPiece& piece : entry.pieces)
    painted += std::max(0.0, std::min(bottom, piece.bottom) - std::max(top, piece.top)) / per_row;
  return painted * size.x;
}

// The tallest band from `first` on that fits in `seconds`, at least a few rows.
int SpriteCache::band_rows(const Entry& entry, glm::ivec2 size, int first, double seconds) const {
  const int left = size.y - first;
  const auto fits = [&](int rows) {
    return entry.fixed_seconds + rate(entry) * covered(entry, size, first, rows) <= seconds;
  };
  int low = std::min(kFewestRows, left), high = left;
  if (fits(high)) return high;
  if (entry.seconds_per_pixel <= 0) return low;  // a probe of its own rate
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  // On a fixed grid of rows, so that where a picture's seams fall does not depend on timing.
  return std::max(low / kFewestRows * kFewestRows, std::min(kFewestRows, left));
}

// The picture with its viewBox cut to those rows of a raster `size` large and stretched over
// them, without the elements that cannot reach them.
std::string SpriteCache::band_svg(const Entry& entry, glm::ivec2 size, int first, int rows) {
  const ViewBox& box = *entry.box;
  const double per_row = box.h / static_cast<double>(size.y);
  const double top = box.y + per_row * first;
  const double bottom = top + per_row * rows;
  char cut[160];
  std::snprintf(cut, sizeof cut, "%.17g %.17g %.17g %.17g", box.x, top, box.w, per_row * rows);
  char sized[96];
  std::snprintf(sized, sizeof sized, " width=\"%d\" height=\"%d\" preserveAspectRatio=\"none\">",
                size.x, rows);
  std::string svg = entry.svg.substr(0, box.root_end);
  svg.replace(box.begin, box.end - box.begin, cut);
  svg += sized;
  const double margin = 2 * per_row;  // what anti-aliasing reaches
  for (const SvgPiece& piece : entry.pieces)
    if (piece.bottom >= top - margin && piece.top <= bottom + margin)
      svg.append(entry.svg, piece.begin, piece.end - piece.begin);
  svg.append(entry.svg, entry.body_end);
  return svg;
}

// Rows of a raster, drawn into their place.
bool SpriteCache::draw_band(Entry& entry, SDL_Surface& into, int first, int rows) {
  const std::string svg = band_svg(entry, {into.w, into.h}, first, rows);
  const Uint64 start = SDL_GetPerformanceCounter();
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  const SurfacePtr band = owned(source ? IMG_LoadSizedSVG_RW(source, into.w, rows) : nullptr);
  if (source) SDL_RWclose(source);
  learn(entry, SDL_GetPerformanceCounter() - start, covered(entry, {into.w, into.h}, first, rows));
  if (!band || band->w != into.w || band->h < rows) return false;
  SDL_SetSurfaceBlendMode(band.get(), SDL_BLENDMODE_NONE);
  SDL_Rect from{0, 0, into.w, rows};
  SDL_Rect to{0, first, into.w, rows};
  return SDL_BlitSurface(band.get(), &from, &into, &to) == 0;
}

double SpriteCache::rate(const Entry& entry) const {
  return entry.seconds_per_pixel > 0 ? entry.seconds_per_pixel : seconds_per_pixel_;
}

// A call's time is the picture's own (reading it) plus its pixels': the larger share learns.
// A picture's rate leans to its slower bands, so that a band seldom outlasts its time.
void SpriteCache::learn(Entry& entry, Uint64 ticks, double pixels) {
  const double took =
      static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
  const double by_pixels = rate(entry) * pixels;
  if (entry.fixed_seconds >= by_pixels) {
    entry.fixed_seconds = std::max(0.0, took - by_pixels);
    seconds_per_byte_ =
        0.7 * seconds_per_byte_ + 0.3 * entry.fixed_seconds / static_cast<double>(entry.svg.size());
    if (entry.seconds_per_pixel <= 0) entry.seconds_per_pixel = seconds_per_pixel_;  // probed
    return;
  }
  const double measured = std::max(0.0, took - entry.fixed_seconds) / pixels;
  entry.seconds_per_pixel = entry.seconds_per_pixel > 0
                                ? std::max(measured, 0.5 * (entry.seconds_per_pixel + measured))
                                : measured;
  seconds_per_pixel_ = 0.7 * seconds_per_pixel_ + 0.3 * measured;
}

void SpriteCache::end_frame(glm::ivec2 output) {
  if (output != output_) {
    if (output_ != glm::ivec2(0)) resized_at_ = frame_;  // the first size is no resize
    output_ = output;
  }
  ++frame_;
  if (frame_ % kSweepEvery != 0 || frame_ - resized_at_ <= kUnusedFrames) return;
  const auto stale = [&](const Page* page) { return page->used < resized_at_; };
  for (auto& [name, entry] : entries_)
    std::erase_if(entry.rasters, [&](const Raster& r) { return stale(r.page); });
  if (open_ && stale(open_)) open_ = nullptr;
  if (std::erase_if(pages_, [&](const auto& page) { return stale(page.get()); }) > 0)
    ++pages_dropped_;
}

}  // namespace eng
