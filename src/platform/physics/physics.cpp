/*
 * Runs Box2D in fixed steps and tells components when colliders begin to overlap. Each step pushes
 * poses the game has changed into the bodies, steps the world, copies the motion of dynamic bodies
 * back to their objects, and then delivers the queued contacts. A Rigidbody makes one body that
 * carries the fixtures of its object's colliders, while a collider without one gets a static body
 * of its own. Every fixture is a sensor, so overlaps are reported but never push anything.
 * Contacts travel as handles and are looked up only on delivery.
 */
#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/guard.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace eng {

namespace {

// A fixture's user data names its collider. A 64-bit word holds the whole handle; a 32-bit one
// (the browser's wasm32) holds the collider's address, good for as long as its fixture lives.
#if UINTPTR_MAX > 0xffffffffu
std::uintptr_t pack(const Live& collider) {
  // Index 3 with generation 2 packs to 0x0000000300000002. The index is widened before the shift,
  // as shifting a 32-bit value by 32 is undefined.
  const Handle h = collider.handle();
  return (std::uintptr_t{h.index} << 32) | h.generation;
}
Handle unpack(std::uintptr_t v) {
  return {static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v & 0xffffffffu)};
}
#else
std::uintptr_t pack(const Live& collider) {
  // The address is that of the Live base, and unpack() casts back to that same type; casting from
  // a Collider pointer instead could give another address.
  return reinterpret_cast<std::uintptr_t>(&collider);
}
Handle unpack(std::uintptr_t v) {
  return reinterpret_cast<const Live*>(v)->handle();
}
#endif

// Colliders of one tag never meet one another: a cloud of bullets costs no contacts among
// themselves. Box2D keeps fixtures of one negative group apart; each tag is a group.
std::int16_t apart_group(const std::string& tag) {
  // Tags are numbered as first seen and never removed, so a tag keeps its group: the first gets
  // -1, the second -2. An empty tag gets 0, which is no group, so untagged colliders can meet each
  // other.
  static std::vector<std::string> tags;
  if (tag.empty()) return 0;
  auto it = std::find(tags.begin(), tags.end(), tag);
  if (it == tags.end()) it = tags.insert(tags.end(), tag);
  return static_cast<std::int16_t>(-1 - (it - tags.begin()));
}

b2Vec2 to_b2(glm::vec2 v) {
  return {v.x, v.y};
}
float radians_on_screen(const Object& o) {
  return o.screen_angle() * 3.14159265f / 180.0f;
}

// Rotation is fixed, so angles go from the object to the body and never back. Sleep is off because
// SetTransform does not wake a body, and Box2D updates no contact while neither of its bodies is
// awake.
b2Body* create_body(b2World& world, const Object& object, b2BodyType type) {
  b2BodyDef def;
  def.type = type;
  def.position = to_b2(glm::vec2(object.position()));
  def.angle = radians_on_screen(object);
  def.fixedRotation = true;
  def.allowSleep = false;
  def.bullet = false;
  def.enabled = object.active();
  return world.CreateBody(&def);
}

}  // namespace

// BeginContact is called while the world is locked, when bodies may not be made or destroyed. It
// therefore only records the pair, once as an overlap begins, and handlers run after the step.
struct Physics::ContactQueue : b2ContactListener {
  std::vector<std::pair<Handle, Handle>> begun;
  void BeginContact(b2Contact* contact) override {
    begun.emplace_back(unpack(contact->GetFixtureA()->GetUserData().pointer),
                       unpack(contact->GetFixtureB()->GetUserData().pointer));
  }
};

Physics::Physics()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, Physics::kGravity))),
      contacts_(std::make_unique<ContactQueue>()) {
  world_->SetContactListener(contacts_.get());
}
// Defined here, where ContactQueue is complete, as its unique_ptr needs.
Physics::~Physics() = default;

void Physics::advance(float scaled_delta, const std::function<void()>& before_step) {
  accumulator_ += scaled_delta;
  int steps = 0;
  // The small tolerance lets a frame that falls short of a whole step by rounding alone still run
  // it. Within the budget, a frame of 2.5 steps runs two and carries half a step over.
  while (accumulator_ >= kStep - 1e-6 && steps < kMaxStepsPerFrame) {
    if (before_step) before_step();
    step();
    accumulator_ -= kStep;
    ++steps;
  }
  // A frame too long for the step budget drops the rest instead of spiralling.
  if (steps == kMaxStepsPerFrame) accumulator_ = std::min<double>(accumulator_, kStep);
}

// Sets the body's transform only when the object has moved or turned since the last sync. A
// disabled body is skipped without updating the record, so moves made meanwhile are caught at the
// first step after it is enabled.
void SyncedPose::follow(b2Body& body, const Object& object) {
  if (!body.IsEnabled()) return;
  const glm::vec2 now(object.position());
  if (const glm::quat turned = object.rotation(); turned != rotation) {
    // Stored even if the angle on screen proves unchanged, so the next step can skip working out
    // the angle again.
    rotation = turned;
    const float turn = object.screen_angle();
    if (now == position && turn == angle) return;
    angle = turn;
  } else if (now == position) {
    return;
  }
  body.SetTransform(to_b2(now), angle * 3.14159265f / 180.0f);
  position = now;
}

void Physics::sync_loose_colliders() {
  for (Collider* c : loose_colliders_) c->synced_.follow(*c->own_body_, c->object());
}

void Physics::step() {
  // Pushing comes first so that Box2D sees the game's moves, and pulling comes before delivery so
  // that handlers find objects where the step left them.
  for (Rigidbody* body : bodies_) body->push_transform();
  sync_loose_colliders();
  world_->Step(kStep, 8, 3);
  for (Rigidbody* body : bodies_) body->pull_transform();
  deliver_contacts();
}

void Physics::deliver_contacts() {
  // The queue is emptied before any handler runs, so each contact is delivered once.
  auto begun = std::move(contacts_->begun);
  contacts_->begun.clear();
  auto deliver = [](Handle to, Handle from) {
    // Looked up for every delivery, since an earlier handler may have destroyed either collider;
    // the pair is then dropped.
    auto* receiver = static_cast<Collider*>(slots().get(to));
    auto* other = static_cast<Collider*>(slots().get(from));
    if (!receiver || !other) return;
    const auto& list = receiver->object().components();
    // An index and a fresh size() each round, because on_trigger may add components and invalidate
    // iterators. Every running component of the receiver's object is told, not just the collider.
    for (std::size_t i = 0; i < list.size(); ++i) {
      Component& c = *list[i];
      if (c.running() && other->running()) guarded(c, [&] { c.on_trigger(*other); });
    }
  };
  for (const auto& [a, b] : begun) {
    deliver(a, b);
    deliver(b, a);
  }
}

// ---- Rigidbody

Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour<Rigidbody>(other),
      type(other.type),
      mass(other.mass),
      gravity_scale(other.gravity_scale),
      velocity(other.velocity) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::describe(Fields<Rigidbody>& f) {
  f("type", &Rigidbody::type)("mass", &Rigidbody::mass)("gravity_scale", &Rigidbody::gravity_scale)(
      "velocity", &Rigidbody::velocity);
}

void Rigidbody::ensure_body() {
  if (body_) return;
  body_ = create_body(object().world().physics().world(), object(),
                      type == BodyType::still ? b2_staticBody : b2_dynamicBody);
  body_->SetGravityScale(gravity_scale);
  body_->SetLinearVelocity(to_b2(velocity));
  // Records the pose the body was made with, so the first push does not count it as a move.
  synced_ = {glm::vec2(object().position()), object().screen_angle()};
}

void Rigidbody::attach() {
  ensure_body();
  for (const auto& c : object().components())
    if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->create_fixture(*body_);
  apply_mass();
  object().world().physics().bodies_.push_back(this);
}

void Rigidbody::detach() {
  std::erase(object().world().physics().bodies_, this);
  if (!body_) return;
  // DestroyBody frees the fixtures too, so the colliders must forget theirs first; otherwise
  // Collider::detach would destroy a freed fixture.
  for (const auto& c : object().components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->fixture_)
      collider->fixture_ = nullptr;
  object().world().physics().world().DestroyBody(body_);
  body_ = nullptr;
}

void Rigidbody::activity_changed() {
  if (body_) body_->SetEnabled(object().active() && enabled());
}

void Rigidbody::fields_changed() {
  if (!body_) return;
  // SetType can recompute the mass from the fixtures, whose density is 0, so apply_mass() has to
  // follow it.
  body_->SetType(type == BodyType::still ? b2_staticBody : b2_dynamicBody);
  body_->SetGravityScale(gravity_scale);
  apply_mass();
  body_->SetLinearVelocity(to_b2(velocity));
}

void Rigidbody::apply_mass() {
  // Box2D takes a mass of 0 or less as 1 kg; the floor keeps a mass of 0 very light, at 0.0001.
  b2MassData mass_data{std::max(mass, 1e-4f), {0, 0}, 0};
  body_->SetMassData(&mass_data);
}

glm::vec2 Rigidbody::current_velocity() const {
  if (!body_) return velocity;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::set_velocity(glm::vec2 v) {
  velocity = v;
  if (body_) body_->SetLinearVelocity(to_b2(v));
}

void Rigidbody::add_force(glm::vec2 force) {
  // Without a body the force is lost. Box2D clears forces after each step, so one call acts on the
  // next step only, even if the frame runs several.
  if (body_) body_->ApplyForceToCenter(to_b2(force), true);
}

void Rigidbody::push_transform() {
  synced_.follow(*body_, object());
}

void Rigidbody::pull_transform() {
  if (body_->GetType() != b2_dynamicBody || !body_->IsEnabled()) return;
  const b2Vec2 p = body_->GetPosition();
  const glm::vec3 now = object().position();
  // Box2D knows only x and y, so the object keeps its own z.
  object().set_position({p.x, p.y, now.z});
  // Without this the next push would take Box2D's own motion for a move by the game and set the
  // transform again.
  synced_.position = {p.x, p.y};
  const b2Vec2 v = body_->GetLinearVelocity();
  velocity = {v.x, v.y};  // the field shows the body's velocity as it is now
}

// ---- Collider

Collider::Collider(const Collider& other)
    : Behaviour<Collider>(other),
      tag(other.tag),
      size(other.size),
      radius(other.radius),
      offset(other.offset) {}

Collider::~Collider() = default;

void Collider::describe(Fields<Collider>& f) {
  f("tag", &Collider::tag)("size", &Collider::size)("radius", &Collider::radius)("offset",
                                                                                 &Collider::offset);
}

Rigidbody* Collider::rigidbody() const {
  return object().find<Rigidbody>();
}

// Makes at most one fixture, for either attach path. A radius above 0 makes a circle and `size` is
// ignored; otherwise it is a box, given to Box2D in half extents: 2 by 1 becomes 1 and 0.5. Both
// shapes are declared outside the branches because `def` only points at one until CreateFixture
// copies it.
void Collider::create_fixture(b2Body& body) {
  if (fixture_) return;
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (radius > 0) {
    circle.m_radius = radius;
    circle.m_p = to_b2(offset);
    def.shape = &circle;
  } else {
    box.SetAsBox(size.x / 2, size.y / 2, to_b2(offset), 0);
    def.shape = &box;
  }
  def.isSensor = true;
  def.density = 0;
  def.filter.groupIndex = apart_group(tag);
  def.userData.pointer = pack(*this);
  fixture_ = body.CreateFixture(&def);
}

void Collider::attach() {
  if (rigidbody()) return;  // the rigid body attaches its colliders
  // Box2D makes no contact between two static bodies, so a collider on its own meets only those
  // carried by dynamic rigid bodies.
  own_body_ = create_body(object().world().physics().world(), object(), b2_staticBody);
  synced_ = {glm::vec2(object().position()), object().screen_angle()};
  create_fixture(*own_body_);
  object().world().physics().loose_colliders_.push_back(this);
}

void Collider::detach() {
  if (own_body_) {
    std::erase(object().world().physics().loose_colliders_, this);
    object().world().physics().world().DestroyBody(own_body_);
    own_body_ = nullptr;
  } else if (fixture_) {
    // Reached only while the rigid body still carries the fixture; had it detached first, fixture_
    // would already be null.
    if (Rigidbody* body = rigidbody(); body && body->body()) body->body()->DestroyFixture(fixture_);
  }
  fixture_ = nullptr;
}

void Collider::activity_changed() {
  // A collider on a rigid body has no body of its own to switch; Rigidbody::activity_changed
  // switches the shared one.
  if (own_body_) own_body_->SetEnabled(object().active() && enabled());
}

}  // namespace eng
