#pragma once
// Short effects over the whole screen that game code asks for: the world view shakes and a
// colour flashes over it, both fading within a fraction of a second of real time.
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/core/reflect.hpp"

namespace eng {

class ScreenFeel {
 public:
  void shake(float strength);  // world units of the first offset; the strongest request counts
  void flash(float opacity, Color color);
  void advance(double seconds);  // once a frame, in unscaled time

  glm::vec2 shake_offset() const;  // of this frame, in world units
  float flash_opacity() const { return flash_; }
  Color flash_color() const { return color_; }

 private:
  float shake_ = 0;
  float flash_ = 0;
  Color color_;
  std::uint32_t ticks_ = 0;  // turns the shake's direction from frame to frame
};

}  // namespace eng
