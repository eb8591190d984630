#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

namespace eng {

// A picture in the world, centred on its object, `size` world units large.
class SpriteRenderer : public Behaviour<SpriteRenderer> {
 public:
  Sprite sprite;
  glm::vec2 size{1.0f, 1.0f};
  int order = 0;  // drawing order: higher on top
  Color color;
  float flash = 0;  // 0 to 1: white laid over the picture, as a hit shows
  static void describe(Fields<SpriteRenderer>& f) {
    f("sprite", &SpriteRenderer::sprite)("size", &SpriteRenderer::size)(
        "order", &SpriteRenderer::order)("color", &SpriteRenderer::color)("flash",
                                                                          &SpriteRenderer::flash);
  }
};

// The world camera: orthographic, `height` world units tall, centred on its object.
class Camera : public Behaviour<Camera> {
 public:
  float height = 10.0f;
  Color background{0, 0, 0, 255};
  static void describe(Fields<Camera>& f) {
    f("height", &Camera::height)("background", &Camera::background);
  }
};

}  // namespace eng
