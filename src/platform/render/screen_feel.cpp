/*
 * Keeps one decaying strength each for shake and flash: requests can only raise them, advance()
 * fades both, and shake_offset() turns the shake into a displacement.
 */
#include "platform/render/screen_feel.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kShakeFade = 0.09;  // seconds for a shake to fall to a third
constexpr double kFlashFade = 0.07;
constexpr float kGone = 0.004f;
constexpr float kGoldenAngle = 2.39996f;  // radians: successive directions never line up
}  // namespace

void ScreenFeel::shake(float strength) {
  shake_ = std::max(shake_, strength);
}

void ScreenFeel::flash(float opacity, Color color) {
  // A weaker flash leaves the current one and its colour alone; an equal one takes over the
  // colour.
  if (opacity < flash_) return;
  flash_ = std::min(opacity, 1.0f);
  color_ = color;
}

void ScreenFeel::advance(double seconds) {
  ++ticks_;
  shake_ *= static_cast<float>(std::exp(-seconds / kShakeFade));
  flash_ *= static_cast<float>(std::exp(-seconds / kFlashFade));
  // Exponential decay alone would linger; shake_offset() tests for this exact zero.
  if (shake_ < kGone) shake_ = 0;
  if (flash_ < kGone) flash_ = 0;
}

glm::vec2 ScreenFeel::shake_offset() const {
  if (shake_ == 0) return glm::vec2(0.0f);
  const float angle = static_cast<float>(ticks_) * kGoldenAngle;
  return shake_ * glm::vec2(std::cos(angle), std::sin(angle));
}

}  // namespace eng
