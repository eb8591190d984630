#pragma once
// The continue offer after a death: its opening animations and a bar that empties over ten
// seconds of play time; when it is empty the offer is withdrawn and the retry panel opens.
#include "guns/sequence.hpp"
#include "platform/anim/animator.hpp"
#include "platform/ui/widgets.hpp"
#include "state/shared.hpp"

class vdopanel : public eng::Behaviour<vdopanel>, public shared::vdopanel, public gun_line {
 public:
  eng::Ref<eng::Animator> vdeopnell;  // the panel
  eng::Ref<eng::Animator> tusanim;    // its buttons
  eng::Ref<eng::Animator> icon;
  float zaman = 10.0f;  // the whole offer, above 0
  float kalanzaman = 10.0f;
  eng::Ref<eng::Image> bar;
  eng::Ref<eng::Object> videoizlepanell;
  eng::Ref<eng::Object> retrypanel1;
  eng::Ref<eng::Object> scoreee;

  static void describe(eng::Fields<vdopanel>& f);
  void start() override;
  void update() override;

 private:
  void time_out();
};

// The offer's continue button: goes on at once, unless a continue is already on its way.
class buton : public eng::Behaviour<buton> {
 public:
  eng::Ref<eng::Object> videoizlepanel;

  static void describe(eng::Fields<buton>& f) {
    f("videoizlepanel", &buton::videoizlepanel);
    f.operation("butonn", &buton::butonn);
  }
  void butonn();
};
