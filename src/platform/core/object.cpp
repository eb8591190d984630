/*
 * Keeps each object's cached activity in step with the hierarchy, derives world transforms from
 * local ones, and stores and finds components. World position and rotation are not cached: each
 * call walks up the parents. Activity is cached, so a change to anything it depends on must be
 * followed by refresh_activity.
 */
#include "platform/core/object.hpp"

#include <stdexcept>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/world.hpp"

namespace eng {

namespace {
// Shared by all objects in the process, and also raised when a component is enabled.
std::uint64_t activations_so_far = 0;
}  // namespace

std::uint64_t Object::activations() {
  return activations_so_far;
}

Object::Object(std::string name) : name_(std::move(name)), destroy_at_(kNever) {}
Object::~Object() = default;

World& Object::world() const {
  if (!world_) throw std::logic_error("object \"" + name_ + "\" belongs to no world");
  return *world_;
}

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_activity();
}

void Object::refresh_activity() {
  // Reads the parent's cached flag, so a parent must be refreshed before its children, as the
  // recursion below does.
  const bool now = in_scene_ && active_self_ && (!parent_ || parent_->active_);
  if (now != active_) {
    if (!now) ++deactivations_;
    if (now) ++activations_so_far;
    active_ = now;
    // The flag is already updated, so a hook that asks running() sees the new state.
    for (const auto& c : components_) c->activity_changed();
  }
  for (Object* child : children_) child->refresh_activity();
}

glm::vec3 Object::position() const {
  if (!parent_) return local_position_;
  // With the parent at (10, 0, 0) turned 90 degrees about z, a local (1, 0, 0) lands at (10, 1,
  // 0).
  return parent_->position() + parent_->rotation() * local_position_;
}

glm::quat Object::rotation() const {
  if (!parent_) return local_rotation_;
  return parent_->rotation() * local_rotation_;
}

void Object::set_position(glm::vec3 world) {
  local_position_ =
      parent_ ? glm::inverse(parent_->rotation()) * (world - parent_->position()) : world;
}

void Object::set_rotation(glm::quat world) {
  local_rotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void Object::look_at(glm::vec3 target, glm::vec3 world_up) {
  const glm::vec3 direction = target - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(direction) < 1e-6f) return;
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 right = glm::cross(world_up, forward);
  // Looking straight up or down: any right axis in the horizontal plane will do.
  if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(0, 0, -1), forward);
  // The cross product of unit vectors that are not perpendicular is shorter than 1.
  right = glm::normalize(right);
  const glm::vec3 up = glm::cross(forward, right);
  set_rotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

float Object::screen_angle() const {
  const glm::vec3 r = right();
  // The right axis points along z and has no direction on the screen.
  if (std::abs(r.x) < 1e-6f && std::abs(r.y) < 1e-6f) return 0.0f;
  return glm::degrees(std::atan2(r.y, r.x));
}

Component* Object::find(const ClassInfo& info) const {
  for (const auto& c : components_)
    if (&c->info() == &info && !c->destroyed()) return c.get();
  return nullptr;
}

Component& Object::add(std::unique_ptr<Component> component) {
  // Set before anything can call object(), which dereferences this pointer.
  component->object_ = this;
  components_.push_back(std::move(component));
  return *components_.back();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) ++activations_so_far;
  activity_changed();
}

bool Component::running() const {
  return enabled_ && !destroyed_ && object_->active();
}

}  // namespace eng
