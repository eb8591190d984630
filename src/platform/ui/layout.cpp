/*
 * Flattens the trees of canvases into one list of nodes in output pixels and answers presses from
 * that list. build() sorts the canvases and visits each depth first, so a subtree is one unbroken
 * run of nodes and what is drawn later stands later; the press searches therefore walk backwards.
 * Boxes are worked out in reference pixels with y up, and to_pixels() scales and flips them last.
 * The other queries answer for the latest build(), and the nodes hold plain object pointers, so
 * build again after objects change.
 */
#include "platform/ui/layout.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <glm/common.hpp>

#include "platform/anim/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {

// Each anchor's point as a share of the parent's size from its centre, in Anchor's order.
constexpr std::array<glm::vec2, 9> kAnchorPoints{{
    {0.0f, 0.0f},
    {0.0f, 0.5f},
    {0.0f, -0.5f},
    {-0.5f, 0.0f},
    {0.5f, 0.0f},
    {-0.5f, 0.5f},
    {0.5f, 0.5f},
    {-0.5f, -0.5f},
    {0.5f, -0.5f},
}};

template <class T>
bool runs(const Object& object, bool hidden_too = false) {
  const T* component = object.find<T>();
  return component && (hidden_too ? component->enabled() : component->running());
}

bool full_screen_panel_shown(const World& world) {
  for (const auto& object : world.objects())
    if (const Panel* panel = object->find<Panel>(); panel && panel->full_screen && panel->running())
      return true;
  return false;
}

// Where the first camera shows `object`, on the reference canvas `whole`; nothing without one.
std::optional<UiBox> world_box(const World& world, const Object& object, const UiBox& whole) {
  for (const auto& holder : world.objects())
    if (const Camera* camera = holder->find<Camera>();
        camera && camera->running() && camera->height > 0.0f) {
      // The camera's height in world units fills the canvas height: with height 10 on a canvas
      // 1920 high, a unit is 192 reference pixels and an object 2 units to the right lands at x
      // 384. The box has no size, so every anchor of it is the same point.
      const glm::vec2 from_eye = glm::vec2(object.position()) - glm::vec2(holder->position());
      return UiBox{whole.center + from_eye * (whole.size.y / camera->height), {0.0f, 0.0f}};
    }
  return std::nullopt;
}

}  // namespace

float canvas_scale(glm::vec2 output) {
  return std::min(output.x / kReferenceCanvas.x, output.y / kReferenceCanvas.y);
}

UiBox canvas_box(glm::vec2 output) {
  const float s = canvas_scale(output);
  // A 1080 by 2400 output has scale 1 and a canvas of 1080 by 2400, taller than the reference. An
  // output without area takes the reference size, which avoids dividing by zero.
  return {{0.0f, 0.0f}, s > 0.0f ? output / s : kReferenceCanvas};
}

UiBox place(const UiBox& parent, Anchor anchor, glm::vec2 offset, glm::vec2 size) {
  // Stretch has no entry in kAnchorPoints, so it must return before the lookup; `size` is ignored
  // for it.
  if (anchor == Anchor::stretch) return UiBox{parent.center + offset, parent.size};
  const glm::vec2 at = kAnchorPoints[static_cast<std::size_t>(anchor)];
  // On a 1080 by 1920 parent centred at the origin, top with offset (0, -100) gives the centre (0,
  // 0.5 * 1920 - 100) = (0, 860).
  return UiBox{parent.center + at * parent.size + offset, size};
}

void UiLayout::build(const World& world, glm::vec2 output, bool hidden_too) {
  output_ = output;
  scale_ = canvas_scale(output);
  roots_.clear();
  nodes_.clear();
  // Set before any visit, because hides() reads it. It stays false with `hidden_too`, so buttons
  // hidden under a panel get nodes as well.
  covered_ = !hidden_too && full_screen_panel_shown(world);
  for (const auto& object : world.objects())
    if ((hidden_too || object->active()) && runs<Canvas>(*object, hidden_too))
      roots_.push_back(object.get());
  // The sort is stable: canvases of equal order keep the world's object order.
  std::stable_sort(roots_.begin(), roots_.end(), [](const Object* a, const Object* b) {
    return a->find<Canvas>()->order < b->find<Canvas>()->order;
  });
  const UiBox whole = canvas_box(output);
  for (Object* root : roots_) {
    // A canvas laid over an object needs that object's node, so the object must belong to a canvas
    // visited earlier. When it is gone or has no node yet, this canvas is left out of the layout.
    const Ref<Object>& over = root->find<Canvas>()->over;
    if (root->find<Canvas>()->in_world) {
      if (const std::optional<UiBox> box = world_box(world, *root, whole))
        visit(*root, *box, Look{}, true, hidden_too);
    } else if (!over.handle()) {
      visit(*root, whole, Look{}, true, hidden_too);
    } else if (const UiNode* under = over.alive() ? node_of(*over) : nullptr) {
      visit(*root, laid_out_box(*under), Look{}, true, hidden_too);
    }
  }
}

// Undoes to_pixels() for an unanimated box, y flip included. Starting from the laid out place
// keeps a canvas over this node still while the node animates.
UiBox UiLayout::laid_out_box(const UiNode& node) const {
  const glm::vec2 from_middle = node.laid_out_center - output_ * 0.5f;
  return UiBox{glm::vec2(from_middle.x, -from_middle.y) / scale_, node.laid_out_size / scale_};
}

void UiLayout::visit(Object& object, const UiBox& parent, const Look& look, bool is_root,
                     bool hidden_too, float lift) {
  // A root keeps the box it was given; a Rect on it is not applied.
  UiBox box = parent;
  if (const Rect* rect = object.find<Rect>(); rect && !is_root)
    box = place(parent, rect->anchor, glm::vec2(object.local_position()) + glm::vec2(0, lift),
                rect->size);
  Look own = look;
  if (const Animator* animator = object.find<Animator>(); animator && animator->running()) {
    // Scaled about the rectangle's centre, then moved; children inherit both.
    const float a = animator->scale();
    // The term (1 - a) * centre keeps the rectangle's centre in place: with a = 0.5 and a centre
    // at 100, the point 100 maps to 50 + 50 = 100 and the point 140 to 50 + 70 = 120. The parent's
    // zoom applies to the animator's offset too.
    own.shift += look.zoom * ((1.0f - a) * box.center + animator->offset());
    own.zoom *= a;
    own.alpha *= animator->alpha();
  }
  // An index, not a reference: visiting the children grows nodes_ and may move its storage.
  const std::size_t index = nodes_.size();
  nodes_.push_back(to_pixels(object, box, own));
  nodes_.back().laid_out_center = to_pixels(object, box, Look{}).center;
  nodes_.back().laid_out_size = box.size * scale_;
  const Column* column = hidden_too ? nullptr : object.find<Column>();
  float closed = 0.0f;
  for (Object* child : object.children()) {
    // Each inactive child moves the siblings after it up by one step, so with a step of 120 and
    // two inactive ones before it a child sits 240 higher. Only children with a Rect feel the
    // lift.
    if (column && !child->active()) closed += column->step;
    // A nested canvas that runs is a root of its own, and visiting it here would list it twice.
    if ((hidden_too || child->active()) && !runs<Canvas>(*child, hidden_too) && !hides(*child))
      visit(*child, box, own, false, hidden_too, closed);
  }
  // Known only now that all descendants have been added.
  nodes_[index].subtree_end = nodes_.size();
}

bool UiLayout::hides(const Object& object) const {
  const Button* button = object.find<Button>();
  return covered_ && button && button->hidden_under_panels && button->running();
}

UiNode UiLayout::to_pixels(Object& object, const UiBox& box, const Look& look) const {
  const glm::vec2 center = look.zoom * box.center + look.shift;
  UiNode node;
  node.object = &object;
  // On a 1080 by 1920 output at scale 1, the reference point (0, 860) becomes the pixel (540, 960
  // - 860) = (540, 100).
  node.center = {output_.x * 0.5f + center.x * scale_, output_.y * 0.5f - center.y * scale_};
  node.size = box.size * look.zoom * scale_;
  node.zoom = look.zoom;
  node.alpha = look.alpha;
  return node;
}

namespace {

// The far edges are left out, so a pixel on the border between two touching boxes belongs to just
// one of them.
bool holds(glm::vec2 center, glm::vec2 size, glm::vec2 pixel) {
  const glm::vec2 from = center - size * 0.5f;
  const glm::vec2 to = center + size * 0.5f;
  return pixel.x >= from.x && pixel.x < to.x && pixel.y >= from.y && pixel.y < to.y;
}

}  // namespace

std::size_t UiLayout::covering_panel(glm::vec2 pixel) const {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const UiNode& node = nodes_[i];
    const Panel* panel = node.object->find<Panel>();
    if (panel && panel->running() &&
        (panel->full_screen || holds(node.laid_out_center, node.laid_out_size, pixel)))
      return i;
  }
  return nodes_.size();
}

Button* UiLayout::button_at(glm::vec2 pixel, std::size_t from, std::size_t to, bool widened) const {
  const float least = kLeastTouchTarget * scale_;
  for (std::size_t i = to; i-- > from;) {
    const UiNode& node = nodes_[i];
    Button* button = node.object->find<Button>();
    if (!button || !button->running()) continue;
    // The least size follows the canvas scale and the node's zoom: at scale 0.5 and zoom 1 it is
    // 67 pixels, so a button drawn 40 by 200 takes presses over 67 by 200.
    const glm::vec2 size = widened ? glm::max(node.size, glm::vec2(least * node.zoom)) : node.size;
    if (holds(node.center, size, pixel)) return button;
  }
  return nullptr;
}

UiHit UiLayout::hit(glm::vec2 pixel) const {
  const std::size_t panel = covering_panel(pixel);
  const bool covered = panel < nodes_.size();
  // Under a panel the search is held to the panel's own subtree, its node included; buttons before
  // or after that run cannot be reached.
  const std::size_t from = covered ? panel : 0;
  const std::size_t to = covered ? nodes_[panel].subtree_end : nodes_.size();
  // While the panel is settling it takes the press itself, and none of its buttons runs.
  if (covered && nodes_[panel].object->find<Panel>()->settling())
    return {nullptr, nodes_[panel].object};
  Button* button = button_at(pixel, from, to, false);
  // Pictures as drawn are tried first, so the widened area of a small button cannot take a press
  // that falls on its neighbour's picture.
  if (!button) button = button_at(pixel, from, to, true);
  if (button) return {button, &button->object()};
  return {nullptr, covered ? nodes_[panel].object : nullptr};
}

const UiNode* UiLayout::node_of(const Object& object) const {
  for (const UiNode& node : nodes_)
    if (node.object == &object) return &node;
  return nullptr;
}

Button* hit_test(const World& world, glm::vec2 pixel, int width, int height) {
  UiLayout layout;
  layout.build(world, {static_cast<float>(width), static_cast<float>(height)});
  return layout.hit(pixel).button;
}

UiHit press_on(const World& world, const Button& button, glm::vec2 output) {
  UiLayout layout;
  layout.build(world, output);
  const UiNode* node = layout.node_of(button.object());
  // One hidden under a panel is where it would be shown, and the panel keeps the finger.
  UiLayout unhidden;
  // A running button without a node may have been left out by hides(), so a second layout finds
  // its place. The press is still put to the first layout, where the panel answers it.
  if (!node && button.running()) {
    unhidden.build(world, output, true);
    // The node points into `unhidden`, which therefore has to outlive this block.
    node = unhidden.node_of(button.object());
  }
  return node ? layout.hit(node->center) : UiHit{};
}

}  // namespace eng
