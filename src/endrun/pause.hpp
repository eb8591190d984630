#pragma once
// Pausing and resuming a run, and leaving it for the main menu from the pause menu.
#include "platform/core/object.hpp"

class pausemenu : public eng::Behaviour<pausemenu> {
 public:
  eng::Ref<eng::Object> menuu;  // the pause menu panel
  eng::Ref<eng::Object> oyuncu;

  static void describe(eng::Fields<pausemenu>& f) {
    f("menuu", &pausemenu::menuu)("oyuncu", &pausemenu::oyuncu);
    f.operation("durdur", &pausemenu::durdur);
  }
  void start() override;
  void durdur(int button);  // 1 pauses, 0 resumes
};

class resume : public eng::Behaviour<resume> {
 public:
  eng::Ref<eng::Object> menu;
  eng::Ref<eng::Object> oyuncu;

  static void describe(eng::Fields<resume>& f) {
    f("menu", &resume::menu)("oyuncu", &resume::oyuncu);
    f.operation("resum", &resume::resum);
  }
  void resum(int button);
};

class pausemenubutton : public eng::Behaviour<pausemenubutton> {
 public:
  static void describe(eng::Fields<pausemenubutton>& f) {
    f.operation("menutus", &pausemenubutton::menutus);
  }
  void menutus();
};
