#pragma once
// Three stars: on the result panel the won level's, lit one by one as it opens; on the menu
// the best kept.
#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"
#include "platform/ui/widgets.hpp"

class yıldızlar : public eng::Behaviour<yıldızlar> {
 public:
  eng::Ref<eng::Image> yıldız1;
  eng::Ref<eng::Image> yıldız2;
  eng::Ref<eng::Image> yıldız3;
  eng::Sprite dolu;     // a star earned
  eng::Sprite boş;      // a star not earned
  bool eniyi = false;   // the best stars kept, at once and silently
  float aralık = 0.4f;  // seconds between two stars lighting up

  static void describe(eng::Fields<yıldızlar>& f) {
    f("yıldız1", &yıldızlar::yıldız1)("yıldız2", &yıldızlar::yıldız2)(
        "yıldız3", &yıldızlar::yıldız3)("dolu", &yıldızlar::dolu)("boş", &yıldızlar::boş)(
        "eniyi", &yıldızlar::eniyi)("aralık", &yıldızlar::aralık, eng::NumberRange{0.0, 10.0});
  }
  void start() override;  // the best cannot change while the menu shows it

 private:
  void show(int lit);
  eng::Routine light_up(int stars);
};
