#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/object.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace eng {

void Animator::set_trigger(const std::string& name) {
  events().add(EventKind::Trigger, name, object().name());
  std::istringstream entries(clips);
  std::string entry;
  while (entries >> entry) {
    const auto first = entry.find(':');
    const auto second = entry.find(':', first + 1);
    if (first == std::string::npos || entry.substr(0, first) != name) continue;
    playing_.clip = entry.substr(first + 1, second - first - 1);
    playing_.length = second == std::string::npos ? 0.4f : std::stof(entry.substr(second + 1));
    playing_.elapsed = 0;
  }
}

void Animator::start() {
  if (!on_start.empty()) set_trigger(on_start);
}

void Animator::update() {
  playing_.elapsed += static_cast<float>(clock().unscaled_delta);
}

float Animator::progress() const {
  if (playing_.length <= 0) return 1.0f;
  return std::clamp(playing_.elapsed / playing_.length, 0.0f, 1.0f);
}

float Animator::scale() const {
  const float t = progress();
  if (playing_.clip == "pop") {
    // Overshoots a little before settling, like a spring.
    const float s = 1.70158f * 1.5f;
    const float u = t - 1.0f;
    return 1.0f + u * u * ((s + 1.0f) * u + s);
  }
  if (playing_.clip == "burst") return 0.6f + 0.6f * std::sqrt(t);
  if (playing_.clip == "pulse")
    return 1.0f + 0.06f * std::sin(playing_.elapsed / std::max(playing_.length, 0.01f) * 6.2832f);
  return 1.0f;
}

float Animator::alpha() const {
  if (playing_.clip == "burst") return 1.0f - progress() * progress();
  return playing_.clip == "fade_in" ? progress() : 1.0f;
}

glm::vec2 Animator::offset() const {
  const float remaining = 1.0f - progress();
  const float eased = remaining * remaining * remaining;
  constexpr float kDistance = 600.0f;
  if (playing_.clip == "slide_up") return {0.0f, -kDistance * eased};
  if (playing_.clip == "slide_down") return {0.0f, kDistance * eased};
  if (playing_.clip == "slide_left") return {kDistance * eased, 0.0f};
  if (playing_.clip == "slide_right") return {-kDistance * eased, 0.0f};
  if (playing_.clip == "shake" && remaining > 0)
    return {18.0f * remaining * std::sin(playing_.elapsed * 60.0f), 0.0f};
  return {0.0f, 0.0f};
}

}  // namespace eng
