#pragma once
// The simulated advertisement as the player sees it: it covers the whole output with a
// "Reklam" card, its countdown, and a close button once one is offered.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>
#include <glm/vec2.hpp>

#include "platform/ads/simulated.hpp"
#include "platform/render/font.hpp"

struct SDL_Renderer;

namespace eng {

class AdCard {
 public:
  explicit AdCard(SDL_Renderer* target, const std::filesystem::path& fonts = kFontFolder);
  // Over whatever was drawn; nothing when no advertisement is on screen.
  void draw(const SimulatedAds& ads);

 private:
  void fill(SDL_FRect box, SDL_Color color);
  void write(std::string_view text, float size, SDL_Color color, SDL_FRect box);

  SDL_Renderer* target_;
  TextPainter text_;
  float scale_ = 1.0f;
};

// A line of words on the card, on the 1080×1920 reference canvas: its box's centre height and
// size, its em size and colour.
struct AdCardLine {
  std::string words;
  float font_size;
  float y;
  glm::vec2 size;
  SDL_Color color;
};
// Every line of the card for what is on screen, in `words`' language.
std::vector<AdCardLine> ad_card_lines(
    const SimulatedAds::OnScreen& shown,
    const std::function<const std::string&(const TextKey&)>& words);

// The close button of what is on screen, in output pixels; none while it cannot be closed.
std::optional<SDL_FRect> ad_close_button(const SimulatedAds::OnScreen& shown, glm::vec2 output);

// A press released at `pixel` while an advertisement shows: on its close button, it closes.
void release_on_ad(SimulatedAds& ads, glm::vec2 pixel, glm::vec2 output);

}  // namespace eng
