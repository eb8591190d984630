#pragma once
// Where every interface object lands on the output: canvases laid out on the 1080×1920
// reference canvas scaled to fit, children placed on their parent's anchors, animators applied.
// The renderer draws from this and pointer presses are matched against it, so both agree.
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {

class Button;
class Object;
class World;

inline constexpr glm::vec2 kReferenceCanvas{1080.0f, 1920.0f};

// A rectangle in reference pixels: y up, the origin at the output's centre.
struct UiBox {
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};
};

// Output pixels per reference pixel: the reference canvas fits the output whole.
float canvas_scale(glm::vec2 output);
// The whole output in reference pixels, so anchored elements keep to the output's edges.
UiBox canvas_box(glm::vec2 output);
// A child `size` large whose centre is `offset` from `anchor` of `parent` ("stretch": the
// parent's rectangle, moved by `offset`); empty for an anchor name it does not know.
std::optional<UiBox> place(const UiBox& parent, std::string_view anchor, glm::vec2 offset,
                           glm::vec2 size);

// One interface object as drawn, in output pixels (y down).
struct UiNode {
  Object* object = nullptr;
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};  // as drawn; size / zoom is the laid out size
  float zoom = 1.0f;     // the animators' scale, its own and its parents'
  float alpha = 1.0f;
  bool unknown_anchor = false;  // placed at the centre instead
};

class UiLayout {
 public:
  // Lays out every active canvas in drawing order, parents before children; storage is reused.
  // With `hidden_too`, inactive objects too, where they would be shown.
  void build(const World& world, glm::vec2 output, bool hidden_too = false);
  const std::vector<UiNode>& nodes() const { return nodes_; }
  float scale() const { return scale_; }
  // The button drawn last under `pixel`, if any.
  Button* hit(glm::vec2 pixel) const;

 private:
  // Maps laid out reference coordinates to where they are drawn, still in reference pixels.
  struct Look {
    float zoom = 1.0f;
    glm::vec2 shift{0.0f};
    float alpha = 1.0f;
  };
  void visit(Object& object, const UiBox& parent, const Look& look, bool is_root, bool hidden_too);
  UiNode to_pixels(Object& object, const UiBox& box, const Look& look) const;

  std::vector<Object*> roots_;
  std::vector<UiNode> nodes_;
  glm::vec2 output_{0.0f};
  float scale_ = 1.0f;
};

// The topmost button of an active object under `pixel` on a `width`×`height` output.
Button* hit_test(const World& world, glm::vec2 pixel, int width, int height);

}  // namespace eng
