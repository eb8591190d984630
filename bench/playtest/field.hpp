#pragma once
// What a player sees of the play field in one dump. Everything is found through components and
// the fixed collider tags, never through object names, so that the scene may rename objects.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace playtest {

struct Body {
  long id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 velocity{0.0f};
  float radius = 0;
};

struct Field {
  double time = 0;  // unscaled seconds
  std::string scene;
  bool live = false;  // kontrol.playerkont
  bool won = false;   // kontrol.oyunsonu
  bool held = false;  // a first-tap hold waits for the press
  std::optional<Body> character;
  int lives = 0;
  float gravity = 0;              // with the character's gravity scale
  float push = 0;                 // upward speed of one tap
  float lowest = 0, highest = 0;  // centre heights at which the character touches an edge
  std::vector<Body> shots;        // enemy bullets in flight
  int gun = 0;                    // number of the gun on screen, 0 for none
  std::string continue_button;    // the shown button that continues a run, "" when none
};

// Parses one dump line; throws with a reason when it is not one.
Field read_field(const std::string& dump);

}  // namespace playtest
