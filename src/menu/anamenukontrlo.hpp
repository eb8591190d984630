#pragma once
// The main menu: its text and buttons come in, a run started here begins at gun 1, and the
// character panel (the shop) opens and closes.
#include "platform/anim/animator.hpp"
#include "platform/core/object.hpp"

class anamenukontrlo : public eng::Behaviour<anamenukontrlo> {
 public:
  eng::Ref<eng::Animator> yazıanim;
  eng::Ref<eng::Animator> tusanim;
  eng::Ref<eng::Object> characterpanel;  // held closed by the scene when the menu opens

  static void describe(eng::Fields<anamenukontrlo>& f) {
    f("yazıanim", &anamenukontrlo::yazıanim)("tusanim", &anamenukontrlo::tusanim)(
        "characterpanel", &anamenukontrlo::characterpanel);
    f.operation("characterpanelac", &anamenukontrlo::characterpanelac)
        .operation("characterpanelkapa", &anamenukontrlo::characterpanelkapa);
  }
  void start() override;
  void characterpanelac(int button);
  void characterpanelkapa(int button);
};

// Marks the character panel's object.
class characterpanel : public eng::Behaviour<characterpanel> {
 public:
  static void describe(eng::Fields<characterpanel>&) {}
};
