#pragma once
// Shows the one of five backgrounds that the shared background number names, every frame.
#include "platform/core/object.hpp"
#include "state/shared.hpp"

class backgroundcontrol : public eng::Behaviour<backgroundcontrol>,
                          public shared::backgroundcontrol {
 public:
  eng::Ref<eng::Object> map1, map2, map3, map4, map5;

  static void describe(eng::Fields<backgroundcontrol>& f) {
    f("map1", &backgroundcontrol::map1)("map2", &backgroundcontrol::map2)(
        "map3", &backgroundcontrol::map3)("map4", &backgroundcontrol::map4)(
        "map5", &backgroundcontrol::map5);
  }
  void update() override;
};
