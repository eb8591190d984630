#include "platform/render/font.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/render/raster_limit.hpp"
#include "platform/system/file_contents.hpp"

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kLargestBake = 512;  // larger text is drawn scaled up
constexpr int kLargestLabel = 16384;
constexpr float kFarthest = 1 << 24;  // pixels from its box a glyph may be placed at
// A label's memory while it is made: its canvas of premultiplied floats, then its pixels.
constexpr double kLabelBytesPerPixel = 4 * sizeof(float) + 4;
constexpr std::uint64_t kUnusedFrames = 600;
constexpr std::uint64_t kLabelUnusedFrames = 30;
constexpr std::uint64_t kLabelSweepEvery = 10;
// The shadow: blurred by this share of the em, dropped by that share, this dark.
constexpr float kShadowBlur = 0.05f;
constexpr float kShadowDrop = 0.05f;
constexpr float kShadowOpacity = 0.6f;
// The blur's running sums of a column fit 16 bits, and its division is exact, at every size.
static_assert(2.0f * (kShadowBlur * kLargestBake + 1.0f) + 1.0f < 256.0f);

// Laid out at the baked size; only text beyond the largest bake is scaled to fit.
float fit_of(const TextStyle& style) {
  return std::max(1.0f, style.pixel_size / static_cast<float>(kLargestBake));
}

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

// Division by 2r + 1 as a multiply and a shift: exact for every sum a blur of bytes makes
// while 2r + 1 stays under 256.
struct Divide {
  explicit Divide(int by) : by_(static_cast<std::uint32_t>(((1u << 24) + by - 1) / by)) {}
  unsigned char operator()(int sum) const {
    return static_cast<unsigned char>((static_cast<std::uint32_t>(sum) * by_) >> 24);
  }
  std::uint32_t by_;
};

// One pass of a box blur along each row; outside the bitmap counts as empty.
void blur_rows(const unsigned char* from, unsigned char* to, int width, int height, int radius) {
  const Divide divide(2 * radius + 1);
  for (int y = 0; y < height; ++y, from += width, to += width) {
    int sum = 0;
    for (int i = 0; i < radius && i < width; ++i) sum += from[i];
    // Where the window is whole the step needs no tests: that is most of a row.
    const int whole_from = radius + 1, whole_to = width - radius;
    int i = 0;
    const auto step = [&] {
      if (i + radius < width) sum += from[i + radius];
      if (i - radius - 1 >= 0) sum -= from[i - radius - 1];
      to[i] = divide(sum);
    };
    for (; i < std::min(whole_from, width); ++i) step();
    for (; i < whole_to; ++i) {
      sum += from[i + radius] - from[i - radius - 1];
      to[i] = divide(sum);
    }
    for (; i < width; ++i) step();
  }
}

// The same down each column, a row at a time with a running sum per column, so that memory
// is read in order.
void blur_columns(const unsigned char* from, unsigned char* to, int width, int height, int radius,
                  std::vector<std::uint16_t>& sums) {
  const Divide divide(2 * radius + 1);
  const auto add = [&](int y, int sign) {
    const unsigned char* row = from + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x)
      sums[static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>(sums[static_cast<std::size_t>(x)] + sign * row[x]);
  };
  sums.assign(static_cast<std::size_t>(width), 0);
  for (int i = 0; i < radius && i < height; ++i) add(i, 1);
  for (int y = 0; y < height; ++y, to += width) {
    if (y + radius < height) add(y + radius, 1);
    if (y - radius - 1 >= 0) add(y - radius - 1, -1);
    for (int x = 0; x < width; ++x) to[x] = divide(sums[static_cast<std::size_t>(x)]);
  }
}

// Two box blurs each way come close to a gaussian.
void blur(std::vector<unsigned char>& pixels, int width, int height, int radius) {
  thread_local std::vector<unsigned char> scratch;
  thread_local std::vector<std::uint16_t> sums;
  scratch.resize(pixels.size());
  for (int pass = 0; pass < 2; ++pass) {
    blur_rows(pixels.data(), scratch.data(), width, height, radius);
    blur_columns(scratch.data(), pixels.data(), width, height, radius, sums);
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
    const std::optional<std::string> bytes = file_contents(file);
    data.clear();
    if (bytes) data.assign(bytes->begin(), bytes->end());
    ok = !data.empty() &&
         stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    if (!ok) {
      std::fprintf(stderr, "suzul: cannot read the font %s; text is not drawn\n", file.c_str());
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
  int width = 0;  // 0 for blank glyphs such as the space
  int height = 0;
  std::vector<unsigned char> sharp;  // coverage, row by row
  std::vector<unsigned char> soft;   // the same blurred, for the shadow
  float left = 0.0f;                 // from the pen on the baseline to the bitmaps' top left corner
  float top = 0.0f;
  float advance = 0.0f;
  int index = 0;
};

// One face at one pixel size: its glyphs' coverage, baked on first use.
class Atlas {
 public:
  Atlas(Face& face, bool bold, int size)
      : face_(face),
        bold_(bold),
        size_(size),
        scale_(stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(size))),
        blur_(std::max(1, static_cast<int>(std::lround(kShadowBlur * static_cast<float>(size))))) {}

  bool is(bool bold, int size) const { return bold_ == bold && size_ == size; }
  int size() const { return size_; }
  bool bold() const { return bold_; }
  float scale() const { return scale_; }  // font units to pixels
  Face& face() const { return face_; }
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
    g.width = x1 - x0 + 2 * pad;
    g.height = y1 - y0 + 2 * pad;
    g.sharp.assign(static_cast<std::size_t>(g.width * g.height), 0);
    stbtt_MakeGlyphBitmap(&face_.info, &g.sharp[static_cast<std::size_t>(pad * g.width + pad)],
                          x1 - x0, y1 - y0, g.width, scale_, scale_, g.index);
    g.left = static_cast<float>(x0 - pad);
    g.top = static_cast<float>(y0 - pad);
    g.soft = g.sharp;
    blur(g.soft, g.width, g.height, blur_);
    return g;
  }

  Face& face_;
  bool bold_;
  int size_;
  float scale_;
  int blur_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// A whole label drawn once into a texture: where its top left corner lies from the centre of
// its box, in pixels at the baked size.
struct Label {
  SDL_Texture* texture = nullptr;  // the label lies in its top left corner
  int left = 0, top = 0, width = 0, height = 0;
  // Baked smaller than asked, to keep within the raster limit: drawn this much larger.
  float enlarge = 1.0f;
  std::uint64_t used = 0;
};

// Textures of labels that went, for the next labels: a changing score makes no new texture.
class Spares {
 public:
  Spares() = default;
  Spares(const Spares&) = delete;
  Spares& operator=(const Spares&) = delete;
  ~Spares() {
    for (SDL_Texture* t : spare_) SDL_DestroyTexture(t);
  }
  // One at least `w`×`h` large, not much larger.
  SDL_Texture* take(SDL_Renderer* target, int w, int h) {
    for (std::size_t i = 0; i < spare_.size(); ++i) {
      int tw = 0, th = 0;
      SDL_QueryTexture(spare_[i], nullptr, nullptr, &tw, &th);
      if (tw >= w && th >= h &&
          static_cast<std::int64_t>(tw) * th <= 2 * static_cast<std::int64_t>(w) * h + 4096) {
        SDL_Texture* found = spare_[i];
        spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i));
        return found;
      }
    }
    SDL_Texture* made = SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, side(w), side(h));
    if (made) {
      SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    }
    return made;
  }
  // The side of the texture made for a label `v` pixels long: room for a clear edge, rounded up
  // so that it serves the next labels of about its size.
  static int side(int v) { return (v + 1 + 15) / 16 * 16; }
  void give(SDL_Texture* texture) {
    if (!texture) return;
    spare_.push_back(texture);
    if (spare_.size() > kMostSpares) {
      SDL_DestroyTexture(spare_.front());
      spare_.erase(spare_.begin());
    }
  }

 private:
  static constexpr std::size_t kMostSpares = 16;
  std::vector<SDL_Texture*> spare_;
};

// Premultiplied colour, composited glyph over glyph.
struct Canvas {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<float> rgba;

  std::size_t pixel(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }

  // `times` drawings of the same colour, one over the other, as one: over with one colour
  // commutes, so alphas a and b make 1 - (1 - a)(1 - b) in whatever order they come.
  void over(const Glyph& g, const std::vector<unsigned char>& coverage, int x, int y,
            SDL_Color color, float opacity, int times) {
    std::array<float, 256> alpha{};
    for (int c = 0; c < 256; ++c) {
      const float a = static_cast<float>(c) / 255.0f * opacity;
      float clear = 1.0f;
      for (int k = 0; k < times; ++k) clear *= 1.0f - a;
      alpha[static_cast<std::size_t>(c)] = times == 1 ? a : 1.0f - clear;
    }
    const float r = color.r / 255.0f, gr = color.g / 255.0f, b = color.b / 255.0f;
    for (int row = 0; row < g.height; ++row) {
      float* to = &rgba[pixel(x - left, y - top + row) * 4];
      const unsigned char* from = &coverage[static_cast<std::size_t>(row) * g.width];
      for (int col = 0; col < g.width; ++col, to += 4) {
        // Clear coverage leaves the pixel as it was: no test, so that the loop vectorises.
        const float a = alpha[from[col]];
        const float keep = 1.0f - a;
        to[0] = r * a + to[0] * keep;
        to[1] = gr * a + to[1] * keep;
        to[2] = b * a + to[2] * keep;
        to[3] = a + to[3] * keep;
      }
    }
  }

  // Straight alpha, as the renderer blends, with a clear row and column after it: a scaled
  // label must not pick up the edge of one that had its texture before.
  std::vector<std::uint32_t> argb_with_clear_edge() const {
    const std::size_t w = static_cast<std::size_t>(width) + 1;
    std::vector<std::uint32_t> out(w * (static_cast<std::size_t>(height) + 1), 0);
    const auto channel = [](float v) {  // rounded half up, as lround does for these
      return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const float* p = &rgba[pixel(x, y) * 4];
        if (p[3] <= 0.0f) continue;
        const float straight = 1.0f / p[3];
        out[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
            channel(p[3]) << 24 | channel(p[0] * straight) << 16 | channel(p[1] * straight) << 8 |
            channel(p[2] * straight);
      }
    return out;
  }
};

}  // namespace

struct TextPainter::Impl {
  explicit Impl(SDL_Renderer* to) : target(to), limit(to, kLargestLabel) {}
  SDL_Renderer* target;
  RasterLimit limit;
  Face regular;
  Face bold;
  std::vector<std::unique_ptr<Atlas>> atlases;
  std::vector<TextLine> lines;
  Spares spares;  // where the textures of labels that go are kept
  std::unordered_map<std::string, std::unique_ptr<Label>> labels;
  std::uint64_t frame = 0;

  Atlas* atlas(const TextStyle& style) {
    const Face& face = style.bold ? bold : regular;
    if (!face.ok || !(style.pixel_size >= 1.0f)) return nullptr;
    // Whole pixel sizes, so glyphs land on the output one to one.
    const float size = std::min(static_cast<float>(kLargestBake), std::round(style.pixel_size));
    return &atlas(style.bold, static_cast<int>(size));
  }

  Atlas& atlas(bool is_bold, int size) {
    for (auto& a : atlases)
      if (a->is(is_bold, size)) {
        a->used = frame;
        return *a;
      }
    atlases.push_back(std::make_unique<Atlas>(is_bold ? bold : regular, is_bold, size));
    atlases.back()->used = frame;
    return *atlases.back();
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

  static std::string key_of(const Atlas& atlas, std::string_view text, const TextStyle& style,
                            float width) {
    char style_key[112];
    std::snprintf(style_key, sizeof style_key, "|%d|%d|%02x%02x%02x|%d|%d|%02x%02x%02x%02x|%.2f",
                  atlas.size(), atlas.bold(), style.color.r, style.color.g, style.color.b,
                  static_cast<int>(style.align), style.shadow, style.outline.r, style.outline.g,
                  style.outline.b, style.outline.a, static_cast<double>(width));
    std::string key(text);
    return key += style_key;
  }

  Label* label(Atlas& atlas, std::string_view text, const TextStyle& style, float width) {
    std::string key = key_of(atlas, text, style, width);
    auto it = labels.find(key);
    if (it == labels.end()) {
      auto made = std::make_unique<Label>();
      build(*made, atlas, text, style, width);
      it = labels.emplace(std::move(key), std::move(made)).first;
    }
    it->second->used = frame;
    return it->second.get();
  }

  // The label of a text drawn in a box (none when it draws nothing) and where it lands.
  std::pair<const Label*, SDL_FRect> placed(std::string_view text, const TextStyle& style,
                                            glm::vec2 center, glm::vec2 size, float zoom) {
    Atlas* found = text.empty() ? nullptr : atlas(style);
    if (!found) return {nullptr, {0, 0, 0, 0}};
    const float fit = fit_of(style);
    const Label* made = label(*found, text, style, size.x / fit);
    if (!made->texture) return {nullptr, {0, 0, 0, 0}};
    const float k = fit * made->enlarge * zoom;
    SDL_FRect to{center.x + static_cast<float>(made->left) * k,
                 center.y + static_cast<float>(made->top) * k, static_cast<float>(made->width) * k,
                 static_cast<float>(made->height) * k};
    if (std::abs(k - 1.0f) < 1e-4f) {  // on whole pixels, so that drawing is a plain copy
      to.x = std::round(to.x);
      to.y = std::round(to.y);
    }
    return {made, to};
  }

  // One drawing of every glyph: soft (the blurred twin) or sharp, dropped by `drop` em.
  struct Layer {
    bool soft;
    float drop;
    SDL_Color color;
    float opacity;
    int times = 1;
  };

  static std::vector<Layer> layers(const TextStyle& style) {
    std::vector<Layer> out;
    if (style.shadow) out.push_back({true, kShadowDrop, {0, 0, 0, 255}, kShadowOpacity});
    // A dark halo round the letters from their blurred twin, twice for a firm edge: it reads on
    // white and on sky alike.
    if (style.outline.a > 0)
      out.push_back({true, 0.0f, style.outline, style.outline.a / 255.0f, 2});
    out.push_back({false, 0.0f, style.color, 1.0f});
    return out;
  }

  struct Placed {
    const Glyph* glyph;
    int x, y;
    const Layer* layer;
  };

  // Lays the text out as it is drawn, each of `drawings` in turn (the shadow's and the halo's
  // glyphs, then the sharp ones), onto a canvas as large as they cover, not yet painted; false
  // when nothing shows, or what shows lies too far out to place.
  bool lay_out(Atlas& atlas, std::string_view text, const TextStyle& style, float width,
               const std::vector<Layer>& drawings, std::vector<Placed>& placed, Canvas& canvas) {
    wrap(atlas, text, width);
    const Face& face = atlas.face();
    const float em_px = static_cast<float>(atlas.size());
    const float line_height = face.line_height * em_px;
    const float first_baseline =
        -line_height * static_cast<float>(lines.size()) * 0.5f + face.ascent * em_px;
    const float half_width = width * 0.5f;
    int right = 0, bottom = 0;
    bool too_far = false;
    for (const Layer& layer : drawings) {
      float baseline = first_baseline + layer.drop * em_px;
      for (const TextLine& line : lines) {
        const float start = style.align == TextAlign::Left    ? -half_width
                            : style.align == TextAlign::Right ? half_width - line.width
                                                              : -line.width * 0.5f;
        walk(atlas, text, line.begin, line.end, [&](const Glyph& g, float pen) {
          const float x = start + pen + g.left, y = baseline + g.top;
          if (g.width <= 0 || too_far) return;
          too_far = !(std::fabs(x) < kFarthest && std::fabs(y) < kFarthest);
          if (too_far) return;
          const Placed p{&g, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                         &layer};
          if (placed.empty()) {
            canvas.left = p.x;
            canvas.top = p.y;
          }
          canvas.left = std::min(canvas.left, p.x);
          canvas.top = std::min(canvas.top, p.y);
          right = placed.empty() ? p.x + g.width : std::max(right, p.x + g.width);
          bottom = placed.empty() ? p.y + g.height : std::max(bottom, p.y + g.height);
          placed.push_back(p);
        });
        baseline += line_height;
      }
    }
    canvas.width = right - canvas.left;
    canvas.height = bottom - canvas.top;
    return !placed.empty() && !too_far;
  }

  void build(Label& label, Atlas& atlas, std::string_view text, const TextStyle& style,
             float width) {
    const std::vector<Layer> drawings = layers(style);
    std::vector<Placed> placed;
    Canvas canvas;
    if (!lay_out(atlas, text, style, width, drawings, placed, canvas)) return;
    const double share =
        limit.share({Spares::side(canvas.width), Spares::side(canvas.height)}, kLabelBytesPerPixel);
    if (share < 1.0) return build_smaller(label, atlas, text, style, width, share);
    canvas.rgba.assign(canvas.pixel(0, canvas.height) * 4, 0.0f);
    for (const Placed& p : placed)
      canvas.over(*p.glyph, p.layer->soft ? p.glyph->soft : p.glyph->sharp, p.x, p.y,
                  p.layer->color, p.layer->opacity, p.layer->times);
    label.texture = spares.take(target, canvas.width, canvas.height);
    if (!label.texture) {
      std::fprintf(stderr, "suzul: cannot make a text label: %s\n", SDL_GetError());
      return;
    }
    const std::vector<std::uint32_t> pixels = canvas.argb_with_clear_edge();
    const SDL_Rect at{0, 0, canvas.width + 1, canvas.height + 1};
    SDL_UpdateTexture(label.texture, &at, pixels.data(), at.w * 4);
    label.left = canvas.left;
    label.top = canvas.top;
    label.width = canvas.width;
    label.height = canvas.height;
  }

  // Baked at `share` of the size, and drawn larger by as much.
  void build_smaller(Label& label, const Atlas& atlas, std::string_view text,
                     const TextStyle& style, float width, double share) {
    const int size = static_cast<int>(std::floor(atlas.size() * share));
    if (size < 1) {
      std::fprintf(stderr, "suzul: a text of %zu bytes is too large to draw\n", text.size());
      return;
    }
    const float enlarge = static_cast<float>(atlas.size()) / static_cast<float>(size);
    build(label, this->atlas(atlas.bold(), size), text, style, width / enlarge);
    label.enlarge *= enlarge;
  }
};

TextPainter::TextPainter(SDL_Renderer* target, const std::filesystem::path& fonts)
    : impl_(std::make_unique<Impl>(target)) {
  impl_->regular.load(fonts / "DejaVuSans.ttf");
  impl_->bold.load(fonts / "DejaVuSans-Bold.ttf");
}

TextPainter::~TextPainter() {
  for (const auto& [key, label] : impl_->labels)
    if (label->texture) SDL_DestroyTexture(label->texture);
}

const std::vector<TextLine>& TextPainter::wrap(std::string_view text, const TextStyle& style,
                                               float width) {
  impl_->lines.clear();
  if (Atlas* atlas = impl_->atlas(style)) impl_->wrap(*atlas, text, width);
  return impl_->lines;
}

glm::vec2 TextPainter::extent(std::string_view text, const TextStyle& style, float width) {
  Atlas* atlas = impl_->atlas(style);
  if (!atlas || text.empty()) return {0.0f, 0.0f};
  const float fit = fit_of(style);
  impl_->wrap(*atlas, text, width / fit);
  float widest = 0.0f;
  for (const TextLine& line : impl_->lines) widest = std::max(widest, line.width);
  const float line_height = atlas->face().line_height * static_cast<float>(atlas->size());
  return glm::vec2(widest, line_height * static_cast<float>(impl_->lines.size())) * fit;
}

void TextPainter::bake(std::string_view text, const TextStyle& style, glm::vec2 size) {
  if (Atlas* atlas = impl_->atlas(style); atlas && !text.empty())
    impl_->label(*atlas, text, style, size.x / fit_of(style));
}

bool TextPainter::baked(std::string_view text, const TextStyle& style, glm::vec2 size) {
  const Atlas* atlas = impl_->atlas(style);
  return !atlas || text.empty() ||
         impl_->labels.contains(Impl::key_of(*atlas, text, style, size.x / fit_of(style)));
}

SDL_FRect TextPainter::where(std::string_view text, const TextStyle& style, glm::vec2 center,
                             glm::vec2 size, float zoom) {
  return impl_->placed(text, style, center, size, zoom).second;
}

void TextPainter::draw(std::string_view text, const TextStyle& style, glm::vec2 center,
                       glm::vec2 size, float zoom) {
  const auto [label, to] = impl_->placed(text, style, center, size, zoom);
  if (!label) return;
  SDL_SetTextureAlphaMod(label->texture, style.color.a);
  const SDL_Rect from{0, 0, label->width, label->height};
  copy_shown(impl_->target, label->texture, from, to);
}

void TextPainter::end_frame() {
  ++impl_->frame;
  auto& atlases = impl_->atlases;
  const std::uint64_t now = impl_->frame;
  std::erase_if(atlases, [&](const auto& a) { return now - a->used > kUnusedFrames; });
  // Labels whose text changed (a score) go soon.
  if (now % kLabelSweepEvery == 0)
    std::erase_if(impl_->labels, [&](const auto& entry) {
      if (now - entry.second->used <= kLabelUnusedFrames) return false;
      impl_->spares.give(entry.second->texture);
      return true;
    });
}

}  // namespace eng
