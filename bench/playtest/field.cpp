/*
 * Parses one JSON dump line and reduces it to the Field that a simulated player acts on.
 * read_field takes the time, scene and flags from the top level, then passes each active object to
 * read_object, which sorts it by its button component and collider tag. The two edges are gathered
 * in passing and turned into limits for the character's centre only after the last object, since
 * objects may come in any order.
 */
#include "field.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "platform/physics/physics.hpp"
#include "state/game.hpp"

namespace playtest {

namespace {

using Json = nlohmann::json;

// The result points into the parsed dump and is good only while that lives; null when the object
// has no such component.
const Json* component(const Json& object, const std::string& cls) {
  for (const Json& c : object["components"])
    if (c["class"] == cls) return &c["fields"];
  return nullptr;
}

glm::vec2 vec(const Json& v) {
  return {v[0].get<float>(), v[1].get<float>()};
}

// The gun's number from its health component: `can` is gun 1, `can2` … `can9` the others.
int gun_number(const Json& object) {
  for (const Json& c : object["components"]) {
    const std::string cls = c["class"];
    if (cls == "can") return 1;
    if (cls.size() == 4 && cls.starts_with("can") && cls[3] >= '2' && cls[3] <= '9')
      return cls[3] - '0';
  }
  // 0 stands for no gun. Results stay within 0 to 9, which the player model relies on to index an
  // array of ten.
  return 0;
}

Body body_of(const Json& object, const Json& collider) {
  Body b;
  b.id = object["id"];
  b.position = vec(object["position"]);
  b.radius = collider["radius"];
  if (const Json* rb = component(object, "rigidbody")) b.velocity = vec((*rb)["velocity"]);
  return b;
}

void read_object(const Json& object, Field& f, float& top, float& bottom) {
  const Json* collider = component(object, "collider");
  if (const Json* button = component(object, "button"))
    if ((*button)["operation"] == "buton.butonn") f.continue_button = object["name"];
  if (!collider) return;
  const std::string tag = (*collider)["tag"];
  const float half_height = vec((*collider)["size"]).y / 2;
  if (tag == "Player") {
    f.character = body_of(object, *collider);
    if (const Json* k = component(object, "kontrol")) f.lives = (*k)["kalancan"];
    if (const Json* rb = component(object, "rigidbody")) {
      f.gravity = eng::Physics::kGravity * (*rb)["gravity_scale"].get<float>();
      // One tap's force acting for one physics step, divided by the mass, gives the speed gained.
      f.push = game::kFlapForce * eng::Physics::kStep / (*rb)["mass"].get<float>();
    }
  } else if (tag == "kursun") {
    f.shots.push_back(body_of(object, *collider));
  } else if (tag == "silah") {
    f.gun = gun_number(object);
  } else if (tag == "üstsınır") {
    // The inner face of the edge: a centre at 5.5 with a height of 1 gives 5.0, and a character of
    // radius 0.3 then has its highest centre at 4.7.
    top = object["position"][1].get<float>() - half_height;
  } else if (tag == "altsınır") {
    bottom = object["position"][1].get<float>() + half_height;
  }
}

}  // namespace

Field read_field(const std::string& dump) {
  const Json d = Json::parse(dump);
  if (!d.contains("objects")) throw std::runtime_error("not a dump: " + dump.substr(0, 80));
  Field f;
  f.time = d["unscaled_time"];
  f.scene = d["scene"];
  const Json& statics = d["statics"];
  f.live = statics.value("kontrol.playerkont", false);
  f.won = statics.value("kontrol.oyunsonu", false);
  for (const Json& reason : d["holds"])
    if (reason == "first-tap") f.held = true;
  float top = 5.0f, bottom = -5.0f;
  for (const Json& object : d["objects"])
    if (object["active"]) read_object(object, f, top, bottom);
  const float radius = f.character ? f.character->radius : 0.0f;
  f.highest = top - radius;
  f.lowest = bottom + radius;
  return f;
}

}  // namespace playtest
