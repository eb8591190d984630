#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.hpp"

namespace eng {

class World;

// A scene object: a name, a place in the hierarchy, an active flag, a transform, components.
class Object : public Live {
 public:
  explicit Object(std::string name);
  ~Object() override;
  Object& owner() override { return *this; }

  const std::string& name() const { return name_; }
  // The world that made it: its components reach the record, the clock and physics there.
  World& world() const;
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }

  bool active_self() const { return active_self_; }
  bool active() const { return active_; }  // it and all its parents
  void set_active(bool active);

  bool is_template() const { return is_template_; }
  bool survives() const { return survives_; }
  const std::string& copy_of() const { return copy_of_; }
  std::uint64_t serial() const { return serial_; }
  // Rises each time the object stops being active: routines started before are stale.
  std::uint64_t deactivations() const { return deactivations_; }
  // Rises whenever any object becomes active or any component is enabled: components waiting
  // for their start hook need looking at only then.
  static std::uint64_t activations();

  // Transform: local to the parent; the accessors below are in world space.
  glm::vec3 local_position() const { return local_position_; }
  glm::quat local_rotation() const { return local_rotation_; }
  void set_local_position(glm::vec3 p) { local_position_ = p; }
  void set_local_rotation(glm::quat q) { local_rotation_ = q; }
  glm::vec3 position() const;
  glm::quat rotation() const;
  void set_position(glm::vec3 world);
  void set_rotation(glm::quat world);
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  // Turns the forward axis toward `target`, the up axis as close to `world_up` as that allows.
  void look_at(glm::vec3 target, glm::vec3 world_up = {0, 1, 0});
  // The angle in degrees of the right axis projected on the screen's plane.
  float screen_angle() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* find() const {
    for (const auto& c : components_)
      if (&c->info() == T::class_info && !c->destroyed()) return static_cast<T*>(c.get());
    return nullptr;
  }
  Component* find(const ClassInfo& info) const;
  Component& add(std::unique_ptr<Component> component);

 private:
  friend class World;
  void refresh_activity();
  std::string name_;
  World* world_ = nullptr;  // none for an object made on its own
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool active_self_ = true;
  bool active_ = false;  // becomes true when the object enters the live scene
  bool in_scene_ = false;
  bool is_template_ = false;
  bool survives_ = false;
  double destroy_at_;  // scaled game time of a requested destruction
  std::string copy_of_;
  std::uint64_t serial_ = 0;  // scene order
  std::uint64_t deactivations_ = 0;
};

template <class T>
template <class C>
Component* Fields<T>::find_component(Object& o) {
  return o.find<C>();
}

template <class C>
Component* find_first(Object& o) {
  return o.find<C>();
}

// Thrown by component_on: the engine names the reference's field as for a broken reference.
struct MissingComponent {
  const void* ref;
  const ClassInfo* wanted;
  std::string holder;  // the name of the object the reference names
};

// The first component of class C on the object `holder` names. An unset or destroyed holder, or
// one without a C, ends the step with an error naming the field, the class and the object.
template <class C>
C& component_on(const Ref<Object>& holder) {
  Object& object = *holder;
  if (C* found = object.find<C>()) return *found;
  throw MissingComponent{&holder, C::class_info, object.name()};
}

}  // namespace eng
