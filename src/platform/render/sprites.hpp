#pragma once
// The game's SVG pictures rasterised at exactly the size they are drawn, so that drawing them is
// a plain copy, and packed into a few large textures (atlas pages) so that a frame switches
// textures rarely. A page that has gone unused for a while is let go with every raster on it.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_rect.h>
#include <glm/vec2.hpp>

#include "platform/render/raster_limit.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

// An SVG's viewBox: x, y, width, height, and where its value lies in the file's text.
struct ViewBox {
  double x = 0, y = 0, w = 0, h = 0;
  std::size_t begin = 0, end = 0;
  std::size_t root_end = 0;  // where the root element's attributes end
  bool bandable = false;     // its root has no width or height of its own: made at any size
};

// A top-level element of an SVG: where its text lies, and the rows of the viewBox it can paint
// (all of them when that is not plain from its attributes).
struct SvgPiece {
  std::size_t begin = 0, end = 0;
  double top = -HUGE_VAL, bottom = HUGE_VAL;
};

// The root's content cut into its top-level elements; empty when it cannot be cut.
std::vector<SvgPiece> svg_pieces(const std::string& svg, std::size_t from, std::size_t to);

// A few rows of a raster: the columns any of them draws on, and the run through the middle that
// every one of them covers fully (none where the middle is not covered).
struct Band {
  int top = 0, rows = 0;
  int drawn_x = 0, drawn_w = 0;
  int solid_x = 0, solid_w = 0;
};

// What a raster hides of what lies under it.
struct Shape {
  bool opaque = false;  // every pixel fully covered
  // Fully covered rectangles through the middle, relative to the raster: the widest and the
  // tallest (empty where the middle is not covered). A rounded panel hides what lies in either.
  std::array<SDL_Rect, 2> solid{};
  // Where any pixel is not clear: blended outside it, the picture leaves what is under it as it
  // is.
  SDL_Rect drawn{0, 0, 0, 0};
  // Its rows band by band, where copying them so saves more than its copies cost (a round
  // figure: half of its rectangle clear, most of the rest covered); otherwise none.
  std::shared_ptr<const std::vector<Band>> bands;
};
// The shape of a 32-bit surface with an alpha channel.
Shape shape_of(const SDL_Surface& surface);

// Where a raster lies: its page and its rectangle there.
struct Picture {
  SDL_Texture* texture = nullptr;
  SDL_Rect from{0, 0, 0, 0};
  Shape shape;
  explicit operator bool() const { return texture != nullptr; }
};

class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* target, std::filesystem::path folder);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The raster of the size of `pixels` (rounded to whole pixels) of `name`.svg from the folder,
  // made now if need be; empty when the file is missing or broken (said once on stderr).
  Picture get(const std::string& name, glm::vec2 pixels);
  // That raster if it exists (then it counts as used); empty otherwise.
  Picture find(const std::string& name, glm::vec2 pixels);
  // Something to draw until that raster is made: another size of it, else a draft at an
  // eighth of the size, made now if `draft` (else nothing).
  Picture stand_in(const std::string& name, glm::vec2 pixels, bool draft = true);
  // Works about `seconds` toward what stand_in() would draw, a draft made in bands; true once
  // there is one (or cannot be).
  bool make_draft(const std::string& name, glm::vec2 pixels, double seconds);
  // Whether stand_in() has something to draw at once (or never will).
  bool drafted(const std::string& name);
  // Works about `seconds` toward that raster (a band of rows at a time, as many as fit, at
  // least one, over several calls); true once it exists or cannot.
  bool make(const std::string& name, glm::vec2 pixels, double seconds);
  // About how long making that raster whole takes, from what earlier ones took.
  double cost(const std::string& name, glm::vec2 pixels);
  // Lets go of pages unused since the output last changed size, once it has kept its new size
  // for many frames: a resized window leaves old sizes behind. Pictures of a scene not shown for
  // a while stay, sharp when it shows again (the shop after a run).
  void end_frame(glm::ivec2 output);
  std::size_t pages() const { return pages_.size(); }
  // How many times pages were let go: pictures drawn before may be gone.
  std::uint64_t pages_dropped() const { return pages_dropped_; }

  using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

 private:
  struct Page;
  struct Raster {
    glm::ivec2 size;
    Page* page;
    SDL_Rect rect;
    Shape shape;
  };
  struct Entry {
    bool broken = false;
    std::string svg;  // the file, read once
    std::optional<ViewBox> box;
    float aspect = 0.0f;  // width / height of the picture as drawn by its author
    std::vector<Raster> rasters;
    double fixed_seconds = 0;      // of every raster, whatever its size: reading the file
    double seconds_per_pixel = 0;  // its own rate, once measured
    std::vector<SvgPiece> pieces;  // a band is drawn from those that reach its rows
    std::size_t body_end = 0;      // where the root's closing tag begins
  };
  // A large raster being made band by band.
  struct Making {
    std::string name;
    glm::ivec2 size;
    SurfacePtr surface;
    int next_row;
  };
  // The size of the raster made for a picture drawn `pixels` large: its own, or a share of it
  // within the limit, stretched when drawn.
  glm::ivec2 made_size(glm::vec2 pixels) const;
  static bool bandable(const Entry& entry);
  void drop_stale_making();
  bool draw_band(Entry& entry, SDL_Surface& into, int first, int rows);
  static std::string band_svg(const Entry& entry, glm::ivec2 size, int first, int rows);
  static double covered(const Entry& entry, glm::ivec2 size, int first, int rows);
  int band_rows(const Entry& entry, glm::ivec2 size, int first, double seconds) const;
  void learn(Entry& entry, std::uint64_t ticks, double pixels);
  double rate(const Entry& entry) const;
  SurfacePtr covered_and_fitted(const Entry& entry, glm::ivec2 size) const;
  Raster* keep(const std::string& name, Entry& entry, glm::ivec2 size, SurfacePtr drawn);
  Raster* exact(Entry& entry, glm::ivec2 size);
  Entry* entry(const std::string& name);
  bool load(const std::string& name, Entry& entry);
  Raster* rasterise(const std::string& name, Entry& entry, glm::ivec2 size);
  Page* place(glm::ivec2 size, SDL_Rect& rect);
  bool upload(Page& page, const SDL_Rect& rect, const SDL_Surface& raster);
  Picture picture(Raster& raster);

  SDL_Renderer* target_;
  std::filesystem::path folder_;
  std::uint32_t format_;
  RasterLimit limit_;
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::unique_ptr<Page>> pages_;
  Page* open_ = nullptr;  // the page new small rasters go to
  std::unique_ptr<Making> making_;
  std::uint64_t frame_ = 0;
  glm::ivec2 output_{0, 0};
  std::uint64_t pages_dropped_ = 0;
  std::uint64_t resized_at_ = 0;     // the frame in which the output took its size
  double seconds_per_pixel_ = 5e-9;  // of rasterising, per pixel each element paints, as measured
  double seconds_per_byte_ = 1e-7;   // of reading a file, as measured
};

// Whole output pixels for a picture drawn `pixels` large: at least one, at most the largest.
// Its raster may be smaller (SpriteCache::made_size).
glm::ivec2 raster_size(glm::vec2 pixels);

}  // namespace eng
