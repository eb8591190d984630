#pragma once
// Draws a World into an SDL_Renderer: cleared to the camera's background, the sprites seen by
// the first active camera, then every canvas of the interface on top.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>

#include "platform/render/font.hpp"
#include "platform/render/screen_feel.hpp"
#include "platform/render/sprites.hpp"
#include "platform/render/tints.hpp"
#include "platform/ui/layout.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Camera;
class Image;
class Object;
class SpriteRenderer;
class Text;

// Whether a sprite drawn at its object's screen angle would show upside down, as a gun turned
// to face left by a half turn about y would: then it is flipped vertically to stay upright.
bool drawn_flipped(const Object& object);

class Renderer {
 public:
  Renderer(SDL_Renderer* target, std::filesystem::path sprites,
           const std::filesystem::path& fonts = kFontFolder);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // One frame over the whole output (SDL_GetRendererOutputSize), shaken and flashed as `feel`
  // says; the caller presents it.
  void draw(const World& world, const ScreenFeel& feel);
  // Works about `seconds` toward what the next frame shows, so that a first screen drawn after it
  // shows at once: a draft of each of its pictures (made in bands) and each of its labels. True
  // once nothing is left; the first frame then draws what was made, rasterising nothing more.
  bool prepare(const World& world, double seconds);
  // At most this long rasterising a frame's pictures (none: no limit, every picture sharp in
  // its first frame): the rest are drawn from a smaller raster for a few frames.
  void set_raster_budget(double seconds);

 private:
  struct View {
    glm::vec2 eye;     // world point at the output's centre
    float pixels;      // output pixels per world unit
    glm::vec2 output;  // in pixels
  };
  // Where a sprite lands: its laid-out size, centre and scale; nothing when off the output.
  struct Placement {
    glm::vec2 laid_out, center;
    float scale;
  };
  glm::vec2 output() const;
  static View view_of(const Camera& camera, glm::vec2 output, glm::vec2 shake);
  static std::optional<Placement> placement(const SpriteRenderer& sprite, const View& view);
  void clear(const Camera* camera);
  // False when the camera cannot draw (then nothing is drawn).
  bool draw_world(const World& world, const Camera& camera, glm::vec2 output, glm::vec2 shake);
  // Whether it was drawn.
  bool draw_sprite(const SpriteRenderer& sprite, const View& view);
  // Draws the lowest sprite as the frame's clear, when it can be one; whether it was.
  bool draw_backdrop(const SpriteRenderer& sprite, const View& view);
  // The picture of `sprite` for `pixels`, within the frame's budget.
  Picture picture(const std::string& sprite, glm::vec2 pixels);
  // Where a picture `pixels` large lands drawn times `zoom` about `center`.
  static SDL_FRect placed(glm::vec2 pixels, glm::vec2 center, float zoom);
  void copy(const Picture& picture, SDL_Color color, const SDL_FRect& to);
  void draw_flash(glm::vec2 output, const ScreenFeel& feel);
  void draw_interface();
  void draw_image(const Image& image, const UiNode& node, std::size_t order);
  void draw_picture(const std::string& sprite, SDL_Color color, const UiNode& node,
                    std::size_t order);
  // A plain copy drawn at `order` in the parts that no later cover hides, its own covered
  // pixels unblended; any other copy whole.
  void copy_uncovered(const Picture& picture, SDL_Color color, const SDL_FRect& to,
                      std::size_t order);
  // The part of a plain copy to `to` that lands on `part`.
  void copy_part(const Picture& picture, const SDL_FRect& to, const SDL_FRect& part);
  // A plain copy's parts band by band (its bands' covered columns unblended if `unblended`),
  // without the columns each band leaves clear.
  void copy_banded(const Picture& picture, SDL_Color color, const SDL_FRect& to, bool unblended);
  // That part copied over what is under it, `color` laid on (opaque pixels only).
  void copy_part_unblended(const Picture& picture, SDL_Color color, const SDL_FRect& to,
                           const SDL_FRect& part);
  void draw_text(const Text& text, const UiNode& node, std::size_t order);
  // The fully covered rectangles of the interface's pictures as laid out for this frame.
  void find_covers();
  // Whether what is drawn at `order` (0: the world, n + 1: the interface's n-th node) within
  // `bounds` lies wholly under a covered rectangle drawn after it.
  bool hidden(const SDL_FRect& bounds, std::size_t order) const;
  static TextStyle style_of(const Text& text, float scale, float alpha);

  // Pictures of hidden objects, templates and panels, at the sizes they would be drawn, and the
  // letters of hidden texts: kept, and made a few at a time after the frame, so showing them
  // later costs no frame.
  void look_ahead(const World& world, const Camera* camera, glm::vec2 output);
  // Says a problem with the scene's data on stderr, once, rather than every frame.
  void report(const std::string& problem);

  SDL_Renderer* target_;
  bool software_ = false;
  SpriteCache sprites_;
  TintCache tints_;
  TextPainter text_;
  UiLayout layout_;
  struct Cover {
    SDL_FRect rect;
    std::size_t order;  // of the node that draws it
  };
  std::vector<Cover> covers_;
  // Past this many parts a picture is drawn over more than its shown pixels, in fewer copies.
  static constexpr std::size_t kMostParts = 48;
  static constexpr float kLeastCut = 160.0f * 160.0f;  // output pixels
  std::vector<SDL_FRect> shown_, blended_;             // reused by copy_uncovered
  std::vector<const SpriteRenderer*> queue_;
  struct Wanted {
    std::string sprite;
    glm::vec2 pixels;
  };
  std::vector<Wanted> ahead_;
  std::vector<Wanted> soon_;  // drawn from a stand-in this frame
  struct Label {
    std::string text;
    TextStyle style;
    glm::vec2 size;
  };
  std::vector<Label> labels_ahead_;
  double budget_ = -1;
  bool prepared_ = false;        // the first screen was prepared before its first frame,
  bool prepared_first_ = false;  // which then draws it as prepared, rasterising nothing more
  double spent_ = 0;
  UiLayout hidden_;
  std::uint64_t frames_ = 0;
  std::unordered_set<std::string> reported_;
};

}  // namespace eng
