#pragma once
// Text on the interface: DejaVu Sans, regular and bold, glyphs baked on first use per face and
// pixel size, each with a blurred twin for a soft shadow. A label is composed once per text,
// size and colour into a texture of its own, and drawn as one copy while it stays the same.
#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>
#include <glm/vec2.hpp>

struct SDL_Renderer;

namespace eng {

inline const std::filesystem::path kFontFolder = "/usr/share/fonts/truetype/dejavu";

enum class TextAlign { Left, Center, Right };
constexpr std::array<std::string_view, 3> words_of(TextAlign) {
  return {"left", "center", "right"};
}

struct TextStyle {
  float pixel_size = 64.0f;  // em size in output pixels, as laid out
  bool bold = true;
  SDL_Color color{255, 255, 255, 255};
  TextAlign align = TextAlign::Center;
  bool shadow = true;
  SDL_Color outline{0, 0, 0, 0};  // drawn round the letters unless fully transparent
};

// Where each line of a wrapped text is: byte ranges into it and widths in pixels.
struct TextLine {
  std::size_t begin;
  std::size_t end;
  float width;
};

class TextPainter {
 public:
  explicit TextPainter(SDL_Renderer* target, const std::filesystem::path& fonts = kFontFolder);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws UTF-8 `text` wrapped at the width of the box (`center`, `size`, output pixels) and
  // centred on it vertically, then scaled by `zoom` about the box's centre.
  void draw(std::string_view text, const TextStyle& style, glm::vec2 center, glm::vec2 size,
            float zoom = 1.0f);
  // Where draw() puts the label, in output pixels; empty when it draws nothing.
  SDL_FRect where(std::string_view text, const TextStyle& style, glm::vec2 center, glm::vec2 size,
                  float zoom = 1.0f);
  // The lines `text` wraps into at `width` pixels (no limit at 0 or less).
  const std::vector<TextLine>& wrap(std::string_view text, const TextStyle& style, float width);
  // The room `text` takes when drawn in a box `width` pixels wide: its widest line, and its
  // lines' height.
  glm::vec2 extent(std::string_view text, const TextStyle& style, float width);
  // Makes the label draw() would draw, so that drawing it later costs no frame.
  void bake(std::string_view text, const TextStyle& style, glm::vec2 size);
  // Whether drawing it would draw a label made before (or nothing).
  bool baked(std::string_view text, const TextStyle& style, glm::vec2 size);
  // Lets go of glyphs and labels unused for a while.
  void end_frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
