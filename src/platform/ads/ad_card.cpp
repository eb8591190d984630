/*
 * Draws the simulated advertisement and handles the release that closes it. Both paths start from
 * the ads object's on-screen state and do nothing when there is none. Layout is given in reference
 * canvas units and turned into output pixels by one helper, and the drawn close button and its hit
 * test share one box, so they cannot drift apart. The card's words are built as plain data first,
 * apart from the renderer, and then painted line by line.
 */
#include "platform/ads/ad_card.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/lang/texts.hpp"
#include "platform/ui/layout.hpp"

namespace eng {

namespace {

constexpr SDL_Color kBackdrop{20, 18, 28, 255};
constexpr SDL_Color kCard{43, 37, 64, 255};
constexpr SDL_Color kTrack{70, 62, 98, 255};
constexpr SDL_Color kProgress{255, 198, 58, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDim{184, 176, 208, 255};
constexpr SDL_Color kGreen{63, 207, 74, 255};
constexpr SDL_Color kGrey{96, 90, 120, 255};

// A box of the 1080×1920 reference canvas (centre, y up, size) on the output, fitted as the
// interface is.
SDL_FRect on_output(glm::vec2 center, glm::vec2 size, glm::vec2 output) {
  // Canvas y grows upwards and pixel y downwards, so the top edge comes from the centre plus half
  // the height. On a 540×960 output at scale 0.5, the close button (y -470, 620×150) lands at x
  // 115, y 677.5, sized 310×75.
  const float s = canvas_scale(output);
  return {output.x * 0.5f + (center.x - size.x * 0.5f) * s,
          output.y * 0.5f - (center.y + size.y * 0.5f) * s, size.x * s, size.y * s};
}

// Shared by the button's box and its label, so moving or resizing the button here keeps the two
// together.
constexpr float kCloseY = -470.0f;
constexpr glm::vec2 kCloseSize{620.0f, 150.0f};

// The full length of the countdown, against which draw measures the time left; it must match what
// seconds_left counts down from for the progress bar to start empty.
double length_of(const SimulatedAds::OnScreen& shown) {
  return shown.rewarded ? SimulatedAds::kRewardSeconds : SimulatedAds::kInterstitialCloseAfter;
}

const TextKey kTitle{"reklam.baslik"};
const TextKey kRewardedKind{"reklam.odulluvideo"};
const TextKey kInterstitialKind{"reklam.gecis"};
const TextKey kTestAd{"reklam.deneme"};
const TextKey kWatchToEnd{"reklam.sonunakadar"};
const TextKey kEarned{"reklam.odulkazanildi"};
const TextKey kCloseSoon{"reklam.birazdan"};
const TextKey kOver{"reklam.bitti"};
const TextKey kClose{"reklam.kapat"};
const TextKey kCloseUnrewarded{"reklam.odulsuzkapat"};

const TextKey& close_label(const SimulatedAds::OnScreen& shown) {
  return shown.rewarded && !shown.earned ? kCloseUnrewarded : kClose;
}

// A rewarded advertisement goes by whether the reward is earned, even if it can already be closed;
// an interstitial goes by whether it can be closed.
const TextKey& status_line(const SimulatedAds::OnScreen& shown) {
  if (shown.rewarded) return shown.earned ? kEarned : kWatchToEnd;
  return shown.closable ? kOver : kCloseSoon;
}

}  // namespace

std::vector<AdCardLine> ad_card_lines(
    const SimulatedAds::OnScreen& shown,
    const std::function<const std::string&(const TextKey&)>& text_of) {
  std::vector<AdCardLine> lines{
      {text_of(kTitle), 150.0f, 470.0f, {900.0f, 200.0f}, kWhite},
      {text_of(shown.rewarded ? kRewardedKind : kInterstitialKind),
       60.0f,
       330.0f,
       {900.0f, 90.0f},
       kDim},
      {text_of(kTestAd) + " · " + shown.unit, 36.0f, 250.0f, {900.0f, 60.0f}, kDim},
      {text_of(status_line(shown)),
       52.0f,
       -150.0f,
       {900.0f, 130.0f},
       shown.earned ? kGreen : kDim}};
  // Rounded up, so 4.2 seconds left reads 5 and 0.2 still reads 1; at zero the number is left out
  // instead of showing 0.
  if (const int seconds = static_cast<int>(std::ceil(shown.seconds_left)); seconds > 0)
    lines.push_back({std::to_string(seconds), 240.0f, 40.0f, {600.0f, 280.0f}, kWhite});
  if (shown.closable)
    lines.push_back({text_of(close_label(shown)), 60.0f, kCloseY, kCloseSize, kWhite});
  return lines;
}

std::optional<SDL_FRect> ad_close_button(const SimulatedAds::OnScreen& shown, glm::vec2 output) {
  if (!shown.closable) return std::nullopt;
  return on_output({0.0f, kCloseY}, kCloseSize, output);
}

void release_on_ad(SimulatedAds& ads, glm::vec2 pixel, glm::vec2 output) {
  const auto shown = ads.on_screen();
  if (!shown) return;
  const auto button = ad_close_button(*shown, output);
  if (!button) return;
  // The left and top edges count as on the button, the right and bottom do not: a button from x
  // 115, 310 wide, takes 115 but not 425.
  const bool on = pixel.x >= button->x && pixel.x < button->x + button->w && pixel.y >= button->y &&
                  pixel.y < button->y + button->h;
  if (on) ads.close_on_screen();
}

AdCard::AdCard(SDL_Renderer* target, const std::filesystem::path& fonts)
    : target_(target), text_(target, fonts) {}

void AdCard::fill(SDL_FRect box, SDL_Color color) {
  SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(target_, &box);
}

void AdCard::write(std::string_view text, float size, SDL_Color color, SDL_FRect box) {
  TextStyle style;
  style.pixel_size = size * scale_;
  style.color = color;
  text_.draw(text, style, {box.x + box.w * 0.5f, box.y + box.h * 0.5f}, {box.w, box.h});
}

void AdCard::draw(const SimulatedAds& ads) {
  const auto shown = ads.on_screen();
  if (!shown) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  const glm::vec2 output(static_cast<float>(w), static_cast<float>(h));
  // Set before any text is drawn, because write multiplies each font size by it; taken anew on
  // each draw, so it follows a resized output.
  scale_ = canvas_scale(output);
  const auto at = [&](float y, glm::vec2 size) { return on_output({0.0f, y}, size, output); };
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  // Painted back to front: backdrop, card, progress bar, close button, then the words on top.
  fill({0.0f, 0.0f, output.x, output.y}, kBackdrop);
  fill(at(0.0f, {940.0f, 1400.0f}), kCard);
  // With a quarter of the time left this is 0.75, and the 700-unit track gets a 525-unit bar. The
  // clamp below keeps the bar within its track.
  const float done = 1.0f - static_cast<float>(shown->seconds_left / length_of(*shown));
  SDL_FRect track = at(-260.0f, {700.0f, 36.0f});
  fill(track, kTrack);
  // Only the width shrinks, so the bar grows from the track's left edge.
  track.w *= std::clamp(done, 0.0f, 1.0f);
  fill(track, kProgress);
  if (const auto button = ad_close_button(*shown, output))
    fill(*button, shown->rewarded && !shown->earned ? kGrey : kGreen);
  // The return type is spelled out because a lambda would otherwise return a copy, and the
  // reference passed on by std::function would dangle.
  const auto words = [&](const TextKey& key) -> const std::string& { return ads.text_of(key); };
  for (const AdCardLine& line : ad_card_lines(*shown, words))
    write(line.words, line.font_size, line.color, at(line.y, line.size));
  text_.end_frame();
}

}  // namespace eng
