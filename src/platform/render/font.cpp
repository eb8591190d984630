#include "platform/render/font.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <unordered_map>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kLargestBake = 512;  // larger text is drawn scaled up
constexpr std::uint64_t kUnusedFrames = 600;
// The shadow: blurred by this share of the em, dropped by that share, this dark.
constexpr float kShadowBlur = 0.05f;
constexpr float kShadowDrop = 0.05f;
constexpr float kShadowOpacity = 0.6f;

// Decodes one UTF-8 sequence at `i` and steps past it; a broken one reads as U+FFFD.
char32_t next_codepoint(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  const int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
  if (extra == 0) return kReplacement;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

int page_size_for(int size) {
  int page = 256;
  while (page < size * 5 && page < 2048) page *= 2;
  return page;
}

// One pass of a box blur along a row or a column; outside the bitmap counts as empty.
void blur_line(const unsigned char* from, unsigned char* to, int length, int stride, int radius) {
  int sum = 0;
  for (int i = 0; i < radius && i < length; ++i) sum += from[i * stride];
  for (int i = 0; i < length; ++i) {
    if (i + radius < length) sum += from[(i + radius) * stride];
    if (i - radius - 1 >= 0) sum -= from[(i - radius - 1) * stride];
    to[i * stride] = static_cast<unsigned char>(sum / (2 * radius + 1));
  }
}

// Two box blurs each way come close to a gaussian.
void blur(std::vector<unsigned char>& pixels, int width, int height, int radius) {
  std::vector<unsigned char> scratch(pixels.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < height; ++y)
      blur_line(&pixels[static_cast<std::size_t>(y * width)],
                &scratch[static_cast<std::size_t>(y * width)], width, 1, radius);
    for (int x = 0; x < width; ++x) blur_line(&scratch[x], &pixels[x], height, width, radius);
  }
}

struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
  // Per pixel of em size.
  float ascent = 0.0f;
  float line_height = 0.0f;
  std::unordered_map<std::uint64_t, int> kerning;  // in font units, by glyph pair

  void load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    data.resize(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!in) data.clear();
    ok = !data.empty() &&
         stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    if (!ok) {
      std::cerr << "suzul: cannot read the font " << file.string() << "; text is not drawn\n";
      return;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent = static_cast<float>(asc) * em;
    line_height = static_cast<float>(asc - desc + gap) * em;
  }

  int kern(int first, int second) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(first) << 32) | static_cast<unsigned>(second);
    auto it = kerning.find(key);
    if (it == kerning.end())
      it = kerning.emplace(key, stbtt_GetGlyphKernAdvance(&info, first, second)).first;
    return it->second;
  }
};

struct Glyph {
  int page = 0;
  SDL_Rect sharp{0, 0, 0, 0};  // empty for blank glyphs such as the space
  SDL_Rect soft{0, 0, 0, 0};
  float left = 0.0f;  // from the pen on the baseline to the bitmaps' top left corner
  float top = 0.0f;
  float advance = 0.0f;
  int index = 0;
};

// One face at one pixel size: glyphs packed on shelves, page after page.
class Atlas {
 public:
  Atlas(SDL_Renderer* target, Face& face, bool bold, int size)
      : target_(target),
        face_(face),
        bold_(bold),
        size_(size),
        scale_(stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(size))),
        blur_(std::max(1, static_cast<int>(std::lround(kShadowBlur * static_cast<float>(size))))),
        page_size_(page_size_for(size)) {}
  ~Atlas() {
    for (SDL_Texture* page : pages_) SDL_DestroyTexture(page);
  }
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  bool is(bool bold, int size) const { return bold_ == bold && size_ == size; }
  int size() const { return size_; }
  float scale() const { return scale_; }  // font units to pixels
  Face& face() const { return face_; }
  const std::vector<SDL_Texture*>& pages() const { return pages_; }
  std::uint64_t used = 0;

  const Glyph& glyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    return glyphs_.emplace(c, bake(c)).first->second;
  }

 private:
  Glyph bake(char32_t c) {
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&face_.info, static_cast<int>(c));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_.info, g.index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_.info, g.index, scale_, scale_, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return g;
    // Room around the outline for the shadow's blur to spread into.
    const int pad = blur_ * 2 + 1;
    const int w = x1 - x0 + 2 * pad;
    const int h = y1 - y0 + 2 * pad;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w * h), 0);
    stbtt_MakeGlyphBitmap(&face_.info, &coverage[static_cast<std::size_t>(pad * w + pad)], x1 - x0,
                          y1 - y0, w, scale_, scale_, g.index);
    if (!reserve(2 * w + 1, h, g)) return g;
    g.sharp.w = g.soft.w = w;
    g.soft.x = g.sharp.x + w + 1;
    g.left = static_cast<float>(x0 - pad);
    g.top = static_cast<float>(y0 - pad);
    upload(g.page, g.sharp, coverage);
    blur(coverage, w, h, blur_);
    upload(g.page, g.soft, coverage);
    return g;
  }

  // A free w×h place; the glyph's rectangles start there.
  bool reserve(int w, int h, Glyph& g) {
    if (w > page_size_ || h > page_size_) return false;
    if (x_ + w > page_size_) {
      y_ += shelf_;
      x_ = shelf_ = 0;
    }
    if (pages_.empty() || y_ + h > page_size_) {
      if (!add_page()) return false;
      x_ = y_ = shelf_ = 0;
    }
    g.page = static_cast<int>(pages_.size()) - 1;
    g.sharp = g.soft = {x_, y_, w, h};
    x_ += w + 1;  // a clear pixel between glyphs, so filtering does not bleed
    shelf_ = std::max(shelf_, h + 1);
    return true;
  }

  bool add_page() {
    SDL_Texture* page = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          page_size_, page_size_);
    if (!page) {
      std::cerr << "suzul: cannot make a text atlas: " << SDL_GetError() << '\n';
      return false;
    }
    const std::vector<std::uint32_t> clear(static_cast<std::size_t>(page_size_ * page_size_), 0);
    SDL_UpdateTexture(page, nullptr, clear.data(), page_size_ * 4);
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page, SDL_ScaleModeLinear);
    pages_.push_back(page);
    return true;
  }

  void upload(int page, const SDL_Rect& at, const std::vector<unsigned char>& coverage) {
    rgba_.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      rgba_[i * 4] = rgba_[i * 4 + 1] = rgba_[i * 4 + 2] = 255;
      rgba_[i * 4 + 3] = coverage[i];
    }
    SDL_UpdateTexture(pages_[static_cast<std::size_t>(page)], &at, rgba_.data(), at.w * 4);
  }

  SDL_Renderer* target_;
  Face& face_;
  bool bold_;
  int size_;
  float scale_;
  int blur_;
  int page_size_;
  std::vector<SDL_Texture*> pages_;
  int x_ = 0, y_ = 0, shelf_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<unsigned char> rgba_;
};

}  // namespace

struct TextPainter::Impl {
  SDL_Renderer* target;
  Face regular;
  Face bold;
  std::vector<std::unique_ptr<Atlas>> atlases;
  std::vector<TextLine> lines;
  std::uint64_t frame = 0;

  Atlas* atlas(const TextStyle& style) {
    Face& face = style.bold ? bold : regular;
    if (!face.ok || !(style.pixel_size >= 1.0f)) return nullptr;
    // Whole pixel sizes, so glyphs land on the output one to one.
    const int size = std::min(kLargestBake, static_cast<int>(std::lround(style.pixel_size)));
    for (auto& a : atlases)
      if (a->is(style.bold, size)) {
        a->used = frame;
        return a.get();
      }
    atlases.push_back(std::make_unique<Atlas>(target, face, style.bold, size));
    atlases.back()->used = frame;
    return atlases.back().get();
  }

  // Calls `at(glyph, pen)` along a run of text, kerned; returns its width.
  template <class At>
  static float walk(Atlas& atlas, std::string_view text, std::size_t begin, std::size_t end,
                    At&& at) {
    float pen = 0.0f;
    int previous = -1;
    for (std::size_t i = begin; i < end;) {
      const Glyph& g = atlas.glyph(next_codepoint(text, i));
      if (previous >= 0)
        pen += static_cast<float>(atlas.face().kern(previous, g.index)) * atlas.scale();
      at(g, pen);
      pen += g.advance;
      previous = g.index;
    }
    return pen;
  }

  static float measure(Atlas& atlas, std::string_view text, std::size_t begin, std::size_t end) {
    return walk(atlas, text, begin, end, [](const Glyph&, float) {});
  }

  // Greedy: as many words on a line as fit; a word wider than the line stands alone.
  void wrap_paragraph(Atlas& atlas, std::string_view text, std::size_t begin, std::size_t end,
                      float width) {
    std::size_t start = begin;
    std::size_t fits = begin;  // end of the words that fit so far
    std::size_t cursor = begin;
    while (true) {
      std::size_t space = text.find(' ', cursor);
      if (space == std::string_view::npos || space > end) space = end;
      if (width > 0.0f && fits > start && measure(atlas, text, start, space) > width) {
        lines.push_back({start, fits, measure(atlas, text, start, fits)});
        start = text.find_first_not_of(' ', fits);
        if (start == std::string_view::npos || start > end) start = end;
        cursor = fits = start;
        continue;
      }
      fits = space;
      if (space >= end) break;
      cursor = space + 1;
    }
    lines.push_back({start, end, measure(atlas, text, start, end)});
  }

  void wrap(Atlas& atlas, std::string_view text, float width) {
    lines.clear();
    std::size_t begin = 0;
    while (true) {
      std::size_t newline = text.find('\n', begin);
      const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
      wrap_paragraph(atlas, text, begin, end, width);
      if (newline == std::string_view::npos) break;
      begin = newline + 1;
    }
  }
};

TextPainter::TextPainter(SDL_Renderer* target, const std::filesystem::path& fonts)
    : impl_(std::make_unique<Impl>()) {
  impl_->target = target;
  impl_->regular.load(fonts / "DejaVuSans.ttf");
  impl_->bold.load(fonts / "DejaVuSans-Bold.ttf");
}

TextPainter::~TextPainter() = default;

const std::vector<TextLine>& TextPainter::wrap(std::string_view text, const TextStyle& style,
                                               float width) {
  impl_->lines.clear();
  if (Atlas* atlas = impl_->atlas(style)) impl_->wrap(*atlas, text, width);
  return impl_->lines;
}

void TextPainter::draw(std::string_view text, const TextStyle& style, glm::vec2 center,
                       glm::vec2 size, float zoom) {
  Atlas* atlas = impl_->atlas(style);
  if (!atlas || text.empty()) return;
  // Laid out at the baked size; only text beyond the largest bake is scaled to fit.
  const float fit = std::max(1.0f, style.pixel_size / static_cast<float>(kLargestBake));
  const float k = fit * zoom;
  const bool one_to_one = std::abs(k - 1.0f) < 1e-4f;
  impl_->wrap(*atlas, text, size.x / fit);
  const Face& face = atlas->face();
  const float em_px = static_cast<float>(atlas->size());
  const float line_height = face.line_height * em_px;
  const float first_baseline =
      -line_height * static_cast<float>(impl_->lines.size()) * 0.5f + face.ascent * em_px;
  const float half_width = size.x / fit * 0.5f;

  // One drawing of every glyph: soft (the blurred twin) or sharp, moved by `shift` em.
  const auto pass = [&](SDL_Color c, float opacity, bool soft, glm::vec2 shift) {
    for (SDL_Texture* page : atlas->pages()) {
      SDL_SetTextureColorMod(page, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(page, static_cast<Uint8>(std::lround(style.color.a * opacity)));
    }
    float baseline = first_baseline + shift.y * em_px;
    for (const TextLine& line : impl_->lines) {
      const float start = style.align == TextAlign::Left    ? -half_width
                          : style.align == TextAlign::Right ? half_width - line.width
                                                            : -line.width * 0.5f;
      Impl::walk(*atlas, text, line.begin, line.end, [&](const Glyph& g, float pen) {
        const SDL_Rect& from = soft ? g.soft : g.sharp;
        if (from.w <= 0) return;
        SDL_FRect to{center.x + (start + pen + g.left + shift.x * em_px) * k,
                     center.y + (baseline + g.top) * k, static_cast<float>(from.w) * k,
                     static_cast<float>(from.h) * k};
        if (one_to_one) {
          to.x = std::round(to.x);
          to.y = std::round(to.y);
        }
        SDL_RenderCopyF(impl_->target, atlas->pages()[static_cast<std::size_t>(g.page)], &from,
                        &to);
      });
      baseline += line_height;
    }
  };
  if (style.shadow) pass({0, 0, 0, 0}, kShadowOpacity, true, {0.0f, kShadowDrop});
  // A dark halo round the letters from their blurred twin, twice for a firm edge: it reads on
  // white and on sky alike, for two passes rather than one per direction.
  if (style.outline.a > 0)
    for (int i = 0; i < 2; ++i) pass(style.outline, style.outline.a / 255.0f, true, {0.0f, 0.0f});
  pass(style.color, 1.0f, false, {0.0f, 0.0f});
}

void TextPainter::end_frame() {
  ++impl_->frame;
  auto& atlases = impl_->atlases;
  const std::uint64_t now = impl_->frame;
  atlases.erase(std::remove_if(atlases.begin(), atlases.end(),
                               [&](const auto& a) { return now - a->used > kUnusedFrames; }),
                atlases.end());
}

}  // namespace eng
