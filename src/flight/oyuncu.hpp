#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"

// The flight control: every press stops the character and pushes it up once.
class oyuncu : public eng::Behaviour<oyuncu> {
 public:
  eng::Ref<eng::Rigidbody> fizik;
  eng::Ref<eng::AudioSource> kanat;  // the flap; a scene may leave it out

  static void describe(eng::Fields<oyuncu>& f) {
    f("fizik", &oyuncu::fizik)("kanat", &oyuncu::kanat);
  }
  void start() override;
  void update() override;
};
