#pragma once
#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"

// The flight control: every press stops the character and pushes it up once.
class oyuncu : public eng::Behaviour<oyuncu> {
 public:
  eng::Ref<eng::Rigidbody> fizik;

  static void describe(eng::Fields<oyuncu>& f) { f("fizik", &oyuncu::fizik); }
  void start() override;
  void update() override;
};
