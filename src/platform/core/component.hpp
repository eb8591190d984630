#pragma once
#include "platform/core/handle.hpp"
#include "platform/core/reflect.hpp"

namespace eng {

class Collider;
class Object;

class Component : public Live {
 public:
  Component() = default;
  Component(const Component& other) : Live(other), enabled_(other.enabled_) {}
  ~Component() override = default;

  virtual const ClassInfo& info() const = 0;
  virtual void start() {}
  virtual void update() {}
  virtual void on_trigger(Collider& /*other*/) {}
  // The object has entered or is leaving the live scene (engine components hook into systems).
  virtual void attach() {}
  virtual void detach() {}
  // The object's activity in the hierarchy or the component's enabled flag changed.
  virtual void activity_changed() {}
  // A tool set one of the fields from outside: engine components apply it to their systems.
  virtual void fields_changed() {}

  Object& object() const { return *object_; }
  Object& owner() override { return *object_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }
  // Enabled, on an active object and not being destroyed.
  bool running() const;

 private:
  friend class World;
  friend class Object;
  friend class Engine;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool destroyed_ = false;
};

// Base of every concrete component class: ties the class to its registered description.
template <class T>
class Behaviour : public Component {
 public:
  // One made before anything read the registry (a test's own) finds its class described.
  Behaviour() {
    if (!class_info) Registry::get();
  }
  static inline const ClassInfo* class_info = nullptr;
  const ClassInfo& info() const override { return *class_info; }
};

}  // namespace eng
