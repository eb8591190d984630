#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"

// Sounds the explosion once each time gun 1 is destroyed.
class patlamases : public eng::Behaviour<patlamases> {
 public:
  eng::Ref<eng::AudioSource> patlama;

  static void describe(eng::Fields<patlamases>& f) { f("patlama", &patlamases::patlama); }
  void update() override;
};
