#pragma once
// Where every interface object lands on the output: canvases laid out on the 1080×1920
// reference canvas scaled to fit, children placed on their parent's anchors, animators applied.
// The renderer draws from this and pointer presses are matched against it, so both agree.
#include <array>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {

class Button;
class Object;
class World;

inline constexpr glm::vec2 kReferenceCanvas{1080.0f, 1920.0f};
// The least a button's hit area spans each way, in reference pixels: 48 CSS px on a phone
// 390 px wide. A smaller picture keeps its size; presses around it still reach it.
inline constexpr float kLeastTouchTarget = 134.0f;

// Where on its parent's rectangle an interface object is placed.
enum class Anchor {
  center,
  top,
  bottom,
  left,
  right,
  top_left,
  top_right,
  bottom_left,
  bottom_right,
  stretch  // the parent's whole rectangle
};
constexpr std::array<std::string_view, 10> words_of(Anchor) {
  return {"center",   "top",       "bottom",      "left",         "right",
          "top_left", "top_right", "bottom_left", "bottom_right", "stretch"};
}

// A rectangle in reference pixels: y up, the origin at the output's centre.
struct UiBox {
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};
};

// Output pixels per reference pixel: the reference canvas fits the output whole.
float canvas_scale(glm::vec2 output);
// The whole output in reference pixels, so anchored elements keep to the output's edges.
UiBox canvas_box(glm::vec2 output);
// A child `size` large whose centre is `offset` from `anchor` of `parent` (stretch: the
// parent's rectangle, moved by `offset`).
UiBox place(const UiBox& parent, Anchor anchor, glm::vec2 offset, glm::vec2 size);

// One interface object as drawn, in output pixels (y down).
struct UiNode {
  Object* object = nullptr;
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};  // as drawn; size / zoom is the laid out size
  float zoom = 1.0f;     // the animators' scale, its own and its parents'
  float alpha = 1.0f;
  // Where it sits once every animation has ended: a panel takes presses there while it opens.
  glm::vec2 laid_out_center{0.0f};
  glm::vec2 laid_out_size{0.0f};
  std::size_t subtree_end = 0;  // index past its last descendant in UiLayout::nodes()
};

// What a press at a point lands on: the button it runs, if any, and the object that takes it
// (that button's, or a panel's that keeps the press from what lies under it).
struct UiHit {
  Button* button = nullptr;
  Object* taker = nullptr;
};

class UiLayout {
 public:
  // Lays out every active canvas in drawing order, parents before children; storage is reused.
  // With `hidden_too`, inactive objects too, where they would be shown.
  void build(const World& world, glm::vec2 output, bool hidden_too = false);
  const std::vector<UiNode>& nodes() const { return nodes_; }
  float scale() const { return scale_; }
  // The topmost panel that takes `pixel` lets only its own buttons have it; elsewhere the button
  // drawn last under it wins, and a press beside every picture goes to the last whose hit area
  // holds it.
  UiHit hit(glm::vec2 pixel) const;
  const UiNode* node_of(const Object& object) const;

 private:
  // Maps laid out reference coordinates to where they are drawn, still in reference pixels.
  struct Look {
    float zoom = 1.0f;
    glm::vec2 shift{0.0f};
    float alpha = 1.0f;
  };
  void visit(Object& object, const UiBox& parent, const Look& look, bool is_root, bool hidden_too,
             float lift = 0.0f);
  UiNode to_pixels(Object& object, const UiBox& box, const Look& look) const;
  UiBox laid_out_box(const UiNode& node) const;  // back in reference pixels
  bool hides(const Object& object) const;  // a button hidden under the full-screen panel shown
  std::size_t covering_panel(glm::vec2 pixel) const;  // nodes_.size() when none
  Button* button_at(glm::vec2 pixel, std::size_t from, std::size_t to, bool widened) const;

  std::vector<Object*> roots_;
  std::vector<UiNode> nodes_;
  glm::vec2 output_{0.0f};
  float scale_ = 1.0f;
  bool covered_ = false;  // a full-screen panel is shown
};

// The button a press at `pixel` runs on a `width`×`height` output, as UiLayout::hit.
Button* hit_test(const World& world, glm::vec2 pixel, int width, int height);
// What a finger aiming at the middle of `button` as drawn on an `output`-sized screen lands on;
// no taker when the button is not on screen.
UiHit press_on(const World& world, const Button& button, glm::vec2 output);

}  // namespace eng
