#pragma once
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/time/routine.hpp"
#include "platform/ui/widgets.hpp"
#include "state/shared.hpp"

// The character's two lives, its looks, its death and the end of a won level.
class kontrol : public eng::Behaviour<kontrol>, public shared::kontrol {
 public:
  eng::Ref<eng::Object> oyuncu;  // carries the flight control
  eng::Prefab blood;
  eng::Prefab bloodkucuk;
  eng::Sprite dead;  // when no roster look applies
  eng::Ref<eng::Object> retrypanel1;
  eng::Ref<eng::Object> atesdurdur;  // carries the character's own gun
  eng::Ref<eng::Object> scoreee;
  eng::Ref<eng::Object> can1;  // the icon of the last life
  eng::Ref<eng::Object> can2;  // the icon of the spare life
  int kalancan = 2;
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::Object> videoizlepanell;
  eng::Ref<eng::Object> awesome;
  eng::Ref<eng::Object> pausetus;
  eng::Ref<eng::Text> awsemoo;
  eng::Ref<eng::Object> gun1, gun2, gun3, gun4, gun5, gun6, gun7, gun8, gun9;
  // Per roster character: healthy, frightened, dead.
  eng::Sprite karakterilk, karakterilkkorku, karakterilkdead;
  eng::Sprite karakter1, karakter1korku, karakter1dead;
  eng::Sprite karakter2, karakter2korku, karakter2dead;
  eng::Sprite karakter3, karakter3korku, karakter3dead;
  eng::Sprite karakter4, karakter4korku, karakter4dead;
  eng::Sprite karakter5, karakter5korku, karakter5dead;
  eng::Sprite karakter6, karakter6korku, karakter6dead;
  eng::Sprite karakter7, karakter7korku, karakter7dead;
  eng::Sprite karakterepc1, karakterepc1korku, karakterepc1dead;
  eng::Sprite karakterepc2, karakterepc2korku, karakterepc2dead;
  eng::Sprite karakterepc3, karakterepc3korku, karakterepc3dead;

  static void describe(eng::Fields<kontrol>& f);
  void start() override;
  void update() override;
  void on_trigger(eng::Collider& other) override;

  void karakterdeğiştir();
  void yenilevelegec();

 private:
  enum class Blood : bool { none, spilled };
  enum class Icons : bool { last, both };

  void shot();
  void hit_edge(Blood first);
  void die(Blood spill, Icons icons);
  void stop_flight();
  void hover();
  void stop_gun();
  eng::Routine videoizlemee();
  eng::Routine oyunsonucu();

  eng::Ref<eng::SpriteRenderer> spritee;
  bool pkontrol = true;  // never true again once the character died or the level was won
  eng::Ref<eng::AudioSource> kan;
  bool oyunsonucubaşladı = false;  // one win routine per win
};
