#pragma once
// The retry panel and the buttons that end a run: a new run, or back to the main menu.
#include "platform/core/object.hpp"

// Hides itself when the play field loads; while shown it keeps the next run starting afresh.
class retrypanel : public eng::Behaviour<retrypanel> {
 public:
  static void describe(eng::Fields<retrypanel>&) {}
  void start() override;
  void update() override;
};

class retry : public eng::Behaviour<retry> {
 public:
  eng::Ref<eng::Object> oyuncu;  // the character

  static void describe(eng::Fields<retry>& f) {
    f("oyuncu", &retry::oyuncu);
    f.operation("retryy", &retry::retryy);
  }
  void retryy(int button);
};

class menü : public eng::Behaviour<menü> {
 public:
  eng::Ref<eng::Object> retrypanel;
  eng::Ref<eng::Object> scoreee;

  static void describe(eng::Fields<menü>& f) {
    f("retrypanel", &menü::retrypanel)("scoreee", &menü::scoreee);
    f.operation("restart", &menü::restart);
  }
  void restart();
};

// Back to the menu as things stand: a paused game stays paused there.
class menüyegit : public eng::Behaviour<menüyegit> {
 public:
  static void describe(eng::Fields<menüyegit>& f) {
    f.operation("menuyegıt", &menüyegit::menuyegıt);
  }
  void menuyegıt();
};

class maınmenu : public eng::Behaviour<maınmenu> {
 public:
  eng::Ref<eng::Object> oyuncu;

  static void describe(eng::Fields<maınmenu>& f) {
    f("oyuncu", &maınmenu::oyuncu);
    f.operation("menu", &maınmenu::menu);
  }
  void menu(int button);
};
