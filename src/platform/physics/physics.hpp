#pragma once
// Box2D behind the game's rigid bodies and trigger colliders. Every collider is a sensor with a
// tag; contacts that begin during a fixed step are delivered after it, in order.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

class b2Body;
class b2Fixture;
class b2World;

namespace eng {

class Collider;
class Object;
class Rigidbody;

// Where a body was last put from its object: moving a body costs a broad-phase update, so
// bodies whose objects stand still are left alone.
struct SyncedPose {
  glm::vec2 position{0.0f};
  float angle = 0;  // degrees on the screen
  // The object's rotation when the angle was last taken: an arc tangent a step for every body
  // is spared while it stays. None at first.
  glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
  void follow(b2Body& body, const Object& object);
};

class Physics {
 public:
  static constexpr float kStep = 0.02f;
  static constexpr float kGravity = -9.81f;  // m/s², downward
  static constexpr int kMaxStepsPerFrame = 8;

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Runs the fixed steps that `scaled_delta` pays for, delivering contacts after each.
  // `before_step` runs ahead of every step: what a step's contacts switched on starts before
  // the next step can touch it.
  void advance(float scaled_delta, const std::function<void()>& before_step = {});
  b2World& world() { return *world_; }

 private:
  friend class Rigidbody;
  friend class Collider;
  void step();
  void deliver_contacts();
  void sync_loose_colliders();
  struct ContactQueue;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactQueue> contacts_;
  std::vector<Rigidbody*> bodies_;          // attached rigid bodies
  std::vector<Collider*> loose_colliders_;  // attached colliders with a static body of their own
  double accumulator_ = 0;
};

// Dynamic bodies move under gravity × gravity_scale; static ones stay where their object is put.
enum class BodyType { dynamic, still };
constexpr std::array<std::string_view, 2> words_of(BodyType) {
  return {"dynamic", "static"};
}

// A body in the physics world.
class Rigidbody : public Behaviour<Rigidbody> {
 public:
  BodyType type = BodyType::dynamic;
  float mass = 1.0f;
  float gravity_scale = 1.0f;
  glm::vec2 velocity{0.0f};  // in the scene file: the starting velocity

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;
  static void describe(Fields<Rigidbody>& f);

  glm::vec2 current_velocity() const;
  void set_velocity(glm::vec2 v);
  // Continuous-force mode: acts during the next fixed step.
  void add_force(glm::vec2 force);

  void attach() override;
  void detach() override;
  void activity_changed() override;
  void fields_changed() override;
  b2Body* body() const { return body_; }
  void ensure_body();
  void push_transform();  // object → body, when game code moved the object
  void pull_transform();  // body → object, after a step

 private:
  void apply_mass();
  b2Body* body_ = nullptr;
  SyncedPose synced_;
};

// A trigger collider: a box (size) or a circle (radius > 0), offset from its object.
class Collider : public Behaviour<Collider> {
 public:
  std::string tag;
  glm::vec2 size{1.0f, 1.0f};
  float radius = 0;
  glm::vec2 offset{0.0f};

  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;
  static void describe(Fields<Collider>& f);

  void attach() override;
  void detach() override;
  void activity_changed() override;
  void create_fixture(b2Body& body);
  void drop_fixture();
  Rigidbody* rigidbody() const;

 private:
  friend class Physics;
  friend class Rigidbody;
  b2Fixture* fixture_ = nullptr;
  b2Body* own_body_ = nullptr;  // without a rigid body on its object: a static body of its own
  SyncedPose synced_;
};

}  // namespace eng
