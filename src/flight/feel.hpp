#pragma once
// How hits feel: the screen shakes and flashes and the phone vibrates when an effect copy
// starts (a hit on the character, its knock-out, a gun's explosion), and a gun's picture
// flashes white whenever its health bar drops.
#include "platform/core/object.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/widgets.hpp"

class hissiyat : public eng::Behaviour<hissiyat> {
 public:
  float sarsıntı = 0;  // world units the screen shakes by at first
  float parlama = 0;   // 0 to 1: the flash's opacity at first
  eng::Color parlamarengi;
  int titreşim = 0;  // milliseconds the phone vibrates, unless turned off

  static void describe(eng::Fields<hissiyat>& f) {
    f("sarsıntı", &hissiyat::sarsıntı)("parlama", &hissiyat::parlama)(
        "parlamarengi", &hissiyat::parlamarengi)("titreşim", &hissiyat::titreşim);
  }
  void start() override;
};

class silahparlama : public eng::Behaviour<silahparlama> {
 public:
  eng::Ref<eng::Image> bar;               // the gun's health bar
  eng::Ref<eng::SpriteRenderer> görünüm;  // the gun's picture

  static void describe(eng::Fields<silahparlama>& f) {
    f("bar", &silahparlama::bar)("görünüm", &silahparlama::görünüm)("dolu", &silahparlama::dolu);
  }
  void update() override;

 private:
  float dolu = -1;  // the bar's fill last frame; -1 before the first
};
